// SPDX-License-Identifier: MIT
// The source list and the source editor of a layer.
#include "SourceDialogs.h"

#include "BoundEdits.h"
#include "InputDialogSupport.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumberPattern.h"
#include "NumericText.h"
#include "SourceTexts.h"
#include "TEditTableBase.h"
#include "TInfo.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "UnitTexts.h"
#include "VelmPictures.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// Lower bound only; UpdateAxes raises it when the axis titles need more room.
constexpr int kChartLeastHeight = 220; // [px]

// Quantity numbers of the record quantity table used here.
constexpr int kQLength = 0;
constexpr int kQWaterContent = 6;
constexpr int kQHeight = 18;
constexpr int kQHeatSource = 21;
constexpr int kQMoistureSource = 25;
constexpr int kQQ50 = 48;
constexpr int kQOverpressure = 49;
constexpr int kQMoistureLoad = 50;

QString WithUnit(const QString& text, int quantity)
{
    return text + QStringLiteral(" [") + QuantityUnitText(quantity) + QStringLiteral("]");
}

// Nice ticks covering [lo, hi]: 1, 2 or 5 times a power of ten, about five intervals.
QList<double> NiceTicks(double lo, double hi)
{
    // Equal limits would give a step of zero, so the range is widened first: 0 becomes -1 to 1,
    // and 50 becomes 45 to 55.
    if (!(hi > lo)) {
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    // For 0 to 7 the raw step is 1.4 and the magnitude 1, so the first of 1, 2, 5 and 10 that is
    // large enough gives step 2.
    const double raw = (hi - lo) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    QList<double> ticks;
    // Starts at or below lo. The small share of a step keeps a last tick that rounding has pushed
    // just past hi, sums that should be zero become exactly 0, and the limit of 50 bounds the
    // loop.
    for (double t = std::floor(lo / step) * step; t <= hi + step * 1e-9 && ticks.size() < 50; t += step)
        ticks.append(std::fabs(t) < step * 1e-9 ? 0.0 : t);
    // Closes the range at the top: 0, 2, 4, 6 for a highest value of 7 gets 8 as well. The list is
    // then never empty, which UpdateAxes needs for its first() and last().
    if (ticks.isEmpty() || ticks.last() < hi)
        ticks.append(ticks.isEmpty() ? hi : ticks.last() + step);
    return ticks;
}

// A category axis keeps its labels until they are removed by name, and they must be unique. The
// loop runs over a copy of the labels, so removing while looping is fine.
void ClearCategories(QCategoryAxis* axis)
{
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
}

} // namespace

// Kind 0 is heat and any other kind is taken as moisture, so UpdateAxes writes the title for an
// air change itself. The unit follows the units of the file, not those chosen for the program.
QString SourceChartTitle(int kind, bool fileInIP)
{
    TranslateSourceTexts();
    const SourceTexts& texts = ProcessSourceTexts();
    const bool moisture = kind != 0;
    return (moisture ? texts.moistureSource : texts.heatSource) + QLatin1Char(' ')
        + PQUnitText(moisture ? kQMoistureSource : kQHeatSource, fileInIP ? 1 : 0, true);
}

QString SourceAxisLabel(int kind, double value)
{
    if (kind == 1) {
        // The pattern 0.0#######" x10"E-0#: the quoted text stands between the digits and the exponent,
        // which the pattern formatter only places around the whole number, so it is put in here.
        QString text = FormatNumberPattern(QStringLiteral("0.0#######E-0"), value, SystemDecimalSeparator());
        // 1.5E-7, for example, becomes "1.5 x10E-7"; a text without an exponent stays as it is.
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        if (e >= 0)
            text.insert(e, QStringLiteral(" x10"));
        return text;
    }
    return FormatNumberPattern(QStringLiteral("#0.##"), value, SystemDecimalSeparator());
}

// Rescales the label only: the tick stays at its value on the left axis, so a tick at 1e-6 reads
// 3.6 here.
QString SourceRightAxisLabel(double value)
{
    return QString::number(value * 3600000.0, 'g', 6);
}

// Index 0, the user's own value, and indices outside 1 to 3 give 0, which ApplyAirChangeClass
// takes as "no value to fill in". The table is in SI: index 2 gives 3, converted when the program
// shows IP units.
double AirTightnessClassQ50(int classIndex)
{
    static constexpr double si[] = { 0.0, 1.0, 3.0, 5.0 };
    if (classIndex < 1 || classIndex > 3)
        return 0.0;
    const double value = si[classIndex];
    return IsIPUnits() ? ConvertUnits(kQQ50, false, value) : value;
}

// ---------------------------------------------------------------------------------------------------------
// TForm_Source
// ---------------------------------------------------------------------------------------------------------

TForm_Source::TForm_Source(TSource& source, TSchicht& layer, QWidget* parent)
    : QDialog(parent)
    , m_source(source)
    , m_layer(layer)
    , m_kind(source.Kind())
{
    TranslateSourceTexts();
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
}

// The order counts. The controls are made first, then shown by kind, then bound to the source, and
// only then do the helpers that write through these bindings run. Reading the file and sizing come
// last, as the chart's height depends on its titles.
void TForm_Source::BuildControls()
{
    const SourceTexts& texts = ProcessSourceTexts();
    const SourceEditorCaptions captions = TranslatedSourceEditorCaptions();

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_scroll->setWidget(content); // takes the content

    // Name.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(TranslateText(QStringLiteral("Name")), content));
    m_name = new tedit_typ(content);
    m_name->setObjectName(QStringLiteral("edit_Name"));
    nameRow->addWidget(m_name, 1);
    column->addLayout(nameRow);

    // Spread area with the depth edits.
    auto* spreadGroup = new QGroupBox(TranslateText(QStringLiteral("Spread Area")), content);
    auto* spreadGrid = new QGridLayout(spreadGroup);
    const QStringList spreadCaptions { TranslateText(QStringLiteral("One Element")),
        TranslateText(QStringLiteral("Several Elements")), captions.wholeLayer };
    for (int i = 0; i < 3; ++i) {
        m_spread[std::size_t(i)] = new QRadioButton(spreadCaptions[i], spreadGroup);
        spreadGrid->addWidget(m_spread[std::size_t(i)], i, 0);
        // clicked comes from the user only, not from setChecked, so SetSpread can check the button
        // itself without being called again.
        connect(m_spread[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { SetSpread(i); });
    }
    for (int i = 0; i < 2; ++i) {
        m_depthLabel[std::size_t(i)] = new QLabel(spreadGroup);
        m_depthLabel[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_depth[std::size_t(i)] = new tedit_typ(spreadGroup);
        m_depth[std::size_t(i)]->setFixedWidth(90);
        // The upper limit is only a wide bound for typing; accept checks the depths against the
        // layer's thickness.
        m_depth[std::size_t(i)]->SetRange(ckFloat, 0, 1e10, kQLength);
        spreadGrid->addWidget(m_depthLabel[std::size_t(i)], i, 1);
        spreadGrid->addWidget(m_depth[std::size_t(i)], i, 2);
    }
    spreadGrid->setColumnStretch(1, 1);
    spreadGrid->setHorizontalSpacing(7); // a depth label stands 7 pixels left of its edit
    column->addWidget(spreadGroup);

    // Source type and clipping (heat and moisture).
    m_typePanel = new QWidget(content);
    auto* typeRow = new QHBoxLayout(m_typePanel);
    typeRow->setContentsMargins(0, 0, 0, 0);
    m_type = new TRadioG(m_typePanel);
    m_type->setTitle(texts.sourceType);
    // The position of an entry is stored as the type number and picks the page in ShowTypePage, so
    // the captions must keep their order.
    m_type->SetItems(m_kind == 0 ? captions.heatSourceTypes : captions.moistureSourceTypes);
    m_type->setEnabled(true);
    typeRow->addWidget(m_type, 1);
    auto* clipBox = new QGroupBox(WithUnit(captions.clipping, kQWaterContent), m_typePanel);
    m_clipGroup = clipBox;
    auto* clipColumn = new QVBoxLayout(clipBox);
    m_clip = new TRadioG(clipBox);
    m_clip->SetItems(captions.clippingOptions);
    m_clip->setEnabled(true);
    m_clipValue = new tedit_typ(clipBox);
    m_clipValue->SetRange(ckFloat, 0, 1000, kQWaterContent);
    clipColumn->addWidget(m_clip);
    clipColumn->addWidget(m_clipValue);
    typeRow->addWidget(clipBox, 1);
    column->addWidget(m_typePanel);

    // Air change: origin of the air and the kind of rate.
    m_airPanel = new QWidget(content);
    auto* airRow = new QHBoxLayout(m_airPanel);
    airRow->setContentsMargins(0, 0, 0, 0);
    m_origin = new TRadioG(m_airPanel);
    m_origin->setTitle(TranslateText(QStringLiteral("mix with air from")));
    m_origin->SetItems(captions.airChangeOrigins);
    m_origin->setEnabled(true);
    m_transient = new TRadioG(m_airPanel);
    m_transient->setTitle(texts.sourceType);
    m_transient->SetItems(
        { TranslateText(QStringLiteral("Constant")), TranslateText(QStringLiteral("Transient from File")) });
    m_transient->setEnabled(true);
    airRow->addWidget(m_origin, 1);
    airRow->addWidget(m_transient, 1);
    column->addWidget(m_airPanel);

    // The notebook.
    m_pages = new QStackedWidget(content);
    // Page 0: file, units, chart.
    auto* filePage = new QWidget;
    auto* fileColumn = new QVBoxLayout(filePage);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(TranslateText(QStringLiteral("File")), filePage));
    m_file = new tedit_typ(filePage);
    fileRow->addWidget(m_file, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), filePage);
    // A push button in a dialog would otherwise become the default while it has the focus, and
    // Return would open the file dialog.
    browse->setAutoDefault(false);
    browse->setFixedWidth(30);
    fileRow->addWidget(browse);
    m_units = new TRadioG(filePage);
    m_units->setTitle(TranslateText(QStringLiteral("Units")));
    m_units->SetItems({ QStringLiteral("SI"), QStringLiteral("IP") });
    m_units->SetColumns(2);
    m_units->setEnabled(true);
    fileRow->addWidget(m_units);
    fileColumn->addLayout(fileRow);
    auto* chart = new QChart;
    chart->legend()->hide();
    m_series = new QLineSeries;
    chart->addSeries(m_series);
    m_axisHour = new QValueAxis;
    m_axisHour->setTitleText(TranslateText(QStringLiteral("Hour")));
    m_axisLeft = new QCategoryAxis;
    // Puts each label at its tick; a category axis otherwise centres it between two values.
    m_axisLeft->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisRight = new QCategoryAxis;
    m_axisRight->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(m_axisHour, Qt::AlignBottom);
    chart->addAxis(m_axisLeft, Qt::AlignLeft);
    chart->addAxis(m_axisRight, Qt::AlignRight);
    // The one series hangs on both vertical axes, so UpdateAxes must give them the same range.
    m_series->attachAxis(m_axisHour);
    m_series->attachAxis(m_axisLeft);
    m_series->attachAxis(m_axisRight);
    m_chartView = new QChartView(chart, filePage); // takes the chart
    m_chartView->setMinimumHeight(kChartLeastHeight);
    fileColumn->addWidget(m_chartView, 1);
    // The pages are numbered in the order they are added, and both ShowTypePage and the transient
    // choice use these numbers. A new page belongs at the end.
    m_pages->addWidget(filePage);
    // Page 1: fraction.
    auto* fractionPage = new QWidget;
    auto* fractionRow = new QHBoxLayout(fractionPage);
    fractionRow->addWidget(new QLabel(TranslateText(QStringLiteral("Fraction [%]")), fractionPage));
    m_fraction = new tedit_typ(fractionPage);
    m_fraction->SetRange(ckFloat, 0, 100);
    fractionRow->addWidget(m_fraction);
    fractionRow->addStretch();
    m_pages->addWidget(fractionPage);
    // Page 2: constant air change rate.
    auto* ratePage = new QWidget;
    auto* rateRow = new QHBoxLayout(ratePage);
    m_rateLabel = new QLabel(texts.airChanges + QStringLiteral(" [1/h]"), ratePage);
    rateRow->addWidget(m_rateLabel);
    m_rate = new tedit_typ(ratePage);
    // The range the source's check takes (CheckAirChangeRate): a rate outside it is refused as it is typed.
    m_rate->SetRange(ckFloat, 0, 10000);
    rateRow->addWidget(m_rate);
    rateRow->addStretch();
    m_pages->addWidget(ratePage);
    // Page 3: infiltration model.
    auto* infiltrationPage = new QWidget;
    auto* infiltrationGrid = new QGridLayout(infiltrationPage);
    m_class = new QComboBox(infiltrationPage);
    m_class->addItems({ TranslateText(QStringLiteral("User Defined")),
        TranslateText(QStringLiteral("Air Tightness Class A")),
        TranslateText(QStringLiteral("Air Tightness Class B")),
        TranslateText(QStringLiteral("Air Tightness Class C")) });
    m_q50 = new tedit_typ(infiltrationPage);
    m_q50->SetRange(ckFloat, 0, 100, kQQ50);
    m_height = new tedit_typ(infiltrationPage);
    m_height->SetRange(ckFloat, 0, 100, kQHeight);
    m_overpressure = new tedit_typ(infiltrationPage);
    m_overpressure->SetRange(ckFloat, -100, 100);
    infiltrationGrid->addWidget(m_class, 0, 1);
    infiltrationGrid->addWidget(
        new QLabel(WithUnit(texts.envelopeInfiltrationQ50, kQQ50), infiltrationPage), 1, 0);
    infiltrationGrid->addWidget(m_q50, 1, 1);
    infiltrationGrid->addWidget(new QLabel(WithUnit(texts.stackHeight, kQHeight), infiltrationPage), 2, 0);
    infiltrationGrid->addWidget(m_height, 2, 1);
    infiltrationGrid->addWidget(
        new QLabel(WithUnit(texts.mechanicalVentilationOverpressure, kQOverpressure), infiltrationPage), 3,
        0);
    infiltrationGrid->addWidget(m_overpressure, 3, 1);
    infiltrationGrid->setRowStretch(4, 1);
    m_pages->addWidget(infiltrationPage);
    // Page 4: moisture load.
    auto* loadPage = new QWidget;
    auto* loadGrid = new QGridLayout(loadPage);
    loadGrid->addWidget(
        new QLabel(WithUnit(TranslateText(QStringLiteral("Extra Moisture Load")), kQMoistureLoad), loadPage),
        0, 0);
    m_dryingList = new QComboBox(loadPage);
    m_dryingList->addItems({ TranslateText(QStringLiteral("User Defined")),
        TranslateText(QStringLiteral("Wall or Ceiling")), TranslateText(QStringLiteral("Roof")) });
    loadGrid->addWidget(m_dryingList, 0, 1);
    m_dryingEdit = new tedit_typ(loadPage);
    loadGrid->addWidget(m_dryingEdit, 0, 2);
    auto* monthsBox = new QGroupBox(TranslateText(QStringLiteral("Distribute throughout")), loadPage);
    auto* monthsGrid = new QGridLayout(monthsBox);
    static const char* const monthNames[] = { "January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December" };
    // Fills two columns of six: July (m = 6) stands at the top of the second. The index is also
    // the month's place in the text that MonthsText builds.
    for (int m = 0; m < 12; ++m) {
        m_months[std::size_t(m)]
            = new QCheckBox(TranslateText(QString::fromLatin1(monthNames[m])), monthsBox);
        monthsGrid->addWidget(m_months[std::size_t(m)], m % 6, m / 6);
    }
    loadGrid->addWidget(monthsBox, 1, 0, 1, 3);
    m_pages->addWidget(loadPage);
    column->addWidget(m_pages, 1);

    m_ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    m_cancel->setAutoDefault(false);
    m_help = MakeHelpButton(this, HelpContext);
    connect(m_ok, &QPushButton::clicked, this, &TForm_Source::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TForm_Source::reject);

    // By kind.
    switch (m_kind) {
    case 0:
        setWindowTitle(texts.heatSource);
        m_series->setColor(Qt::red);
        break;
    case 1:
        setWindowTitle(texts.moistureSource);
        m_series->setColor(Qt::blue);
        break;
    default:
        setWindowTitle(texts.airChangeSource);
        m_series->setColor(Qt::cyan);
        break;
    }
    // Air change has its own panel for the origin and the kind of rate, and its file has no choice
    // of units. Heat and moisture share the type panel, in which only moisture shows the clipping.
    m_typePanel->setVisible(m_kind != 2);
    m_units->setVisible(m_kind != 2);
    m_clipGroup->setVisible(m_kind == 1);
    m_airPanel->setVisible(m_kind == 2);
    // An air change applies to the whole layer, so only the third button stays open; SetSpread
    // gets 2 for this kind further down.
    m_spread[0]->setEnabled(m_kind != 2);
    m_spread[1]->setEnabled(m_kind != 2);

    // Bindings: texts directly, numbers through the groups' clicks (the groups store 16-bit values, the
    // source holds 32-bit ones).
    m_name->AttachData(&m_source, TSource::fName);
    m_depth[0]->AttachData(&m_source, TSource::fDepthInLayer1);
    m_depth[1]->AttachData(&m_source, TSource::fDepthInLayer2);
    m_file->AttachData(&m_source, TSource::fFileName);
    m_fraction->AttachData(&m_source, TSource::fFraction);
    m_rate->AttachData(&m_source, TSource::fAchValue);
    m_q50->AttachData(&m_source, TSource::fQ50Value);
    m_height->AttachData(&m_source, TSource::fAirHeight);
    m_overpressure->AttachData(&m_source, TSource::fAdditionalOverpressure);
    m_clipValue->AttachData(&m_source, TSource::fSourceTermClipValue);

    // Loads the group from its field and then writes each click back. The signals are blocked
    // while loading, so "after" does not run for the stored choice; what it would show has to be
    // set up separately below.
    auto bindGroup = [this](TRadioG* group, int field, std::function<void(int)> after) {
        {
            const QSignalBlocker block(group);
            group->SetItemIndex(m_source.GetLongInt(field));
        }
        connect(group, &TRadioG::ItemClicked, this, [this, field, after](int index) {
            m_source.SetLongInt(field, index);
            if (after)
                after(index);
        });
    };
    bindGroup(m_type, TSource::fTypeID, [this](int index) { ShowTypePage(index); });
    // The value edit belongs to the last option alone, index 3.
    bindGroup(m_clip, TSource::fSourceTermClipID, [this](int index) { m_clipValue->setVisible(index == 3); });
    bindGroup(m_origin, TSource::fAchOriginID, nullptr);
    // A constant rate (index 0) has its edit on page 2; a transient one shares the file page with
    // the other kinds.
    bindGroup(m_transient, TSource::fTransientID,
        [this](int index) { m_pages->setCurrentIndex(index == 0 ? 2 : 0); });
    {
        const QSignalBlocker block(m_units);
        m_units->SetItemIndex(m_source.GetBoolean(TSource::fIsFileInIP) ? 1 : 0);
    }
    // The points are not converted: a change of units alters the left title and whether the right
    // axis is shown, while the curve keeps its numbers.
    connect(m_units, &TRadioG::ItemClicked, this, [this](int index) {
        m_source.SetBoolean(TSource::fIsFileInIP, index == 1);
        UpdateAxes();
    });
    // Sets the starting state, since loading the group above sent no click.
    m_clipValue->setVisible(m_source.GetLongInt(TSource::fSourceTermClipID) == 3);

    const int spread = m_source.Spread();
    if (spread >= 0 && spread < 3)
        m_spread[std::size_t(spread)]->setChecked(true);
    // Runs on opening as well and writes the number back, so a stored value outside 0 to 2 is
    // brought into range in the source: 7 becomes 2. An air change is set to 2 whatever was
    // stored.
    SetSpread(m_kind == 2 ? 2 : std::clamp(spread, 0, 2));

    // The transient choice picks the page for an air change, the source type for the other kinds.
    if (m_kind == 2)
        m_pages->setCurrentIndex(m_source.GetLongInt(TSource::fTransientID) == 0 ? 2 : 0);
    else
        ShowTypePage(m_source.Type());

    // Moisture: months and the extra moisture load.
    const QString months = m_source.GetString(TSource::fDryingBufferMonths);
    // One letter per month, January first, 'T' for ticked. A shorter text leaves the remaining
    // months open: "TTF" ticks January and February.
    for (int m = 0; m < 12; ++m)
        m_months[std::size_t(m)]->setChecked(m < months.size() && months[m] == QLatin1Char('T'));
    m_dryingList->setCurrentIndex(std::clamp(m_source.GetLongInt(TSource::fDryingBufferID), 0, 2));
    ApplyDryingBuffer(m_dryingList->currentIndex());
    // activated reports the user's choice only; the starting index set above is applied by the
    // direct call.
    connect(m_dryingList, &QComboBox::activated, this, [this](int index) { ApplyDryingBuffer(index); });

    m_class->setCurrentIndex(std::clamp(m_source.GetLongInt(TSource::fAirChangeClassID), 0, 3));
    // Passing false keeps a stored q50 of the user's own when the dialog opens; the same choice
    // made by hand empties the edit.
    ApplyAirChangeClass(m_class->currentIndex(), false);
    connect(m_class, &QComboBox::activated, this, [this](int index) { ApplyAirChangeClass(index, true); });

    connect(m_file, &QLineEdit::returnPressed, this, [this] { ReadFileIntoChart(true); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), m_file->text());
        if (chosen.isEmpty())
            return;
        // ReadFileIntoChart takes the name from the source, not from the edit, so the bound edit
        // must have passed the text on before the next call.
        m_file->SetTextValue(chosen);
        ReadFileIntoChart(true);
    });

    // A missing or unreadable file is not reported on opening; the message appears once the user
    // enters or picks a file.
    ReadFileIntoChart(false);
    resize(FittingSize());
}

QSize TForm_Source::FittingSize() const
{
    // Every field of the tallest page and the buttons below the scroll box (see PlaceButtons).
    const QSize button = m_ok->sizeHint().expandedTo(m_cancel->sizeHint()).expandedTo(m_help->sizeHint());
    const QSize content = m_scroll->widget()->sizeHint();
    // The 8 and 6 pixels are the margin below the buttons and the gap above them in PlaceButtons;
    // change them in both places.
    return { std::max(560, content.width()), content.height() + button.height() + 8 + 6 };
}

void TForm_Source::ShowTypePage(int typeId)
{
    // Types 2 and 3 go to pages 3 and 4, as page 2 holds the constant air change rate and has no
    // type here. An unknown type shows the file page.
    static constexpr int pageOfType[] = { 0, 1, 3, 4 };
    m_pages->setCurrentIndex(typeId >= 0 && typeId < 4 ? pageOfType[typeId] : 0);
}

// Writes the choice to the source and shows the depths it needs: one edit for a single element
// (0), start and end for several (1), none for the whole layer (2). n is used as an index without
// a check, so callers pass 0 to 2.
void TForm_Source::SetSpread(int n)
{
    const SourceTexts& texts = ProcessSourceTexts();
    m_source.SetLongInt(TSource::fSpreadID, n);
    m_spread[std::size_t(n)]->setChecked(true);
    m_depthLabel[0]->setText(WithUnit(n == 1 ? texts.startDepthInLayer : texts.depthInLayer, kQLength));
    m_depthLabel[1]->setText(WithUnit(texts.endDepthInLayer, kQLength));
    m_depthLabel[1]->setVisible(n == 1);
    m_depth[1]->setVisible(n == 1);
    m_depthLabel[0]->setVisible(n != 2);
    m_depth[0]->setVisible(n != 2);
}

void TForm_Source::ApplyAirChangeClass(int index, bool byUser)
{
    m_source.SetLongInt(TSource::fAirChangeClassID, index);
    m_q50->SetEditable(true, index == 0);
    const double q50 = AirTightnessClassQ50(index);
    // A class overwrites the q50 in the edit, and through its binding in the source: index 1 puts
    // in "1" in SI units. For index 0 the class value is 0, and the text is emptied only when the
    // user has just made that choice.
    if (q50 > 0)
        m_q50->SetTextValue(QString::number(q50, 'g', 3));
    else if (index == 0 && byUser)
        m_q50->SetTextValue(QString());
}

void TForm_Source::ApplyDryingBuffer(int index)
{
    m_source.SetLongInt(TSource::fDryingBufferID, index);
    // Detaches first, so that the fixed amount shown for a wall or a roof is not written over the
    // user's own load. That load comes back when the edit is attached again for index 0.
    m_dryingEdit->AttachData(nullptr);
    m_dryingEdit->SetEditable(true, index == 0);
    if (index == 0) {
        m_dryingEdit->AttachData(&m_source, TSource::fDryingBuffer);
        m_dryingEdit->SetRange(
            ckFloat, GetQuantityInfo(kQMoistureLoad).m_minimum, GetQuantityInfo(kQMoistureLoad).m_maximum);
        return;
    }
    // The shown amount is display only, so the range check of the user's entry is taken off.
    m_dryingEdit->SetRange(ckNone, 0, 0);
    QString shown;
    // Starts from the SI amount, 100 for index 1 and 250 for index 2, and converts it to the
    // program's units; if that fails, the unconverted number is shown.
    if (!PQConvertText(kQMoistureLoad, index == 1 ? QStringLiteral("100") : QStringLiteral("250"), 0, 0,
            GetUnitSystem(), 0, shown))
        shown = index == 1 ? QStringLiteral("100") : QStringLiteral("250");
    m_dryingEdit->SetTextValue(shown);
}

// Twelve letters, January first, in the form that BuildControls reads back. The check boxes are
// not bound to the source, so accept has to store this text.
QString TForm_Source::MonthsText() const
{
    QString text;
    for (const QCheckBox* box : m_months)
        text += box->isChecked() ? QLatin1Char('T') : QLatin1Char('F');
    return text;
}

// The old points go first and the series is replaced even when reading fails, so no curve of an
// earlier file stays on screen. The error is shown only on request and only when there is a text
// for it.
void TForm_Source::ReadFileIntoChart(bool showError)
{
    m_points.clear();
    QString error;
    const bool ok = ReadTwoColumnFile(m_source.GetString(TSource::fFileName), &m_points, error);
    m_series->replace(m_points);
    UpdateAxes();
    if (!ok && showError && !error.isEmpty())
        ShowMessageBox(this, error, TranslateText(QStringLiteral("Warning")),
            MessageStyle::Ok | MessageStyle::IconWarning);
}

void TForm_Source::UpdateAxes()
{
    const bool ip = m_source.GetBoolean(TSource::fIsFileInIP);
    if (m_kind == 2)
        m_axisLeft->setTitleText(ProcessSourceTexts().airChanges + QStringLiteral(" [1/h]"));
    else
        m_axisLeft->setTitleText(SourceChartTitle(m_kind, ip));
    // Without points both axes run from 0 to 1, so the empty chart still has valid ranges.
    double xLo = 0, xHi = 1, yLo = 0, yHi = 1;
    if (!m_points.isEmpty()) {
        xLo = xHi = m_points.first().x();
        yLo = yHi = m_points.first().y();
        for (const QPointF& p : m_points) {
            xLo = std::min(xLo, p.x());
            xHi = std::max(xHi, p.x());
            yLo = std::min(yLo, p.y());
            yHi = std::max(yHi, p.y());
        }
        // A single point, or several at the same hour, would leave the hour axis without width.
        // The vertical range needs no such step, as NiceTicks widens it.
        if (xHi <= xLo)
            xHi = xLo + 1;
    }
    m_axisHour->setRange(xLo, xHi);
    const QList<double> ticks = NiceTicks(yLo, yHi);
    // The labels of the previous range have to go before the new ones are added, or both sets
    // would stand on the axis.
    ClearCategories(m_axisLeft);
    ClearCategories(m_axisRight);
    // Both axes get ticks at the same values and differ in the label only, so a point of the curve
    // reads correctly on either side.
    for (double t : ticks) {
        m_axisLeft->append(SourceAxisLabel(m_kind, t), t);
        m_axisRight->append(SourceRightAxisLabel(t), t);
    }
    m_axisLeft->setStartValue(ticks.first());
    m_axisLeft->setRange(ticks.first(), ticks.last());
    m_axisRight->setStartValue(ticks.first());
    m_axisRight->setRange(ticks.first(), ticks.last());
    // The right axis shows the moisture source per hour and millimetre only for an SI file.
    const bool right = m_kind == 1 && !ip;
    m_axisRight->setVisible(right);
    if (right)
        m_axisRight->setTitleText(TranslateText(QStringLiteral("Moisture Source")) + QStringLiteral(" [")
            + UnitTextByKey(QStringLiteral("SI_MFLUH")) + QStringLiteral("]"));
    // The titles whole, with their units.
    m_chartView->setMinimumHeight(std::max(kChartLeastHeight, ChartHeightForTitles()));
}

// The titles of the vertical axes are turned, so their text width is the height the plot must
// have. To this comes what the chart needs above and below the plot. With a 300 pixel title and a
// plot 480 high at the probe height of 600, the sum is 300 + 120, plus the frame and the slack.
int TForm_Source::ChartHeightForTitles() const
{
    int longest = 0;
    for (const QAbstractAxis* axis :
        { static_cast<QAbstractAxis*>(m_axisLeft), static_cast<QAbstractAxis*>(m_axisRight) })
        if (axis->isVisible() && !axis->titleText().isEmpty())
            longest = std::max(longest, QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()));
    // What the chart takes beside its plot (margins, the hour axis with its labels and title) is measured
    // on a probe height, since it depends on the fonts and the style.
    QChart* chart = m_chartView->chart();
    // The probe changes the real chart, so its size is kept here and put back below.
    const QSizeF kept = chart->size();
    constexpr qreal kProbe = 600;
    chart->resize(QSizeF(std::max<qreal>(kept.width(), 400), kProbe));
    // Forces the layout to run now; otherwise plotArea would still give the height from before the
    // resize.
    chart->layout()->activate();
    const qreal besidePlot = kProbe - chart->plotArea().height();
    chart->resize(kept);
    chart->layout()->activate();
    constexpr int kSlack = 4; // rounding of the rotated title's box
    return int(std::ceil(longest + besidePlot)) + 2 * m_chartView->frameWidth() + kSlack;
}

// These widgets are in no layout, so this has to run on every change of size. Cancel stands in the
// middle with OK and Help one gap to either side: for a width of 560 and buttons of 80, Cancel
// starts at 240. The scroll box takes the rest of the height.
void TForm_Source::PlaceButtons()
{
    const int gap = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize button = m_ok->sizeHint().expandedTo(m_cancel->sizeHint()).expandedTo(m_help->sizeHint());
    const int y = height() - button.height() - 8;
    const int cancelX = (width() - button.width()) / 2;
    m_cancel->setGeometry(cancelX, y, button.width(), button.height());
    m_ok->setGeometry(cancelX - gap - button.width(), y, button.width(), button.height());
    m_help->setGeometry(cancelX + button.width() + gap, y, button.width(), button.height());
    m_scroll->setGeometry(0, 0, width(), y - 6);
}

void TForm_Source::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceButtons();
}

void TForm_Source::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Large enough for all fields, within the available screen (not the main window's height: a smaller
    // main window would hide fields again); the width grows by a scroll bar while one is needed.
    QSize size = FittingSize().expandedTo(this->size());
    if (const QScreen* screen = this->screen()) {
        // The frame may not be known yet when the dialog is first shown, so at least 8 × 40 pixels
        // are allowed for it.
        const QSize frame = (frameGeometry().size() - this->size()).expandedTo(QSize(8, 40));
        const QSize room = screen->availableGeometry().size() - frame;
        // Checked before the size is cut to the room. A height of 900 in a room of 760 brings up
        // the vertical scroll bar, and without the extra width it would cover part of the fields.
        if (size.height() > room.height())
            size.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        size = size.boundedTo(room);
    }
    resize(size);
    // Needs the final size, so it follows the resize. PlaceButtons is called directly as well,
    // since a resize to the same size sends no event.
    CentreOnMainWindow(*this);
    PlaceButtons();
    // The first field takes the keys, its text selected: a name typed at once replaces the one proposed.
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void TForm_Source::accept()
{
    // The months are stored only here and only for moisture; the other fields have already reached
    // the source through their bindings.
    if (m_kind == 1)
        m_source.SetString(TSource::fDryingBufferMonths, MonthsText());
    // Drops the text of an earlier failed attempt, so the message shows the errors of this check
    // alone.
    m_source.ErrorText.clear();
    // A layer whose thickness does not read places no limit on the depths.
    const double thickness = m_layer.CheckThickness() ? m_layer.ThicknessValue : 1e10;
    // On a failed check the base accept is not called: the dialog stays open and the entries can
    // be corrected.
    if (!CheckSource(m_source, m_layer.Elements, true, thickness)) {
        ShowMessageBox(this, m_source.ErrorText, TranslateText(QStringLiteral("Error")),
            MessageStyle::Ok | MessageStyle::IconError);
        return;
    }
    QDialog::accept();
}

// The dialog writes into the source while the user types, and Cancel does not undo that; it only
// makes the result false. Callers therefore pass a new source or a copy, as NewSource and
// EditCurrent do.
bool EditSource(TSource& source, TSchicht& layer)
{
    TranslateSourceTexts();
    TForm_Source form(source, layer, InputDialogOwner());
    return form.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------------------------
// TForm_SourceList
// ---------------------------------------------------------------------------------------------------------

TForm_SourceList::TForm_SourceList(Tlista_TSources& sources, TSchicht& layer, QWidget* parent)
    : QDialog(parent)
    , m_sources(sources)
    , m_layer(layer)
{
    setWindowTitle(TranslateText(QStringLiteral("Hygrothermal Sources")));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(TranslateText(QStringLiteral("Layer/Material Name")), this), 0, 0);
    auto* name = new QLineEdit(layer.Material.GetString(0), this);
    name->setReadOnly(true);
    layout->addWidget(name, 0, 1, 1, 2);

    m_table = new TEditTableBase(this);
    m_table->setObjectName(QStringLiteral("etbSources"));
    m_table->SetColCount(3);
    m_table->SetsColumnTitles({ TranslateText(QStringLiteral("Nr.")), TranslateText(QStringLiteral("Type")),
        TranslateText(QStringLiteral("Name")) });
    m_table->SetAutNumber(false);
    m_table->SetReadOnly(true);
    m_table->SetVisibleRowCount(VisibleRows);
    // The clamp keeps a column outside 0 to 2 from reading past the table of widths.
    m_table->OnGetColWidth = [](TEditTableBase&, int col, int& width) {
        static constexpr int widths[] = { 20, 40, 350 };
        width = widths[std::clamp(col, 0, 2)];
    };
    m_table->OnGetTextAlign
        = [](TEditTableBase&, int col, int, int& align) { align = col < 2 ? taCenter : taLeft; };
    // The table asks for its cells when it draws them and keeps no texts of its own, so after a
    // change in the list it needs only the new row count and a repaint, which FillTable provides.
    m_table->OnGetText = [this](TEditTableBase&, int col, int row, bool& readOnly, QString& text,
                             QPixmap& picture, bool& handled) {
        readOnly = true;
        handled = true;
        // A row without a source has already been marked as handled, so it stays blank and
        // read-only.
        const TSource* source = m_sources.At(row);
        if (!source)
            return;
        if (col == 0)
            text = QString::number(row + 1);
        else if (col == 1)
            picture = QPixmap::fromImage(VelmPictures::SourceKindPicture(source->Kind()))
                          .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else
            text = source->GetString(TSource::fName);
    };
    m_table->Relayout();
    // Sends the table's events through eventFilter, where the double click is picked out.
    m_table->installEventFilter(this);
    m_table->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_table, 1, 0, 1, 2);

    auto* side = new QVBoxLayout;
    const QStringList newCaptions { TranslateText(QStringLiteral("New Heat Source ...")),
        TranslateText(QStringLiteral("New Moisture Source ...")),
        TranslateText(QStringLiteral("New Air Change Source ...")) };
    // The loop number is the source kind: 0 heat, 1 moisture, 2 air change. The captions above
    // must keep this order, as the number goes on to NewSource and picks the picture.
    for (int kind = 0; kind < 3; ++kind) {
        m_new[std::size_t(kind)] = new QPushButton(
            QPixmap::fromImage(VelmPictures::SourceKindPicture(kind)), newCaptions[kind], this);
        m_new[std::size_t(kind)]->setIconSize(QSize(20, 20));
        m_new[std::size_t(kind)]->setAutoDefault(false);
        side->addWidget(m_new[std::size_t(kind)]);
        connect(m_new[std::size_t(kind)], &QPushButton::clicked, this, [this, kind] { NewSource(kind); });
    }
    m_edit = new QPushButton(TranslateText(QStringLiteral("Edit ...")), this);
    m_delete = new QPushButton(TranslateText(QStringLiteral("Delete")), this);
    m_edit->setAutoDefault(false);
    m_delete->setAutoDefault(false);
    side->addWidget(m_edit);
    side->addWidget(m_delete);
    side->addStretch();
    layout->addLayout(side, 1, 2);
    connect(m_edit, &QPushButton::clicked, this, &TForm_SourceList::EditCurrent);
    connect(m_delete, &QPushButton::clicked, this, &TForm_SourceList::DeleteCurrent);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    auto* abort = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(abort);
    buttons->addWidget(MakeHelpButton(this, HelpContext));
    layout->addLayout(buttons, 2, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    FillTable();
    UpdateButtons();
}

// Brings the table in line with the list and keeps the selection where it can. After the last of
// three sources is deleted, index 2 is clamped to 1; an empty list selects nothing.
void TForm_SourceList::FillTable()
{
    // Read before the row count changes, because the position is worked out from the table's
    // present state.
    const int current = CurrentSourceIndex();
    m_table->SetRowCount(m_sources.Count());
    if (m_sources.Count() > 0)
        SelectSource(std::clamp(current, 0, m_sources.Count() - 1));
    m_table->update();
}

// The table counts its current row from the top of the visible part, so the scroll position is
// added. -1 means that there is no row, which the callers check before they use it.
int TForm_SourceList::CurrentSourceIndex() const
{
    if (m_table->VisibleDataRows() == 0)
        return -1;
    return m_table->TopRow() + m_table->CurrentRow();
}

// An index outside the list is ignored.
void TForm_SourceList::SelectSource(int index)
{
    if (index < 0 || index >= m_sources.Count())
        return;
    const int top = m_table->TopRow();
    if (index < top || index >= top + m_table->VisibleRowCount()) {
        // Scrolls so that the source is the last visible row (or the first, scrolling up).
        QScrollBar* bar = m_table->ScrollBar();
        // With 5 visible rows and the top at 0, index 7 sets the bar to 3, which makes it the last
        // row in view.
        bar->setValue(index < top ? index : index - m_table->VisibleRowCount() + 1);
    }
    // Reads TopRow again, since the scrolling above has moved it: 7 - 3 selects visible row 4.
    m_table->SetCurrentCell(m_table->CurrentCol(), index - m_table->TopRow());
}

bool TForm_SourceList::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a source row edits it, as "Edit ..." does.
    if (watched == m_table && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const TAuxiliaryData& g = m_table->Geometry();
        const int y = mouse->position().toPoint().y();
        // Compares the height of the click with the visible rows. The limits themselves are left
        // out, so a click on the line between two rows or below the last one goes on to the normal
        // handling.
        for (int r = 0; r < m_table->VisibleDataRows(); ++r)
            if (y > g.rowPos[std::size_t(r)].start && y < g.rowPos[std::size_t(r)].end) {
                // Selects the row first, because EditCurrent works on the selected source.
                SelectSource(m_table->TopRow() + r);
                EditCurrent();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_SourceList::UpdateButtons()
{
    const bool any = m_sources.Count() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

// The source gets a name with the next number, "Source3" when two exist and the word is not
// translated, and joins the list only once the editor is accepted.
void TForm_SourceList::NewSource(int kind)
{
    auto source = std::make_unique<TSource>(kind);
    source->SetString(
        TSource::fName, TranslateText(QStringLiteral("Source")) + QString::number(m_sources.Count() + 1));
    if (!SourceEditor(*source, m_layer))
        return; // the new source is freed
    m_sources.Add(std::move(source));
    UpdateButtons();
    // The rows must be there before SelectSource can scroll to the new one.
    FillTable();
    SelectSource(m_sources.Count() - 1);
}

void TForm_SourceList::EditCurrent()
{
    const int row = CurrentSourceIndex();
    TSource* listed = m_sources.At(row);
    if (row < 0 || !listed)
        return;
    // The editor changes its source in place, so it works on a copy that Cancel drops.
    TSource copy(listed->Kind());
    // Copies from the object it is called on into its argument, so this call fills the copy and
    // the one after the editor writes the result back. The source in the list stays the same
    // object throughout.
    listed->KopiujNaP(copy);
    if (!SourceEditor(copy, m_layer))
        return;
    copy.KopiujNaP(*listed);
    FillTable();
}

// Asks first, then removes the source. FillTable selects a neighbour, and UpdateButtons turns Edit
// and Delete off when nothing is left.
void TForm_SourceList::DeleteCurrent()
{
    const int row = CurrentSourceIndex();
    if (row < 0 || row >= m_sources.Count())
        return;
    if (!ConfirmDelete(this, TranslateText(QStringLiteral("this source "))))
        return;
    m_sources.Delete(row);
    FillTable();
    UpdateButtons();
}

void TForm_SourceList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done on showing and not in the constructor, as the placement is worked out from the dialog's
    // size.
    CentreOnMainWindow(*this);
}

// New, edited and deleted sources go into the list at once. Abort does not take them back but only
// returns false, so a caller that must keep the old list passes a copy.
bool EditSourceList(Tlista_TSources& sources, TSchicht& layer)
{
    TForm_SourceList form(sources, layer, InputDialogOwner());
    return form.exec() == QDialog::Accepted;
}
