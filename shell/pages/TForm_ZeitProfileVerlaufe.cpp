// SPDX-License-Identifier: MIT
// The control input page.
#include "TForm_ZeitProfileVerlaufe.h"

#include "ApplicationShell.h"
#include "BoundEdits.h"
#include "TInfo.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Table columns (1-based, as the table counts them).
constexpr int kColumnCalculation = 1;
constexpr int kColumnProfiles = 2;
constexpr int kColumnDate = 3;
constexpr int kColumnHour = 4;

// The "Steps" list shows the step counts it stores: entry position + 2, "2" to "16".
constexpr int kStepEntries = 15;
constexpr int kStepOffset = 2;
// Entry 0 stands for one stage, so a stored count of 5 is entry 4.
constexpr int kStageOffset = 1;
constexpr int kStageEntries = 10;

// The object name is used as given and only the caption is translated. The box has no record yet;
// SetControlParameters attaches it to its field.
TcheckB* NewCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* check = new TcheckB(parent);
    check->setObjectName(QLatin1String(name));
    check->setText(TranslateText(QLatin1String(caption)));
    return check;
}

// Items are translated one by one and keep their order, because the item index is what gets stored
// in the record.
TRadioG* NewRadioGroup(QWidget* parent, const char* name, const char* caption, const QStringList& items)
{
    auto* group = new TRadioG(parent);
    group->setObjectName(QLatin1String(name));
    group->setTitle(TranslateText(QLatin1String(caption)));
    QStringList translated;
    for (const QString& item : items)
        translated.append(TranslateText(item));
    group->SetItems(translated);
    return group;
}

} // namespace

// PageControl1 must exist before the two build methods add their tabs to it, and both tabs must
// exist before SetControlParameters, which touches controls on each of them.
TForm_ZeitProfileVerlaufe::TForm_ZeitProfileVerlaufe(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TForm_ZeitProfileVerlaufe"));
    setWindowTitle(TranslateText(QStringLiteral("Control : Time / Profiles / Courses")));
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1);
    BuildProfilesTab();
    BuildNumericsTab();
    WireTable();
    // Connected after the tabs are added, since adding the first tab already changes the current
    // index.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm_ZeitProfileVerlaufe::OnTabChanged);
    // Binding null puts the controls into their unbound state, with the lists and radio groups
    // disabled and without a selection.
    SetControlParameters(nullptr);
}

void TForm_ZeitProfileVerlaufe::BuildProfilesTab()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(TabSheet1);
    tabela1 = new TTabela(TabSheet1);
    tabela1->setObjectName(QStringLiteral("tabela1"));
    // The caption keeps the doubled ampersand of a menu text; the table draws its label literally.
    tabela1->SetLabelText(TranslateText(QStringLiteral("Start && End / Profiles"))
                              .replace(QStringLiteral("&&"), QStringLiteral("&")));
    tabela1->SetOpisZeileAuto(true);
    // The loop relies on the button kinds from bkNew to bkInsert being consecutive values.
    for (int kind = TTabela::bkNew; kind <= TTabela::bkInsert; ++kind)
        tabela1->SetButtonShown(kind, true);
    tabela1->SetKopierZeile(true);
    tabela1->SetOpisKopierZeile(TranslateText(QStringLiteral("Copy:")));
    tabela1->SetileZeile(10);
    tabela1->SetMaxCount(16380);
    // Three columns at design time, "Hour" added here.
    tabela1->SetileSpalten(3);
    // Entry 0 heads the row-caption column.
    tabela1->SetOpisKolumn({ QString(), TranslateText(QStringLiteral("Calculation")),
        TranslateText(QStringLiteral("Profiles")), TranslateText(QStringLiteral("Date")) });
    tabela1->SetileSpalten(4);
    // Appending to the existing headings puts "Hour" at index 4, which is kColumnHour.
    tabela1->SetOpisKolumn(tabela1->OpisKolumn() << TranslateText(QStringLiteral("Hour")));
    // These are starting widths; the loop below can only widen them.
    tabela1->SetszerSpalte(2, 130);
    tabela1->SetszerSpalte(3, 90);
    tabela1->SetszerSpalte(4, 90);
    // Each column at least as wide as its heading, and the row-caption column as wide as the copy row's
    // caption in the copy row's font (at most its 16-pixel line).
    const QFontMetrics titles(tabela1->FontTitel());
    for (int c = 1; c <= tabela1->ileSpalten(); ++c)
        for (const QString& line : tabela1->HeadingLines(c))
            tabela1->SetszerSpalte(c, std::max(tabela1->szerSpalte(c), titles.horizontalAdvance(line) + 10));
    QFont copyFont = tabela1->FontEdit();
    copyFont.setPixelSize(16);
    tabela1->SetszerSpalte(0,
        std::max(tabela1->szerSpalte(0),
            QFontMetrics(copyFont).horizontalAdvance(u' ' + tabela1->OpisKopierZeile()) + 10));
    layout->addWidget(tabela1);

    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(TranslateText(QStringLiteral("Time Steps[h]")), TabSheet1));
    tedit_typ2 = new tedit_typ(TabSheet1);
    tedit_typ2->setObjectName(QStringLiteral("tedit_typ2"));
    // The lower bound is tiny but above zero, so a step of 0 is refused, as is 2000 at the other
    // end.
    tedit_typ2->SetRange(ckFloat, 1e-10, 1000);
    stepRow->addWidget(tedit_typ2);
    // The run divides each interval of the climate data into whole steps: a longer step has no effect.
    lblTimeStepNote = new QLabel(
        TranslateText(QStringLiteral("Steps longer than the climate data's interval (1 h for hourly data) "
                                     "are run at that interval; shorter ones divide it into whole steps.")),
        TabSheet1);
    lblTimeStepNote->setObjectName(QStringLiteral("lblTimeStepNote"));
    lblTimeStepNote->setWordWrap(true);
    stepRow->addWidget(lblTimeStepNote, 1);
    layout->addLayout(stepRow);
    layout->addStretch(1);
    PageControl1->addTab(TabSheet1, TranslateText(QStringLiteral("Calculation Period / Profiles")));
}

void TForm_ZeitProfileVerlaufe::BuildNumericsTab()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QGridLayout(TabSheet3);

    auto* mode = new QGroupBox(TranslateText(QStringLiteral("Mode of Calculation")), TabSheet3);
    auto* modeLayout = new QVBoxLayout(mode);
    checkB7 = NewCheck(mode, "checkB7", "Heat Transport Calculation");
    checkB8 = NewCheck(mode, "checkB8", "Moisture Transport Calculation");
    rdgThermalCondID = NewRadioGroup(mode, "rdgThermalCondID", "For Thermal Conductivity",
        { QStringLiteral("Use temperature and moisture dependency"),
            QStringLiteral("Use constant Design Value") });
    modeLayout->addWidget(checkB7);
    modeLayout->addWidget(checkB8);
    modeLayout->addWidget(rdgThermalCondID);

    auto* special = new QGroupBox(TranslateText(QStringLiteral("Hygrothermal Special Options")), TabSheet3);
    auto* specialLayout = new QVBoxLayout(special);
    checkB9 = NewCheck(special, "checkB9", "Excluding Capillary Conduction");
    checkB10 = NewCheck(special, "checkB10", "Excluding Latent Heat of Evaporation");
    checkB14
        = NewCheck(special, "checkB14", "Excluding Temperature Dependency in Latent Heat of Evaporation");
    checkB11 = NewCheck(special, "checkB11", "Excluding Latent Heat of Fusion");
    // checkB14 is placed directly under checkB10 because it depends on it: UpdateVisibility
    // disables it while checkB10 is checked.
    for (QWidget* w : { static_cast<QWidget*>(checkB9), static_cast<QWidget*>(checkB10),
             static_cast<QWidget*>(checkB14), static_cast<QWidget*>(checkB11) })
        specialLayout->addWidget(w);

    auto* numerical = new QGroupBox(TranslateText(QStringLiteral("Numerical Parameters")), TabSheet3);
    auto* numericalLayout = new QVBoxLayout(numerical);
    checkB12 = NewCheck(numerical, "checkB12", "Increased Accuracy");
    checkB13 = NewCheck(numerical, "checkB13", "Adapted Convergence");
    numericalLayout->addWidget(checkB12);
    numericalLayout->addWidget(checkB13);

    auto* atsc = new QGroupBox(TranslateText(QStringLiteral("Adaptive Time Step Control")), TabSheet3);
    auto* atscLayout = new QVBoxLayout(atsc);
    cbxUseATSC = NewCheck(atsc, "cbxUseATSC", "Enable");
    // Both lists sit on one panel so that UpdateVisibility can hide them together. The "Enable"
    // box stays outside it, otherwise it could not be checked again once the panel is hidden.
    pnlATSC = new QWidget(atsc);
    pnlATSC->setObjectName(QStringLiteral("pnlATSC"));
    auto* panelLayout = new QGridLayout(pnlATSC);
    coxSteps = new QComboBox(pnlATSC);
    coxSteps->setObjectName(QStringLiteral("coxSteps"));
    for (int i = 0; i < kStepEntries; ++i)
        coxSteps->addItem(QString::number(i + kStepOffset));
    coxMaxStage = new QComboBox(pnlATSC);
    coxMaxStage->setObjectName(QStringLiteral("coxMaxStage"));
    for (int i = 1; i <= kStageEntries; ++i)
        coxMaxStage->addItem(QString::number(i));
    panelLayout->addWidget(new QLabel(TranslateText(QStringLiteral("Steps")), pnlATSC), 0, 0);
    panelLayout->addWidget(coxSteps, 0, 1);
    panelLayout->addWidget(new QLabel(TranslateText(QStringLiteral("Max.Stages")), pnlATSC), 1, 0);
    panelLayout->addWidget(coxMaxStage, 1, 1);
    atscLayout->addWidget(cbxUseATSC);
    atscLayout->addWidget(pnlATSC);

    rdgGeometry = NewRadioGroup(TabSheet3, "rdgGeometry", "Geometry",
        { QStringLiteral("Cartesian"), QStringLiteral("Radially Symmetric") });
    // The distance and its edit share this panel, which UpdateVisibility shows only for the second
    // geometry item.
    pnlCircular = new QWidget(TabSheet3);
    pnlCircular->setObjectName(QStringLiteral("pnlCircular"));
    auto* circular = new QGridLayout(pnlCircular);
    circular->addWidget(
        new QLabel(TranslateText(QStringLiteral("Distance: Left Surface to Symmetry Axis ")), pnlCircular), 0,
        0, 1, 2);
    lblR0 = new QLabel(pnlCircular);
    lblR0->setObjectName(QStringLiteral("lblR0"));
    ettR0 = new tedit_typ(pnlCircular);
    ettR0->setObjectName(QStringLiteral("ettR0"));
    ettR0->SetRange(ckFloat, 0.001, 100000, 0);
    circular->addWidget(lblR0, 1, 0);
    circular->addWidget(ettR0, 1, 1);
    // Has to come after lblR0 is created, as it writes the unit into that label.
    UpdateUnitCaptions();

    layout->addWidget(mode, 0, 0);
    layout->addWidget(special, 1, 0);
    layout->addWidget(numerical, 0, 1);
    layout->addWidget(atsc, 1, 1);
    layout->addWidget(rdgGeometry, 2, 0);
    layout->addWidget(pnlCircular, 2, 1);
    layout->setRowStretch(3, 1);
    PageControl1->addTab(TabSheet3, TranslateText(QStringLiteral("Numerics")));

    // Connected after the lists are filled, because adding the first entry to an empty list
    // selects it and emits this signal. The first argument tells OnListChanged which list it was:
    // 0 for the steps, 1 for the stages.
    connect(coxSteps, &QComboBox::currentIndexChanged, this, [this](int i) { OnListChanged(0, i); });
    connect(coxMaxStage, &QComboBox::currentIndexChanged, this, [this](int i) { OnListChanged(1, i); });
    // These boxes write their own fields, so the handlers only refresh what depends on them. They
    // read the controls alone and may therefore run during a binding as well.
    connect(cbxUseATSC, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(checkB7, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    connect(checkB10, &QCheckBox::toggled, this, [this] { UpdateVisibility(); });
    // The radio groups' fields are 32-bit integers, which the group does not bind itself.
    connect(rdgGeometry, &TRadioG::ItemClicked, this, [this](int index) {
        // SetItemIndex leads here too, not just a click. The flag keeps SetControlParameters from
        // writing back the value it is showing.
        if (!m_binding && m_numerik != nullptr)
            m_numerik->SetLongInt(TNumerik_LSR::fCoordSysID, index);
        // Outside the condition, so the radius panel follows the selection even when nothing is
        // stored.
        UpdateVisibility();
    });
    connect(rdgThermalCondID, &TRadioG::ItemClicked, this, [this](int index) {
        if (!m_binding && m_numerik != nullptr)
            m_numerik->SetLongInt(TNumerik_LSR::fThermConductivityID, index);
    });
}

// Gives the table its callbacks. The table puts the current row's record in pEl and the column in
// Spalte, and the callbacks answer through other members of the same object. Those that capture
// this read m_clipboard and m_control when called, so both may be set after the wiring.
void TForm_ZeitProfileVerlaufe::WireTable()
{
    tabela1->OnGetAdres_pC = [](TTabela& t) {
        // Indexed by the table's column number, with -1 as filler for the row-caption column 0.
        // Column 3, for example, leads to fDate. The condition below must stay in step with this
        // array, as a column beyond 4 would read past its end.
        static constexpr int kFields[] = { -1, TZeitProfil_LSR::fStartEndLabel, TZeitProfil_LSR::fName,
            TZeitProfil_LSR::fDate, TZeitProfil_LSR::fTime };
        if (t.pEl != nullptr && t.Spalte >= kColumnCalculation && t.Spalte <= kColumnHour)
            t.pC = TabelaCell { t.pEl, kFields[t.Spalte] };
    };
    // The Calculation cell holds the label that the renumbering sets from the row's place, so
    // typing there would be overwritten.
    tabela1->OnGet_koReadOnly
        = [](TTabela& t) { t.koReadOnly = t.Spalte == kColumnCalculation || t.Spalte == kColumnProfiles; };
    tabela1->OnGet_nrTypeControl = [](TTabela& t) {
        if (t.Spalte == kColumnDate || t.Spalte == kColumnHour) {
            // Date and Hour use the same kind of control; Alternativ is true for Hour and tells
            // the two apart.
            t.nrTypeControl = 2;
            t.Alternativ = t.Spalte == kColumnHour;
            // The profiles' dates are the run's: the date cell refuses those its input check refuses.
            t.RunCalendar = true;
        }
    };
    tabela1->OnCreate_pEL
        = [](TTabela&) -> std::unique_ptr<TLS_Typ> { return std::make_unique<TZeitProfil_LSR>(); };
    // The list frees the row's record when the table deletes it; nothing else holds it.
    tabela1->OnDispose_pEl = [](TTabela&) {};
    // The clipboard profile may be null, and the two copy callbacks below then do nothing.
    tabela1->OnGet_pElkopiert = [this](TTabela& t) { t.pElkopiert = m_clipboard; };
    tabela1->OnCopy_pElpElkopiert = [this](TTabela& t) {
        if (t.pEl != nullptr && m_clipboard != nullptr)
            t.pEl->KopiujNaP(*m_clipboard);
    };
    // The counterpart of the callback above: here the clipboard profile makes the call and the
    // row's record is the argument.
    tabela1->OnCopy_pElkopiertpEl = [this](TTabela& t) {
        if (t.pEl != nullptr && m_clipboard != nullptr)
            m_clipboard->KopiujNaP(*t.pEl);
    };
    // The table learns the user's answer through EntfernenOK.
    tabela1->OnEntfernen = [this](TTabela& t) {
        t.EntfernenOK = ConfirmDelete(this, TranslateText(QStringLiteral("this row ")));
    };
    tabela1->poNeu = [this](TTabela& t) {
        // Renumbering comes first, so the labels are right before the cell is redrawn. A row added
        // between two others has an empty label.
        RenumberProfiles();
        // The Calculation cell is read-only, so a new row that starts there moves on to Date, the
        // first cell that can be edited.
        if (t.aktSpalte() == kColumnCalculation) {
            t.SelectCell(t.aktZeile(), kColumnDate, TTabela::sdRight);
            t.UpdateEditControls(true);
        }
    };
    tabela1->poEinfugen = [this](TTabela&) { RenumberProfiles(); };
    // Labels depend on the place in the list: when two of three rows are deleted, the one that
    // remains is "Start".
    tabela1->poEntfernen = [this](TTabela&) { RenumberProfiles(); };
}

void TForm_ZeitProfileVerlaufe::Bind(TLS_Typ* record)
{
    // A null record or one of another type becomes null here, which unbinds the page.
    SetControlParameters(dynamic_cast<TSteuerParameter_LSR*>(record));
}

TLS_Typ* TForm_ZeitProfileVerlaufe::BoundRecord() const
{
    return m_control;
}

int TForm_ZeitProfileVerlaufe::ActivePageIndex() const
{
    return PageControl1->currentIndex();
}

void TForm_ZeitProfileVerlaufe::SetActivePageIndex(int index)
{
    // A change of tab emits currentChanged, so with a record bound this also selects the matching
    // tree node through OnTabChanged.
    PageControl1->setCurrentIndex(index);
}

QObject* TForm_ZeitProfileVerlaufe::PageParent(int index)
{
    return index == 0 ? TabSheet1 : index == 1 ? TabSheet3 : nullptr;
}

// Binds in a fixed order: the pointers are set first, then the controls are filled with m_binding
// set, and visibility and profile labels follow once it is cleared. Null goes through the same
// steps and leaves each control without a record.
void TForm_ZeitProfileVerlaufe::SetControlParameters(TSteuerParameter_LSR* control)
{
    m_binding = true;
    m_control = control;
    // The numerics record belongs to the control record, so the two pointers are set and cleared
    // together.
    m_numerik = control != nullptr ? &control->Numerik() : nullptr;
    TNumerik_LSR* n = m_numerik;
    tabela1->SetDataList(control != nullptr ? &control->Profiles() : nullptr);
    // Pairs each box with its Boolean field. A further box needs an entry here, or it is never
    // attached to the record.
    const std::pair<TcheckB*, int> checks[] = { { checkB7, TNumerik_LSR::fHeatTransport },
        { checkB8, TNumerik_LSR::fMoistureTransport }, { checkB9, TNumerik_LSR::fCapillaryTransportDisabled },
        { checkB10, TNumerik_LSR::fHeatOfEvaporationDisabled },
        { checkB11, TNumerik_LSR::fHeatOfFusionDisabled }, { checkB12, TNumerik_LSR::fIncreasedAccuracy },
        { checkB13, TNumerik_LSR::fAdaptedConvergence },
        { checkB14, TNumerik_LSR::fHeatOfEvaporationTempDep }, { cbxUseATSC, TNumerik_LSR::fUseATSC } };
    for (const auto& [check, field] : checks)
        check->AttachData(n, n != nullptr ? field : -1);
    tedit_typ2->AttachData(n, n != nullptr ? int(TNumerik_LSR::fTimestep) : -1);
    ettR0->AttachData(n, n != nullptr ? int(TNumerik_LSR::fR0) : -1);
    // The lists and radio groups are not attached to the record like the edits and boxes, so they
    // are enabled, filled and stored by hand.
    coxSteps->setEnabled(n != nullptr);
    coxMaxStage->setEnabled(n != nullptr);
    rdgGeometry->setEnabled(n != nullptr);
    rdgThermalCondID->setEnabled(n != nullptr);
    // A stored count outside the list shows no entry; the record keeps it.
    coxSteps->setCurrentIndex(n != nullptr ? n->ATSCStepCount() - kStepOffset : -1);
    coxMaxStage->setCurrentIndex(n != nullptr ? n->ATSCMaxStageCount() - kStageOffset : -1);
    // The item index is the stored number itself, without an offset.
    rdgGeometry->SetItemIndex(n != nullptr ? int(n->GetLongInt(TNumerik_LSR::fCoordSysID)) : -1);
    rdgThermalCondID->SetItemIndex(
        n != nullptr ? int(n->GetLongInt(TNumerik_LSR::fThermConductivityID)) : -1);
    m_binding = false;
    // Called explicitly because a box whose state did not change during the binding emits no
    // signal.
    UpdateVisibility();
    // The labels are written into the profiles, so binding a record also brings its "Start" and
    // "End" up to date.
    if (control != nullptr)
        RenumberProfiles();
}

// Derives what is shown and enabled from the controls alone and changes no stored value, so a
// hidden or disabled option keeps its setting for when it returns.
void TForm_ZeitProfileVerlaufe::UpdateVisibility()
{
    pnlATSC->setVisible(cbxUseATSC->isChecked());
    rdgThermalCondID->setVisible(checkB7->isChecked());
    // Disabled but not unchecked: with checkB10 checked, a checked checkB14 stays checked.
    checkB14->setEnabled(m_numerik != nullptr && !checkB10->isChecked());
    // isHidden tells whether the group itself was hidden. isVisible would also be false while the
    // page or its tab is not on screen, and the panel would then stay hidden. Item 1 is "Radially
    // Symmetric".
    pnlCircular->setVisible(!rdgGeometry->isHidden() && rdgGeometry->ItemIndex() == 1);
}

void TForm_ZeitProfileVerlaufe::RenumberProfiles()
{
    if (m_control != nullptr)
        m_control->NumberProfiles();
    // The repaint happens without a record too, so the table also shows that its list is gone.
    tabela1->PaintRows();
    tabela1->update();
}

void TForm_ZeitProfileVerlaufe::UpdateUnitCaptions()
{
    // The unit is read at the moment of the call, so the label has to be set again after the unit
    // system changes.
    lblR0->setText(QStringLiteral("R0 [") + QuantityUnitText(0) + QStringLiteral("]"));
}

void TForm_ZeitProfileVerlaufe::OnListChanged(int tag, int position)
{
    // Clearing a selection reports position -1, which would otherwise be stored as a step count of
    // 1 or a stage count of 0.
    if (m_binding || m_numerik == nullptr || position < 0)
        return;
    if (tag == 0)
        m_numerik->SetATSCStepCount(position + kStepOffset);
    else
        m_numerik->SetATSCMaxStageCount(position + kStageOffset);
}

// Keeps the tree in step with the tabs: child n of the control record's node belongs to tab n.
// During a binding or without a record the tree selection is left alone.
void TForm_ZeitProfileVerlaufe::OnTabChanged(int index)
{
    if (m_control == nullptr || m_binding)
        return;
    ApplicationShell& shell = Shell();
    const std::vector<TreeNodeHandle> children = shell.Children(m_control->Node());
    // The node may have fewer children than the page has tabs, and a tab widget without tabs
    // reports -1, so the index is checked at both ends.
    if (index >= 0 && index < int(children.size()))
        shell.SelectNode(children[size_t(index)]);
}
