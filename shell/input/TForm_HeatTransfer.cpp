// SPDX-License-Identifier: MIT
// The heat transfer and radiation dialogs.
#include "TForm_HeatTransfer.h"

#include "BoundEdits.h"
#include "InputDialogSupport.h"
#include "NumericText.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "UnitTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kQCoefficient = 13;
constexpr int kQResistance = 10;
constexpr int kFormulaHeight = 112;
constexpr int kNumeratorHeight = 44;

// Half of an ellipse as high and as wide as the box, centred on the box's edge towards the formula: a
// round bracket.
class BracketBox : public QWidget {
public:
    BracketBox(bool left, QWidget* parent)
        : QWidget(parent)
        , m_left(left)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.5));
        const double w = width(), h = height();
        const double cx = m_left ? w : 0.0;
        painter.drawEllipse(QRectF(cx - w / 2, 1, w, h - 2));
    }

private:
    bool m_left;
};

// The numerator panel: its text with a line along its bottom, making the formula a fraction.
class NumeratorLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QLabel* Symbol(const QString& letter, const QString& subscript, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(letter + QStringLiteral("<sub>") + subscript.toHtmlEscaped() + QStringLiteral("</sub>"));
    return label;
}

QString Bracketed(const QString& unit)
{
    return QStringLiteral("[") + unit + QStringLiteral("]");
}

bool ReadNumber(const QString& text, double& value)
{
    return qstr::ParseFloatRange(qstr::CommaToPoint(text.trimmed()), value, -1e30, 1e30);
}

// The stored parts' texts: their field size and the decimals their unit switch keeps.
constexpr int kPartTextSize = 10;
constexpr int kPartDecimals = 4;

// A number as the edits show numbers: up to six significant digits, the decimal separator of the user
// interface.
QString NumberText(double value)
{
    QString text = qstr::FloatToGeneralText(value, 6);
    if (SystemDecimalSeparator() == QLatin1Char(','))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

TForm_HeatTransfer::TForm_HeatTransfer(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_frame = new QWidget(this);
    // The formula is laid out in pixels for a window of about 500 pixels: a compact font keeps it whole.
    QFont compact = font();
    compact.setPixelSize(11);
    m_frame->setFont(compact);
    m_panel5 = new NumeratorLabel(QStringLiteral("1"), m_frame);
    m_panel5->setObjectName(QStringLiteral("Panel5"));
    m_panel5->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_formula = new QWidget(m_frame);
    m_formula->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QLabel(QStringLiteral("alpha ="), m_formula);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bracket[0] = new BracketBox(true, m_formula);
    m_bracket[1] = new BracketBox(false, m_formula);
    m_symbol[0] = Symbol(QStringLiteral("a"), TranslateText(QStringLiteral("conv")), m_formula);
    m_symbol[1] = Symbol(QStringLiteral("a"), TranslateText(QStringLiteral("rad")), m_formula);
    edit_b = new tedit_typ(m_formula);
    edit_b->setObjectName(QStringLiteral("edit_b"));
    edit_b->setToolTip(TranslateText(QStringLiteral("convective part")));
    edit_b->SetRange(ckFloat, 0, 100);
    edit_b1 = new tedit_typ(m_formula);
    edit_b1->setObjectName(QStringLiteral("edit_b1"));
    edit_b1->setToolTip(TranslateText(QStringLiteral("radiant part")));
    edit_b1->SetRange(ckFloat, 0, 100);
    edit_a_Luv = new tedit_typ(m_formula);
    edit_a_Luv->setObjectName(QStringLiteral("edit_a_Luv"));
    edit_a_Luv->setToolTip(TranslateText(QStringLiteral("factor luv")));
    edit_a_Luv->SetRange(ckFloat, 0, 10);
    edit_a_Lee = new tedit_typ(m_formula);
    edit_a_Lee->setObjectName(QStringLiteral("edit_a_Lee"));
    edit_a_Lee->setToolTip(TranslateText(QStringLiteral("factor lee")));
    edit_a_Lee->SetRange(ckFloat, 0, 10);
    // Room for a value of six digits and its decimal point, so that no digit is cut off.
    for (tedit_typ* edit : { edit_b, edit_b1, edit_a_Luv, edit_a_Lee })
        edit->setFixedSize(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00000")) + 12,
            edit->sizeHint().height());
    const QString partUnit = Bracketed(UnitTextByKey(QStringLiteral("SI_HTRA")));
    for (int i = 0; i < 2; ++i) {
        m_partUnit[std::size_t(i)] = new QLabel(partUnit, m_formula);
        m_plus[std::size_t(i)] = new QLabel(QStringLiteral(" + "), m_formula);
    }
    m_factorSymbol[0] = Symbol(QStringLiteral("f"), TranslateText(QStringLiteral("windward")), m_formula);
    m_factorSymbol[1] = Symbol(QStringLiteral("f"), TranslateText(QStringLiteral("leeward")), m_formula);
    m_factorUnit = new QLabel(Bracketed(UnitTextByKey(QStringLiteral("SI_HTRAW"))), m_formula);
    m_times = new QLabel(QStringLiteral("*"), m_formula);
    m_vwind = new QLabel(QStringLiteral("Vwind [m/s]"), m_formula);
    m_label19 = new QLabel(m_frame);
    m_label19->setObjectName(QStringLiteral("Label19"));

    m_noteCaption = new QLabel(TranslateText(QStringLiteral("Note:")), this);
    m_note = new QLabel(TranslateText(QStringLiteral("The result depends on the climate data file format"))
            + QLatin1Char('\n') + QStringLiteral("Vwind=") + TranslateText(QStringLiteral("Vwind")),
        this);
    m_ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    m_help = MakeHelpButton(this, HelpContext);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetForm(true);
}

void TForm_HeatTransfer::SetForm(bool isCoefficient)
{
    m_coefficient = isCoefficient;
    const bool ip = IsIPUnits();
    const int quantity = isCoefficient ? kQCoefficient : kQResistance;
    const QString factor = ip ? qstr::FloatToFixedText(GetQuantityInfo(quantity).m_factorToIP, 8, 6, false,
                               SystemDecimalSeparator() == QLatin1Char(','))
                              : QString();
    int frameHeight = 0;
    if (isCoefficient) {
        setWindowTitle(TranslateText(QStringLiteral("Wind dependent Heat Transfer Coefficient")));
        m_panel5->setVisible(false);
        frameHeight = 124;
        m_label19->setText(Bracketed(QuantityUnitText(kQCoefficient)));
        m_panel5->setText(QStringLiteral("1"));
        m_panel2->setText(ip ? factor + QStringLiteral(" *") : QString());
        m_panel2->setFixedWidth(ip ? 72 : 12);
        m_bracket[0]->setVisible(ip);
        m_bracket[1]->setVisible(ip);
    } else {
        setWindowTitle(TranslateText(QStringLiteral("Wind dependent Heat Transfer Resistance")));
        m_panel5->setVisible(true);
        frameHeight = 166;
        m_label19->setText(Bracketed(QuantityUnitText(kQResistance)));
        m_panel5->setText(ip ? factor : QStringLiteral("1"));
        m_panel2->setText(QString());
        m_panel2->setFixedWidth(12);
        m_bracket[0]->setVisible(false);
        m_bracket[1]->setVisible(false);
    }
    const int designWidth = ip ? 521 : 501;
    auto place = [&](int clientWidth) {
        const int buttonHeight = m_ok->sizeHint().height();
        m_frame->setGeometry(0, 0, clientWidth, frameHeight);
        m_noteCaption->adjustSize();
        m_note->adjustSize();
        const int noteTop = frameHeight + 8;
        m_noteCaption->move(8, noteTop);
        m_note->move(8, noteTop + m_noteCaption->height());
        const int noteBottom = m_note->y() + m_note->height();
        const int clientHeight = noteBottom + 2 * buttonHeight;
        const int buttonTop = clientHeight - buttonHeight - buttonHeight / 2;
        const int bw = std::max(
            { m_ok->sizeHint().width(), m_cancel->sizeHint().width(), m_help->sizeHint().width() });
        m_help->setGeometry(8, buttonTop, bw, buttonHeight);
        m_cancel->setGeometry(clientWidth - 8 - bw, buttonTop, bw, buttonHeight);
        m_ok->setGeometry(clientWidth - 12 - 2 * bw, buttonTop, bw, buttonHeight);
        setFixedSize(clientWidth, clientHeight);
        LayOutFormula();
    };
    place(designWidth);
    // A font wider than the one these widths were laid out for would cut the formula off at the right:
    // the window grows instead.
    const int needed = m_label19->geometry().right() + 8;
    if (needed > designWidth)
        place(needed);
}

void TForm_HeatTransfer::ShowParts(const std::array<QString, 4>& stored)
{
    m_stored = stored;
    tedit_typ* edits[] = { edit_b, edit_b1, edit_a_Luv, edit_a_Lee };
    for (std::size_t i = 0; i < 4; ++i) {
        QString shown = stored[i];
        double value = 0.0;
        // The parts in the current unit system, shown in SI; the factors are SI already. An IP text made
        // from an SI one by the unit switch shows that SI text again (0.7925 Btu/hft²°F is 4.5 W/m²K, not
        // the 4.50002 of its value).
        if (i < 2 && IsIPUnits() && ReadNumber(shown, value)) {
            const QString ip = shown;
            UnitSystemScope si(0);
            shown = ConvertNumberText(kQCoefficient, ip, kPartTextSize, kPartDecimals)
                        .value_or(NumberText(ConvertUnits(kQCoefficient, true, value)));
        }
        m_shown[i] = shown;
        edits[i]->setText(shown);
    }
}

std::array<QString, 4> TForm_HeatTransfer::PartsToStore() const
{
    const tedit_typ* edits[] = { edit_b, edit_b1, edit_a_Luv, edit_a_Lee };
    std::array<QString, 4> texts;
    for (std::size_t i = 0; i < 4; ++i) {
        const QString typed = edits[i]->text();
        double value = 0.0;
        if (typed == m_shown[i])
            texts[i] = m_stored[i];
        else if (i < 2 && IsIPUnits() && ReadNumber(typed, value))
            texts[i] = NumberText(ConvertUnits(kQCoefficient, false, value));
        else
            texts[i] = typed;
    }
    return texts;
}

void TForm_HeatTransfer::LayOutFormula()
{
    const int top = m_coefficient ? 6 : kNumeratorHeight;
    m_panel5->setGeometry(0, 0, m_frame->width(), kNumeratorHeight);
    m_formula->setGeometry(0, top, m_frame->width(), kFormulaHeight);
    const int mid = kFormulaHeight / 2;
    int x = 0;
    auto place = [&](QWidget* w, int y = -1) {
        w->adjustSize();
        const int h = w->height();
        w->move(x, y < 0 ? mid - h / 2 : y);
        x += w->width();
    };
    m_panel2->setFixedHeight(m_panel2->sizeHint().height());
    place(m_panel2);
    const int bracketHeight = 80;
    if (m_bracket[0]->isVisibleTo(this)) {
        m_bracket[0]->setFixedSize(bracketHeight / 7, bracketHeight);
        place(m_bracket[0]);
    }
    for (int i = 0; i < 2; ++i) {
        place(m_symbol[std::size_t(i)]);
        place(i == 0 ? static_cast<QWidget*>(edit_b) : static_cast<QWidget*>(edit_b1));
        x += 2;
        place(m_partUnit[std::size_t(i)]);
        place(m_plus[std::size_t(i)]);
    }
    // The two factors stand above each other.
    const int factorX = x;
    m_factorSymbol[0]->adjustSize();
    m_factorSymbol[1]->adjustSize();
    const int symbolWidth = std::max(m_factorSymbol[0]->width(), m_factorSymbol[1]->width());
    m_factorSymbol[0]->move(factorX, mid - 4 - edit_a_Luv->height() + 2);
    m_factorSymbol[1]->move(factorX, mid + 4 + 2);
    edit_a_Luv->move(factorX + symbolWidth, mid - 4 - edit_a_Luv->height());
    edit_a_Lee->move(factorX + symbolWidth, mid + 4);
    x = factorX + symbolWidth + edit_a_Luv->width() + 2;
    place(m_factorUnit);
    place(m_times);
    place(m_vwind);
    if (m_bracket[1]->isVisibleTo(this)) {
        m_bracket[1]->setFixedSize(bracketHeight / 7, bracketHeight);
        place(m_bracket[1]);
    }
    // Everything moves right by half the space left beside the formula.
    m_label19->adjustSize();
    const int spare = (m_formula->width() - m_label19->width() - 8 - x) / 2;
    if (spare > 0)
        for (QObject* child : m_formula->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                w->move(w->x() + spare, w->y());
    const int resultX = std::max(x + std::max(spare, 0) + 4, 0);
    if (m_coefficient) {
        // Text aligned to its bottom, top at the top of the second " + ".
        m_label19->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_label19->move(resultX, top + m_plus[1]->y());
    } else {
        // Centred vertically on the fraction line.
        m_label19->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_label19->move(resultX, kNumeratorHeight - m_label19->height() / 2);
    }
    // The numerator is centred over the formula.
    m_panel5->setGeometry(m_formula->x() + std::max(spare, 0), 0, x, kNumeratorHeight);
}

void TForm_HeatTransfer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOutFormula();
}

TForm_Radiation::TForm_Radiation(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(TranslateText(QStringLiteral("Explicit Radiation Balance")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    const QStringList captions { QStringLiteral("Ground Long-Wave Emissivity"),
        QStringLiteral("Ground Long-Wave Reflectivity"), QStringLiteral("Cloud Index") };
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)] = new QLabel(TranslateText(captions[i]) + QStringLiteral(" [ - ]"), this);
        m_edits[std::size_t(i)] = new tedit_typ(this);
        m_edits[std::size_t(i)]->SetRange(ckFloat, 0, 1);
        m_edits[std::size_t(i)]->setFixedWidth(70);
        grid->addWidget(m_labels[std::size_t(i)], i, 0);
        grid->addWidget(m_edits[std::size_t(i)], i, 1);
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    buttons->addWidget(MakeHelpButton(this, HelpContext));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
