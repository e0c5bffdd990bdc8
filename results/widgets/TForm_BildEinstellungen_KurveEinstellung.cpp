// SPDX-License-Identifier: MIT
// The curve line style dialog of the result graphs.
#include "TForm_BildEinstellungen_KurveEinstellung.h"

#include "BoundEdits.h"
#include "ColorTools.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDashedLine = 1; // index of "Dashed Line" in "Line Properties"
constexpr int kInvalidInputWarning = 22; // warning with OK

} // namespace

TForm_BildEinstellungen_KurveEinstellung::TForm_BildEinstellungen_KurveEinstellung(QWidget* parent)
    : QDialog(parent)
    , m_copy(std::make_unique<TKurveBild_TypLS>())
    , m_header(new QLabel(this))
    , m_lineProperties(new TRadioG(this))
    , m_width(new tedit_typ(this))
    , m_dash(new tedit_typ(this))
    , m_gap(new tedit_typ(this))
    , m_legend(new tedit_typ(this))
    , m_colorButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("Form_BildEinstellungen_KurveEinstellung"));
    setWindowTitle(TranslateText("Res: .... : Image Options"));
    chooseColor
        = [](const QColor& current, QWidget* owner) { return QColorDialog::getColor(current, owner); };

    auto* layout = new QVBoxLayout(this);
    m_header->setObjectName(QStringLiteral("Panel_Header"));
    m_header->setFrameShape(QFrame::Panel);
    m_header->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_header);

    m_lineProperties->setObjectName(QStringLiteral("RadioGroup_LineProperties"));
    m_lineProperties->setTitle(TranslateText("Line Properties"));
    m_lineProperties->SetItems(
        { TranslateText("Solid Line"), TranslateText("Dashed Line"), TranslateText("Circles") });
    layout->addWidget(m_lineProperties);

    auto* form = new QFormLayout;
    const auto edit
        = [&](tedit_typ* e, const char* name, const char* caption, double minimum, double maximum) {
              e->setObjectName(QLatin1String(name));
              if (maximum > minimum)
                  e->SetRange(ckFloat, minimum, maximum);
              form->addRow(TranslateText(caption), e);
          };
    edit(m_width, "Edit_LineWidth", "Line Width [cm]", 1e-4, 0.5);
    edit(m_dash, "Edit_LengthOfDash", "Length of Dash [cm]", 1e-5, 5);
    edit(m_gap, "Edit_LengthOfGap", "Length of Gap [cm]", 1e-5, 5);
    edit(m_legend, "Edit_Legend", "Legend", 0, 0);
    layout->addLayout(form);

    m_colorButton->setObjectName(QStringLiteral("Button_Color"));
    m_colorButton->setText(TranslateText("Color"));
    layout->addWidget(m_colorButton);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_lineProperties, &TRadioG::IndexStored, this, [this] { EnableDashes(); });
    connect(m_colorButton, &QPushButton::clicked, this, [this] { PickColor(); });
    EnableDashes();
}

TForm_BildEinstellungen_KurveEinstellung::~TForm_BildEinstellungen_KurveEinstellung()
{
    // The edits let go of the copy before it is freed.
    m_lineProperties->AttachData(nullptr);
    for (tedit_typ* e : { m_width, m_dash, m_gap, m_legend })
        e->AttachData(nullptr);
}

void TForm_BildEinstellungen_KurveEinstellung::SetUp(TKurveBild_TypLS& curvePicture)
{
    m_picture = &curvePicture;
    curvePicture.KopiujNaP(*m_copy);
    m_header->setText(QStringLiteral(" ") + m_copy->Curve().GetString(TKurve_TypLS::fName));
    m_lineProperties->AttachData(m_copy.get(), TKurveBild_TypLS::fLinePropertiesID);
    m_width->AttachData(m_copy.get(), TKurveBild_TypLS::fLineWidth);
    m_dash->AttachData(m_copy.get(), TKurveBild_TypLS::fLengthOfDash);
    m_gap->AttachData(m_copy.get(), TKurveBild_TypLS::fLengthOfGap);
    m_legend->AttachData(&m_copy->Curve(), TKurve_TypLS::fLegendName);
    EnableDashes();
}

void TForm_BildEinstellungen_KurveEinstellung::EnableDashes()
{
    const bool dashed = m_lineProperties->ItemIndex() == kDashedLine;
    m_dash->setEnabled(dashed);
    m_gap->setEnabled(dashed);
}

void TForm_BildEinstellungen_KurveEinstellung::PickColor()
{
    const QColor chosen = chooseColor(ColorToQColor(m_copy->GetLongInt(TKurveBild_TypLS::fColor)), this);
    if (chosen.isValid())
        m_copy->SetLongInt(TKurveBild_TypLS::fColor, QColorToColor(chosen));
}

void TForm_BildEinstellungen_KurveEinstellung::accept()
{
    if (m_picture && !m_copy->IsEqual(*m_picture)) {
        m_copy->CacheValues();
        const bool dashed = m_copy->GetSmallInt(TKurveBild_TypLS::fLinePropertiesID) == kDashedLine;
        // Dash and gap count only for a dashed line.
        const bool valid
            = m_copy->LineWidth.valid && (!dashed || (m_copy->DashLength.valid && m_copy->GapLength.valid));
        if (!valid) {
            const char* text = !m_copy->LineWidth.valid ? "Invalid input line thickness."
                : m_copy->DashLength.valid              ? "Invalid input gap length"
                                                        : "Invalid input line length.";
            TInfo& info = MessageInfo();
            info.Reset(this);
            info.SetMessage(kInvalidInputWarning, TranslateText(text), false);
            info.Show();
            return;
        }
        m_copy->KopiujNaP(*m_picture);
        m_picture->CacheValues();
    }
    QDialog::accept();
}

void TForm_BildEinstellungen_KurveEinstellung::reject()
{
    if (m_picture && !m_copy->IsEqual(*m_picture) && !ConfirmDiscardChanges(this))
        return;
    QDialog::reject();
}

bool ShowCurveStyle(TKurveBild_TypLS& curvePicture, QWidget* parent)
{
    TForm_BildEinstellungen_KurveEinstellung dialog(parent);
    dialog.SetUp(curvePicture);
    return dialog.exec() == QDialog::Accepted;
}
