// SPDX-License-Identifier: MIT
// Progress window and options dialog of the U-value tool.
#include "CalvaneDialogs.h"

#include "CellEditing.h"
#include "MessageHost.h"
#include "TextTranslation.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

QString NumberText(double value)
{
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, ptr - buffer);
}

// A non-negative resistance from the edit's text, read as the edit reads what is typed into it (the
// programs' reader: "," taken as ".", a sign allowed); empty when it does not read.
std::optional<double> Resistance(const QString& text)
{
    double value = 0;
    if (!CommaTextToFloat(text.trimmed(), value) || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// A number edit of a resistance: floating point, no sign.
TVELMEdit* ResistanceEdit(double value, const QString& name, QWidget* parent)
{
    auto* edit = new TVELMEdit(parent);
    edit->SetEditType(TVELMEdit::etFloat);
    edit->SetAllowNegativ(false);
    edit->setText(NumberText(value));
    CellEditing::Of(*edit).SetFieldName(name);
    return edit;
}

} // namespace

TFormCancel::TFormCancel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TFormCancel"));
    setWindowTitle(TranslateText("calculation "));
    auto* cancel = new QPushButton(TranslateText("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { RequestCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

void TFormCancel::Begin(int monthCount)
{
    m_cancel = false;
    m_label->setText(TranslateText("Calculation in Progress ..."));
    m_bar->setRange(0, std::max(monthCount, 1));
    m_bar->setValue(0);
    show();
    QApplication::processEvents();
}

bool TFormCancel::Step(int index)
{
    m_bar->setValue(index);
    QApplication::processEvents();
    return !m_cancel;
}

void TFormCancel::End()
{
    m_bar->setValue(m_bar->maximum());
    hide();
}

TFormOptions::TFormOptions(const TOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_exterior(ResistanceEdit(options.Ra, TranslateText("Exterior"), this))
    , m_interior(ResistanceEdit(options.Ri, TranslateText("Interior"), this))
    , m_openedRa(options.Ra)
    , m_openedRi(options.Ri)
    , m_dry(new QCheckBox(TranslateText("for Dry Construction"), this))
    , m_u80(new QCheckBox(TranslateText("for Construction at u80"), this))
    , m_typ(new QCheckBox(TranslateText("for Construction at Typical Built-In Moisture"), this))
    , m_inst(new QCheckBox(TranslateText("from transient VELM® Results"), this))
{
    setObjectName(QStringLiteral("TFormOptions"));
    setWindowTitle(TranslateText("Calculation Options"));
    m_exterior->setObjectName(QStringLiteral("edtExterior"));
    m_interior->setObjectName(QStringLiteral("edtInterior"));
    m_dry->setChecked(options.Udry);
    m_u80->setChecked(options.Uu80);
    m_typ->setChecked(options.Utyp);
    m_inst->setChecked(options.Uinst);

    auto* resistances = new QGroupBox(TranslateText("Heat Transfer Resistances [m²K/W]"), this);
    auto* form = new QFormLayout(resistances);
    form->addRow(TranslateText("Exterior"), m_exterior);
    form->addRow(TranslateText("Interior"), m_interior);
    auto* note = new QLabel(
        TranslateText("Note: Heat Transfer Resistances will be only used for Steady-State U-Values!"), this);
    note->setWordWrap(true);

    auto* values = new QGroupBox(TranslateText("U-Values"), this);
    auto* valueLayout = new QVBoxLayout(values);
    for (QCheckBox* box : { m_dry, m_u80, m_typ, m_inst })
        valueLayout->addWidget(box);

    auto* months = new QGroupBox(TranslateText("Calculate Months"), this);
    auto* monthLayout = new QGridLayout(months);
    static const char* const names[] = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December" };
    for (int m = 0; m < 12; ++m) {
        auto* box = new QCheckBox(TranslateText(names[m]), months);
        box->setObjectName(QStringLiteral("chkMonth%1").arg(m + 1));
        box->setChecked(options.Months[size_t(m)]);
        m_months[size_t(m)] = box;
        monthLayout->addWidget(box, m % 6, m / 6);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(TranslateText("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TranslateText("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const QString kept = KeptResistances();
        if (!kept.isEmpty())
            ShowMessageBox(this, kept, windowTitle(), MessageStyle::Ok | MessageStyle::IconWarning);
        m_confirmed = true;
        hide();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { hide(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resistances);
    layout->addWidget(note);
    layout->addWidget(values);
    layout->addWidget(months);
    layout->addWidget(buttons);

    const auto changed = [this] { m_changed = true; };
    for (TVELMEdit* edit : { m_exterior, m_interior })
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QCheckBox* box : { m_dry, m_u80, m_typ, m_inst })
        connect(box, &QCheckBox::toggled, this, changed);
    for (QCheckBox* box : m_months)
        connect(box, &QCheckBox::toggled, this, changed);
}

QString TFormOptions::KeptResistances() const
{
    QStringList lines;
    const struct {
        const TVELMEdit* edit;
        const char* name;
        double opened;
    } fields[] = { { m_exterior, "Exterior", m_openedRa }, { m_interior, "Interior", m_openedRi } };
    for (const auto& field : fields)
        if (!Resistance(field.edit->text()))
            lines << TranslateFormat(QStringLiteral("%s: \"%s\" is not a number; the resistance stays %s."),
                TranslateText(field.name), field.edit->text(), NumberText(field.opened));
    return lines.join(QLatin1Char('\n'));
}

void TFormOptions::TakeValues(TOptions& options) const
{
    if (const auto v = Resistance(m_exterior->text()))
        options.Ra = *v;
    if (const auto v = Resistance(m_interior->text()))
        options.Ri = *v;
    options.Udry = m_dry->isChecked();
    options.Uu80 = m_u80->isChecked();
    options.Utyp = m_typ->isChecked();
    options.Uinst = m_inst->isChecked();
    for (size_t m = 0; m < 12; ++m)
        options.Months[m] = m_months[m]->isChecked();
}

bool EditOptions(TOptions& options, QWidget* parent)
{
    TFormOptions dialog(options, parent);
    QEventLoop loop;
    // Hiding (OK, Cancel, or the close box, which rejects) ends the loop.
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    struct HideWatch : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watch;
    watch.loop = &loop;
    dialog.installEventFilter(&watch);
    dialog.show();
    loop.exec();
    dialog.removeEventFilter(&watch);
    if (!dialog.Confirmed())
        return false;
    dialog.TakeValues(options);
    return dialog.Changed();
}
