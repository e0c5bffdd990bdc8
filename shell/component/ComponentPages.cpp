// SPDX-License-Identifier: MIT
// The component editor's pages 2 to 4: orientation, inclination, building height and rain load; surface
// transfer with the database presets; initial conditions.
#include "BoundEdits.h"
#include "CellEditing.h"
#include "ClimateFileType.h"
#include "ClimateSummary.h"
#include "ColorTools.h"
#include "ComboItemHint.h"
#include "DBLookups.h"
#include "DatabaseServices.h"
#include "FieldKind.h"
#include "NumericText.h"
#include "PageRules.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TForm_HeatTransfer.h"
#include "TForm_IniFiles.h"
#include "TImageAuswahl.h"
#include "TInfo.h"
#include "TOberflacheUbergang_LSR.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TTabela.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A value of one of the two surfaces, with the side in front: "Exterior (Left Side): Heat Resistance
// [m²K/W]".
QString SideCaption(bool exterior, const QString& caption)
{
    return TranslateText(
               exterior ? QStringLiteral("Exterior (Left Side)") : QStringLiteral("Interior (Right Side)"))
        + QStringLiteral(": ") + caption;
}

using Surf = TOberflacheUbergang_LSR;

// Value indexes of the surface record (fields 0 to 6; selection, name and user flag at +7, +14, +22).
constexpr int kHeatExt = 0;
constexpr int kSdExt = 1;
constexpr int kShortWave = 2;
constexpr int kLongWave = 3;
constexpr int kRain = 4;
constexpr int kHeatInt = 5;
constexpr int kSdInt = 6;

// The offset is added without a range check, so `value` has to be one of the seven indexes
// kHeatExt to kSdInt. The three helpers let ChoosePreset and LoadPages address selection, name and
// user flag of the same value with one index.
int SelectionField(int value)
{
    return Surf::fSelectionFirst + value;
}
int NameField(int value)
{
    return Surf::fNameFirst + value;
}
int UserField(int value)
{
    return Surf::fUserDefinedFirst + value;
}

// Field of the component-kind lookup record holding the radiative part (its rain flag is
// kKindRainRelevant of the surface record).
constexpr int kKindLongWave = 7;

// The building heights' positions on the height picture, in picture pixels; a database with more rows
// offers only these four.
constexpr QPoint kHeightPositions[] = { { 49, 142 }, { 172, 140 }, { 172, 90 }, { 172, 40 } };
constexpr int kHeightRadius = 40; // marker radius and hit distance [picture pixels]
constexpr int32_t kHeightMarkBgr = 503800;
// Compared with >=, so 90 counts as upright and so does a number a hair below it, such as
// 89.9999995; 89.5 is inclined and hides the building heights.
constexpr double kHorizontalInclination = 89.999999; // [°] below it the wall counts as inclined

// The sd lists hold sd values in SI and permeances in IP (the database's IP column is the inverse), so the
// IP unit is the inverse form's ("perm"), not the length unit of quantity 9.
QString SdUnit()
{
    return PQUnitText(9, GetUnitSystem(), false, IsIPUnits());
}

// Clearing an editable list changes its edit text, which would reach KeepPresetName as an empty
// name and overwrite the stored one; the blocker keeps the refill silent. After a refill the first
// entry is current, so a caller with a bound surface has to choose the right entry again.
void FillList(QComboBox* combo, const LookupList& list)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(list.Texts());
}

// The picture of the building-height picker: a low house on the left and a tall building on the right
// whose storeys mark the heights.
QImage BuildingPicture()
{
    // The drawing and kHeightPositions share one coordinate system of 220 by 190 picture pixels
    // and have to be changed together: the house body spans x 20 to 78 with its middle at 49, the
    // tall building x 140 to 204 with its middle at 172, which are the x values of the markers.
    QImage image(220, 190, QImage::Format_RGB32);
    image.fill(QColor(0xd8, 0xe8, 0xf8));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 165, 220, 25, QColor(0x70, 0xa0, 0x50));
    p.setPen(Qt::black);
    p.setBrush(QColor(0xe0, 0xc8, 0xa0));
    p.drawRect(20, 125, 58, 40);
    p.drawPolygon(QPolygon({ QPoint(14, 125), QPoint(49, 100), QPoint(84, 125) }));
    p.setBrush(QColor(0xc8, 0xc8, 0xd0));
    p.drawRect(140, 20, 64, 145);
    p.setPen(QColor(0x80, 0x80, 0x90));
    // Storey lines fall at y = 40, 65, 90, 115 and 140. The first, third and fifth are the heights
    // of the three markers on the tall building.
    for (int y = 40; y < 165; y += 25)
        p.drawLine(140, y, 204, y);
    return image;
}

} // namespace

// The result points into the component and is valid only as long as that component is. It is null
// while no component is set, which is why the handlers test it before touching the surface.
TOberflacheUbergang_LSR* TForm_Bauteile::Surface() const
{
    return m_component == nullptr ? nullptr : &m_component->Surface;
}

// ---------------------------------------------------------------------------------------------------------
// Building the pages

QWidget* TForm_Bauteile::BuildOrientationPage()
{
    // The page is only laid out here, with its ranges and fixed choices; no component is read.
    // ConnectPageHandlers uses the widget pointers created here, so it has to run afterwards, and
    // LoadRainInputs and LoadPages bind the widgets to a record.
    auto* page = new QWidget(PageControl1);
    auto* outer = new QVBoxLayout(page);
    pnlOrientInputs = new QWidget(page);
    outer->addWidget(pnlOrientInputs);
    Memo_KLI = new QPlainTextEdit(page);
    Memo_KLI->setReadOnly(true);
    // The inputs and this text share the page, and ShowClimateFileData shows exactly one of them.
    // Until it first runs, the inputs are the visible half.
    Memo_KLI->hide();
    outer->addWidget(Memo_KLI);
    auto* grid = new QGridLayout(pnlOrientInputs);

    auto* orient = new QGroupBox(TranslateText("Orientation"), pnlOrientInputs);
    auto* orientLayout = new QVBoxLayout(orient);
    ImageAuswahl_Orient = new TImageAuswahl(orient);
    ImageAuswahl_Orient->setObjectName(QStringLiteral("ImageAuswahl_Orient"));
    ImageAuswahl_Orient->setMinimumSize(160, 160);
    ImageAuswahl_Orient->SetArt(orientation);
    ImageAuswahl_Orient->SetArtData(lkSmallInt);
    ComboBox_Orient = new TComboBox_ImageAuswahl(orient);
    // Picker and list are told about each other because the direction can be chosen in either; a
    // choice in the list reaches the picker through TakeFromPartner.
    ImageAuswahl_Orient->SetComboBoxAuswahl(ComboBox_Orient);
    ComboBox_Orient->SetImageAuswahl(ImageAuswahl_Orient);
    // The position in this array is the number stored in fOrientationID: South is 0, West 4, North
    // 7. Reordering the texts would give components already stored another direction, so the order
    // is fixed.
    const char* directions[]
        = { "South", "South-East", "South-West", "East", "West", "North-East", "North-West", "North" };
    for (int i = 0; i < 8; ++i) {
        auto position = std::make_unique<Tdata_ImageAuswahl>();
        position->value.SetSmallInt(lkSmallInt, int16_t(i));
        position->text = TranslateText(directions[i]);
        ImageAuswahl_Orient->AddPosition(std::move(position));
    }
    orientLayout->addWidget(ImageAuswahl_Orient, 1);
    orientLayout->addWidget(ComboBox_Orient);
    grid->addWidget(orient, 0, 0);

    auto* slope = new QGroupBox(TranslateText("Inclination"), pnlOrientInputs);
    auto* slopeLayout = new QGridLayout(slope);
    ImageAuswahl_Neigung = new TImageAuswahl(slope);
    ImageAuswahl_Neigung->setObjectName(QStringLiteral("ImageAuswahl_Neigung"));
    ImageAuswahl_Neigung->setMinimumSize(200, 150);
    ImageAuswahl_Neigung->SetArt(slant_wall);
    // The inclination is bound as text, not as a number, so that a typed fraction such as 37.5 can
    // stay in the record exactly as entered (see StoreInclination).
    ImageAuswahl_Neigung->SetArtData(lkText);
    edit1 = new QLineEdit(slope);
    edit1->setObjectName(QStringLiteral("edit1"));
    ImageAuswahl_Neigung->SetEdit(edit1);
    // What is typed or pasted into the inclination is checked as it comes, as in every number field: a text
    // that no inclination from 0 to 90 degrees begins with is refused and told, and the field keeps its text.
    CellEditing& inclination = CellEditing::Of(*edit1);
    inclination.SetKind(CellEditing::Kind::Number);
    inclination.SetCheck([](const QString& typed) {
        return RangeRefusal(ckFloat, InclinationMinimum, InclinationMaximum, typed);
    });
    UpDown1Up = new QToolButton(slope);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = new QToolButton(slope);
    UpDown1Down->setArrowType(Qt::DownArrow);
    Label14 = new QLabel(slope);
    slopeLayout->addWidget(ImageAuswahl_Neigung, 0, 0, 1, 4);
    slopeLayout->addWidget(Label14, 1, 0);
    slopeLayout->addWidget(edit1, 1, 1);
    slopeLayout->addWidget(UpDown1Up, 1, 2);
    slopeLayout->addWidget(UpDown1Down, 1, 3);
    grid->addWidget(slope, 0, 1);

    auto* height = new QGroupBox(TranslateText("Building Height"), pnlOrientInputs);
    auto* heightLayout = new QVBoxLayout(height);
    ImageAuswahl_GebHoehe = new TImageAuswahl(height);
    ImageAuswahl_GebHoehe->setObjectName(QStringLiteral("ImageAuswahl_GebHoehe"));
    ImageAuswahl_GebHoehe->setMinimumSize(220, 190);
    ImageAuswahl_GebHoehe->SetArt(circles);
    ImageAuswahl_GebHoehe->SetArtData(lkSmallInt);
    ImageAuswahl_GebHoehe->SetPicture(BuildingPicture());
    // The picture is stretched to the widget, so the drawing handlers receive scale factors and
    // have to multiply the picture coordinates by them.
    ImageAuswahl_GebHoehe->SetStrech(true);
    ComboBox_GebHoehe = new TComboBox_ImageAuswahl(height);
    ImageAuswahl_GebHoehe->SetComboBoxAuswahl(ComboBox_GebHoehe);
    ComboBox_GebHoehe->SetImageAuswahl(ImageAuswahl_GebHoehe);
    Label32 = new QLabel(height);
    heightLayout->addWidget(Label32);
    heightLayout->addWidget(ImageAuswahl_GebHoehe, 1);
    heightLayout->addWidget(ComboBox_GebHoehe);
    grid->addWidget(height, 1, 0);

    auto* rain = new QGroupBox(TranslateText("Rain Load"), pnlOrientInputs);
    auto* rainLayout = new QVBoxLayout(rain);
    cbxASHRAERain = new TcheckB(rain);
    cbxASHRAERain->setText(TranslateText("Rain load calculation according to ASHRAE Standard 160P"));
    rainLayout->addWidget(cbxASHRAERain);
    // The stack has no member of its own. The handlers and LoadRainInputs reach it as the parent
    // of pnlASHRAERain through a static_cast, so the two panels have to stay direct pages of this
    // stack; a widget put in between would make the cast invalid.
    auto* rainPages = new QStackedWidget(rain);
    pnlQORRain = new QWidget(rainPages);
    auto* qor = new QGridLayout(pnlQORRain);
    qor->addWidget(new QLabel(QStringLiteral("Rain*(R1 + R2 * Wind Velocity)"), pnlQORRain), 0, 0, 1, 2);
    tedit_typ2 = new tedit_typ(pnlQORRain);
    tedit_typ3 = new tedit_typ(pnlQORRain);
    qor->addWidget(new QLabel(QStringLiteral("R1 [-]"), pnlQORRain), 1, 0);
    qor->addWidget(tedit_typ2, 1, 1);
    qor->addWidget(new QLabel(QStringLiteral("R2 [s/m]"), pnlQORRain), 2, 0);
    qor->addWidget(tedit_typ3, 2, 1);
    qor->setRowStretch(3, 1);
    pnlASHRAERain = new QWidget(rainPages);
    auto* ashrae = new QGridLayout(pnlASHRAERain);
    ashrae->addWidget(
        new QLabel(QStringLiteral("Rain * FE * FD * 0.2 s/m * Wind Velocity"), pnlASHRAERain), 0, 0, 1, 2);
    CBBuildingHeight = new QComboBox(pnlASHRAERain);
    // The texts depend on the unit system in use now. UnitSystemChanged later renames the entries
    // in place, so their number and order have to stay the same in both systems.
    CBBuildingHeight->addItems(pages::ExposureHeightTexts(IsIPUnits()));
    CBExposureFactor = new QComboBox(pnlASHRAERain);
    // The position in this list is stored in fIndexExposureFactor and is the second index into the
    // exposure table (ChooseExposure), so the order of the three texts carries meaning.
    CBExposureFactor->addItems(
        { TranslateText("Severe"), TranslateText("Medium"), TranslateText("Sheltered") });
    ettFE = new tedit_typ(pnlASHRAERain);
    CBDepositionFactor = new QComboBox(pnlASHRAERain);
    // Position 0 has to remain the user's own value: LoadRainInputs frees FD when the deposition
    // list stands at 0. The position is also stored in fIndexDepositionFactor.
    CBDepositionFactor->addItems(
        { TranslateText("User Defined"), TranslateText("Walls below a steep-slope roof"),
            TranslateText("Walls below a low-slope roof"), TranslateText("Walls subject to rain runoff") });
    ettFD = new tedit_typ(pnlASHRAERain);
    ashrae->addWidget(new QLabel(TranslateText("Building Height"), pnlASHRAERain), 1, 0);
    ashrae->addWidget(CBBuildingHeight, 1, 1);
    ashrae->addWidget(new QLabel(TranslateText("Exposure"), pnlASHRAERain), 2, 0);
    ashrae->addWidget(CBExposureFactor, 2, 1);
    ashrae->addWidget(new QLabel(QStringLiteral("FE [-]"), pnlASHRAERain), 3, 0);
    ashrae->addWidget(ettFE, 3, 1);
    ashrae->addWidget(new QLabel(TranslateText("Deposition"), pnlASHRAERain), 4, 0);
    ashrae->addWidget(CBDepositionFactor, 4, 1);
    ashrae->addWidget(new QLabel(QStringLiteral("FD [-]"), pnlASHRAERain), 5, 0);
    ashrae->addWidget(ettFD, 5, 1);
    ashrae->setRowStretch(6, 1);
    rainPages->addWidget(pnlQORRain);
    rainPages->addWidget(pnlASHRAERain);
    rainLayout->addWidget(rainPages, 1);
    grid->addWidget(rain, 1, 1);

    // Ranges of the rain inputs.
    tedit_typ2->SetRange(ckFloat, 0, 1);
    tedit_typ3->SetRange(ckFloat, 0, 1);
    ettFE->SetRange(ckFloat, 0, 5);
    ettFD->SetRange(ckFloat, 0, 5);
    // FE and FD follow their lists: enabled and read-only until a free value is allowed.
    ettFE->SetEditable(true, false);
    ettFD->SetEditable(true, false);
    return page;
}

QWidget* TForm_Bauteile::BuildSurfacePage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);
    auto list = [&](const char* name) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(QLatin1String(name));
        combo->setMinimumWidth(220);
        return combo;
    };
    auto edit = [&](double minimum, double maximum) {
        auto* e = new tedit_typ(page);
        e->SetRange(ckFloat, minimum, maximum);
        return e;
    };
    // A disabled edit with dashes that is put into the same grid cell as a real edit. It takes the
    // place of a value that does not apply, so the column keeps its look when the edit is hidden.
    auto placeholder = [&] {
        auto* e = new QLineEdit(QStringLiteral(" ----"), page);
        e->setEnabled(false);
        e->setReadOnly(true);
        return e;
    };

    // A list of stock values beside the value it fills in, named as such.
    auto preset = [&](QComboBox* list) {
        auto* box = new QHBoxLayout;
        box->addWidget(new QLabel(TranslateText("Preset:"), page));
        box->addWidget(list, 1);
        return box;
    };

    // The row number is counted up after each block, so a row can be inserted without renumbering
    // the ones below it.
    int row = 0;
    grid->addWidget(new QLabel(TranslateText("Component Kind"), page), row, 0);
    ComboBox_Auswahl_ArtBT = list("ComboBox_Auswahl_ArtBT");
    grid->addWidget(ComboBox_Auswahl_ArtBT, row, 1);
    Label21 = new QLabel(page);
    grid->addWidget(Label21, row, 2, 1, 2);
    ++row;
    // The heat captions are the longest of their column (in IP by their unit): where the page is narrower
    // than the grid wants, they take a second line instead of losing their end.
    Label30 = new QLabel(page);
    Label30->setWordWrap(true);
    grid->addWidget(Label30, row, 0);
    tedit_typ1 = edit(0, 1e30);
    Label13 = placeholder();
    grid->addWidget(tedit_typ1, row, 1);
    // Same cell as tedit_typ1 on purpose: SetWindDependent hides the one and shows the other.
    // Label31 and tedit_typ10 form such a pair one row below.
    grid->addWidget(Label13, row, 1);
    checkB1 = new TcheckB(page);
    checkB1->setText(TranslateText("wind dependent "));
    Button2 = new QPushButton(QStringLiteral("..."), page);
    Button2->setMaximumWidth(32);
    grid->addWidget(checkB1, row, 2);
    grid->addWidget(Button2, row, 3);
    ++row;
    LabelLongRadParts = new QLabel(page);
    grid->addWidget(LabelLongRadParts, row, 0);
    tedit_typ10 = edit(0, 1e30);
    Label31 = placeholder();
    grid->addWidget(tedit_typ10, row, 1);
    grid->addWidget(Label31, row, 1);
    ++row;
    Label24 = new QLabel(page);
    Label24->setWordWrap(true);
    grid->addWidget(Label24, row, 0);
    tedit_typ8 = edit(0, 1e30);
    grid->addWidget(tedit_typ8, row, 1);
    ++row;
    Label19 = new QLabel(page);
    grid->addWidget(Label19, row, 0);
    // The two sd edits accept negative numbers, while the heat and radiation edits start at 0.
    tedit_typ4 = edit(-1e30, 1e30);
    grid->addWidget(tedit_typ4, row, 1);
    ComboBox_Auswahl_SDA = list("ComboBox_Auswahl_SDA");
    grid->addLayout(preset(ComboBox_Auswahl_SDA), row, 2, 1, 2);
    ++row;
    Label25 = new QLabel(page);
    grid->addWidget(Label25, row, 0);
    tedit_typ9 = edit(-1e30, 1e30);
    grid->addWidget(tedit_typ9, row, 1);
    ComboBox_Auswahl_SDI = list("ComboBox_Auswahl_SDI");
    grid->addLayout(preset(ComboBox_Auswahl_SDI), row, 2, 1, 2);
    ++row;
    Label20 = new QLabel(page);
    grid->addWidget(Label20, row, 0);
    tedit_typ5 = edit(0, 1);
    grid->addWidget(tedit_typ5, row, 1);
    ComboBox_Auswahl_AbsorptionEmission = list("ComboBox_Auswahl_AbsorptionEmission");
    grid->addLayout(preset(ComboBox_Auswahl_AbsorptionEmission), row, 2, 1, 2);
    ++row;
    Label22 = new QLabel(page);
    grid->addWidget(Label22, row, 0);
    tedit_typ6 = edit(0, 1);
    // Shares its cell with the emissivity edit; UpdateEmissivityPlaceholder decides which of the
    // two is visible.
    Edit2 = placeholder();
    Edit2->setObjectName(QStringLiteral("Edit2"));
    grid->addWidget(tedit_typ6, row, 1);
    grid->addWidget(Edit2, row, 1);
    cbxExplicitRadBalance = new TcheckB(page);
    cbxExplicitRadBalance->setText(TranslateText("Explicit Radiation Balance"));
    btnDetails = new QPushButton(TranslateText("Details..."), page);
    grid->addWidget(cbxExplicitRadBalance, row, 2);
    grid->addWidget(btnDetails, row, 3);
    ++row;
    lblSR = new QLabel(page);
    grid->addWidget(lblSR, row, 0);
    ettSR = edit(0, 1);
    grid->addWidget(ettSR, row, 1);
    cba_TerrShortRefl = list("cba_TerrShortRefl");
    grid->addLayout(preset(cba_TerrShortRefl), row, 2, 1, 2);
    ++row;
    Label18 = new QLabel(
        TranslateText("Note:") + u' ' + TranslateText("This setting does not affect rain absorption"), page);
    grid->addWidget(Label18, row, 0, 1, 4);
    ++row;
    Label23 = new QLabel(page);
    grid->addWidget(Label23, row, 0);
    tedit_typ7 = edit(0, 1);
    grid->addWidget(tedit_typ7, row, 1);
    ComboBox_Auswahl_Reg = list("ComboBox_Auswahl_Reg");
    grid->addLayout(preset(ComboBox_Auswahl_Reg), row, 2, 1, 2);
    ++row;
    // The empty last row takes up all spare height, so the input rows stay together at the top of
    // the page.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    Label13->hide();
    Label31->hide();
    lblSR->setText(TranslateText("Ground Short-Wave Reflectivity") + QStringLiteral(" [")
        + LookupUnitText(QStringLiteral("NONE")) + u']');
    return page;
}

// Each radio group chooses the page of the stack beside it by its item number, so the items and
// the stack pages have to be added in the same order. The table below lists the component's layers
// and gets its contents through the four callbacks set at the end.
QWidget* TForm_Bauteile::BuildInitialPage()
{
    auto* page = new QWidget(PageControl1);
    auto* grid = new QGridLayout(page);

    RadioGRF = new TRadioG(page);
    RadioGRF->setTitle(TranslateText("Initial Moisture"));
    // The item number is what fInitialRHID holds: 0 constant, 1 layer by layer, 2 from a file.
    // ApplyInitialRH and the table callbacks compare with these numbers, so a new item may not be
    // put in between.
    RadioGRF->SetItems({ TranslateText("Constant Across Component"), TranslateText("In each Layer"),
        TranslateText("Read from File") });
    grid->addWidget(RadioGRF, 0, 0);
    auto* moisture = new QStackedWidget(page);
    pnlRFConstant = new QWidget(moisture);
    auto* rf = new QHBoxLayout(pnlRFConstant);
    rf->addWidget(new QLabel(TranslateText("Initial Relative Humidity [ - ] "), pnlRFConstant));
    tedit_RF = new tedit_typ(pnlRFConstant);
    tedit_RF->SetRange(ckFloat, 0, 1);
    rf->addWidget(tedit_RF);
    pnlRFLayers = new QWidget(moisture);
    auto* layers = new QHBoxLayout(pnlRFLayers);
    Button_TypicalMoisture = new QPushButton(TranslateText("Assign Typical Build-In Moisture"), pnlRFLayers);
    layers->addWidget(Button_TypicalMoisture);
    pnlRFFile = new QWidget(moisture);
    auto* rfFile = new QHBoxLayout(pnlRFFile);
    ButtonDateiRF = new QPushButton(TranslateText("File"), pnlRFFile);
    tedit_DateiRF = new tedit_typ(pnlRFFile);
    // The file name is only shown here; it is set through the file button, whose dialog stores
    // name and units together with the component.
    tedit_DateiRF->setReadOnly(true);
    rfFile->addWidget(ButtonDateiRF);
    rfFile->addWidget(tedit_DateiRF, 1);
    // Page order equals item order of RadioGRF: ShowMoisturePage passes the item number straight
    // to the stack.
    moisture->addWidget(pnlRFConstant);
    moisture->addWidget(pnlRFLayers);
    moisture->addWidget(pnlRFFile);
    grid->addWidget(moisture, 0, 1);

    RadioGT = new TRadioG(page);
    RadioGT->setTitle(TranslateText("Initial Temperature"));
    RadioGT->SetItems({ TranslateText("Constant Across Component"), TranslateText("Read from File") });
    grid->addWidget(RadioGT, 1, 0);
    auto* temperature = new QStackedWidget(page);
    pnlTConstant = new QWidget(temperature);
    auto* t = new QHBoxLayout(pnlTConstant);
    Label9 = new QLabel(pnlTConstant);
    tedit_T = new tedit_typ(pnlTConstant);
    // The last argument is the same quantity number 14 that UnitSystemChanged passes for the unit
    // in this edit's caption; the two have to agree.
    tedit_T->SetRange(ckFloat, -270, 1000, 14);
    t->addWidget(Label9);
    t->addWidget(tedit_T);
    pnlTFile = new QWidget(temperature);
    auto* tFile = new QHBoxLayout(pnlTFile);
    ButtonDateiT = new QPushButton(TranslateText("File"), pnlTFile);
    tedit_DateiT = new tedit_typ(pnlTFile);
    tedit_DateiT->setReadOnly(true);
    tFile->addWidget(ButtonDateiT);
    tFile->addWidget(tedit_DateiT, 1);
    temperature->addWidget(pnlTConstant);
    temperature->addWidget(pnlTFile);
    grid->addWidget(temperature, 1, 1);

    tabela1 = new TTabela(page);
    tabela1->SetLabelText(TranslateText("Initial Water Content in Different Layers"));
    tabela1->SetileZeile(12);
    // The callbacks number these columns 1 material, 2 thickness and 3 water content. The headings
    // set in UnitSystemChanged have one text more, because the first belongs to the row number
    // column.
    tabela1->SetileSpalten(3);
    tabela1->SetKopierZeile(false);
    tabela1->SetszerSpalte(1, 300);
    tabela1->SetszerSpalte(2, 100);
    tabela1->SetszerSpalte(3, 120);
    // Rows stand for the component's layers, which are not added or removed on this page, so the
    // table's buttons are hidden. The loop relies on the button constants from bkNew to bkInsert
    // being consecutive.
    for (int k = TTabela::bkNew; k <= TTabela::bkInsert; ++k)
        tabela1->SetButtonShown(k, false);
    grid->addWidget(tabela1, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    // Tells the table where the text of a cell is kept, as a record and a field number. The cast
    // holds because LoadPages gives the table the component's layer list and nothing else. For a
    // row without a layer, and for the water content while it comes from a file, pC is left as it
    // was.
    tabela1->OnGetAdres_pC = [this](TTabela& tab) {
        auto* layer = static_cast<TSchicht*>(tab.pEl);
        if (layer == nullptr)
            return;
        if (tab.Spalte == 1)
            tab.pC = { &layer->Material, TDB_Material::fName };
        else if (tab.Spalte == 2)
            tab.pC = { layer, TSchicht::fThickness };
        // Read from a file: the column shows the "(from File)" text instead of the layer's value.
        else if (tab.Spalte == 3
            && !(m_component != nullptr && m_component->GetSmallInt(TBauteil_LS::fInitialRHID) == 2))
            tab.pC = { layer, TSchicht::fInitialWC };
    };
    // Paints the file text into the water content column, three pixels in from both edges.
    // m_fromFileText is filled at the start of ConnectPageHandlers, so it is ready before the
    // table has data.
    tabela1->OnRysZelle = [this](TTabela& tab) {
        if (tab.Spalte == 3 && tab.RysCanvas != nullptr)
            tab.RysCanvas->drawText(
                tab.RysRect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, m_fromFileText);
    };
    // A cell can be typed into only when it is a water content and the moisture mode is 1, layer
    // by layer. In mode 0 the contents follow from the relative humidity (ApplyInitialRH), and in
    // mode 2 they come from the file, so typing would have no lasting meaning there.
    tabela1->OnGet_koReadOnly = [this](TTabela& tab) {
        tab.koReadOnly = tab.Spalte != 3 || m_component == nullptr
            || m_component->GetSmallInt(TBauteil_LS::fInitialRHID) != 1;
    };
    // The edit field is shared by the cells of the table, so its range has to be set both ways:
    // without the else branch the limits of the water content would still apply in another column.
    // Quantity 6 is also the one in that column's heading.
    tabela1->OnUstawPar_ED = [](TTabela& tab) {
        if (tab.Spalte == 3)
            tab.EditFeld->SetRange(ckFloat, 0, 1000, 6);
        else
            tab.EditFeld->SetRange(ckNone, 0, 0);
    };
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void TForm_Bauteile::ConnectPageHandlers()
{
    // Runs once, after the three pages are built: a second run would connect every handler twice.
    // It also assigns the default hooks at its end, so a caller who wants other hooks has to set
    // them after this method, or they are overwritten.
    m_fromFileText = TranslateText("(from File)");

    // Orientation and inclination.
    connect(ComboBox_Orient, &QComboBox::activated, this, [this] {
        // The lists use `activated`, which Qt sends for a choice by the user and not for
        // setCurrentIndex. Loading a component can therefore set the lists without writing
        // anything back.
        if (m_component != nullptr)
            ImageAuswahl_Orient->TakeFromPartner();
    });
    ImageAuswahl_Neigung->OnChangeEingabe = [this](TImageAuswahl&) {
        // While pages load, the bindings are only partly in place and the derived rain values must
        // not be recomputed from them, so changes reported by the picker are ignored.
        if (m_component == nullptr || m_loadingPages)
            return;
        // UpdateHeightPicture works from m_lastInclination, so the picker's new value has to be
        // copied there before the two updates run.
        m_lastInclination = m_component->GetString(TBauteil_LS::fInclination);
        UpdateHeightPicture();
        UpdateRainAbsorption();
    };
    // The edit's check decides what a key may type; the page takes what reads as an inclination and judges
    // the rest when the entry ends.
    connect(edit1, &QLineEdit::textEdited, this, [this](const QString& text) { TakeTypedInclination(text); });
    connect(edit1, &QLineEdit::editingFinished, this, [this] { InclinationLeft(); });
    edit1->installEventFilter(this);
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { StepInclination(true); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { StepInclination(false); });

    // Building height: the markers, the chosen one's triangle, the hit test within 40 pixels.
    ImageAuswahl_GebHoehe->OnDrawPosition
        = [](TImageAuswahl&, const Tdata_ImageAuswahl& position, double sx, double sy, QPainter& p) {
              p.setPen(QPen(QColor(Qt::gray), 1, Qt::DotLine));
              p.setBrush(Qt::NoBrush);
              // Centre and radii are scaled separately in x and y. For the marker at (172, 90)
              // with sx = 2 and sy = 1 the centre is (344, 90) and the radii are 80 and 40, so the
              // outline still covers the area that the hit test accepts.
              const QPointF c(position.picturePoint.x() * sx, position.picturePoint.y() * sy);
              p.drawEllipse(c, kHeightRadius * sx, kHeightRadius * sy);
          };
    ImageAuswahl_GebHoehe->OnDrawPositionChecked = [this](TImageAuswahl&, const Tdata_ImageAuswahl& position,
                                                       double sx, double sy, QPainter& p) {
        // The triangle stands at x = 107, in the gap between house and tall building, at the
        // height of the chosen marker. Its place is scaled, its own size of 20 by 40 pixels is
        // not.
        const double x = 107 * sx;
        const double y = position.picturePoint.y() * sy;
        // Height 0 is the marker on the house, so the triangle points left for it; the others lie
        // on the tall building and get a tip on the right.
        const bool right = m_component == nullptr || m_component->GetSmallInt(TBauteil_LS::fHeightID) != 0;
        QPolygonF triangle;
        if (right)
            triangle << QPointF(x - 5, y - 20) << QPointF(x + 15, y) << QPointF(x - 5, y + 20);
        else
            triangle << QPointF(x + 10, y - 20) << QPointF(x - 10, y) << QPointF(x + 10, y + 20);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorToQColor(kHeightMarkBgr));
        p.drawPolygon(triangle);
    };
    ImageAuswahl_GebHoehe->OnFindNearest = [](TImageAuswahl& picker, int x, int y, TdataIA& value,
                                               bool& found) {
        // Coordinates are picture pixels like the stored points. Of all markers within the radius
        // the nearest wins, and `found` stays false when none is close enough.
        found = false;
        long long best = -1;
        for (int i = 0; i < picker.PositionCount(); ++i) {
            const QPoint p = picker.Position(i).picturePoint;
            // Squares are compared, which needs no root, and they are formed in 64 bits so that
            // far-off coordinates cannot overflow.
            const long long d2 = static_cast<long long>(p.x() - x) * (p.x() - x)
                + static_cast<long long>(p.y() - y) * (p.y() - y);
            // The edge belongs to the hit area, since 40 squared is 1600 and 1600 is accepted. On
            // a tie the earlier position stays: a click at (172, 115) is 25 pixels from both y =
            // 140 and y = 90, each giving 625, and the marker at 140, which comes first, is taken.
            if (d2 <= static_cast<long long>(kHeightRadius) * kHeightRadius && (best < 0 || d2 < best)) {
                best = d2;
                picker.Position(i).value.KopiujNaP(value);
                found = true;
            }
        }
    };
    ImageAuswahl_GebHoehe->OnMouseDown_Extended
        = [this](TImageAuswahl&, Qt::MouseButton, Qt::KeyboardModifiers, int, int, double, double) {
              // A click beside every position leaves no height chosen.
              if (m_component != nullptr)
                  m_component->SetSmallInt(TBauteil_LS::fHeightID, -1);
          };
    ImageAuswahl_GebHoehe->OnChangeEingabe = [this](TImageAuswahl& picker) {
        // Selecting a height stores the choice through the picker; this step adds its two rain
        // coefficients. During loading it is skipped, because it would overwrite the R1 and R2 of
        // the record.
        if (m_component != nullptr && !m_loadingPages)
            ChooseBuildingHeight(picker.CurrentPosition());
    };
    connect(ComboBox_GebHoehe, &QComboBox::activated, this, [this] {
        if (m_component != nullptr)
            ImageAuswahl_GebHoehe->TakeFromPartner();
    });
    for (tedit_typ* r : { tedit_typ2, tedit_typ3 })
        connect(r, &QLineEdit::textEdited, this, [this] {
            // A typed coefficient belongs to no building height.
            if (m_component == nullptr)
                return;
            // `textEdited` comes from typing and not from setText, so filling in a height's
            // coefficients does not clear the choice just made. The picker is bound again because
            // the record was changed behind its back and it would go on showing the old marker.
            m_component->SetSmallInt(TBauteil_LS::fHeightID, -1);
            ImageAuswahl_GebHoehe->Bind(m_component, TBauteil_LS::fHeightID);
            ImageAuswahl_GebHoehe->update();
        });

    connect(cbxASHRAERain, &TcheckB::BooleanChanged, this, [this] {
        // The switch changes only which panel is visible. The inputs of the other panel keep their
        // values, so switching back shows them again.
        auto* stack = static_cast<QStackedWidget*>(pnlASHRAERain->parentWidget());
        stack->setCurrentWidget(cbxASHRAERain->isChecked() ? pnlASHRAERain : pnlQORRain);
    });
    connect(CBBuildingHeight, &QComboBox::activated, this, [this] { ChooseExposure(); });
    connect(CBExposureFactor, &QComboBox::activated, this, [this] { ChooseExposure(); });
    connect(CBDepositionFactor, &QComboBox::activated, this, [this](int p) { ChooseDeposition(p); });

    // Surface transfer.
    for (QComboBox* list : { ComboBox_Auswahl_ArtBT, ComboBox_Auswahl_SDA, ComboBox_Auswahl_SDI,
             ComboBox_Auswahl_AbsorptionEmission, cba_TerrShortRefl, ComboBox_Auswahl_Reg }) {
        // `list` is captured by value since the loop variable is gone when the handler runs. One
        // handler serves all six lists, and ChoosePreset tells them apart by pointer.
        connect(list, &QComboBox::activated, this, [this, list](int p) { ChoosePreset(list, p); });
        // A list shows a stored name that matches none of its entries as its editable text (see
        // Reload): that name is a free text, and what the user types there is the name kept, never an
        // entry added to the list and chosen as a preset of no values.
        list->setInsertPolicy(QComboBox::NoInsert);
        MarkFieldKind(list, PlainFieldKind::FreeText);
        connect(list, &QComboBox::editTextChanged, this, [this, list](const QString& text) {
            if (list->isEditable())
                KeepPresetName(list, text);
        });
    }
    connect(tedit_typ1, &QLineEdit::textEdited, this,
        [this](const QString& text) { StoreUserDefinedKindValue(0, text); });
    connect(tedit_typ8, &QLineEdit::textEdited, this,
        [this](const QString& text) { StoreUserDefinedKindValue(1, text); });
    // The offset 7 - 3 = 4 marks the long-wave part, which sits in field 7 in either form;
    // StoreUserDefinedKindValue turns it back into that field number.
    connect(tedit_typ10, &QLineEdit::textEdited, this,
        [this](const QString& text) { StoreUserDefinedKindValue(kKindLongWave - 3, text); });
    connect(checkB1, &TcheckB::BooleanChanged, this, [this] { SetWindDependent(checkB1->isChecked()); });
    connect(cbxExplicitRadBalance, &TcheckB::BooleanChanged, this,
        [this] { SetExplicitRadiationBalance(cbxExplicitRadBalance->isChecked()); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        // The form is passed along so that the dialog matches how the surface holds its values.
        // The hook returns false on cancel, and then the captions are left alone.
        if (Surface() != nullptr && editHeatTransfer
            && editHeatTransfer(*Surface(), Surface()->IsCoefficientForm()))
            UpdateHeatTransferCaptions();
    });
    connect(btnDetails, &QPushButton::clicked, this, [this] {
        if (Surface() != nullptr && editRadiation)
            editRadiation(*Surface());
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The first showing of the surface page in a project without a file name applies the first
        // database component kind.
        if (index != 2 || m_surfaceShown || m_component == nullptr)
            return;
        // Set only after the test for a component, so showing the page with no component does not
        // use up the one first showing.
        m_surfaceShown = true;
        if (projectHasFileName && !projectHasFileName() && ComboBox_Auswahl_ArtBT->count() > 1) {
            // Position 0 is the user's own entry, so position 1 is the first from the database and
            // exists only when the count is above 1. setCurrentIndex sends no `activated`, hence
            // the direct call of ChoosePreset.
            ComboBox_Auswahl_ArtBT->setCurrentIndex(1);
            ChoosePreset(ComboBox_Auswahl_ArtBT, 1);
        }
    });

    // Initial conditions.
    connect(RadioGRF, &TRadioG::IndexStored, this, [this] {
        // IndexStored is sent with the new mode already in the record, which ApplyInitialRH
        // depends on. The repaint comes last because mode, contents and editability of the third
        // column may all have changed.
        ShowMoisturePage();
        ApplyInitialRH();
        // Water contents are typed layer by layer: their column becomes current.
        if (RadioGRF->ItemIndex() == 1)
            tabela1->SelectCell(tabela1->aktZeile(), 3, TTabela::sdClick);
        tabela1->PaintRows();
    });
    connect(RadioGT, &TRadioG::IndexStored, this, [this] { ShowTemperaturePage(); });
    connect(tedit_RF, &tedit_typ::ValueWritten, this, [this] { ApplyInitialRH(); });
    connect(Button_TypicalMoisture, &QPushButton::clicked, this, [this] { AssignTypicalMoisture(); });
    connect(ButtonDateiRF, &QPushButton::clicked, this, [this] { ChooseInitialFile(0); });
    connect(ButtonDateiT, &QPushButton::clicked, this, [this] { ChooseInitialFile(1); });

    // The hint window of the five preset lists (the rain list has none).
    m_itemHint = new ComboItemHint(this);
    // The hint asks by list and item number, so it can describe an entry the pointer rests on
    // without that entry being chosen.
    m_itemHint->textOf = [this](const QComboBox* list, int item) { return PresetItemHint(list, item); };
    for (QComboBox* list : { ComboBox_Auswahl_ArtBT, ComboBox_Auswahl_SDA, ComboBox_Auswahl_SDI,
             ComboBox_Auswahl_AbsorptionEmission, cba_TerrShortRefl })
        m_itemHint->Watch(list);

    // Defaults of the hooks: the exterior climate settings in use and the dialogs of the input module.
    climateFileData = [] {
        ClimateFileView view;
        const IClimate& exterior = ExteriorClimate();
        const int type = exterior.GetClimateTypeID();
        const int select = exterior.GetClimateSelectTypeID();
        const QString file = exterior.GetClimateFileName();
        const bool kli = ClimateFileType(file.toStdString()) == ClimateFileKli;
        if (type == 0 && !(select != 0 && kli))
            return view;
        view.showInputs = false;
        if (type == 0 && select == 1)
            ReadKliFileInfo(file, view.lines);
        else
            view.lines = QStringList { TranslateText("Dialog is not used") };
        return view;
    };
    nighttimeRadiationCooling = [] {
        // An exterior climate that is not a TClimateImpl has no such setting to ask for; the cast
        // then gives null and the answer is false.
        const auto* climate = dynamic_cast<const TClimateImpl*>(&ExteriorClimate());
        return climate != nullptr && climate->GetNighttimeRadiationCooling();
    };
    projectHasFileName = [] { return !CurrentProgramContext().projectFileName.isEmpty(); };
    // The dialog works on copies of the four texts. They are written back only after it is
    // accepted, so cancelling leaves the surface as it was.
    editHeatTransfer = [this](Surf& surface, bool coefficientForm) {
        TForm_HeatTransfer dialog(this);
        dialog.SetForm(coefficientForm);
        // The order of these fields is the order in which ShowParts takes and PartsToStore returns
        // the texts; the loops before and after the dialog both depend on it.
        const int fields[]
            = { Surf::fConvectivePart, Surf::fLongWavePart, Surf::fLuvFactor, Surf::fLeeFactor };
        std::array<QString, 4> stored;
        for (int i = 0; i < 4; ++i)
            stored[std::size_t(i)] = surface.GetString(fields[i]);
        dialog.ShowParts(stored);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        stored = dialog.PartsToStore();
        for (int i = 0; i < 4; ++i)
            surface.SetString(fields[i], stored[std::size_t(i)]);
        return true;
    };
    // Same pattern as the heat transfer dialog: edit i belongs to field i, and the record changes
    // only on acceptance.
    editRadiation = [this](Surf& surface) {
        TForm_Radiation dialog(this);
        const int fields[]
            = { Surf::fTerrLongWaveEmissivity, Surf::fTerrLongWaveReflectivity, Surf::fCloudIndex };
        for (int i = 0; i < 3; ++i)
            dialog.Edit(i)->setText(surface.GetString(fields[i]));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        for (int i = 0; i < 3; ++i)
            surface.SetString(fields[i], dialog.Edit(i)->text());
        return true;
    };
    editInitialProfile = [this](int kind, TBauteil_LSR& component) {
        TForm_IniFiles dialog(this);
        // Kind 0 is the moisture profile, anything else the temperature profile; ChooseInitialFile
        // uses the same numbers. Units field and name field have to be picked for the same kind.
        const int unitsField = kind == 0 ? TBauteil_LS::fInitialRHUnitsID : TBauteil_LS::fInitialTempUnitsID;
        const int nameField = kind == 0 ? TBauteil_LS::fFileInitialRH : TBauteil_LS::fFileInitialTemp;
        dialog.setWindowTitle(TranslateText("File : Initial Profile"));
        dialog.Setup(kind, &component, unitsField, component.GetString(nameField));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        component.SetString(nameField, dialog.ShownName());
        return true;
    };
}

// Ends an entry in one of two ways: a number from 0 to 90 is stored, anything else is replaced by
// the last inclination that was accepted. Because setText sends no `textEdited`, putting the old
// text back stores nothing.
void TForm_Bauteile::CheckInclinationText()
{
    if (m_component == nullptr)
        return;
    double value = 0;
    const QString text = edit1->text().trimmed();
    if (!qstr::ParseFloatRange(text, value, InclinationMinimum, InclinationMaximum)) {
        edit1->setText(m_lastInclination);
        return;
    }
    StoreInclination(text);
}

// Callers have already checked that there is a component and that the text is a number from 0 to
// 90; neither is tested again here.
void TForm_Bauteile::StoreInclination(const QString& text)
{
    // The two updates at the end read different sources: UpdateHeightPicture takes
    // m_lastInclination, the rain factor takes the record. Both therefore have to hold the new
    // text before the updates run.
    m_lastInclination = text;
    if (m_component->GetString(TBauteil_LS::fInclination) != text) {
        // The picker goes first and the typed text is stored after it. In the other order a 37.5
        // would be replaced in the record by the picker's whole degrees.
        ImageAuswahl_Neigung->TakeFromPartner();
        // The picker takes whole degrees; a typed fraction stands as typed.
        m_component->SetString(TBauteil_LS::fInclination, text);
    }
    ImageAuswahl_Neigung->update();
    UpdateHeightPicture();
    UpdateRainAbsorption();
}

// Runs with each keystroke and stores whatever already reads as an inclination. On the way to 90
// the 9 is stored for a moment: the heights disappear and a chosen height's coefficients become 1
// and 0. With the 0 typed, UpdateHeightPicture fetches them again, because the chosen height
// itself was not cleared. A text that does not read as an inclination is left for InclinationLeft.
void TForm_Bauteile::TakeTypedInclination(const QString& text)
{
    if (m_component == nullptr)
        return;
    const QString typed = text.trimmed();
    double value = 0;
    if (qstr::ParseFloatRange(typed, value, InclinationMinimum, InclinationMaximum))
        StoreInclination(typed);
}

// Judges the text when the entry ends. An empty field gets the standing inclination back without a
// message, a valid number is stored, and anything else is refused with its reason. While
// m_inclinationLeftForWindow is set, the text is left untouched and unjudged.
void TForm_Bauteile::InclinationLeft()
{
    if (m_component == nullptr || m_inclinationLeftForWindow)
        return;
    const QString text = edit1->text().trimmed();
    double value = 0;
    if (text.isEmpty()) {
        CheckInclinationText(); // an empty field shows the inclination that stands
        return;
    }
    if (qstr::ParseFloatRange(text, value, InclinationMinimum, InclinationMaximum)) {
        StoreInclination(text);
        return;
    }
    const QString reason = RangeRefusalOfValue(ckFloat, InclinationMinimum, InclinationMaximum, text);
    // No reason means there is nothing to tell the user, yet the text did not read as an
    // inclination, so CheckInclinationText quietly puts the last good one back.
    if (reason.isEmpty()) {
        CheckInclinationText();
        return;
    }
    // The text from before the entry comes back as an edit, which takes it (TakeTypedInclination).
    CellEditing::Of(*edit1).RefuseLeftText(reason);
}

// Steps by 5 degrees from the last accepted inclination, not from a half-typed text in the edit.
void TForm_Bauteile::StepInclination(bool up)
{
    if (m_component == nullptr)
        return;
    double value = 90;
    qstr::ParseFloatRange(m_lastInclination, value, 0, 90);
    // The step is added as it is, not snapped to multiples of 5: 42 up gives 47. The result stays
    // within 0 to 90, so 87.5 up is 92.5 and becomes 90. Whole degrees are shown, so 37.5 down is
    // 32.5 and rounds to 33.
    value = std::clamp(value + (up ? 5.0 : -5.0), 0.0, 90.0);
    edit1->setText(QString::number(std::lround(value)));
    // setText sends no `textEdited`, so the new value has to be stored by this call.
    CheckInclinationText();
}

// Shows the building heights for an upright wall only and keeps R1 and R2 in step with that. The
// chosen height stays in the record while the box is hidden, so turning the wall upright again
// restores its coefficients.
void TForm_Bauteile::UpdateHeightPicture()
{
    if (m_component == nullptr)
        return;
    double inclination = 90;
    qstr::ParseFloatRange(m_lastInclination, inclination, 0, 90);
    const bool shown = inclination >= kHorizontalInclination;
    ImageAuswahl_GebHoehe->parentWidget()->setVisible(shown);
    const int chosen = m_component->GetSmallInt(TBauteil_LS::fHeightID);
    if (!shown) {
        // An inclined component gets no driving rain by building height.
        if (chosen >= 0) {
            // With R1 = 1 and R2 = 0 the formula Rain*(R1 + R2 * Wind Velocity) gives the rain
            // itself, independent of wind. Coefficients typed by hand have no chosen height and
            // are not touched.
            tedit_typ2->SetTextValue(QStringLiteral("1"));
            tedit_typ3->SetTextValue(QStringLiteral("0"));
        }
        return;
    }
    ChooseBuildingHeight(ImageAuswahl_GebHoehe->CurrentPosition());
}

// The position serves both as picker position and as row of the height table; FillLookupLists adds
// them in the same order, so they agree. Fields 1 and 2 of the row are R1 and R2. No choice (-1),
// a position the picker does not have or a missing row leaves both edits as they are.
void TForm_Bauteile::ChooseBuildingHeight(int position)
{
    if (m_component == nullptr || position < 0 || position >= ImageAuswahl_GebHoehe->PositionCount())
        return;
    const TLS_Typ* height = DBLookups().Heights.Item(position);
    if (height == nullptr)
        return;
    tedit_typ2->SetTextValue(height->GetString(1));
    tedit_typ3->SetTextValue(height->GetString(2));
    ImageAuswahl_GebHoehe->update();
}

// Both positions are stored even when one list has no choice yet; -1 then stands for none. FE is
// filled once both are known, and becomes read-only again in case a value off the table had freed
// it.
void TForm_Bauteile::ChooseExposure()
{
    if (m_component == nullptr)
        return;
    const int h = CBBuildingHeight->currentIndex();
    const int e = CBExposureFactor->currentIndex();
    m_component->SetSmallInt(TBauteil_LS::fIndexWallHeight, int16_t(h));
    m_component->SetSmallInt(TBauteil_LS::fIndexExposureFactor, int16_t(e));
    // With one list still without a choice FE stays as it is.
    if (const std::optional<double> fe = pages::ExposureFactorFromTable(h, e)) {
        ettFE->SetTextValue(pages::ExposureFactorText(*fe));
        ettFE->SetEditable(true, false);
    }
}

// The choice brings a text for FD and says whether the user may change it. FD stays enabled in
// either case, and only its being writable differs, so a fixed factor can still be read.
void TForm_Bauteile::ChooseDeposition(int position)
{
    if (m_component == nullptr)
        return;
    const pages::DepositionChoice choice = pages::DepositionFactorText(position);
    ettFD->SetTextValue(choice.text);
    ettFD->SetEditable(true, !choice.readOnly);
    m_component->SetSmallInt(TBauteil_LS::fIndexDepositionFactor, int16_t(position));
}

// Without a hook the default view applies. Otherwise the hook is asked on each call, so this has
// to be called again after the climate has changed.
void TForm_Bauteile::ShowClimateFileData()
{
    const ClimateFileView view = climateFileData ? climateFileData() : ClimateFileView {};
    pnlOrientInputs->setVisible(view.showInputs);
    Memo_KLI->setVisible(!view.showInputs);
    Memo_KLI->setPlainText(view.showInputs ? QString() : view.lines.join(u'\n'));
}

// The caller has to make sure there is a component; UpdateRainAbsorption does so through
// Surface(). The factor depends on the kind currently chosen in the list and on the stored
// inclination, so both have to be up to date before the call. With no kind chosen, the helper is
// told that the kind is unknown.
QString TForm_Bauteile::RainFactorText() const
{
    const int kind = ComboBox_Auswahl_ArtBT->currentIndex();
    const TLS_Typ* record = DBLookups().ConstructionKinds.Record(kind);
    return pages::RainAbsorptionText(kind >= 0 && record != nullptr,
        record != nullptr && record->GetBoolean(kKindRainRelevant),
        m_component->GetString(TBauteil_LS::fInclination));
}

// Called after each change of inclination or kind. It leaves the factor alone in two cases: the
// surface absorbs no rain, or the user has given the factor. Both are read from the record, so
// whoever changes these flags has to store them before calling.
void TForm_Bauteile::UpdateRainAbsorption()
{
    Surf* s = Surface();
    if (s == nullptr || s->GetBoolean(Surf::fNoRainAbsorption) || s->GetBoolean(UserField(kRain)))
        return;
    tedit_typ7->SetTextValue(RainFactorText());
}

// Copies the chosen entry into the surface: position, user flag, name and value. Position 0 is the
// user's own entry, which opens the edits and moves the focus there; any other entry locks them.
// The values go in through the bound edits, the rest directly into the record.
void TForm_Bauteile::ChoosePreset(QComboBox* list, int p)
{
    Surf* s = Surface();
    if (s == nullptr || p < 0)
        return;
    const bool user = p == 0;
    const TDBdata& lookups = DBLookups();
    const QString text = list->itemText(p);
    // A list that was showing a free name becomes a plain list again, as a real entry is now
    // chosen. The position is set once more after that change.
    list->setEditable(false);
    list->setCurrentIndex(p);
    // Gives an empty text when the entry has no record or the record has too few fields, so an
    // incomplete database row empties the edit instead of reading past the end.
    auto field = [](const LookupList& l, int position, int f) {
        const TLS_Typ* record = l.Record(position);
        return record != nullptr && f < record->FieldCount() ? record->GetString(f) : QString();
    };
    // The common case of one list for one value, used for both sd lists. The lists below that
    // drive two values, or have extra rules, repeat these steps themselves.
    auto single = [&](int value, tedit_typ* edit, const LookupList& l) {
        s->SetSmallInt(SelectionField(value), int16_t(p));
        edit->SetTextValue(field(l, p, 0));
        s->SetBoolean(UserField(value), user);
        s->SetString(NameField(value), text);
        edit->SetEditable(true, user);
        if (user)
            edit->setFocus();
    };
    if (list == ComboBox_Auswahl_SDA) {
        single(kSdExt, tedit_typ4, lookups.OuterCoatings);
        list->setToolTip(field(lookups.OuterCoatings, p, 0));
    } else if (list == ComboBox_Auswahl_SDI) {
        single(kSdInt, tedit_typ9, lookups.InnerCoatings);
    } else if (list == ComboBox_Auswahl_AbsorptionEmission) {
        // One entry carries both the absorptivity (field 0) and the emissivity (field 1), so
        // position, flag and name are stored for both values.
        for (int v : { kShortWave, kLongWave }) {
            s->SetSmallInt(SelectionField(v), int16_t(p));
            s->SetBoolean(UserField(v), user);
            s->SetString(NameField(v), text);
        }
        tedit_typ5->SetTextValue(field(lookups.AbsorptionEmission, p, 0));
        tedit_typ6->SetTextValue(field(lookups.AbsorptionEmission, p, 1));
        tedit_typ5->SetEditable(true, user);
        tedit_typ6->SetEditable(true, user);
        if (user)
            tedit_typ5->setFocus();
    } else if (list == cba_TerrShortRefl) {
        s->SetSmallInt(Surf::fSelectionTerrShortRefl, int16_t(p));
        ettSR->SetTextValue(field(lookups.Reflections, p, 0));
        s->SetBoolean(Surf::fUserDefinedTerrShortRefl, user);
        s->SetString(Surf::fNameTerrShortRefl, text);
        ettSR->SetEditable(true, user);
        if (user)
            ettSR->setFocus();
    } else if (list == ComboBox_Auswahl_Reg) {
        s->SetSmallInt(SelectionField(kRain), int16_t(p));
        s->SetBoolean(UserField(kRain), user);
        s->SetString(NameField(kRain), text);
        tedit_typ7->SetEditable(true, user);
        // Has to be cleared before UpdateRainAbsorption, which returns at once while the flag is
        // set: after a change from a no-absorption entry to a computed one, the factor would
        // otherwise keep its old value.
        s->SetBoolean(Surf::fNoRainAbsorption, false);
        const QString value = field(lookups.RainOptions, p, 0);
        // GN in the database means that the factor is computed from kind and inclination; any
        // other text is the factor itself, and it also decides whether rain absorption is switched
        // off.
        if (value != QStringLiteral("GN")) {
            // "User Defined" has no factor of its own: the edit starts empty for the user's value.
            tedit_typ7->SetTextValue(value);
            s->SetBoolean(Surf::fNoRainAbsorption, pages::IsNoRainAbsorptionValue(value));
        } else {
            UpdateRainAbsorption();
        }
        if (user)
            tedit_typ7->setFocus();
    } else if (list == ComboBox_Auswahl_ArtBT) {
        // The component kind fixes the exterior and the interior heat transfer together, so every
        // choice is stored for both sides.
        s->SetSmallInt(SelectionField(kHeatExt), int16_t(p));
        s->SetSmallInt(SelectionField(kHeatInt), int16_t(p));
        Label21->setText(u'(' + text + u')');
        // Fields 3 and 4 hold coefficients, 0 and 1 resistances.
        const int k = s->IsCoefficientForm() ? 3 : 0;
        // For the user's own kind these fields hold what was typed earlier, kept by
        // StoreUserDefinedKindValue, so going to another kind and back brings the numbers back.
        tedit_typ1->SetTextValue(field(lookups.ConstructionKinds, p, k));
        tedit_typ8->SetTextValue(field(lookups.ConstructionKinds, p, k + 1));
        tedit_typ10->SetTextValue(field(lookups.ConstructionKinds, p, kKindLongWave));
        for (int v : { kHeatExt, kHeatInt }) {
            s->SetBoolean(UserField(v), user);
            s->SetString(NameField(v), text);
        }
        tedit_typ1->SetEditable(true, user);
        tedit_typ8->SetEditable(true, user);
        // RainFactorText reads the current position of this list, which was set at the top; the
        // rain factor could not follow the new kind if this ran earlier.
        UpdateRainAbsorption();
        if (user)
            tedit_typ1->setFocus();
        // Whether the long-wave edit can be typed into depends on the kind, the radiation balance
        // and the wind switch together, so it is worked out there and not here.
        SetExplRadGUI();
    }
}

// Stores a name typed into an editable list, for every value that the list stands for. Only the
// name changes; position, user flag and the numbers stay. A list that is none of the six leaves
// `fields` empty and nothing is written.
void TForm_Bauteile::KeepPresetName(QComboBox* list, const QString& text)
{
    Surf* s = Surface();
    if (s == nullptr)
        return;
    std::vector<int> fields;
    if (list == ComboBox_Auswahl_SDA)
        fields = { NameField(kSdExt) };
    else if (list == ComboBox_Auswahl_SDI)
        fields = { NameField(kSdInt) };
    else if (list == ComboBox_Auswahl_AbsorptionEmission)
        fields = { NameField(kShortWave), NameField(kLongWave) };
    else if (list == cba_TerrShortRefl)
        fields = { Surf::fNameTerrShortRefl };
    else if (list == ComboBox_Auswahl_Reg)
        fields = { NameField(kRain) };
    else if (list == ComboBox_Auswahl_ArtBT)
        fields = { NameField(kHeatExt), NameField(kHeatInt) };
    for (const int field : fields)
        s->SetString(field, text);
    if (list == ComboBox_Auswahl_ArtBT)
        Label21->setText(u'(' + text + u')');
}

void TForm_Bauteile::StoreUserDefinedKindValue(int offset, const QString& text)
{
    // While the kind is "User Defined", typed values are kept in its lookup record for as long as the
    // lookup lists live. `offset` 0 exterior, 1 interior, 4 the long-wave part (field 7).
    Surf* s = Surface();
    if (s == nullptr || ComboBox_Auswahl_ArtBT->currentIndex() != 0)
        return;
    TLS_Typ* record = DBLookups().ConstructionKinds.Record(0);
    if (record == nullptr)
        return;
    // In resistance form offset 1 is field 0 + 1 = 1, in coefficient form 3 + 1 = 4. The long-wave
    // offset 4 has to be singled out: in resistance form it would otherwise give field 4, the
    // interior coefficient, instead of 7.
    const int field = offset == kKindLongWave - 3 ? kKindLongWave : (s->IsCoefficientForm() ? 3 : 0) + offset;
    if (field < record->FieldCount())
        record->SetString(field, text);
}

// With wind dependence the exterior value and its long-wave part come from the dialog behind
// Button2, so both edits give way to dashes and the kind can no longer be chosen. The interior
// edit is not affected. Switching off undoes this and opens the edits only for the user's own
// kind.
void TForm_Bauteile::SetWindDependent(bool on)
{
    Button2->setEnabled(on);
    const bool userKind = ComboBox_Auswahl_ArtBT->currentIndex() == 0;
    if (on) {
        for (tedit_typ* e : { tedit_typ1, tedit_typ10 }) {
            e->SetEditable(false, false);
            e->hide();
        }
        Label13->show();
        Label31->show();
        ComboBox_Auswahl_ArtBT->setEnabled(false);
    } else {
        ComboBox_Auswahl_ArtBT->setEnabled(true);
        tedit_typ1->show();
        tedit_typ10->show();
        Label13->hide();
        Label31->hide();
        tedit_typ1->SetEditable(true, userKind);
        tedit_typ10->SetEditable(true, userKind);
        // Comes last because it sets the long-wave edit again: that one also needs the explicit
        // radiation balance, which the line above does not consider.
        SetExplRadGUI();
    }
}

void TForm_Bauteile::SetExplicitRadiationBalance(bool on)
{
    btnDetails->setEnabled(on);
    UpdateEmissivityPlaceholder();
    SetExplRadGUI();
}

// The emissivity is shown when something uses it, either the explicit radiation balance or the
// climate's night-time cooling. Without a hook the cooling counts as off.
void TForm_Bauteile::UpdateEmissivityPlaceholder()
{
    const bool balance = cbxExplicitRadBalance->isChecked();
    const bool cooling = nighttimeRadiationCooling && nighttimeRadiationCooling();
    // The placeholder stands in the value's place: one of the two shows.
    Edit2->setVisible(!balance && !cooling);
    tedit_typ6->setVisible(balance || cooling);
}

void TForm_Bauteile::SetExplRadGUI()
{
    const bool balance = cbxExplicitRadBalance->isChecked();
    const bool userKind = ComboBox_Auswahl_ArtBT->currentIndex() == 0;
    const bool wind = checkB1->isChecked();
    // Readable as soon as the balance is on, writable only if the kind is also the user's own and
    // no wind dependence is set. With the balance on and a database kind it is thus enabled but
    // read-only.
    tedit_typ10->SetEditable(balance, balance && userKind && !wind);
    LabelLongRadParts->setEnabled(balance);
}

// A group without a choice reports an index below 0; the clamp then shows the first page, so the
// stack is never left without a page.
void TForm_Bauteile::ShowMoisturePage()
{
    const int index = RadioGRF->ItemIndex();
    auto* stack = static_cast<QStackedWidget*>(pnlRFConstant->parentWidget());
    stack->setCurrentIndex(std::clamp(index, 0, 2));
}

// Only item 1 leads to the file page; any other index, including no choice, shows the constant
// temperature.
void TForm_Bauteile::ShowTemperaturePage()
{
    auto* stack = static_cast<QStackedWidget*>(pnlTConstant->parentWidget());
    stack->setCurrentIndex(RadioGT->ItemIndex() == 1 ? 1 : 0);
}

// Acts only in mode 0, constant across the component, so water contents typed by layer or read
// from a file are not replaced. The mode and the humidity are read from the record, so both have
// to be stored before the call.
void TForm_Bauteile::ApplyInitialRH()
{
    if (m_component == nullptr || m_component->GetSmallInt(TBauteil_LS::fInitialRHID) != 0)
        return;
    // The `pages::` prefix is needed: the method has the same name, and without it the name would
    // refer to the member itself.
    pages::ApplyInitialRH(*m_component, m_component->GetString(TBauteil_LS::fInitialRH));
    tabela1->PaintRows();
}

// The typical value is copied as text, so it keeps the digits of the material. Layers without one
// are collected first and told in a single message after the loop, numbered from 1 as in the
// table.
void TForm_Bauteile::AssignTypicalMoisture()
{
    if (m_component == nullptr)
        return;
    // A material without a typical value leaves its layer's water content as it was; the layers are named.
    QStringList without;
    for (int i = 0; i < m_component->Layers.Count(); ++i) {
        TSchicht& layer = *m_component->Layer(i);
        const QString typical = layer.Material.GetString(TDB_Material::fBuiltInMoisture).trimmed();
        if (typical.isEmpty())
            without << QString::number(i + 1) + QStringLiteral(": ") + layer.Material.DisplayName();
        else
            layer.SetString(TSchicht::fInitialWC, typical);
    }
    tabela1->PaintRows();
    if (!without.isEmpty()) {
        MessageInfo().Reset(this);
        MessageInfo().SetMessage(10,
            TranslateText("These layers' materials give no typical built-in moisture; their initial water "
                          "content is kept:")
                + QLatin1Char('\n') + without.join(QLatin1Char('\n')),
            false);
        MessageInfo().Show();
    }
}

// The hook writes the name into the record and not into the edit, so the edit has to fetch it
// again with ShowBuffer. A cancelled dialog or a missing hook leaves record and display unchanged.
void TForm_Bauteile::ChooseInitialFile(int kind)
{
    if (m_component == nullptr || !editInitialProfile || !editInitialProfile(kind, *m_component))
        return;
    (kind == 0 ? tedit_DateiRF : tedit_DateiT)->ShowBuffer();
    tabela1->PaintRows();
}

// Describes an entry by its database values in the current units. It works from the item number
// alone and changes nothing. A list without a hint, such as the rain list, gets an empty text.
// Without a surface the coefficient form is assumed.
QString TForm_Bauteile::PresetItemHint(const QComboBox* list, int item) const
{
    const TDBdata& lookups = DBLookups();
    auto value = [&](const LookupList& l, int f) {
        const TLS_Typ* record = l.Record(item);
        return record != nullptr && f < record->FieldCount() ? record->GetString(f) : QString();
    };
    const bool coefficient = Surface() == nullptr || Surface()->IsCoefficientForm();
    if (list == ComboBox_Auswahl_SDA || list == ComboBox_Auswahl_SDI) {
        const SurfaceTransferLabel label
            = SurfaceTransferCaption(list == ComboBox_Auswahl_SDA ? kSdExt : kSdInt, coefficient);
        return pages::ComboHintText(label.caption,
            value(list == ComboBox_Auswahl_SDA ? lookups.OuterCoatings : lookups.InnerCoatings, 0), QString(),
            QString(), SdUnit(), 1);
    }
    if (list == ComboBox_Auswahl_ArtBT) {
        // An entry holds values for both sides, but the hint gives the exterior one: field 3 in
        // coefficient form, field 0 in resistance form, each with its matching unit.
        if (coefficient)
            return pages::ComboHintText(TranslateText("Heat Transfer Coefficient"),
                value(lookups.ConstructionKinds, 3), QString(), QString(),
                PQUnitText(13, GetUnitSystem(), false), 1);
        return pages::ComboHintText(TranslateText("Heat Resistance"), value(lookups.ConstructionKinds, 0),
            QString(), QString(), PQUnitText(10, GetUnitSystem(), false), 1);
    }
    if (list == ComboBox_Auswahl_AbsorptionEmission)
        return pages::ComboHintText(TranslateText("Short-Wave Radiation Absorptivity"),
            value(lookups.AbsorptionEmission, 0), TranslateText("Long-Wave Radiation Emissivity"),
            value(lookups.AbsorptionEmission, 1), QString(), 2);
    if (list == cba_TerrShortRefl)
        return pages::ComboHintText(TranslateText("Ground Short-Wave Reflectivity"),
            value(lookups.Reflections, 0), QString(), QString(), QString(), 1);
    return QString();
}

// ---------------------------------------------------------------------------------------------------------
// Captions and lists

void TForm_Bauteile::UnitSystemChanged()
{
    // Captions that depend on units alone, and the lists, are renewed only when the system differs
    // from the one last applied. The captions after this block are renewed on every call, since
    // the heat transfer ones also depend on the component's form.
    const int system = GetUnitSystem();
    if (system != m_appliedUnitSystem) {
        // Captions elsewhere append the bracket text directly, so it brings its own leading
        // character. That one is cut off here because these headings supply their own space or
        // separator.
        const QString length = PQUnitBracket(0).mid(1);
        const QString thickness = TranslateText("Thickn. ") + length;
        Tabela4->SetOpisKolumn(
            { TranslateText("No."), TranslateText("Layer/Material (from Outside to Inside)"), thickness });
        // The sizes of the first and last element are lengths like the thickness.
        Tabela5->SetOpisKolumn({ TranslateText("No."), thickness, TranslateText("No. of El."),
            TranslateText("Exp. Factor"), TranslateText("First El.") + QStringLiteral("\\") + length,
            TranslateText("Last El.") + QStringLiteral("\\") + length });
        Tabela6->SetOpisKolumn({ TranslateText("No."), TranslateText("In Depth ") + length,
            TranslateText("Real Depth ") + length, TranslateText("Element") });
        Label7->setText(thickness);
        CellEditing::Of(*edit_dicke).SetFieldName(thickness);
        tabela1->SetOpisKolumn({ TranslateText("No."), TranslateText("Material\\Layer"),
            TranslateText("Thickn.") + QStringLiteral("\\[") + PQUnitText(0, system, false) + u']',
            TranslateText("Water\\Content") + QStringLiteral("\\[") + PQUnitText(6, system, false) + u']' });
        Label9->setText(TranslateText("Initial Temperature in Component") + PQUnitBracket(14));
        const bool coefficient = Surface() == nullptr || Surface()->IsCoefficientForm();
        const std::pair<QLabel*, int> surfaceLabels[] = { { Label19, kSdExt }, { Label20, kShortWave },
            { Label22, kLongWave }, { Label23, kRain }, { Label25, kSdInt } };
        for (const auto& [label, value] : surfaceLabels) {
            const SurfaceTransferLabel caption = SurfaceTransferCaption(value, coefficient);
            // The sd values need SdUnit because their unit in IP is that of the inverse quantity;
            // the others take the unit that comes with the caption. Only the two sd captions name
            // a side, as the other three values belong to the exterior alone.
            const QString unit = value == kSdExt || value == kSdInt ? SdUnit() : caption.unit;
            const QString text = caption.caption.trimmed() + QStringLiteral(" [") + unit.trimmed() + u']';
            label->setText(value == kSdExt || value == kSdInt ? SideCaption(value == kSdExt, text) : text);
        }
        Label14->setText(TranslateText("Inclination") + PQUnitBracket(43));
        CellEditing::Of(*edit1).SetFieldName(Label14->text());
        // The lists have to be refilled before the component is shown again: refilling loses the
        // current entries, and the height names contain lengths in the new unit.
        FillLookupLists();
        // m_appliedUnitSystem is negative until the first call, when nothing has been converted
        // yet and the component needs no second showing.
        const bool converted = m_appliedUnitSystem >= 0;
        // Noted before the component is set again, so a call of this method from within that step
        // would find the system applied and not start over.
        m_appliedUnitSystem = system;
        // The component's texts have been converted into the new system: every page shows them again,
        // with the same layer current.
        if (converted && m_component != nullptr) {
            // Setting the component again can change the current layer, so its index is saved
            // first and restored afterwards.
            const int layer = m_currentIndex;
            SetComponent(m_component);
            SetCurrentLayer(layer);
        }
    }
    UpdateHeatTransferCaptions();
    Label32->setText(
        TranslateText("Building Height") + (IsIPUnits() ? QStringLiteral(" [ft]") : QStringLiteral(" [m]")));
    // The exposure table's heights in the same unit; the choice stays.
    const QStringList heights = pages::ExposureHeightTexts(IsIPUnits());
    // The entries are renamed one by one, not cleared and added again, because that would lose the
    // current choice. The shorter of the two lists sets the limit.
    for (int i = 0; i < CBBuildingHeight->count() && i < heights.size(); ++i)
        CBBuildingHeight->setItemText(i, heights[i]);
}

// The heat captions follow the form stored in the surface: 0 is a coefficient, any other number a
// resistance, each with its own unit. The long-wave caption keeps the coefficient unit in both
// forms, because field 7 holds the same quantity in either.
void TForm_Bauteile::UpdateHeatTransferCaptions()
{
    if (const Surf* s = Surface()) {
        const QString caption = s->GetSmallInt(Surf::fHeatTransferForm) != 0
            ? TranslateText("Heat Resistance") + PQUnitBracket(10)
            : TranslateText("Heat Transfer Coefficient") + PQUnitBracket(13);
        Label30->setText(SideCaption(true, caption));
        Label24->setText(SideCaption(false, caption));
    } else {
        const SurfaceTransferLabel ext = SurfaceTransferCaption(kHeatExt, false);
        const SurfaceTransferLabel in = SurfaceTransferCaption(kHeatInt, false);
        Label30->setText(SideCaption(true, ext.caption + QStringLiteral(" [") + ext.unit + u']'));
        Label24->setText(SideCaption(false, in.caption + QStringLiteral(" [") + in.unit + u']'));
    }
    LabelLongRadParts->setText(TranslateText("includes long-wave radiation parts") + PQUnitBracket(13));
}

// Needs to run before LoadPages can choose entries, because LoadPages looks up positions in these
// lists. The picker gets one position per height row, the combo boxes the texts of their tables.
void TForm_Bauteile::FillLookupLists()
{
    const TDBdata& lookups = DBLookups();
    // Unbound before the positions go, so that emptying the picker cannot reach the component's
    // stored height. It is bound again once the new positions are in place.
    ImageAuswahl_GebHoehe->Bind(nullptr, TBauteil_LS::fHeightID);
    ImageAuswahl_GebHoehe->ClearPositions();
    // Heights beyond the fourth have no place on the picture and are not offered.
    const int heights = std::min(lookups.Heights.Count(), int(std::size(kHeightPositions)));
    for (int i = 0; i < heights; ++i) {
        auto position = std::make_unique<Tdata_ImageAuswahl>();
        // The value stored in fHeightID is the row number, which is also the index into
        // kHeightPositions and the position that ChooseBuildingHeight looks up. One index has to
        // serve all three.
        position->value.SetSmallInt(lkSmallInt, int16_t(i));
        position->picturePoint = kHeightPositions[i];
        // The names carry their lengths: in the unit the list's heading names.
        position->text = pages::HeightNameInUnits(lookups.Heights.Item(i)->GetString(0), IsIPUnits());
        ImageAuswahl_GebHoehe->AddPosition(std::move(position));
    }
    if (m_component != nullptr)
        ImageAuswahl_GebHoehe->Bind(m_component, TBauteil_LS::fHeightID);
    FillList(ComboBox_Auswahl_ArtBT, lookups.ConstructionKinds);
    FillList(ComboBox_Auswahl_SDA, lookups.OuterCoatings);
    FillList(ComboBox_Auswahl_SDI, lookups.InnerCoatings);
    FillList(ComboBox_Auswahl_AbsorptionEmission, lookups.AbsorptionEmission);
    FillList(cba_TerrShortRefl, lookups.Reflections);
    FillList(ComboBox_Auswahl_Reg, lookups.RainOptions);
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void TForm_Bauteile::UnbindPages()
{
    // The widgets hold on to the component's records, so they have to be released before that
    // component goes away or is replaced. Any new edit bound in LoadPages or LoadRainInputs has to
    // be added here too.
    for (tedit_typ* e :
        { tedit_typ1, tedit_typ2, tedit_typ3, tedit_typ4, tedit_typ5, tedit_typ6, tedit_typ7, tedit_typ8,
            tedit_typ9, tedit_typ10, ettSR, ettFE, ettFD, tedit_RF, tedit_T, tedit_DateiRF, tedit_DateiT })
        e->AttachData(nullptr);
    ImageAuswahl_Orient->Bind(nullptr, TBauteil_LS::fOrientationID);
    ImageAuswahl_Neigung->Bind(nullptr, TBauteil_LS::fInclination);
    ImageAuswahl_GebHoehe->Bind(nullptr, TBauteil_LS::fHeightID);
    for (TcheckB* c : { cbxASHRAERain, checkB1, cbxExplicitRadBalance })
        c->AttachData(nullptr);
    RadioGRF->AttachData(nullptr);
    RadioGT->AttachData(nullptr);
    tabela1->SetDataList(nullptr);
}

// Needs a component and comes before LoadPages, which binds R1 and R2 again after they are unbound
// here. m_loadingPages keeps the picker handlers quiet in the meantime.
void TForm_Bauteile::LoadRainInputs()
{
    TBauteil_LSR& c = *m_component;
    m_loadingPages = true;
    // 1. R1 and R2 unbound; the ASHRAE switch bound and its page shown.
    tedit_typ2->AttachData(nullptr);
    tedit_typ3->AttachData(nullptr);
    cbxASHRAERain->AttachData(&c, TBauteil_LS::fIsASHRAE160);
    auto* stack = static_cast<QStackedWidget*>(pnlASHRAERain->parentWidget());
    stack->setCurrentWidget(cbxASHRAERain->isChecked() ? pnlASHRAERain : pnlQORRain);
    // 2. The exposure lists and the two factors.
    const int height = c.GetSmallInt(TBauteil_LS::fIndexWallHeight);
    const int exposure = c.GetSmallInt(TBauteil_LS::fIndexExposureFactor);
    // A stored position outside the list, including -1 for none, shows no choice. setCurrentIndex
    // sends no `activated`, so ChooseExposure does not run and FE keeps the stored value.
    CBBuildingHeight->setCurrentIndex(height >= 0 && height < CBBuildingHeight->count() ? height : -1);
    CBExposureFactor->setCurrentIndex(exposure >= 0 && exposure < CBExposureFactor->count() ? exposure : -1);
    ettFE->AttachData(&c, TBauteil_LS::fRainExposureFactor);
    ettFD->AttachData(&c, TBauteil_LS::fRainDepositionFactor);
    // 3. The deposition list from FD.
    const int deposition = pages::DepositionPosition(c.GetString(TBauteil_LS::fRainDepositionFactor));
    // The entry is worked out from the FD text, not from the stored position, so list and factor
    // agree even if the two fields do not. Position 0 means a value of the user's own, and FD
    // becomes writable.
    CBDepositionFactor->setCurrentIndex(deposition);
    ettFD->SetEditable(true, deposition == 0);
    // 4. An FE off the table frees it and clears both lists.
    const bool free
        = pages::ExposureFactorIsFree(c.GetString(TBauteil_LS::fRainExposureFactor), height, exposure);
    ettFE->SetEditable(true, free);
    if (free) {
        // Only the display is cleared; the two positions in the record stay until the user makes a
        // new choice.
        CBBuildingHeight->setCurrentIndex(-1);
        CBExposureFactor->setCurrentIndex(-1);
    }
    m_loadingPages = false;
}

// Shows a component on pages 2 to 4. It needs m_component set, filled lookup lists and
// LoadRainInputs done before it. The order inside matters: edits and switches are bound first,
// then the preset lists are matched against the stored values, and the editable states come last
// because they depend on both.
void TForm_Bauteile::LoadPages()
{
    TBauteil_LSR& c = *m_component;
    Surf& s = c.Surface;
    m_loadingPages = true;
    // 6. Pictures of page 2, R1 and R2.
    ImageAuswahl_Orient->Bind(&c, TBauteil_LS::fOrientationID);
    ImageAuswahl_Neigung->Bind(&c, TBauteil_LS::fInclination);
    ImageAuswahl_GebHoehe->Bind(&c, TBauteil_LS::fHeightID);
    tedit_typ2->AttachData(&c, TBauteil_LS::fR1);
    tedit_typ3->AttachData(&c, TBauteil_LS::fR2);
    double inclination = 90;
    if (qstr::ParseFloatRange(c.GetString(TBauteil_LS::fInclination), inclination, 0, 90))
        m_lastInclination = c.GetString(TBauteil_LS::fInclination).trimmed();
    // The field holds as many characters as the record stores: a longer number typed is refused as it is
    // typed, never cut to another number when it is stored.
    if (const TLSO_Typ* field = c.FieldData(TBauteil_LS::fInclination))
        edit1->setMaxLength(std::max(1, field->Size()));
    // Set after the length limit, which would otherwise cut the text afterwards. Since setText
    // sends no `textEdited`, showing the inclination does not store it again.
    edit1->setText(m_lastInclination);
    const bool heightShown = inclination >= kHorizontalInclination;
    ImageAuswahl_GebHoehe->parentWidget()->setVisible(heightShown);
    // 7. A chosen height whose coefficients no longer match the edits is cleared.
    if (c.GetSmallInt(TBauteil_LS::fHeightID) >= 0) {
        // CurrentPosition reflects the binding made above, so the check has to follow it. A height
        // that is not in the table gives no row, and the comparison is told so.
        const TLS_Typ* h = DBLookups().Heights.Item(ImageAuswahl_GebHoehe->CurrentPosition());
        const bool differs = pages::HeightChoiceIsStale(heightShown, h != nullptr,
            h ? h->GetString(1) : QString(), h ? h->GetString(2) : QString(), c.GetString(TBauteil_LS::fR1),
            c.GetString(TBauteil_LS::fR2));
        if (differs) {
            // Only the choice is dropped. R1 and R2 in the record stay as loaded, because they are
            // the values the component was stored with. The picker is bound again to pick up the
            // cleared choice.
            c.SetSmallInt(TBauteil_LS::fHeightID, -1);
            ImageAuswahl_GebHoehe->Bind(&c, TBauteil_LS::fHeightID);
            ImageAuswahl_GebHoehe->update();
        }
    }
    // 8. Initial conditions.
    RadioGRF->AttachData(&c, TBauteil_LS::fInitialRHID);
    RadioGT->AttachData(&c, TBauteil_LS::fInitialTempID);
    tedit_RF->AttachData(&c, TBauteil_LS::fInitialRH);
    tedit_T->AttachData(&c, TBauteil_LS::fInitialTemperature);
    tedit_DateiRF->AttachData(&c, TBauteil_LS::fFileInitialRH);
    tedit_DateiT->AttachData(&c, TBauteil_LS::fFileInitialTemp);
    ShowMoisturePage();
    ShowTemperaturePage();
    // 9. Surface edits and switches.
    const std::pair<tedit_typ*, int> edits[] = { { tedit_typ1, Surf::fHeatTransferExt },
        { tedit_typ4, Surf::fSdExt }, { tedit_typ5, Surf::fShortWaveAbsorptivity },
        { tedit_typ6, Surf::fLongWaveEmissivity }, { tedit_typ7, Surf::fRainFactor },
        { tedit_typ8, Surf::fHeatTransferInt }, { tedit_typ9, Surf::fSdInt },
        { tedit_typ10, Surf::fLongWavePartNotWind }, { ettSR, Surf::fTerrShortWaveReflectivity } };
    for (const auto& [edit, field] : edits)
        edit->AttachData(&s, field);
    cbxExplicitRadBalance->AttachData(&s, Surf::fExplicitRadiation);
    checkB1->AttachData(&s, Surf::fWindDependent);
    // Both buttons are set from the freshly bound boxes here, so they are right even if binding a
    // box reports no change.
    btnDetails->setEnabled(cbxExplicitRadBalance->isChecked());
    Button2->setEnabled(checkB1->isChecked());
    // 10. The preset lists.
    const TDBdata& lookups = DBLookups();
    // Finds the entry that fits the stored name and values; if none does, the list becomes
    // editable and shows the stored name as free text. The signals are blocked so that this does
    // not run KeepPresetName. The text is set last because choosing a position in an editable list
    // changes its text.
    auto select = [](QComboBox* list, const LookupList& items, const QString& name,
                      const std::vector<pages::PresetValue>& values, int defaultPosition) {
        const pages::PresetSelection sel
            = pages::SelectPresetItem(PresetItemsOf(items), name, values, defaultPosition);
        const QSignalBlocker block(list);
        list->setEditable(sel.editable);
        list->setCurrentIndex(sel.position);
        if (sel.editable)
            list->setEditText(name);
    };
    const int k = s.IsCoefficientForm() ? 3 : 0;
    // Goes first among the lists: the rain factor computed further down reads the position chosen
    // here. The heat fields compared are those of the form in use, 3 and 4 for coefficients, 0 and
    // 1 for resistances.
    select(ComboBox_Auswahl_ArtBT, lookups.ConstructionKinds, s.GetString(NameField(kHeatExt)),
        { { k, s.GetString(Surf::fHeatTransferExt) }, { k + 1, s.GetString(Surf::fHeatTransferInt) } }, -1);
    select(ComboBox_Auswahl_SDA, lookups.OuterCoatings, s.GetString(NameField(kSdExt)),
        { { 0, s.GetString(Surf::fSdExt) } }, -1);
    select(ComboBox_Auswahl_AbsorptionEmission, lookups.AbsorptionEmission,
        s.GetString(NameField(kShortWave)),
        { { 0, s.GetString(Surf::fShortWaveAbsorptivity) }, { 1, s.GetString(Surf::fLongWaveEmissivity) } },
        -1);
    // The reflectivity is the one list with 0 as its default position, which is the user's own
    // entry; the others pass -1.
    select(cba_TerrShortRefl, lookups.Reflections, s.GetString(Surf::fNameTerrShortRefl),
        { { 0, s.GetString(Surf::fTerrShortWaveReflectivity) } }, 0);
    // A stored "GN" is computed, unless rain is not absorbed or the factor is the user's.
    if (s.GetString(Surf::fRainFactor).trimmed() == QStringLiteral("GN"))
        UpdateRainAbsorption();
    select(ComboBox_Auswahl_Reg, lookups.RainOptions, s.GetString(NameField(kRain)),
        { { 0, s.GetString(Surf::fRainFactor) } }, -1);
    select(ComboBox_Auswahl_SDI, lookups.InnerCoatings, s.GetString(NameField(kSdInt)),
        { { 0, s.GetString(Surf::fSdInt) } }, -1);
    // 11. The kind in brackets.
    Label21->setText(u'(' + ComboBox_Auswahl_ArtBT->currentText() + u')');
    // 12. Editable by the user-defined flags; the long-wave part and the wind-dependent edits.
    // The first seven edits stand in the order of the value indexes.
    for (int v = kHeatExt; v <= kSdInt; ++v)
        edits[v].first->SetEditable(true, s.GetBoolean(UserField(v)));
    ettSR->SetEditable(true, s.GetBoolean(Surf::fUserDefinedTerrShortRefl));
    if (!s.GetBoolean(Surf::fHasLongWaveParts)) {
        // Shown only: the record keeps its text.
        const QSignalBlocker block(tedit_typ10);
        tedit_typ10->setText(QStringLiteral("0"));
    }
    // Sets the same visibility as SetWindDependent, but here from the record, so the page is right
    // on loading whether or not binding the switch has run that handler.
    const bool wind = s.GetBoolean(Surf::fWindDependent);
    tedit_typ1->setVisible(!wind);
    tedit_typ10->setVisible(!wind);
    Label13->setVisible(wind);
    Label31->setVisible(wind);
    ComboBox_Auswahl_ArtBT->setEnabled(!wind);
    // Runs after the switches and the kind list are set, since it reads all three to decide on the
    // long-wave edit. The loop over the user flags does not cover that edit.
    SetExplRadGUI();
    // From here on the table has rows, and its callbacks cast each row's element to TSchicht, so
    // no other kind of list may be given to it.
    tabela1->SetDataList(&c.Layers);
    m_loadingPages = false;
}
