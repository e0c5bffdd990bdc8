// SPDX-License-Identifier: MIT
// "Detailed Options" of a side's climate file.
#include "TFormClimateFileDetails.h"

#include "ClimateFileType.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTemperatureDifference = 17;

// A group box of radio buttons, one per text, their ids the positions.
QGroupBox* RadioGroup(
    const QString& title, std::initializer_list<const char*> texts, QButtonGroup*& group, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(TranslateText(text), box);
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    return box;
}

void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

IClimateConfig& Config()
{
    static TClimateConfigImpl fallback;
    ClimateSettingsServices* services = CurrentClimateSettings();
    return services ? static_cast<IClimateConfig&>(services->Config()) : fallback;
}

} // namespace

bool ShowClimateFileDetails(int fileType, TClimateImpl& climate, QWidget* parent)
{
    if (fileType == ClimateFileUnsupported)
        return false;
    TFormClimateFileDetails form(fileType, climate, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    return form.Apply();
}

TFormClimateFileDetails::TFormClimateFileDetails(int fileType, TClimateImpl& climate, QWidget* parent)
    : QDialog(parent)
    , m_fileType(fileType)
    , m_climate(climate)
    , m_before(ReadClimateFileDetails(climate, fileType))
{
    setObjectName(QStringLiteral("TFormClimateFileDetails"));
    setWindowTitle(TranslateText("Detailed Options"));
    auto* layout = new QVBoxLayout(this);
    // The form is as high as its visible panels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_pnlHead = new QWidget(this);
    auto* headLayout = new QHBoxLayout(m_pnlHead);
    m_lblHead = new QLabel(
        ClimateFileTypeName(fileType) + QStringLiteral(" - ") + TranslateText("File"), m_pnlHead);
    QFont bold = m_lblHead->font();
    bold.setBold(true);
    m_lblHead->setFont(bold);
    headLayout->addWidget(m_lblHead);
    layout->addWidget(m_pnlHead);

    m_pnlShift = new QWidget(this);
    auto* shiftLayout = new QVBoxLayout(m_pnlShift);
    m_chxNightCooling = new QCheckBox(
        TranslateText("ignore nighttime radiation cooling without explicit radiation balance"), m_pnlShift);
    m_chxNightCooling->setObjectName(QStringLiteral("chxNightCooling"));
    shiftLayout->addWidget(m_chxNightCooling);
    auto* shiftRow = new QHBoxLayout;
    shiftRow->addWidget(new QLabel(TranslateText("Temperature Shift") + QLatin1Char(' ')
            + PQUnitText(kTemperatureDifference, GetUnitSystem(), true),
        m_pnlShift));
    m_wedTempShift = new TVELMEdit(m_pnlShift);
    m_wedTempShift->setObjectName(QStringLiteral("wedTempShift"));
    m_wedTempShift->SetAllowNegativ(true);
    shiftRow->addWidget(m_wedTempShift);
    shiftLayout->addLayout(shiftRow);
    layout->addWidget(m_pnlShift);

    m_pnlKli = new QWidget(this);
    auto* kliLayout = new QVBoxLayout(m_pnlKli);
    kliLayout->addWidget(RadioGroup(
        TranslateText("Part of File"), { "Outdoor Climate", "Indoor Climate" }, m_kliPart, m_pnlKli));
    layout->addWidget(m_pnlKli);

    m_pnlWet = new QWidget(this);
    auto* wetLayout = new QVBoxLayout(m_pnlWet);
    wetLayout->addWidget(RadioGroup(TranslateText("Temperature"),
        { "Air Temperature", "Black surface", "White surface", "Ground surface", "50 cm below ground surface",
            "1 m below ground surface" },
        m_wetTemperature, m_pnlWet));
    m_chxAdjustRH = new QCheckBox(TranslateText("Adjust Relative Humidity"), m_pnlWet);
    wetLayout->addWidget(m_chxAdjustRH);
    m_lblAirRH = new QLabel(TranslateText("Relative Humidity  of the Air is used"), m_pnlWet);
    wetLayout->addWidget(m_lblAirRH);
    m_rowConstRH = new QWidget(m_pnlWet);
    auto* rhRow = new QHBoxLayout(m_rowConstRH);
    rhRow->setContentsMargins(0, 0, 0, 0);
    rhRow->addWidget(new QLabel(TranslateText("Relative Humidity") + QStringLiteral(" [%]"), m_rowConstRH));
    m_wedConstRH = new TVELMEdit(m_rowConstRH);
    m_wedConstRH->setObjectName(QStringLiteral("wedConstRH"));
    rhRow->addWidget(m_wedConstRH);
    wetLayout->addWidget(m_rowConstRH);
    auto* radiationBox = new QGroupBox(TranslateText("Radiation"), m_pnlWet);
    auto* radiationLayout = new QVBoxLayout(radiationBox);
    m_radiationStack = new QStackedWidget(radiationBox);
    radiationLayout->addWidget(m_radiationStack);
    auto* radiationChoices
        = RadioGroup(QString(), { "calculate Radiation from global radiation", "use measured Radiation" },
            m_wetRadiation, m_radiationStack);
    radiationChoices->setFlat(true);
    m_radiationStack->addWidget(radiationChoices);
    m_lblNoRadiation = new QLabel(TranslateText("No Radiation"), m_radiationStack);
    m_radiationStack->addWidget(m_lblNoRadiation);
    wetLayout->addWidget(radiationBox);
    auto* rainBox = new QGroupBox(TranslateText("Rain"), m_pnlWet);
    auto* rainLayout = new QVBoxLayout(rainBox);
    m_rainStack = new QStackedWidget(rainBox);
    rainLayout->addWidget(m_rainStack);
    auto* rainChoices = RadioGroup(QString(),
        { "calculate Driving Rain from Normal Rain", "use measured Driving Rain" }, m_wetRain, m_rainStack);
    rainChoices->setFlat(true);
    m_rainStack->addWidget(rainChoices);
    m_lblNoRain = new QLabel(TranslateText("No Rain"), m_rainStack);
    m_rainStack->addWidget(m_lblNoRain);
    wetLayout->addWidget(rainBox);
    layout->addWidget(m_pnlWet);

    m_pnlNone = new QWidget(this);
    auto* noneLayout = new QVBoxLayout(m_pnlNone);
    noneLayout->addWidget(new QLabel(TranslateText("No detailed Options available"), m_pnlNone));
    layout->addWidget(m_pnlNone);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(TranslateText("&Help"), this);
    auto* ok = new QPushButton(TranslateText("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(TranslateText("Cancel"), this);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { HelpClick(); });

    // Fill from the side.
    m_chxNightCooling->setChecked(m_before.ignoreNightCooling);
    m_chxNightCooling->setEnabled(NightCoolingEditable(fileType));
    m_wedTempShift->setText(m_before.tempShift);
    Check(m_kliPart, m_before.kliSide);
    Check(m_wetTemperature, m_before.wetTemperature);
    Check(m_wetRadiation, m_before.wetRadiation);
    Check(m_wetRain, m_before.wetRain);
    m_chxAdjustRH->setChecked(m_before.wetAdjustRH);
    m_wedConstRH->setText(m_before.wetConstRH);
    connect(m_wetTemperature, &QButtonGroup::idClicked, this, [this](int) { UpdatePanels(); });
    UpdatePanels();
}

void TFormClimateFileDetails::UpdatePanels()
{
    const int t = std::max(0, m_wetTemperature->checkedId());
    const ClimateFileDetailsPanels p = DetailsPanels(m_fileType, m_climate.GetSide(), t);
    m_pnlShift->setVisible(p.shiftAndCooling);
    m_pnlWet->setVisible(p.wet);
    m_pnlKli->setVisible(p.kli);
    m_pnlNone->setVisible(p.none);
    m_rowConstRH->setVisible(p.constRH);
    m_chxAdjustRH->setVisible(p.adjustRH);
    m_lblAirRH->setVisible(p.airRHNote);
    m_radiationStack->setCurrentIndex(p.noRadiation ? 1 : 0);
    m_rainStack->setCurrentIndex(p.noRain ? 1 : 0);
}

ClimateFileDetails TFormClimateFileDetails::Details() const
{
    ClimateFileDetails d;
    d.ignoreNightCooling = m_chxNightCooling->isChecked();
    d.tempShift = m_wedTempShift->text();
    d.kliSide = std::max(0, m_kliPart->checkedId());
    d.wetTemperature = std::max(0, m_wetTemperature->checkedId());
    d.wetRadiation = std::max(0, m_wetRadiation->checkedId());
    d.wetRain = std::max(0, m_wetRain->checkedId());
    d.wetAdjustRH = m_chxAdjustRH->isChecked();
    d.wetConstRH = m_wedConstRH->text();
    return d;
}

bool TFormClimateFileDetails::Apply()
{
    const ClimateFileDetails after = Details();
    const bool changed = DetailsChangeClimateData(m_before, after);
    WriteClimateFileDetails(m_climate, after);
    return changed;
}

void TFormClimateFileDetails::HelpClick()
{
    Config().ShowHelp(3);
}
