// SPDX-License-Identifier: MIT
// The climate dialog module and its form.
#include "TFormClimate.h"

#include "AxisScaling.h"
#include "CellEditing.h"
#include "ClimateAnalysisPage.h"
#include "ClimateAnalysisSideImpl.h"
#include "ClimateFileType.h"
#include "ClimateMessageTexts.h"
#include "ClimateModule.h"
#include "ClimateSummary.h"
#include "DatabaseServices.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDBClimateAccess.h"
#include "TFormClimateFileDetails.h"
#include "TFormClimateFileSelect.h"
#include "TFunction.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "TypedCellTable.h"
#include "TypedDateEdit.h"
#include "TypedSpinBox.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// Indexes into the quantity table, passed to PQName, PQUnitText and the conversion functions. A
// temperature difference has its own index because it converts by scale alone: an amplitude of 10
// K is 18 °F, while a temperature of 10 °C is 50 °F. Taking the wrong one of the two shifts a
// value by 32 °F.
constexpr int kTemperature = 14;
constexpr int kTemperatureDifference = 17;
constexpr int kRelativeHumidity = 22;
constexpr int kVolume = 26;
constexpr int kMoistureLoad = 27;
constexpr int kMoistureRate = 28;
constexpr int kAirChangeRate = 29;

// Asks for the unit system on every call instead of keeping it, so a caption follows a switch of
// the project's units the next time it is filled.
QString Unit(int quantity)
{
    return PQUnitText(quantity, GetUnitSystem(), true);
}

QString NameWithUnit(int quantity)
{
    return PQName(quantity) + QLatin1Char(' ') + Unit(quantity);
}

// Points of quantities held in SI (indexes of the quantity table, -1 for a value without unit, such as
// relative humidity in %) in the current unit system, as the chart's axes name them.
std::vector<std::pair<double, double>> InCurrentUnits(
    std::vector<std::pair<double, double>> points, int xQuantity, int yQuantity)
{
    // The points come in SI, so there is work to do for IP units alone. The vector is taken by
    // value: the caller's SI points stay untouched and can be converted afresh on a later call.
    if (IsIPUnits()) {
        for (auto& [x, y] : points) {
            if (xQuantity >= 0)
                x = ConvertFromSI(xQuantity, x);
            if (yQuantity >= 0)
                y = ConvertFromSI(yQuantity, y);
        }
    }
    return points;
}

// The default of -1 gives up to six significant digits, so 1234.5678 reads 1234.57 and 0.5 stays
// 0.5; zero or more gives that many decimals. The C locale writes a point as the decimal separator
// whatever language is in use.
QString Number(double value, int decimals = -1)
{
    return decimals < 0 ? QLocale::c().toString(value, 'g', 6) : QLocale::c().toString(value, 'f', decimals);
}

// The points of a text function, read as numbers; empty unless x strictly ascends (a curve drawn from
// them would otherwise fold back).
std::vector<std::pair<double, double>> AscendingPoints(const std::vector<std::pair<QString, QString>>& texts)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& [xText, yText] : texts) {
        double x = 0, y = 0;
        // One unreadable text drops the whole curve rather than the single point, since a line
        // drawn across the gap would look like valid data.
        if (!ParseFloatComma(xText, x) || !ParseFloatComma(yText, y))
            return {};
        // Written as a negated comparison so that an equal x is refused too: x values of 0, 10, 10
        // give no points at all.
        if (!points.empty() && !(x > points.back().first))
            return {};
        points.emplace_back(x, y);
    }
    return points;
}

std::vector<std::pair<QString, QString>> TextsOf(const TFunction& f)
{
    std::vector<std::pair<QString, QString>> texts;
    for (int i = 0; i < f.Count(); ++i) {
        const TSPoint p = f.GetPoint(i);
        texts.emplace_back(p.X, p.Y);
    }
    return texts;
}

std::vector<std::pair<QString, QString>> TextsOf(IFunction* f)
{
    // A null function gives no texts, because the loop tests the pointer before it asks for the
    // count; the chart drawn from the result is then empty.
    std::vector<std::pair<QString, QString>> texts;
    for (int i = 0; f && i < f->Count(); ++i)
        texts.emplace_back(f->GetX(i), f->GetY(i));
    return texts;
}

QFont AxisTitleFont()
{
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    return font;
}

SineCurvePresets Presets()
{
    // The climate module's presets come first. Without a module they are made for the current
    // calendar year, so the sine-curve table can still be filled.
    if (ClimateModule* module = CurrentClimateModule())
        return module->Presets();
    return MakeSineCurvePresets(QDate::currentDate().year());
}

// The user's short date format with four-digit years, in which the day of a sine curve's maximum is shown
// and typed: the default locale's, as the date cells of the other tables take it (the system's, unless the
// program sets another).
QString MaximumDateFormat()
{
    return TypedDateEdit::WithFourDigitYears(QLocale().dateFormat(QLocale::ShortFormat));
}

// The cell editors of the climate tables: a number edit (negative numbers only where `negative` allows
// them) and, for the day of the maximum, the programs' date field in the user's short date format.
class ClimateCellDelegate final : public QStyledItemDelegate {
public:
    // The parent has to be the table itself: createEditor reads the parent's object name to tell
    // the temperature table from the humidity table, and the parent deletes the delegate, which
    // setItemDelegate does not take over.
    ClimateCellDelegate(std::function<bool(const QModelIndex&)> negative, int dateRow, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_negative(std::move(negative))
        , m_dateRow(dateRow)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Model rows start at 0, so a date row of -1 matches none and every cell of such a table
        // gets the number edit.
        if (index.row() == m_dateRow) {
            auto* date = new TypedDateEdit(parent);
            // The temperature table's date picker, or the humidity table's.
            const bool temperature
                = this->parent() != nullptr && this->parent()->objectName() == QLatin1String("etbWTATemp");
            date->setObjectName(temperature ? QStringLiteral("dtpTemp") : QStringLiteral("dtpRH"));
            date->SetDisplayFormat(MaximumDateFormat());
            // The row's caption in column 0 becomes the field name, so this works for tables whose
            // first column holds captions.
            date->SetFieldName(index.siblingAtColumn(0).data().toString());
            date->SetLeaving(TypedDateEdit::Leaving::TellAndShowDate);
            date->SetCell(true);
            return date;
        }
        auto* edit = new TVELMEdit(parent);
        edit->SetEditType(TVELMEdit::etFloat);
        edit->SetAllowNegativ(m_negative(index));
        return edit;
    }

    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class first lays the editor over the cell; the date field then works out its
        // own rectangle from that one and the parent's width. The order matters, as the second
        // step starts from the geometry set by the first.
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (auto* date = qobject_cast<TypedDateEdit*>(editor); date && date->parentWidget())
            date->setGeometry(date->GeometryOver(date->geometry(), date->parentWidget()->width()));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* date = qobject_cast<TypedDateEdit*>(editor)) {
            // Reads the text in the same format in which FillWTATable wrote it and setModelData
            // writes it back; all three have to use MaximumDateFormat, or day and month could
            // change places.
            date->SetDate(TypedDateEdit::ParseDate(text, MaximumDateFormat()));
            date->LineEdit()->selectAll();
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // A refused date is told, and the cell keeps its date.
        if (auto* date = qobject_cast<TypedDateEdit*>(editor)) {
            if (date->TakeOrShowDate(true))
                model->setData(index, TypedDateEdit::DateText(date->Date(), MaximumDateFormat()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // An input only begun ("1E", "-") is refused when the cell is left, and the cell keeps its value.
            if (CellEditing* editing = CellEditing::Find(*edit); editing != nullptr && !editing->TakeEntry())
                return;
            // Writing to the model makes the table send itemChanged, and it is that handler which
            // stores the text in the climate. The delegate itself knows nothing of the climate.
            model->setData(index, edit->text());
        }
    }

private:
    // Asked with the cell's index each time an editor is made, so one table can decide by row (the
    // mean temperature) and another by column (the temperatures of the moisture-load table).
    std::function<bool(const QModelIndex&)> m_negative;
    int m_dateRow; // -1: none
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// TClimateDialog

std::unique_ptr<TVELMDialogForm> TClimateDialog::CreateForm()
{
    // Done before the form is made, because the form's constructor takes its connector from the
    // same services. Without services the form is still made and works with a connector of its
    // own.
    if (ClimateSettingsServices* services = CurrentClimateSettings()) {
        services->InitClimateModule();
        // Without a help of its own the climate module opens the program's context help.
        if (!services->Config().HasHelpViewer())
            services->Config().SetHelpViewer([](int topic) {
                // The help is looked up when a topic is asked for, not kept from now, so one
                // installed later is found as well; with none installed the request does nothing.
                if (ContextHelp* help = InstalledContextHelp())
                    help->ShowContext(topic);
            });
    }
    return std::make_unique<TFormClimate>(this, m_viewerVariant);
}

void RegisterClimateDialog()
{
    RegisterModule<TClimateDialog>(QLatin1String(ClimateDialogClassName));
}

// ---------------------------------------------------------------------------------------------------
// TFormClimate

TFormClimate::TFormClimate(TVELMDialog* dialog, bool viewerVariant)
    : TVELMDialogForm(dialog)
    , m_viewerVariant(viewerVariant)
{
    setObjectName(QStringLiteral("TFormClimate"));
    // The connector is either shared, and then owned by the services, or made here and held in
    // m_ownConnector. m_connector points to whichever applies, and the rest of the form uses that
    // pointer without caring who owns it.
    if (ClimateSettingsServices* services = CurrentClimateSettings()) {
        m_connector = &services->Connector();
    } else {
        m_ownConnector = std::make_unique<TClimateDataConnector>();
        m_connector = m_ownConnector.get();
    }
    // Both dialogs are reached through replaceable callables, so a caller can put its own in their
    // place. The click handlers test for an empty one and then do nothing.
    selectFile = [this](TClimateImpl& climate) { return SelectClimateFile(climate, this); };
    showDetails = [this](int fileType, TClimateImpl& climate) {
        return ShowClimateFileDetails(fileType, climate, this);
    };
    // Has to come before the next line, as it creates the analysis page and every control the
    // other methods use without a null check.
    BuildControls();
    m_analysisPage->ShowAnalysis();
}

TFormClimate::~TFormClimate()
{
    // The controls outlive this part of the form: a form that closes with a field in the focus takes the
    // focus from it as its window goes, and the field's check on leaving it would reach a form already torn
    // down. The form lets go of its controls' signals first; a focus that leaves a field while the form
    // stands is checked as always.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
    // The page keeps a plain pointer to the side object: it goes first.
    if (m_analysisPage)
        m_analysisPage->SetSide(nullptr, nullptr);
}

void TFormClimate::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QHBoxLayout;
    m_kinds = new QButtonGroup(this);
    const char* captions[] = { "Map/File", "Sine Curves", "EN 13788", "EN 15026", "ASHRAE 160" };
    const char* names[] = { "spbMapFile", "spbWTA", "spbCEN", "spbTC89", "spbASHRAE" };
    // The button's ID is the climate type ID itself, 0 to 4, so a click can be passed straight to
    // SetClimateTypeID. The order of captions and names must therefore follow the type IDs.
    for (int tag = 0; tag < 5; ++tag) {
        auto* button = new QToolButton(this);
        button->setText(TranslateText(captions[tag]));
        button->setObjectName(QLatin1String(names[tag]));
        button->setCheckable(true);
        button->setMinimumWidth(90);
        m_kinds->addButton(button, tag);
        kinds->addWidget(button);
    }
    m_kinds->setExclusive(true);
    kinds->addStretch();
    layout->addLayout(kinds);
    // idClicked comes from a user's click and not from setChecked, so spbClimateTypeClick can
    // check the button of the loaded kind without calling itself again.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int tag) { spbClimateTypeClick(tag); });

    // The file row and the sine-curve choice.
    m_nbTop = new QStackedWidget(this);
    auto* mapFile = new QWidget(m_nbTop);
    mapFile->setObjectName(QStringLiteral("ctMapFile"));
    auto* mapFileRows = new QVBoxLayout(mapFile);
    mapFileRows->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    mapFileRows->addLayout(fileRow);
    m_lblSource = new QLabel(ClimateText(ClimateMessage::ClimateFile), mapFile);
    m_lblSource->setObjectName(QStringLiteral("lblSource"));
    m_edtClimate = new QLineEdit(mapFile);
    m_edtClimate->setObjectName(QStringLiteral("edtClimate"));
    m_edtClimate->setReadOnly(true);
    m_edtClimate->setMinimumWidth(320);
    m_btnClimateFileSelect = new QPushButton(TranslateText("Browse..."), mapFile);
    m_btnClimateFileSelect->setObjectName(QStringLiteral("btnClimateFileSelect"));
    m_btnDetails = new QPushButton(TranslateText("Details..."), mapFile);
    m_btnDetails->setObjectName(QStringLiteral("btnDetails"));
    m_chxClimateLinked = new QCheckBox(TranslateText("Use Left Climate"), mapFile);
    m_chxClimateLinked->setObjectName(QStringLiteral("chxClimateLinked"));
    fileRow->addWidget(m_lblSource);
    fileRow->addWidget(m_edtClimate, 1);
    fileRow->addWidget(m_btnClimateFileSelect);
    fileRow->addWidget(m_btnDetails);
    fileRow->addWidget(m_chxClimateLinked);
    m_lblLinkNote = new QLabel(mapFile);
    m_lblLinkNote->setObjectName(QStringLiteral("lblLinkNote"));
    m_lblLinkNote->setWordWrap(true);
    // Stays hidden until ShowClimateEdit finds something to say about a linked side.
    m_lblLinkNote->hide();
    QPalette note = m_lblLinkNote->palette();
    note.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    m_lblLinkNote->setPalette(note);
    mapFileRows->addWidget(m_lblLinkNote);
    // Page 0 serves every kind but the sine curves: EN 13788, EN 15026 and ASHRAE 160 are derived
    // from the climate file, so its row stays in view. Page 1, added below, belongs to the sine
    // curves. spbClimateTypeClick picks the page by this order.
    m_nbTop->addWidget(mapFile);
    auto* wta = new QWidget(m_nbTop);
    wta->setObjectName(QStringLiteral("ctWTA"));
    auto* wtaRow = new QHBoxLayout(wta);
    wtaRow->addWidget(new QLabel(QStringLiteral("WTA Recommendation 6-2-01/E"), wta));
    m_coxWTAMoistureLoad = new QComboBox(wta);
    m_coxWTAMoistureLoad->setObjectName(QStringLiteral("coxWTAMoistureLoad"));
    // The index in the list is the choice ID that is stored. Choices 0 to 3 are presets; 4 is the
    // user's own curve, the one choice whose table FillWTATable makes editable.
    for (int choice = 0; choice < 5; ++choice)
        m_coxWTAMoistureLoad->addItem(SineCurveChoiceName(choice));
    wtaRow->addWidget(m_coxWTAMoistureLoad, 1);
    m_nbTop->addWidget(wta);
    layout->addWidget(m_nbTop);
    connect(m_btnClimateFileSelect, &QPushButton::clicked, this, [this] { btnClimateFileSelectClick(); });
    connect(m_btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    connect(m_chxClimateLinked, &QCheckBox::clicked, this, [this] { chxClimateLinkedClick(); });
    // This signal also comes when ShowHumiditySettings sets the index from the climate. The
    // m_filling test keeps such a refill from being stored as a user's choice and from starting
    // another reload.
    connect(m_coxWTAMoistureLoad, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || !m_climate)
            return;
        m_climate->SetWTAMoistureLoadID(index);
        // The curves are read before the two Show methods run, because those draw what m_curves
        // holds. Both are called, as a choice sets temperature and humidity together.
        LoadCurves();
        ShowTemperatureSettings();
        ShowHumiditySettings();
    });

    // The curves page and the analysis page.
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("pgcClimate"));
    // The order of construction counts from here on: the page has to exist before MakeCurveChart,
    // which makes it the parent of the chart view, and each group box before the method that
    // builds the stacked pages inside it.
    m_curvesPage = new QWidget(m_pageControl);
    auto* curves = new QVBoxLayout(m_curvesPage);
    m_grxTemp = new QGroupBox(TranslateText("Temperature"), m_curvesPage);
    m_grxTemp->setObjectName(QStringLiteral("grxTemp"));
    auto* tempRow = new QHBoxLayout(m_grxTemp);
    m_crtTemp = MakeCurveChart(QStringLiteral("crtTemp"));
    tempRow->addWidget(m_crtTemp.view, 1);
    tempRow->addWidget(BuildTemperaturePages());
    curves->addWidget(m_grxTemp, 1);
    m_grxRF = new QGroupBox(TranslateText("Relative Humidity"), m_curvesPage);
    m_grxRF->setObjectName(QStringLiteral("grxRF"));
    auto* rfRow = new QHBoxLayout(m_grxRF);
    m_crtRF = MakeCurveChart(QStringLiteral("crtRF"));
    rfRow->addWidget(m_crtRF.view, 1);
    rfRow->addWidget(BuildHumidityPages());
    curves->addWidget(m_grxRF, 1);
    m_pageControl->addTab(m_curvesPage, m_grxTemp->title() + QStringLiteral(" / ") + m_grxRF->title());
    m_analysisPage = new ClimateAnalysisPage(m_pageControl, m_viewerVariant);
    m_pageControl->addTab(m_analysisPage, TranslateText("Climate Analysis"));
    layout->addWidget(m_pageControl, 1);
    // The analysis is drawn when its tab is opened. If the tab is already in front, no such signal
    // comes, and RefreshClimate asks for the drawing itself.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_analysisPage->ShowAnalysis();
    });
    resize(1000, 720);
}

ClimateCurveChart TFormClimate::MakeCurveChart(const QString& name)
{
    // The struct holds plain pointers: the view made below takes over the chart, and the chart
    // owns the series, axes and date labels as its children. Copies of the struct therefore refer
    // to the same objects.
    ClimateCurveChart c;
    c.chart = new QChart();
    c.chart->legend()->hide();
    c.hourly = new QLineSeries(c.chart);
    c.averaged = new QLineSeries(c.chart);
    c.chart->addSeries(c.hourly);
    // Added second, so that the averaged curve is drawn over the hourly one and is not hidden by
    // it.
    c.chart->addSeries(c.averaged);
    c.axisX = new QValueAxis(c.chart);
    c.axisY = new QValueAxis(c.chart);
    c.axisX->setTitleFont(AxisTitleFont());
    c.axisY->setTitleFont(AxisTitleFont());
    c.chart->addAxis(c.axisX, Qt::AlignBottom);
    c.chart->addAxis(c.axisY, Qt::AlignLeft);
    // A series can be attached to an axis once both belong to the same chart, so this follows
    // addSeries and addAxis.
    for (QLineSeries* s : { c.hourly, c.averaged }) {
        s->attachAxis(c.axisX);
        s->attachAxis(c.axisY);
    }
    QPen hourlyPen(QColor(0, 0, 200));
    c.hourly->setPen(hourlyPen);
    QPen averagedPen(QColor(220, 0, 0));
    c.averaged->setPen(averagedPen);
    // Five labels, one for each tick of the date axis. They are children of the chart and are
    // placed in its coordinates by PlaceDateLabels.
    for (auto& item : c.dates) {
        item = new QGraphicsSimpleTextItem(c.chart);
        item->setVisible(false);
    }
    c.view = new QChartView(c.chart, m_curvesPage);
    c.view->setObjectName(name);
    c.view->setMinimumSize(420, 220);
    // The local struct is returned by value, so the handler must not refer to it. It is given the
    // member that will receive the result, picked by name: any name other than "crtTemp" leads to
    // the humidity chart.
    ClimateCurveChart* stored = name == QLatin1String("crtTemp") ? &m_crtTemp : &m_crtRF;
    connect(
        c.chart, &QChart::plotAreaChanged, this, [this, stored](const QRectF&) { PlaceDateLabels(*stored); });
    return c;
}

QWidget* TFormClimate::BuildTemperaturePages()
{
    // The pages are added in the order of climate types 1 to 4, so a page's index is the type
    // minus 1. A page inserted elsewhere would make spbClimateTypeClick show the wrong settings.
    m_nbTemp = new QStackedWidget(m_grxTemp);
    m_nbTemp->setObjectName(QStringLiteral("nbTemp"));
    m_nbTemp->setFixedWidth(330);

    // "ctWTA": the sine curve's table.
    auto* wta = new QWidget(m_nbTemp);
    wta->setObjectName(QStringLiteral("ctWTA"));
    auto* wtaLayout = new QVBoxLayout(wta);
    // Row 0 holds the mean, row 1 the amplitude and row 2 the day of the maximum. StoreWTACell and
    // the delegate's date row of 2 both rely on this order.
    m_etbWTATemp = new TypedCellTable(3, 2, wta);
    // Only the mean temperature may be negative.
    m_etbWTATemp->setItemDelegate(
        new ClimateCellDelegate([](const QModelIndex& index) { return index.row() == 0; }, 2, m_etbWTATemp));
    m_etbWTATemp->setObjectName(QStringLiteral("etbWTATemp"));
    m_etbWTATemp->setHorizontalHeaderLabels({ TranslateText("Adjustments"), QString() });
    m_etbWTATemp->verticalHeader()->hide();
    m_etbWTATemp->setColumnWidth(0, 200);
    m_etbWTATemp->setColumnWidth(1, 100);
    wtaLayout->addWidget(m_etbWTATemp);
    m_chxWTATConstant = new QCheckBox(TranslateText("Constant"), wta);
    m_chxWTATConstant->setObjectName(QStringLiteral("chxWTATConstant"));
    wtaLayout->addWidget(m_chxWTATConstant);
    m_nbTemp->addWidget(wta);
    // Column 0 holds captions, so a change there is not an input. While the form fills its tables
    // m_filling is set, and the texts it writes are not stored back.
    connect(m_etbWTATemp, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 1)
            StoreWTACell(true, item->row(), item->text());
    });
    connect(m_chxWTATConstant, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_climate)
            return;
        // The amplitude that comes back with an unchecked box may take the curve below absolute zero.
        const QString refused
            = SineCurveTemperatureRefusal(m_climate->GetWTATempMean(), m_climate->GetWTATempAmpl(), checked);
        if (!refused.isEmpty()) {
            // The click has already changed the box, so a refusal turns it back. setChecked does
            // not send clicked, so this does not run the handler a second time, and the climate
            // has not been touched yet.
            m_chxWTATConstant->setChecked(!checked);
            ShowWarning(refused);
            return;
        }
        m_climate->SetWTAIsTempConstant(checked);
        LoadCurves();
        ShowTemperatureSettings();
    });

    // "ctCEN": the EN 13788 indoor temperature.
    auto* cen = new QWidget(m_nbTemp);
    cen->setObjectName(QStringLiteral("ctCEN"));
    auto* cenLayout = new QHBoxLayout(cen);
    m_lblCENTemp = new QLabel(cen);
    m_wedCENTemp = new TVELMEdit(cen);
    m_wedCENTemp->setObjectName(QStringLiteral("wedCENTemp"));
    m_wedCENTemp->SetAllowNegativ(true);
    cenLayout->addWidget(m_lblCENTemp);
    cenLayout->addWidget(m_wedCENTemp);
    cenLayout->addStretch();
    m_nbTemp->addWidget(cen);
    // The entry is handled in two steps. While the user types, an acceptable text is stored
    // without reading the curves again; when the edit is left, the text is checked, put right if
    // need be, and the curves are reloaded.
    connect(m_wedCENTemp, &QLineEdit::textChanged, this, [this] { wedCENTempChange(); });
    connect(m_wedCENTemp, &QLineEdit::editingFinished, this, [this] { wedCENTempExit(); });

    // "ctTC89": the EN 15026 temperature function.
    auto* tc89 = new QWidget(m_nbTemp);
    tc89->setObjectName(QStringLiteral("ctTC89"));
    auto* tc89Layout = new QVBoxLayout(tc89);
    m_crtTTC89 = new QChart();
    m_crtTTC89->legend()->hide();
    auto* tc89View = new QChartView(m_crtTTC89, tc89);
    tc89View->setObjectName(QStringLiteral("crtTTC89"));
    tc89Layout->addWidget(tc89View);
    m_nbTemp->addWidget(tc89);

    // "ctASHRAE": the system and its set points.
    auto* ash = new QWidget(m_nbTemp);
    ash->setObjectName(QStringLiteral("ctASHRAE"));
    auto* ashLayout = new QGridLayout(ash);
    // The system's list under its caption across the page, so that neither it nor the set points' captions
    // beside their edits are cut in the page's width.
    ashLayout->addWidget(new QLabel(TranslateText("AC Type"), ash), 0, 0, 1, 2);
    // The index is the stored system ID. ShowTemperatureSettings goes by it too: 1 and 2 show the
    // cooling set point, and 2 also the one for humidity.
    m_coxASHACSystem = new QComboBox(ash);
    m_coxASHACSystem->setObjectName(QStringLiteral("coxASHACSystem"));
    m_coxASHACSystem->addItems({ TranslateText("Heating only"), TranslateText("Air-conditioning"),
        TranslateText("AC with Dehumidification") });
    ashLayout->addWidget(m_coxASHACSystem, 1, 0, 1, 2);
    // The position in this list is the position in m_ashEdits: floating shift, heating, cooling,
    // humidity. AshraeChanged stores and ShowTemperatureSettings fills the edits by these numbers,
    // so the three places have to change together.
    const char* editNames[] = { "wedASHFloatShift", "wedASHSPHeat", "wedASHSPCool", "wedASHSPRH" };
    for (int i = 0; i < 4; ++i) {
        m_ashLabels[size_t(i)] = new QLabel(ash);
        m_ashEdits[size_t(i)] = new TVELMEdit(ash);
        m_ashEdits[size_t(i)]->setObjectName(QLatin1String(editNames[i]));
        m_ashEdits[size_t(i)]->SetAllowNegativ(true);
        // Rows 0 and 1 are taken by the list and its caption, so the edits fill rows 2 to 5; row 6
        // gets the stretch and keeps them together at the top.
        ashLayout->addWidget(m_ashLabels[size_t(i)], i + 2, 0);
        ashLayout->addWidget(m_ashEdits[size_t(i)], i + 2, 1);
        connect(m_ashEdits[size_t(i)], &QLineEdit::textChanged, this, [this] { AshraeChanged(true); });
        // The edit is captured by value, because the loop's counter no longer exists when the
        // signal comes.
        connect(m_ashEdits[size_t(i)], &QLineEdit::editingFinished, this,
            [this, edit = m_ashEdits[size_t(i)]] { AshraeEntryLeft(edit); });
    }
    ashLayout->setColumnStretch(1, 1);
    ashLayout->setRowStretch(6, 1);
    m_nbTemp->addWidget(ash);
    connect(m_coxASHACSystem, &QComboBox::currentIndexChanged, this, [this] { AshraeChanged(true); });
    return m_nbTemp;
}

QWidget* TFormClimate::BuildHumidityPages()
{
    // As with the temperature pages, a page's index has to be the climate type minus 1; both
    // stacks are switched with the same number.
    m_nbRF = new QStackedWidget(m_grxRF);
    m_nbRF->setObjectName(QStringLiteral("nbRF"));
    m_nbRF->setFixedWidth(330);

    auto* wta = new QWidget(m_nbRF);
    wta->setObjectName(QStringLiteral("ctWTA"));
    auto* wtaLayout = new QVBoxLayout(wta);
    m_etbWTARH = new TypedCellTable(3, 2, wta);
    // No number in this table may be negative, mean or amplitude; row 2 again gets the date field.
    m_etbWTARH->setItemDelegate(
        new ClimateCellDelegate([](const QModelIndex&) { return false; }, 2, m_etbWTARH));
    m_etbWTARH->setObjectName(QStringLiteral("etbWTARH"));
    m_etbWTARH->setHorizontalHeaderLabels({ TranslateText("Adjustments"), QString() });
    m_etbWTARH->verticalHeader()->hide();
    m_etbWTARH->setColumnWidth(0, 200);
    m_etbWTARH->setColumnWidth(1, 100);
    wtaLayout->addWidget(m_etbWTARH);
    m_chxWTARHConstant = new QCheckBox(TranslateText("Constant"), wta);
    m_chxWTARHConstant->setObjectName(QStringLiteral("chxWTARHConstant"));
    wtaLayout->addWidget(m_chxWTARHConstant);
    m_nbRF->addWidget(wta);
    connect(m_etbWTARH, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 1)
            StoreWTACell(false, item->row(), item->text());
    });
    connect(m_chxWTARHConstant, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_climate)
            return;
        // The amplitude that comes back with an unchecked box may take the curve out of 0 % to 100 %.
        const QString refused
            = SineCurveHumidityRefusal(m_climate->GetWTARHMean(), m_climate->GetWTARHAmpl(), checked);
        if (!refused.isEmpty()) {
            // The same undoing as for the temperature: the box goes back to its former state
            // before the message is shown, and neither the climate nor the curves change.
            m_chxWTARHConstant->setChecked(!checked);
            ShowWarning(refused);
            return;
        }
        m_climate->SetWTAIsRHConstant(checked);
        LoadCurves();
        ShowHumiditySettings();
    });

    auto* cen = new QWidget(m_nbRF);
    cen->setObjectName(QStringLiteral("ctCEN"));
    auto* cenLayout = new QVBoxLayout(cen);
    m_coxCENMoistureLoad = new QComboBox(cen);
    m_coxCENMoistureLoad->setObjectName(QStringLiteral("coxCENMoistureLoad"));
    // The index is the stored choice ID. Choice 4 is the user's own moisture-load table, for which
    // ShowHumiditySettings also makes the second tab visible.
    for (int choice = 0; choice < 5; ++choice)
        m_coxCENMoistureLoad->addItem(EN13788ChoiceName(choice));
    cenLayout->addWidget(m_coxCENMoistureLoad);
    m_cenTabs = new QTabWidget(cen);
    m_crtCEN = new QChart();
    m_crtCEN->legend()->hide();
    auto* cenView = new QChartView(m_crtCEN, m_cenTabs);
    cenView->setObjectName(QStringLiteral("crtCEN"));
    m_cenTabs->addTab(cenView, TranslateText("Graph"));
    // The moisture-load table with its own row actions on the side's function.
    auto* tablePage = new QWidget(m_cenTabs);
    auto* tableLayout = new QVBoxLayout(tablePage);
    m_etbCEN = new TypedCellTable(0, 2, tablePage);
    // Temperatures below 0 in the first column; the moisture load is never negative.
    m_etbCEN->setItemDelegate(
        new ClimateCellDelegate([](const QModelIndex& index) { return index.column() == 0; }, -1, m_etbCEN));
    m_etbCEN->setObjectName(QStringLiteral("etbCEN"));
    m_etbCEN->verticalHeader()->hide();
    tableLayout->addWidget(m_etbCEN);
    auto* rowActions = new QHBoxLayout;
    const char* actionNames[] = { "btnCENNew", "btnCENInsert", "btnCENDelete" };
    const char* actionTexts[] = { "New", "Insert", "Delete" };
    // The button's place in this list is the action number given to FunctionRowAction: 0 appends a
    // row, 1 inserts one, 2 deletes one.
    for (int i = 0; i < 3; ++i) {
        m_cenRowActions[size_t(i)] = new QPushButton(TranslateText(actionTexts[i]), tablePage);
        m_cenRowActions[size_t(i)]->setObjectName(QLatin1String(actionNames[i]));
        rowActions->addWidget(m_cenRowActions[size_t(i)]);
    }
    tableLayout->addLayout(rowActions);
    m_cenTabs->addTab(tablePage, TranslateText("Table"));
    connect(m_cenRowActions[0], &QPushButton::clicked, this, [this] { FunctionRowAction(0); });
    connect(m_cenRowActions[1], &QPushButton::clicked, this, [this] { FunctionRowAction(1); });
    connect(m_cenRowActions[2], &QPushButton::clicked, this, [this] { FunctionRowAction(2); });
    cenLayout->addWidget(m_cenTabs);
    m_nbRF->addWidget(cen);
    connect(m_coxCENMoistureLoad, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || !m_climate)
            return;
        m_climate->SetEN13788MoistureLoadID(index);
        LoadCurves();
        ShowHumiditySettings();
    });
    connect(m_etbCEN, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || !m_climate)
            return;
        IFunction* f = m_climate->GetMoistureLoadFunction();
        if (item->column() == 0)
            f->SetX(item->row(), item->text());
        else
            f->SetY(item->row(), item->text());
        // The refill replaces every item of the table, including the one whose change is being
        // reported right now, so it has to wait until the signal has been handled. With the form
        // as the call's context, a queued call is dropped if the form is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                LoadCurves();
                ShowHumiditySettings();
            },
            Qt::QueuedConnection);
    });

    auto* tc89 = new QWidget(m_nbRF);
    tc89->setObjectName(QStringLiteral("ctTC89"));
    auto* tc89Layout = new QVBoxLayout(tc89);
    m_coxTC89MoistureLoad = new QComboBox(tc89);
    m_coxTC89MoistureLoad->setObjectName(QStringLiteral("coxTC89MoistureLoad"));
    // Choice 0 or 1 is drawn from database function 1 or 2, as function 0 is the temperature curve
    // shown on the other page.
    m_coxTC89MoistureLoad->addItems({ EN15026ChoiceName(0), EN15026ChoiceName(1) });
    tc89Layout->addWidget(m_coxTC89MoistureLoad);
    m_crtTC89 = new QChart();
    m_crtTC89->legend()->hide();
    auto* tc89View = new QChartView(m_crtTC89, tc89);
    tc89View->setObjectName(QStringLiteral("crtTC89"));
    tc89Layout->addWidget(tc89View);
    m_nbRF->addWidget(tc89);
    connect(m_coxTC89MoistureLoad, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || !m_climate)
            return;
        m_climate->SetEN15026MoistureLoadID(index);
        LoadCurves();
        ShowHumiditySettings();
    });

    auto* ash = new QWidget(m_nbRF);
    ash->setObjectName(QStringLiteral("ctASHRAE"));
    auto* ashLayout = new QGridLayout(ash);
    m_lblASHVolume = new QLabel(ash);
    m_wedASHVolume = new TVELMEdit(ash);
    m_wedASHVolume->setObjectName(QStringLiteral("wedASHVolume"));
    ashLayout->addWidget(m_lblASHVolume, 0, 0);
    ashLayout->addWidget(m_wedASHVolume, 0, 1);
    auto* rateBox = new QGroupBox(TranslateText("Moisture Generation Rate"), ash);
    auto* rateLayout = new QGridLayout(rateBox);
    m_lblASHBedrooms = new QLabel(TranslateText("Number of bedrooms"), rateBox);
    m_seASHBedrooms = new TypedSpinBox(rateBox);
    m_seASHBedrooms->setObjectName(QStringLiteral("seASHBedrooms"));
    // The lower limit matches ShowHumiditySettings, which raises a stored count below 1 to 1. The
    // range is set before the signal is connected, so it cannot be taken for an input.
    m_seASHBedrooms->setRange(1, 20);
    m_chxASHWhirlpool = new QCheckBox(TranslateText("Jetted tub without exhaust fan"), rateBox);
    m_chxASHUserDefMRate = new QCheckBox(TranslateText("User Defined Moisture Generation Rate"), rateBox);
    m_lblASHMRate = new QLabel(rateBox);
    m_wedASHMRate = new TVELMEdit(rateBox);
    m_wedASHMRate->setObjectName(QStringLiteral("wedASHMRate"));
    rateLayout->addWidget(m_lblASHBedrooms, 0, 0);
    rateLayout->addWidget(m_seASHBedrooms, 0, 1);
    rateLayout->addWidget(m_chxASHWhirlpool, 1, 0, 1, 2);
    rateLayout->addWidget(m_chxASHUserDefMRate, 2, 0, 1, 2);
    rateLayout->addWidget(m_lblASHMRate, 3, 0);
    rateLayout->addWidget(m_wedASHMRate, 3, 1);
    ashLayout->addWidget(rateBox, 1, 0, 1, 2);
    auto* achBox = new QGroupBox(TranslateText("Air Exchange Rate"), ash);
    auto* achLayout = new QGridLayout(achBox);
    m_coxASHACH = new QComboBox(achBox);
    m_coxASHACH->setObjectName(QStringLiteral("coxASHACH"));
    // Index 0 is the user's own rate, and AshraeChanged stores a typed rate for that construction
    // alone. For the other two the edit shows a rate worked out from the construction.
    m_coxASHACH->addItems({ TranslateText("User Defined"), TranslateText("standard construction"),
        TranslateText("air tight construction") });
    m_lblASHACH = new QLabel(achBox);
    m_wedASHACH = new TVELMEdit(achBox);
    m_wedASHACH->setObjectName(QStringLiteral("wedASHACH"));
    achLayout->addWidget(m_coxASHACH, 0, 0, 1, 2);
    achLayout->addWidget(m_lblASHACH, 1, 0);
    achLayout->addWidget(m_wedASHACH, 1, 1);
    ashLayout->addWidget(achBox, 2, 0, 1, 2);
    ashLayout->setRowStretch(3, 1);
    m_nbRF->addWidget(ash);
    // The controls of this page pass false: the temperature page is then refilled only if one of
    // its own settings was found changed as well.
    connect(m_wedASHVolume, &QLineEdit::textChanged, this, [this] { AshraeChanged(false); });
    connect(m_seASHBedrooms, &QSpinBox::valueChanged, this, [this] { AshraeChanged(false); });
    connect(m_chxASHWhirlpool, &QCheckBox::clicked, this, [this] { AshraeChanged(false); });
    connect(m_chxASHUserDefMRate, &QCheckBox::clicked, this, [this] { AshraeChanged(false); });
    connect(m_wedASHMRate, &QLineEdit::textChanged, this, [this] { AshraeChanged(false); });
    // The construction has a handler of its own, since AshraeChanged reads this list but does not
    // store its index.
    connect(m_coxASHACH, &QComboBox::currentIndexChanged, this, [this] { coxASHACHChange(); });
    connect(m_wedASHACH, &QLineEdit::textChanged, this, [this] { AshraeChanged(false); });
    // Only the text edits can be left with an entry that cannot be used, so the spin box and the
    // check boxes need no check on leaving.
    for (TVELMEdit* edit : { m_wedASHVolume, m_wedASHMRate, m_wedASHACH })
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { AshraeEntryLeft(edit); });
    return m_nbRF;
}

void TFormClimate::AfterTranslate()
{
    // The first page is named after both group boxes as they read in the language in use.
    m_pageControl->setTabText(0, m_grxTemp->title() + QStringLiteral(" / ") + m_grxRF->title());
}

QAbstractButton* TFormClimate::KindButton(int tag) const
{
    return m_kinds->button(tag);
}

bool TFormClimate::AnalysisTabShown() const
{
    // Tells whether the tab can be chosen at all, not whether it is the one in front.
    return m_pageControl->isTabVisible(1);
}

int TFormClimate::SideFileType() const
{
    // Worked out from the file name at each call, so it follows a change of file or link without
    // anything having to be updated. Without a climate the type counts as unsupported, which also
    // keeps the details button disabled.
    return m_climate ? ClimateFileType(GetClimateFileName(*m_climate).toUtf8().toStdString())
                     : ClimateFileUnsupported;
}

void TFormClimate::SetData(const ModuleData& data)
{
    TVELMDialogForm::SetData(data);
    m_pageControl->setCurrentIndex(0);
    // Hidden until the new side is known; UpdateAnalysisTab decides about it at the end of
    // RefreshClimate.
    m_pageControl->setTabVisible(1, false);
    // Keeps RefreshClimate from working on a side that is only half set; it is set to true once
    // everything below is in place.
    m_loaded = false;
    m_side = data.As<IClimate>();
    // m_climate is a plain pointer into the object that m_side holds, so the two have to be
    // changed together. Data of another kind, or none, gives null here; the handlers test for that
    // and do nothing.
    m_climate = dynamic_cast<TClimateImpl*>(m_side.get());
    // The page keeps plain pointers to the old side object and its analysis, so it has to let go
    // of them before the object is destroyed on the next line.
    m_analysisPage->SetSide(nullptr, nullptr);
    m_analysisSide.reset();
    if (!m_climate)
        return;
    m_analysisSide = std::make_unique<TClimateAnalysisSide>(*m_connector, *m_climate);
    m_analysisPage->SetSide(m_analysisSide.get(), m_climate->GetAnalysis());
    for (QAbstractButton* button : m_kinds->buttons())
        button->setEnabled(true);
    // Side 1 is the interior, the one side that can take over the other side's climate file; for
    // any other the box is hidden.
    m_chxClimateLinked->setVisible(m_climate->GetSide() == 1);
    m_chxClimateLinked->setChecked(m_climate->GetUseClimateFileLink());
    m_btnClimateFileSelect->setEnabled(!m_chxClimateLinked->isChecked());
    ShowClimateEdit();
    // Has to come before the call below, which ends in RefreshClimate and would otherwise return
    // there without showing anything. The tag of -1 shows the stored kind and changes nothing in
    // the climate.
    m_loaded = true;
    spbClimateTypeClick(-1);
}

void TFormClimate::ShowClimateEdit()
{
    const QString display = ClimateDisplayName(*m_climate);
    // Leading folders give way to "..." until the name fits the edit.
    const QFontMetrics metrics(m_edtClimate->font());
    // Leaves 8 pixels for the edit's frame and assumes at least 60, so that a very narrow edit
    // still gives a usable width to fit the name to.
    const int width = std::max(60, m_edtClimate->width() - 8);
    QString shown = display;
    // Both kinds of separator are treated alike. A name such as "C:\a\b\c.wac" that is too wide
    // becomes ".../a/b/c.wac", then ".../b/c.wac", then ".../c.wac". The file name itself is not
    // cut, even if it is still too wide, because the loop stops at the last part.
    QStringList parts = QString(display).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    while (metrics.horizontalAdvance(shown) > width && parts.size() > 1) {
        parts.removeFirst();
        shown = QStringLiteral(".../") + parts.join(QLatin1Char('/'));
    }
    m_edtClimate->setText(shown);
    // Any other way of selecting the climate gives an empty text, which also removes the tooltip
    // of an earlier file.
    m_edtClimate->setToolTip(EffectiveClimate(*m_climate).GetClimateSelectTypeID() == 1
            ? GetClimateFileName(*m_climate)
            : QString());
    // A linked interior takes the left side's file, whatever kind the left side itself now uses: said here
    // when that kind is no file, as the input check says it before a run.
    const QString linkNote = LinkedFileNote(*m_climate);
    m_lblLinkNote->setText(linkNote);
    m_lblLinkNote->setVisible(!linkNote.isEmpty());
    // Showing the name changes the climate here: when the display name reads as no selection, the
    // file ID is set back to 0.
    if (IsNoSelection(display))
        m_climate->SetClimateFileID(0);
}

QString LinkedFileNote(TClimateImpl& side)
{
    // No note for the exterior side, for an interior without the link, or for one with sine
    // curves, which do not use the file at all.
    if (side.GetSide() != 1 || !side.GetUseClimateFileLink() || side.GetClimateTypeID() == 1)
        return {};
    // Nor is there a note when the exterior is missing or itself uses a file, which is the plain
    // case of a link.
    IClimate* exterior = side.GetExteriorClimate();
    if (exterior == nullptr || exterior->GetClimateTypeID() == 0)
        return {};
    static const char* const kinds[] = { "Map/File", "Sine Curves", "EN 13788", "EN 15026", "ASHRAE 160" };
    const int kind = exterior->GetClimateTypeID();
    // The names stand in the order of the type IDs, the same as on the buttons. Type 0 has already
    // returned above, and an ID outside the list is shown as its number instead of reading past
    // the array's end.
    const QString kindText = kind > 0 && kind < 5 ? TranslateText(kinds[kind]) : QString::number(kind);
    QString file = ClimateDisplayName(side);
    // Keeps what follows the last separator of either kind: "C:\a\b.wac" has it at position 4, and
    // mid(5) gives "b.wac". With no separator both searches give -1, so mid(0) keeps the whole
    // name.
    file = file.mid(std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))) + 1);
    return TranslateFormat(QStringLiteral("The left side now uses %s; this side still takes the left side's "
                                          "climate file %s."),
        kindText, file);
}

void TFormClimate::spbClimateTypeClick(int tag)
{
    if (!m_climate)
        return;
    // A tag from a button is a change of kind, and a click on the kind already in use ends here
    // without a reload. A negative tag stores nothing and checks the button of the kind the
    // climate has.
    if (tag >= 0) {
        if (tag == m_climate->GetClimateTypeID())
            return;
        m_climate->SetClimateTypeID(tag);
    } else if (QAbstractButton* button = m_kinds->button(m_climate->GetClimateTypeID())) {
        button->setChecked(true);
    }
    const int kind = m_climate->GetClimateTypeID();
    m_nbTop->setCurrentIndex(kind == 1 ? 1 : 0);
    // A climate from a file has no settings of its own, so both stacks are hidden and the curve
    // charts get their room.
    m_nbTemp->setVisible(kind != 0);
    m_nbRF->setVisible(kind != 0);
    if (kind >= 1 && kind <= 4) {
        // The page's index is the type minus 1, so ASHRAE 160, type 4, is page 3. The test around
        // this keeps an unknown type from asking for a page that does not exist.
        m_nbTemp->setCurrentIndex(kind - 1);
        m_nbRF->setCurrentIndex(kind - 1);
    }
    m_lblSource->setText(
        kind == 0 ? ClimateText(ClimateMessage::ClimateFile) : TranslateText("derived from"));
    m_grxTemp->setTitle(
        kind == 4 ? ClimateText(ClimateMessage::AirConditioningSystem) : TranslateText("Temperature"));
    RefreshClimate();
}

void TFormClimate::RefreshClimate()
{
    if (!m_loaded || !m_climate)
        return;
    // The parts stay hidden while their contents are replaced, so that half-filled pages are not
    // shown in between.
    m_nbTop->hide();
    m_grxTemp->hide();
    m_grxRF->hide();
    // The destructor brings the parts back however the method is left, even through an exception,
    // so the form cannot be left blank. It also settles the analysis tab, which therefore happens
    // after all the refilling.
    struct ShowAgain {
        TFormClimate* form;
        ~ShowAgain()
        {
            form->m_nbTop->show();
            form->m_grxTemp->show();
            form->m_grxRF->show();
            form->UpdateAnalysisTab();
        }
    } showAgain { this };
    // First of all, because the two Show methods below draw what this leaves in m_curves.
    LoadCurves();
    m_btnClimateFileSelect->setEnabled(!m_chxClimateLinked->isChecked());
    m_btnDetails->setEnabled(SideFileType() != ClimateFileUnsupported);
    ShowClimateEdit();
    ShowTemperatureSettings();
    ShowHumiditySettings();
    if (m_pageControl->currentIndex() == 1)
        m_analysisPage->ShowAnalysis();
}

void TFormClimate::UpdateAnalysisTab()
{
    const bool visible = m_climate
        && AnalysisTabVisible(m_climate->GetSide(), m_climate->GetClimateTypeID(), SideFileType());
    // Has to be read before the tab is hidden: Qt moves on to another tab when the current one
    // disappears, and the answer would be lost.
    const bool wasActive = m_pageControl->currentIndex() == 1;
    m_pageControl->setTabVisible(1, visible);
    // In the viewer variant the form does not choose the first page itself.
    if (!visible && wasActive && !m_viewerVariant)
        m_pageControl->setCurrentIndex(0);
}

void TFormClimate::LoadCurves()
{
    if (!m_climate)
        return;
    // The old curves are dropped before the new ones are read. If the reading fails, the charts
    // end up empty and do not keep showing a climate that is no longer the selected one.
    m_curvesLoaded = true;
    m_curves = ClimateCurves();
    try {
        m_curves = LoadClimateCurves(*m_climate, *m_connector);
        m_curvesLoaded = m_curves.loaded;
    } catch (const ClimateError& error) {
        // The error is told here and goes no further, so callers go on to refill the settings as
        // usual. m_curvesLoaded then tells FillCurveChart to draw nothing.
        ShowMessageBox(this, error.Text(), TranslateText("Error"), MessageStyle::Ok | MessageStyle::IconError,
            HelpContext());
        m_curves = ClimateCurves();
        m_curvesLoaded = false;
    } catch (const std::exception& error) {
        ShowMessageBox(this, QString::fromUtf8(error.what()), TranslateText("Error"),
            MessageStyle::Ok | MessageStyle::IconError, HelpContext());
        m_curves = ClimateCurves();
        m_curvesLoaded = false;
    }
    // A running mean is drawn for climates read from a file; the curves of the other four kinds
    // are shown without one.
    m_averaging = m_curvesLoaded && m_climate->GetClimateTypeID() == 0;
    // Curves over hours get thin lines and those over a year thicker ones; in both cases the
    // averaged curve is one pixel wider than the hourly one.
    const int hourlyWidth = m_curves.hoursMode ? 1 : 3;
    const int averagedWidth = m_curves.hoursMode ? 2 : 4;
    // Has to be done here, after loading and before either chart is drawn, as both charts take
    // their points from m_curves.
    if (m_curves.hoursMode)
        MakeStepCurve(m_curves);
    // The pens are read, changed and set again, so that the colours given in MakeCurveChart are
    // kept.
    for (ClimateCurveChart* c : { &m_crtTemp, &m_crtRF }) {
        QPen pen = c->hourly->pen();
        pen.setWidth(hourlyWidth);
        c->hourly->setPen(pen);
        pen = c->averaged->pen();
        pen.setWidth(averagedWidth);
        c->averaged->setPen(pen);
    }
}

// Draws one quantity of m_curves into its chart. The values have to match m_curves.x in number, as
// the two are paired by index. After a failed load both series stay empty and the value axis keeps
// its former range.
void TFormClimate::FillCurveChart(ClimateCurveChart& c, const std::vector<double>& values)
{
    // The axes are set while the series are empty and the points put in last: the chart lays out a series'
    // line anew on every change of its points or of its axes' ranges, which for a year of hourly values is
    // the slow part of showing the page.
    c.hourly->clear();
    c.averaged->clear();
    QList<QPointF> points;
    QList<QPointF> averaged;
    if (m_curvesLoaded) {
        points.reserve(qsizetype(m_curves.x.size()));
        for (size_t k = 0; k < m_curves.x.size(); ++k)
            points.append(QPointF(m_curves.x[k], values[k]));
        // The averaged curve over a window chosen by the length of the data.
        const int window = m_averaging ? AveragingWindow(int(points.size()), m_curves.x.back()) : 0;
        // A window of 0 means no averaging, either because of the climate's kind or because
        // AveragingWindow gave none; the averaged series then stays empty.
        if (window > 0) {
            const std::vector<double> mean = RunningMean(values, window);
            averaged.reserve(points.size());
            for (size_t k = 0; k < mean.size(); ++k)
                averaged.append(QPointF(m_curves.x[k], mean[k]));
        }
        // The range is taken from the hourly values; a running mean cannot go beyond them, so the
        // averaged curve fits as well.
        double low = values.front(), high = values.front();
        for (double v : values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Ticks on nice steps (a range cut at whole degrees gave ticks such as 1.0, 9.8, 18.5, 27.3);
        // relative humidity ends at 100 %.
        if (&c == &m_crtRF)
            ScaleHumidityAxis(*c.axisY, low, high);
        else
            ScaleValueAxis(*c.axisY, low, high);
    }
    SetTimeAxisMode(c);
    // One replace makes the chart lay out the line once, where adding the points one by one would
    // do so for each of them.
    if (!points.isEmpty())
        c.hourly->replace(points);
    if (!averaged.isEmpty())
        c.averaged->replace(averaged);
}

// Switches the x axis between hours and the dates of a year. Both branches set everything the
// other one changes (title, range, label colour and the date labels), since the same chart passes
// from one mode to the other when the climate changes.
void TFormClimate::SetTimeAxisMode(ClimateCurveChart& c)
{
    if (m_curves.hoursMode) {
        c.axisX->setTitleText(
            TranslateText("Time") + QStringLiteral(" [") + TranslateText("hours") + QLatin1Char(']'));
        // Without points the axis runs from 0 to 1, so that it does not get an empty range.
        const double last = m_curves.x.empty() ? 1.0 : m_curves.x.back();
        c.axisX->setRange(0, last);
        c.axisX->applyNiceNumbers();
        // An earlier date mode may have left the numbers transparent.
        c.axisX->setLabelsColor(Qt::black);
        for (auto* item : c.dates)
            item->setVisible(false);
        return;
    }
    c.axisX->setTitleText(TranslateText("Date"));
    // A year of 365 days of 24 hours, whatever year the data belong to.
    c.axisX->setRange(0, 8760);
    c.axisX->setTickType(QValueAxis::TicksFixed);
    c.axisX->setTickCount(5); // an increment of 2190 h
    // The numbers keep their room but are not seen; the dates below take their place.
    c.axisX->setLabelsColor(Qt::transparent);
    const QStringList labels = DateLabels(DateLabelFormat());
    for (int i = 0; i < 5; ++i) {
        c.dates[size_t(i)]->setText(labels[i]);
        c.dates[size_t(i)]->setFont(c.axisX->labelsFont());
        c.dates[size_t(i)]->setVisible(true);
    }
    // The chart reports a changed plot area only when the area does change, while new texts or
    // another font alter the labels' widths as well, so they are placed here in any case.
    PlaceDateLabels(c);
}

void TFormClimate::PlaceDateLabels(ClimateCurveChart& c)
{
    // The signal is connected before MakeCurveChart's result is stored in the member, so this can
    // be called while the member is still empty.
    if (!c.chart)
        return;
    const QRectF area = c.chart->plotArea();
    for (int i = 0; i < 5; ++i) {
        QGraphicsSimpleTextItem* item = c.dates[size_t(i)];
        const QRectF box = item->boundingRect();
        const int x = DateLabelX(int(area.left()), int(area.width()), i);
        // DateLabelX gives the tick's position, and half the text's width is taken off to centre
        // the label: at x = 200 a label 50 pixels wide starts at 175. It stands 3 pixels below the
        // plot.
        item->setPos(x - box.width() / 2, area.bottom() + 3);
    }
}

std::vector<std::pair<double, double>> TFormClimate::EN15026Points(int type)
{
    // Read from the database, not taken from the climate module: the module converts its copies into the
    // unit system in force when it started, which a later switch of the project's units leaves behind.
    if (!m_en15026Read) {
        // Set before the attempt, so the database is opened once for each form. If that fails, the
        // three functions stay empty and their charts show no curve.
        m_en15026Read = true;
        if (ClimateSettingsServices* services = CurrentClimateSettings()) {
            TDBClimateAccess access;
            if (access.Open(services->Config().GetDatabasePath())) {
                // Function 0 is the indoor temperature; 1 and 2 are the humidity functions for the
                // two choices of moisture load.
                for (int t = 0; t < 3; ++t) {
                    std::vector<std::pair<QString, QString>> texts;
                    if (access.SelectMoistureFunction(t)) {
                        // A successful selection already stands on the first row, so it is read
                        // before moving on. A row that cannot be read is left out, and the rest of
                        // the function is kept.
                        do {
                            QString temperature, value;
                            if (access.GetMoistureFunctionPoint(temperature, value))
                                texts.emplace_back(temperature, value);
                        } while (access.Next());
                    }
                    // Kept in SI and converted on each call, so a switch of units is followed
                    // without reading the database again.
                    m_en15026SI[size_t(t)] = AscendingPoints(texts);
                }
                access.Close();
            }
        }
    }
    if (type < 0 || type > 2)
        return {};
    // The temperature function holds temperatures on both axes, the humidity functions relative humidity
    // in % over the outdoor temperature.
    return InCurrentUnits(m_en15026SI[size_t(type)], kTemperature, type == 0 ? kTemperature : -1);
}

void TFormClimate::FillFunctionChart(
    QChart* chart, const std::vector<std::pair<double, double>>& points, const QColor& colour)
{
    chart->removeAllSeries();
    // A removed axis returns to the caller; it is not drawn again.
    for (QAbstractAxis* axis : chart->axes()) {
        // The axis is taken from the chart before it is deleted. The loop runs over a list
        // returned by value, so removing axes does not disturb it.
        chart->removeAxis(axis);
        delete axis;
    }
    auto* series = new QLineSeries(chart);
    QList<QPointF> list;
    for (const auto& [x, y] : points)
        list.append(QPointF(x, y));
    series->replace(list);
    series->setPen(QPen(colour, 2));
    chart->addSeries(series);
    // The ranges are made from the series in the chart, so the points have to be in it first.
    // These are new axes on every call: a caller sets titles and ranges afterwards and must not
    // keep pointers to them.
    chart->createDefaultAxes();
    // The function charts sit in the narrow column beside the curves: no frame margins, so that the
    // turned title of the value axis has the plot's whole height.
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    for (QAbstractAxis* axis : chart->axes())
        axis->setTitleFont(AxisTitleFont());
}

void TFormClimate::FillWTATable(bool temperature)
{
    QTableWidget* table = temperature ? m_etbWTATemp : m_etbWTARH;
    const int choice = m_climate->GetWTAMoistureLoadID();
    const bool constant = temperature ? m_climate->GetWTAIsTempConstant() : m_climate->GetWTAIsRHConstant();
    const bool user = choice == 4;
    // Keeps the table's itemChanged from reporting the texts written here as inputs, whatever the
    // caller has done about m_filling.
    const QSignalBlocker block(table);
    // A constant curve of the user's own has just a mean, so the rows for amplitude and day go.
    // Presets keep all three rows.
    table->setRowCount(user && constant ? 1 : 3);
    const QString unit = temperature ? Unit(kTemperature) : Unit(kRelativeHumidity);
    const QString rowNames[] = { TranslateText("Mean Value") + QLatin1Char(' ') + unit,
        TranslateText("Amplitude") + QLatin1Char(' ') + unit, TranslateText("Day of Maximum") };
    // A choice outside 0 to 4 leaves these empty, and the rows are shown without values.
    QString values[3];
    const QString shortDate = MaximumDateFormat();
    if (user) {
        values[0] = temperature ? m_climate->GetWTATempMean() : m_climate->GetWTARHMean();
        values[1] = temperature ? m_climate->GetWTATempAmpl() : m_climate->GetWTARHAmpl();
        const double date = temperature ? m_climate->GetWTATempMaxDate() : m_climate->GetWTARHMaxDate();
        // Dates are kept as days since 30 December 1899: 45000 is 15 March 2023. A fraction would
        // be a time of day and is cut off. StoreWTACell counts back from the same day.
        values[2] = TypedDateEdit::DateText(QDate(1899, 12, 30).addDays(qint64(std::floor(date))), shortDate);
    } else if (choice >= 0 && choice < 4) {
        // The presets are held in SI and turned into the project's units for display. The user's
        // own values above are texts already in those units and are shown as they stand.
        const SineCurvePresets presets = Presets();
        const SineCurvePreset& p
            = temperature ? presets.temperature[size_t(choice)] : presets.relativeHumidity[size_t(choice)];
        if (temperature) {
            values[0] = Number(IsIPUnits() ? ConvertUnits(kTemperature, false, p.mean) : p.mean);
            values[1] = Number(
                IsIPUnits() ? ConvertUnits(kTemperatureDifference, false, p.amplitude) : p.amplitude);
        } else {
            // The humidity presets are fractions, while the table shows percent: 0.5 is shown as
            // 50.
            values[0] = Number(p.mean * 100);
            values[1] = Number(p.amplitude * 100);
        }
        values[2] = TypedDateEdit::DateText(
            QDate(1899, 12, 30).addDays(qint64(std::floor(p.maximumDate))), shortDate);
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* name = new QTableWidgetItem(rowNames[row]);
        name->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 0, name);
        auto* value = new QTableWidgetItem(values[row]);
        // The values of a preset can be seen but not edited; the user's own curve is the one whose
        // value cells open an editor.
        value->setFlags(
            user ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        table->setItem(row, 1, value);
    }
    QCheckBox* box = temperature ? m_chxWTATConstant : m_chxWTARHConstant;
    // Sends no clicked signal, so setting the box from the climate does not run its handler.
    box->setChecked(constant);
    box->setVisible(user);
}

void TFormClimate::StoreWTACell(bool temperature, int row, const QString& text)
{
    if (!m_climate)
        return;
    if (row == 2) {
        // A text that is not a date in this format is ignored, and the climate keeps its day.
        const QDate date = TypedDateEdit::ParseDate(text, MaximumDateFormat());
        if (!date.isValid())
            return;
        // Whole days since 30 December 1899, the same count FillWTATable turns back into a date.
        const double value = double(QDate(1899, 12, 30).daysTo(date));
        temperature ? m_climate->SetWTATempMaxDate(value) : m_climate->SetWTARHMaxDate(value);
    } else if (temperature) {
        // A curve that would fall below absolute zero is refused as a run refuses it; the cell shows the
        // value that stands again.
        const QString mean = row == 0 ? text : m_climate->GetWTATempMean();
        // Mean and amplitude can only be judged together, so the new text is paired with the
        // stored value of the other row. Row 2 has been dealt with above, so the row is 0 or 1
        // here.
        const QString amplitude = row == 1 ? text : m_climate->GetWTATempAmpl();
        const QString refused
            = SineCurveTemperatureRefusal(mean, amplitude, m_climate->GetWTAIsTempConstant());
        if (!refused.isEmpty()) {
            const QString stored = row == 0 ? m_climate->GetWTATempMean() : m_climate->GetWTATempAmpl();
            const QString field
                = m_etbWTATemp->item(row, 0) != nullptr ? m_etbWTATemp->item(row, 0)->text() : QString();
            // Queued because the refill replaces the very item whose change is being handled. The
            // texts are captured by value, and the table shows the stored value again before the
            // message opens.
            QMetaObject::invokeMethod(
                this,
                [this, field, refused, stored] {
                    ShowTemperatureSettings();
                    ShowWarning(CellEditing::RefusalMessage(field, refused, stored));
                },
                Qt::QueuedConnection);
            // Nothing has been stored, so the curves need no reload.
            return;
        }
        row == 0 ? m_climate->SetWTATempMean(text) : m_climate->SetWTATempAmpl(text);
    } else {
        // A curve that would leave 0 % to 100 % is refused as a run refuses it, in the same way.
        const QString mean = row == 0 ? text : m_climate->GetWTARHMean();
        const QString amplitude = row == 1 ? text : m_climate->GetWTARHAmpl();
        const QString refused = SineCurveHumidityRefusal(mean, amplitude, m_climate->GetWTAIsRHConstant());
        if (!refused.isEmpty()) {
            // Read from the climate, which still has the former value, so the message names what
            // the cell goes back to.
            const QString stored = row == 0 ? m_climate->GetWTARHMean() : m_climate->GetWTARHAmpl();
            const QString field
                = m_etbWTARH->item(row, 0) != nullptr ? m_etbWTARH->item(row, 0)->text() : QString();
            QMetaObject::invokeMethod(
                this,
                [this, field, refused, stored] {
                    ShowHumiditySettings();
                    ShowWarning(CellEditing::RefusalMessage(field, refused, stored));
                },
                Qt::QueuedConnection);
            return;
        }
        row == 0 ? m_climate->SetWTARHMean(text) : m_climate->SetWTARHAmpl(text);
    }
    // A committed cell reads the curves again; the sine curves of both quantities belong together. The
    // tables are refilled once the cell's own change has finished, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            LoadCurves();
            ShowTemperatureSettings();
            ShowHumiditySettings();
        },
        Qt::QueuedConnection);
}

void TFormClimate::ShowTemperatureSettings()
{
    if (!m_climate)
        return;
    // Setting texts and list indexes below sends the same signals as a user's input. While this is
    // set the handlers return at once, so nothing is stored half-filled and no reload starts from
    // within the refill.
    m_filling = true;
    const int kind = m_climate->GetClimateTypeID();
    m_crtTemp.axisY->setTitleText(NameWithUnit(kTemperature));
    switch (kind) {
    case 1:
        FillWTATable(true);
        break;
    case 2:
        m_lblCENTemp->setText(TranslateText("Indoor Temp.") + QLatin1Char(' ') + Unit(kTemperature));
        m_wedCENTemp->setText(m_climate->GetEN13788Temp());
        break;
    case 3: {
        // The default axes are made anew by this call, which is why their titles are set again
        // each time.
        FillFunctionChart(m_crtTTC89, EN15026Points(0), Qt::red);
        const auto axes = m_crtTTC89->axes();
        for (QAbstractAxis* axis : axes)
            axis->setTitleText(axis->orientation() == Qt::Vertical
                    ? TranslateText("Indoor Temp.") + QLatin1Char(' ') + Unit(kTemperature)
                    : TranslateText("Outdoor Air Temperature") + QLatin1Char(' ') + Unit(kTemperature));
        break;
    }
    case 4: {
        const int system = m_climate->GetASH160ACSystemID();
        m_coxASHACSystem->setCurrentIndex(system);
        const QString texts[] = { m_climate->GetASH160FloatShift(), m_climate->GetASH160SetPointH(),
            m_climate->GetASH160SetPointC(), m_climate->GetASH160SetPointDehum() };
        const QString labels[] = { TranslateText("floating indoor temperature shift") + QLatin1Char(' ')
                + Unit(kTemperatureDifference),
            TranslateText("set point for heating") + QLatin1Char(' ') + Unit(kTemperature),
            TranslateText("set point for cooling") + QLatin1Char(' ') + Unit(kTemperature),
            TranslateText("R.H. control setpoint") + QLatin1Char(' ') + Unit(kRelativeHumidity) };
        for (int i = 0; i < 4; ++i) {
            m_ashEdits[size_t(i)]->setText(texts[i]);
            m_ashLabels[size_t(i)]->setText(labels[i] + QLatin1Char(':'));
        }
        // System 0 only heats and has no set point for cooling. Cooling applies to 1 and 2, and
        // the humidity set point to 2. The hidden edits are filled all the same, since
        // AshraeChanged compares all four with the climate.
        const bool cooling = system == 1 || system == 2;
        m_ashEdits[2]->setVisible(cooling);
        m_ashLabels[2]->setVisible(cooling);
        m_ashEdits[3]->setVisible(system == 2);
        m_ashLabels[3]->setVisible(system == 2);
        break;
    }
    default:
        break;
    }
    m_filling = false;
    // Done for every kind, as the upper chart shows the temperature whatever settings stand beside
    // it.
    FillCurveChart(m_crtTemp, m_curves.temperature);
}

void TFormClimate::ShowHumiditySettings()
{
    if (!m_climate)
        return;
    m_filling = true;
    const int kind = m_climate->GetClimateTypeID();
    m_crtRF.axisY->setTitleText(NameWithUnit(kRelativeHumidity));
    IFunction* moistureLoad = m_climate->GetMoistureLoadFunction();
    switch (kind) {
    case 1:
        FillWTATable(false);
        m_coxWTAMoistureLoad->setCurrentIndex(m_climate->GetWTAMoistureLoadID());
        break;
    case 2: {
        const int choice = m_climate->GetEN13788MoistureLoadID();
        m_coxCENMoistureLoad->setCurrentIndex(choice);
        std::vector<std::pair<double, double>> points;
        // The user's own table is drawn straight from its texts. If one is unreadable or the
        // temperatures do not ascend, the graph is empty until the table is put right.
        if (choice == 4)
            points = AscendingPoints(TextsOf(moistureLoad));
        else if (ClimateModule* module = CurrentClimateModule(); module && choice >= 0 && choice < 4)
            // The humidity classes are made in SI; the user's table is kept in the project's units.
            points = InCurrentUnits(
                AscendingPoints(TextsOf(module->HumidityClassFunction(choice))), kTemperature, kMoistureLoad);
        FillFunctionChart(m_crtCEN, points, Qt::darkGreen);
        for (QAbstractAxis* axis : m_crtCEN->axes()) {
            if (axis->orientation() == Qt::Vertical) {
                auto* y = static_cast<QValueAxis*>(axis);
                y->setTitleText(NameWithUnit(kMoistureLoad));
                // A fixed range makes the classes comparable with each other. Six ticks give steps
                // of 2 from 0 to 10, or of 0.0002 up to 0.001 in IP units, which need the exponent
                // format to be readable.
                y->setRange(0, IsIPUnits() ? 0.001 : 10);
                y->setTickCount(6);
                y->setLabelFormat(IsIPUnits() ? QStringLiteral("%.0e") : QStringLiteral("%.0f"));
            } else {
                axis->setTitleText(
                    TranslateText("Outdoor Air Temperature") + QLatin1Char(' ') + Unit(kTemperature));
            }
        }
        const int count = moistureLoad ? moistureLoad->Count() : 0;
        // The table is filled for each choice, but its tab is shown for the user's own choice
        // alone.
        m_etbCEN->setRowCount(count);
        m_etbCEN->setHorizontalHeaderLabels(
            { PQShortName(kTemperature) + QLatin1Char('\\') + Unit(kTemperature),
                PQShortName(kMoistureLoad) + QLatin1Char('\\') + Unit(kMoistureLoad) });
        for (int row = 0; row < count; ++row) {
            m_etbCEN->setItem(row, 0, new QTableWidgetItem(moistureLoad->GetX(row)));
            m_etbCEN->setItem(row, 1, new QTableWidgetItem(moistureLoad->GetY(row)));
        }
        m_cenTabs->setTabVisible(1, choice == 4);
        break;
    }
    case 3: {
        const int choice = m_climate->GetEN15026MoistureLoadID();
        m_coxTC89MoistureLoad->setCurrentIndex(choice);
        // Function 0 is the temperature curve, so choice 0 takes function 1 and choice 1 function
        // 2. Any other choice empties the chart.
        FillFunctionChart(m_crtTC89,
            choice == 0 || choice == 1 ? EN15026Points(choice + 1)
                                       : std::vector<std::pair<double, double>> {},
            Qt::blue);
        for (QAbstractAxis* axis : m_crtTC89->axes())
            axis->setTitleText(axis->orientation() == Qt::Vertical
                    ? TranslateText("Indoor rel. Humidity") + QLatin1Char(' ') + Unit(kRelativeHumidity)
                    : TranslateText("Outdoor Air Temperature") + QLatin1Char(' ') + Unit(kTemperature));
        break;
    }
    case 4: {
        m_lblASHMRate->setText(NameWithUnit(kMoistureRate));
        m_lblASHACH->setText(NameWithUnit(kAirChangeRate));
        m_lblASHVolume->setText(TranslateText("building volume") + QLatin1Char(' ') + Unit(kVolume));
        // The box does not go below 1, so a stored count of 0 is shown as 1.
        m_seASHBedrooms->setValue(std::max(1, m_climate->GetASH160BedroomCount()));
        m_chxASHWhirlpool->setChecked(m_climate->GetASH160HasJettedTub());
        const bool user = m_climate->GetASH160IsUserDefMoisRate();
        m_chxASHUserDefMRate->setChecked(user);
        m_wedASHMRate->SetReadOnly(!user);
        // Without a rate of the user's own the edit shows the one that follows from the bedrooms
        // and the tub, both set just above. It is shown only: AshraeChanged stores the edit's text
        // in the user-defined case alone.
        m_wedASHMRate->setText(user
                ? m_climate->GetASH160MoisRate()
                : MoistureRateText(m_seASHBedrooms->value(), m_chxASHWhirlpool->isChecked()));
        m_lblASHBedrooms->setVisible(!user);
        m_seASHBedrooms->setVisible(!user);
        m_chxASHWhirlpool->setVisible(!user);
        const int construction = m_climate->GetASH160ConstructionID();
        m_coxASHACH->setCurrentIndex(construction);
        m_wedASHACH->SetReadOnly(!AirChangeRateEditable(construction));
        m_wedASHACH->setText(AirChangeRateText(construction, m_climate->GetASH160AirChangeRate()));
        // Shown to the volume's precision; the stored text stays until the user types another. A text being
        // typed that reads as the stored volume stays as typed: "7," is the start of 7,5, and a text shown
        // without its decimal separator would read as another number once the next digit comes.
        double typed = 0;
        double stored = 0;
        // The text is replaced when either one cannot be read or the two numbers differ.
        if (!ParseFloatComma(m_wedASHVolume->text(), typed)
            || !ParseFloatComma(m_climate->GetASH160Volume(), stored) || typed != stored)
            m_wedASHVolume->setText(ShownQuantityText(kVolume, m_climate->GetASH160Volume()));
        break;
    }
    default:
        break;
    }
    m_filling = false;
    FillCurveChart(m_crtRF, m_curves.relativeHumidity);
}

// Compares every ASHRAE 160 control with the climate and stores those that differ, so one handler
// serves them all. The curves are then read once and the pages refilled. With both set, the
// temperature page is refilled after any change.
void TFormClimate::AshraeChanged(bool both)
{
    if (m_filling || !m_climate || m_climate->GetClimateTypeID() != 4)
        return;
    bool changed = false;
    // A text the model cannot take yet stays in its edit, unstored, until the edit is left.
    auto text = [&](const QString& stored, const QString& shown, auto store) {
        // Without an edit the check asks just for a finite number; the limits of volume and air
        // change rate are tested before this is called for them.
        if (stored != shown && AshraeRefusal(nullptr, shown).isEmpty()) {
            store(shown);
            changed = true;
        }
    };
    TClimateImpl& c = *m_climate;
    if (c.GetASH160ACSystemID() != m_coxASHACSystem->currentIndex()) {
        c.SetASH160ACSystemID(m_coxASHACSystem->currentIndex());
        changed = true;
    }
    text(c.GetASH160FloatShift(), m_ashEdits[0]->text(), [&](const QString& t) { c.SetASH160FloatShift(t); });
    text(c.GetASH160SetPointH(), m_ashEdits[1]->text(), [&](const QString& t) { c.SetASH160SetPointH(t); });
    text(c.GetASH160SetPointC(), m_ashEdits[2]->text(), [&](const QString& t) { c.SetASH160SetPointC(t); });
    text(c.GetASH160SetPointDehum(), m_ashEdits[3]->text(),
        [&](const QString& t) { c.SetASH160SetPointDehum(t); });
    // Taken between the two groups: what is compared above belongs to the temperature page, what
    // follows to the humidity page. New settings have to go on the right side of this line, or
    // their page is not refilled.
    const bool temperatureChanged = changed;
    if (c.GetASH160BedroomCount() != m_seASHBedrooms->value()) {
        c.SetASH160BedroomCount(m_seASHBedrooms->value());
        changed = true;
    }
    if (c.GetASH160HasJettedTub() != m_chxASHWhirlpool->isChecked()) {
        c.SetASH160HasJettedTub(m_chxASHWhirlpool->isChecked());
        changed = true;
    }
    // When the box has just been switched on, the edit still shows the calculated rate. It is not
    // stored in that pass; the refill at the end puts the user's stored rate in its place, and
    // from then on typed texts are taken.
    if (c.GetASH160IsUserDefMoisRate() != m_chxASHUserDefMRate->isChecked()) {
        c.SetASH160IsUserDefMoisRate(m_chxASHUserDefMRate->isChecked());
        changed = true;
    } else if (m_chxASHUserDefMRate->isChecked()) {
        text(c.GetASH160MoisRate(), m_wedASHMRate->text(), [&](const QString& t) { c.SetASH160MoisRate(t); });
    }
    // The list and the climate must both say user-defined. Otherwise the edit may still show the
    // rate of a construction, which would overwrite the user's own.
    if (AirChangeRateEditable(m_coxASHACH->currentIndex()) && c.GetASH160ConstructionID() == 0
        && AshraeRefusal(m_wedASHACH, m_wedASHACH->text()).isEmpty())
        text(c.GetASH160AirChangeRate(), m_wedASHACH->text(),
            [&](const QString& t) { c.SetASH160AirChangeRate(t); });
    // The edit shows the volume rounded, so a text equal to the rounded form of the stored volume
    // is not an input. Without this test, merely showing the page could replace the exact value by
    // the rounded one.
    if (m_wedASHVolume->text() != ShownQuantityText(kVolume, c.GetASH160Volume())
        && AshraeRefusal(m_wedASHVolume, m_wedASHVolume->text()).isEmpty())
        text(c.GetASH160Volume(), m_wedASHVolume->text(), [&](const QString& t) { c.SetASH160Volume(t); });
    // With nothing changed there is no reload. A text still refused ends here too, and stays in
    // its edit as typed.
    if (!changed)
        return;
    LoadCurves();
    if (both || temperatureChanged)
        ShowTemperatureSettings();
    ShowHumiditySettings();
}

QString TFormClimate::AshraeRefusal(const TVELMEdit* edit, const QString& text) const
{
    // Gives the reason why a text cannot be taken, or an empty text if it can. Infinite values
    // count as no number, and zero is refused for volume and air change rate, though not for the
    // other edits.
    double value = 0;
    if (!ParseFloatComma(text.trimmed(), value) || !std::isfinite(value))
        return TranslateFormat(QStringLiteral("\"%s\" is not a number."), text);
    // The volume and the air change rate of the dwelling are above zero.
    if (edit == m_wedASHVolume && !(value > 0))
        return ClimateText(ClimateMessage::InvalidVolume);
    if (edit == m_wedASHACH && !(value > 0))
        return ClimateText(ClimateMessage::InvalidAirChangeRate);
    return {};
}

void TFormClimate::AshraeEntryLeft(TVELMEdit* edit)
{
    // Left for another window (a message box, another program) the entry goes on when the user comes back.
    if (m_filling || !m_climate || m_climate->GetClimateTypeID() != 4 || edit->isReadOnly()
        || !edit->isVisible() || !edit->window()->isActiveWindow())
        return;
    CellEditing& editing = CellEditing::Of(*edit);
    // A text the program put there, or one the user left as it was, is not judged: the message is
    // meant for a new entry.
    if (!editing.ShowsUsersText() || edit->text() == editing.EntryStart())
        return;
    const QString reason = AshraeRefusal(edit, edit->text());
    if (!reason.isEmpty())
        editing.RefuseLeftText(reason);
}

void TFormClimate::FunctionRowAction(int action)
{
    if (!m_climate)
        return;
    IFunction* f = m_climate->GetMoistureLoadFunction();
    if (!f)
        return;
    const int row = m_etbCEN->currentRow();
    // The actions work on the climate's function itself, and the table is then filled from it
    // again, so the two cannot drift apart.
    if (action == 0) {
        f->Add();
    } else if (action == 1) {
        // With no current row the index is -1, and the new row goes to the top.
        f->Insert(std::max(0, row));
    } else {
        if (row < 0 || row >= f->Count())
            return;
        f->Delete(row);
        // A deletion changes the curve at once. After a new or inserted row the curves are read
        // again when one of its cells is edited.
        LoadCurves();
    }
    ShowHumiditySettings();
}

void TFormClimate::coxASHACHChange()
{
    // The index also changes when ShowHumiditySettings sets it; the m_filling test and the
    // comparison keep that from causing another reload.
    if (m_filling || !m_climate || m_climate->GetASH160ConstructionID() == m_coxASHACH->currentIndex())
        return;
    m_climate->SetASH160ConstructionID(m_coxASHACH->currentIndex());
    LoadCurves();
    // Puts the rate of the new construction into the edit and makes the edit read-only, or opens
    // it for a rate of the user's own.
    ShowHumiditySettings();
}

void TFormClimate::wedCENTempChange()
{
    if (m_filling || !m_climate)
        return;
    // Stored at every keystroke that gives an acceptable text. In typing 25, the "2" lies outside
    // 10..30 and is not stored, while "25" is. The curves wait until the edit is left.
    const QString text = m_wedCENTemp->text();
    // The viewer stores the text as typed; VELM only a temperature within 10..30 °C.
    if (m_viewerVariant || EN13788TemperatureAccepted(text))
        m_climate->SetEN13788Temp(text);
}

void TFormClimate::wedCENTempExit()
{
    if (!m_climate)
        return;
    if (!m_viewerVariant) {
        // A text the change handler did not store is told, and the temperature that stood before the entry
        // began is stored and shown again (not a part typed on the way, which the handler took).
        const QString typed = m_wedCENTemp->text();
        const QString stored = m_climate->GetEN13788Temp();
        // The two differ when the change handler did not take the last text. If they are equal,
        // there is nothing to tell.
        if (typed != stored && !EN13788TemperatureAccepted(typed)) {
            // Typing 205 over 18 stores 20 on the way, so the stored value is not the one the user
            // started from. EntryStart gives 18 and that is kept; the stored value is used only if
            // the starting text was itself not acceptable.
            const QString before = CellEditing::Of(*m_wedCENTemp).EntryStart();
            const QString kept = EN13788TemperatureAccepted(before) ? before : stored;
            m_climate->SetEN13788Temp(kept);
            // Setting the text runs the change handler, which stores the same temperature once
            // more and so changes nothing.
            m_wedCENTemp->setText(kept);
            ShowWarning(CellEditing::RefusalMessage(
                TranslateText("Indoor Temp."), EN13788TemperatureRefusal(typed), kept));
        }
        // A corrected text reaches the climate through the change handler that setText sets off,
        // which is why it is only put into the edit here.
        if (const auto correction = EN13788TemperatureCorrection(m_climate->GetEN13788Temp()))
            m_wedCENTemp->setText(*correction);
    }
    // The change handler does not reload the curves, so this is where a newly stored temperature
    // takes effect in the charts.
    LoadCurves();
    ShowTemperatureSettings();
    ShowHumiditySettings();
}

void TFormClimate::chxClimateLinkedClick()
{
    if (!m_climate)
        return;
    // Stored before the refresh, which reads the file anew through the link and also enables or
    // disables the browse button.
    m_climate->SetUseClimateFileLink(m_chxClimateLinked->isChecked());
    RefreshClimate();
}

void TFormClimate::ShowWarning(const QString& text)
{
    ShowMessageBox(
        this, text, TranslateText("Warning"), MessageStyle::Ok | MessageStyle::IconWarning, HelpContext());
}

void TFormClimate::btnClimateFileSelectClick()
{
    if (!m_climate || !selectFile)
        return;
    // The name and ID are read before the dialog opens, since it changes the climate itself;
    // afterwards there would be nothing left to compare with.
    const QString oldName = GetClimateFileName(*m_climate);
    const int oldId = m_climate->GetClimateFileID();
    // Cancelled: neither the curves nor the analysis need to be redone.
    if (!selectFile(*m_climate))
        return;
    if (!m_viewerVariant
        && TemperatureShiftWarningNeeded(oldName, oldId, GetClimateFileName(*m_climate),
            m_climate->GetClimateFileID(), m_climate->GetTempShift())) {
        const ClimateSettingsServices* services = CurrentClimateSettings();
        // The services' caption is used if it is set; an empty one counts as missing, and a
        // translated caption with the current unit takes its place.
        const QString caption = services && !services->TempShiftCaption().isEmpty()
            ? services->TempShiftCaption()
            : TranslateText("Temperature Shift") + QStringLiteral(" %s ")
                + PQUnitText(kTemperatureDifference, GetUnitSystem(), false);
        ShowWarning(TemperatureShiftWarningText(caption, m_climate->GetTempShift()));
    }
    // The analysis display belongs to the former file, so it is reset before the refresh, which
    // may draw the analysis again if its tab is in front.
    m_analysisPage->ResetAnalysisDisplay();
    RefreshClimate();
}

void TFormClimate::btnDetailsClick()
{
    if (!m_climate || !showDetails)
        return;
    // A refresh follows only when the dialog returns true; otherwise the curves already shown are
    // kept.
    if (showDetails(SideFileType(), *m_climate))
        RefreshClimate();
}
