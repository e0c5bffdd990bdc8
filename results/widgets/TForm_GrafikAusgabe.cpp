// SPDX-License-Identifier: MIT
// "Result Graphs".
#include "TForm_GrafikAusgabe.h"

#include "Daten_Typ.h"
#include "FileRoutines.h"
#include "GraphPages.h"
#include "GraphSettingsDialogs.h"
#include "MessageHost.h"
#include "PainterCanvas.h"
#include "PrinterPage.h"
#include "ProgramContext.h"
#include "ResultServices.h"
#include "TEkranAusgabe_ScrollBox.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TForm_BildEinstellungen_KurveEinstellung.h"
#include "TForm_BlattEinstellen.h"
#include "TForm_KurvenEinfuegen.h"
#include "TInfo.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using B = TBild_TypLS;
using G = TBildBlatt_TypLS;
using K = TKurve_TypLS;

constexpr int ErrorKind = 31;
constexpr int ThicknessQuantity = 16;

void ShowError(QObject* owner, const QString& text)
{
    TInfo& info = MessageInfo();
    info.Reset(owner);
    info.SetMessage(ErrorKind, text, true);
    info.Show();
}

// Names of the result course kinds by "CurveTypeID".
QString CurveTypeName(int id)
{
    static const char* const names[] = { "Measured Curve", "Rain", "Solar Radiation",
        "Exterior Air Temperature", "Exterior Relative Humidity [-]", "Interior Air Temperature",
        "Interior Relative Humidity [-]", "Heat Fluxes through Ext. Surface",
        "Heat Fluxes through Int. Surface", "Temperature at Monitor Position",
        "Relative Humidity at Monitor Position", "Water Content in Layer", "Total Water Content",
        "Heat Source", "Moisture Source", "Vapor Pressure at Monitor Position", "Direct Solar Radiation",
        "Diffuse Solar Radiation", "Reflected Solar Radiation", "Counterradiation",
        "Atmospheric Counterradiation", "Terrestrial Counterradiation", "Reflected Counterradiation",
        "long-wave Emission of Component", "Air Pressure" };
    if (id < 0 || id >= int(std::size(names)))
        return {};
    return TranslateText(names[id]);
}

// Names of the result quantities by "CurveUnitID".
QString QuantityName(int id)
{
    static const char* const names[]
        = { "Measured Curve", "Temperature", "Relative Humidity", "Volume Related Water Content", "Heat Flux",
              "Rain", "Radiation", "Area Related Water Content", "Heat Transfer Coefficient",
              "Vapor Transfer Coefficient", "Moisture Flux", "Heat Source", "Moisture Source", "Pressure" };
    if (id < 0 || id >= int(std::size(names)))
        return {};
    return TranslateText(names[id]);
}

class SystemPrintTarget : public GraphPrintTarget {
public:
    SystemPrintTarget() { PreparePrinter(m_printer); }
    bool HasPrinters() const override { return PrinterInstalled(); }
    void Setup(QWidget* parent) override
    {
        // Without a printer the page set-up alone: paper, orientation and margins of the PDF file.
        if (!PrinterInstalled()) {
            QPageSetupDialog dialog(&m_printer, parent);
            dialog.exec();
            return;
        }
        QPrintDialog dialog(&m_printer, parent);
        dialog.exec();
    }
    PrintSetup PageSetup() const override { return TakePrintSetup(m_printer); }
    QPaintDevice* BeginJob(const QString& title, bool portrait) override
    {
        m_printer.setDocName(title);
        m_printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        return &m_printer;
    }
    void EndJob() override { }

private:
    QPrinter m_printer;
};

// The copy of the pages takes their fields only, not the numbers parsed from them: each graph of the copy
// parses its own numbers again (its place, axes and its curves' line widths and dashes; quietly) and takes
// the verdict of the caller's check on the same graph, as the renderer draws only graphs found valid.
void CarryCheckedValues(const TGrafika_TypLS& checked, TGrafika_TypLS& copy)
{
    const int pages = std::min(checked.Pages().Count(), copy.Pages().Count());
    for (int p = 0; p < pages; ++p) {
        const TBlatt_TypLS* from = checked.Pages().At(p);
        TBlatt_TypLS* to = copy.Pages().At(p);
        if (!from || !to)
            continue;
        const int graphs = std::min(from->Graphs().Count(), to->Graphs().Count());
        for (int g = 0; g < graphs; ++g)
            if (const TBildBlatt_TypLS* graph = from->Graphs().At(g); graph && to->Graphs().At(g)) {
                TBildBlatt_TypLS& own = *to->Graphs().At(g);
                own.ParseValues();
                own.Values.valid = graph->Values.valid;
            }
    }
}

} // namespace

std::unique_ptr<GraphPrintTarget> MakeSystemPrintTarget()
{
    return std::make_unique<SystemPrintTarget>();
}

TForm_GrafikAusgabe::TForm_GrafikAusgabe(TGrafika_TypLS& caseGraphs, const TMessDaten_TypLS* measured,
    GraphResultSource source, GraphClipboard clipboard, QWidget* parent, bool pagesChecked)
    : QDialog(parent)
    , m_case(caseGraphs)
    , m_measured(measured)
    , m_source(std::move(source))
    , m_clipboard(clipboard)
    , m_printTarget(MakeSystemPrintTarget())
{
    setObjectName(QStringLiteral("Form_GrafikAusgabe"));
    setWindowTitle(TranslateText("Result &Graphs").remove(QLatin1Char('&')));
    m_case.KopiujNaP(m_copy);
    m_source.grafika = &m_copy;
    m_source.measured = measured;

    // Left panel.
    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("Panel_Left"));
    const auto list = [this](const char* name) {
        auto* l = new QListWidget(m_leftPanel);
        l->setObjectName(QString::fromLatin1(name));
        // Curve, graph and page names are the user's: never translated.
        l->setProperty("velmNoTranslation", true);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        return l;
    };
    m_curves = list("ListBox_Kurven");
    m_graphs = list("ListBoxBilder");
    m_pages = list("ListBoxBlatter");
    m_portrait = new QCheckBox(TranslateText("Portrait"), m_leftPanel);
    m_portrait->setObjectName(QStringLiteral("CheckBox_Portrait"));
    m_zoom = new QComboBox(m_leftPanel);
    m_zoom->setObjectName(QStringLiteral("ComboBox1"));
    auto* scopeBox = new QGroupBox(TranslateText("Scope"), m_leftPanel);
    scopeBox->setObjectName(QStringLiteral("RadioGroup_Scope"));
    m_scopeGroup = new QButtonGroup(this);
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    int id = 0;
    for (const char* caption : { "Graphs", "Page", "All Pages" }) {
        auto* b = new QRadioButton(TranslateText(caption), scopeBox);
        m_scopeGroup->addButton(b, id++);
        scopeLayout->addWidget(b);
    }
    m_scopeGroup->button(scPage)->setChecked(true);
    m_print = new QPushButton(TranslateText("Print"), m_leftPanel);
    m_print->setObjectName(QStringLiteral("Button_Print"));
    m_print->setEnabled(false);
    m_printer = new QPushButton(TranslateText("Printer"), m_leftPanel);
    m_printer->setObjectName(QStringLiteral("Button_Printer"));
    m_printPdf = new QPushButton(TranslateText("Print to PDF..."), m_leftPanel);
    m_printPdf->setObjectName(QStringLiteral("Button_PrintPdf"));
    m_printPdf->setEnabled(false);
    auto* ok = new QPushButton(TranslateText("OK"), m_leftPanel);
    ok->setObjectName(QStringLiteral("BitBtn_OK"));
    auto* abort = new QPushButton(TranslateText("Abort"), m_leftPanel);
    abort->setObjectName(QStringLiteral("BitBtn_Abort"));
    auto* help = new QPushButton(TranslateText("&Help"), m_leftPanel);
    help->setObjectName(QStringLiteral("BitBtn_Help"));
    auto* setting = new QGroupBox(TranslateText("Current Setting"), m_leftPanel);
    auto* save = new QPushButton(TranslateText("Save Parameters"), setting);
    save->setObjectName(QStringLiteral("Button_Save"));
    m_restore = new QPushButton(TranslateText("Restore"), setting);
    m_restore->setObjectName(QStringLiteral("Button_Restore"));
    auto* settingLayout = new QHBoxLayout(setting);
    settingLayout->addWidget(save);
    settingLayout->addWidget(m_restore);
    for (QPushButton* b : { m_print, m_printer, m_printPdf, abort, help, save, m_restore })
        b->setAutoDefault(false);

    auto* left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    for (auto [caption, widget] : { std::pair { "Curves", m_curves }, std::pair { "Graphs", m_graphs },
             std::pair { "Pages", m_pages } }) {
        left->addWidget(new QLabel(TranslateText(caption), m_leftPanel));
        left->addWidget(widget, 1);
    }
    left->addWidget(m_portrait);
    auto* zoomRow = new QHBoxLayout;
    auto* zoomLabel = new QLabel(TranslateText("&Zoom:"), m_leftPanel);
    zoomLabel->setObjectName(QStringLiteral("LabelZoom"));
    zoomLabel->setBuddy(m_zoom);
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(m_zoom, 1);
    left->addLayout(zoomRow);
    left->addWidget(scopeBox);
    auto* printRow = new QHBoxLayout;
    printRow->addWidget(m_print);
    printRow->addWidget(m_printer);
    printRow->addWidget(m_printPdf);
    left->addLayout(printRow);
    left->addWidget(setting);
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(ok);
    closeRow->addWidget(abort);
    closeRow->addWidget(help);
    left->addLayout(closeRow);
    m_leftPanel->setFixedWidth(260);

    m_area = new TEkranAusgabe_ScrollBox(this);
    auto* main = new QHBoxLayout(this);
    main->addWidget(m_leftPanel);
    main->addWidget(m_area, 1);
    resize(980, 720);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1);
    m_renderer = std::make_unique<TGrafikAusgabeRysEkran>(m_timer);
    connect(m_timer, &QTimer::timeout, this, &TForm_GrafikAusgabe::TimerTick);

    // The working copy checked as a whole: bad graphs, stale result files, mixed curve kinds (unless the
    // caller has just done so on the same pages: the user is not asked the same questions twice).
    if (!pagesChecked) {
        MessageInfo().Reset(this);
        CheckPages(m_copy);
        MessageInfo().Show();
    } else {
        CarryCheckedValues(m_case, m_copy);
    }

    m_area->AttachZoomBox(m_zoom);
    m_area->PaintBox()->onPaint = [this](QPainter& painter) { PaintPage(painter); };
    m_area->PaintBox()->onMousePress = [this](QMouseEvent* e) { PaintBoxClick(e->position().toPoint()); };
    m_area->PaintBox()->onDoubleClick = [this](QMouseEvent*) {
        // Editing a graph opens the graph dialogs, which are not part of this window.
    };
    FillPages();
    m_restore->setEnabled(m_copy.PagesUser().Count() > 0);

    connect(m_pages, &QListWidget::currentRowChanged, this, &TForm_GrafikAusgabe::SelectPage);
    connect(m_graphs, &QListWidget::currentRowChanged, this, &TForm_GrafikAusgabe::SelectGraph);
    connect(m_scopeGroup, &QButtonGroup::idClicked, this, &TForm_GrafikAusgabe::SelectScope);
    connect(m_portrait, &QCheckBox::clicked, this, &TForm_GrafikAusgabe::PageOrientationClicked);
    connect(m_zoom, &QComboBox::activated, this, [this] { Invalidate(); });
    connect(m_curves, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { ShowContextMenu(mcCurves, m_curves, p); });
    connect(m_graphs, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { ShowContextMenu(mcGraphs, m_graphs, p); });
    connect(m_pages, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { ShowContextMenu(mcPages, m_pages, p); });
    connect(m_print, &QPushButton::clicked, this, &TForm_GrafikAusgabe::Print);
    connect(m_printer, &QPushButton::clicked, this, [this] { m_printTarget->Setup(this); });
    connect(m_printPdf, &QPushButton::clicked, this, [this] {
        const QString fileName = AskPdfFileName(this, TranslateText("Print to PDF"));
        if (!fileName.isEmpty() && !PrintToPdf(fileName))
            ShowMessageBox(this, CannotCreateFileMessage(fileName), TranslateText("Error"),
                MessageStyle::IconError | MessageStyle::Ok);
    });
    connect(save, &QPushButton::clicked, this, &TForm_GrafikAusgabe::SaveParameters);
    connect(m_restore, &QPushButton::clicked, this, &TForm_GrafikAusgabe::Restore);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TForm_GrafikAusgabe::HelpRequested);

    if (m_pages->count() > 0)
        m_pages->setCurrentRow(0);
}

TForm_GrafikAusgabe::~TForm_GrafikAusgabe()
{
    m_renderer->Stop();
    m_renderer.reset();
    EndImageDrawing();
    m_recordingCanvas.reset();
    m_recordingPainter.reset();
}

void TForm_GrafikAusgabe::SetPrintTarget(std::unique_ptr<GraphPrintTarget> target)
{
    m_printTarget = std::move(target);
    UpdatePrintButtons(m_area->PageShown());
}

TBlatt_TypLS* TForm_GrafikAusgabe::SelectedPage() const
{
    return m_copy.Pages().At(m_pages->currentRow());
}

TBildBlatt_TypLS* TForm_GrafikAusgabe::SelectedGraph() const
{
    const TBlatt_TypLS* page = SelectedPage();
    return page ? page->Graphs().At(m_graphs->currentRow()) : nullptr;
}

TKurveBild_TypLS* TForm_GrafikAusgabe::SelectedCurve() const
{
    const TBildBlatt_TypLS* graph = SelectedGraph();
    return graph ? graph->Picture().CurvePictures().At(m_curves->currentRow()) : nullptr;
}

void TForm_GrafikAusgabe::FillPages()
{
    const QSignalBlocker block(m_pages);
    m_pages->clear();
    for (int i = 0; i < m_copy.Pages().Count(); ++i)
        m_pages->addItem(m_copy.Pages().At(i)->GetString(TBlatt_TypLS::fName));
}

void TForm_GrafikAusgabe::FillGraphs()
{
    const QSignalBlocker block(m_graphs);
    m_graphs->clear();
    if (const TBlatt_TypLS* page = SelectedPage())
        for (int i = 0; i < page->Graphs().Count(); ++i)
            m_graphs->addItem(page->Graphs().At(i)->Picture().GetString(B::fName));
}

void TForm_GrafikAusgabe::FillCurves()
{
    const QSignalBlocker block(m_curves);
    m_curves->clear();
    if (const TBildBlatt_TypLS* graph = SelectedGraph()) {
        const TkolKurvenBild_typLS& curves = graph->Picture().CurvePictures();
        for (int i = 0; i < curves.Count(); ++i)
            m_curves->addItem(curves.At(i)->Curve().GetString(K::fName));
        if (m_curves->count() > 0)
            m_curves->setCurrentRow(0);
    }
}

void TForm_GrafikAusgabe::SelectPage(int index)
{
    if (m_pages->currentRow() != index) {
        const QSignalBlocker block(m_pages);
        m_pages->setCurrentRow(index);
    }
    if (index != m_pageIndex) {
        m_pageIndex = index;
        FillGraphs();
        if (m_graphs->count() == 0) {
            FillCurves();
            m_drawingAllowed = false;
            m_area->ShowPage(false);
            UpdatePrintButtons(false);
        } else {
            m_area->ShowPage(true);
            {
                const QSignalBlocker block(m_graphs);
                m_graphs->setCurrentRow(0);
            }
            m_graphIndex = 0;
            FillCurves();
            m_drawingAllowed = true;
        }
        Invalidate();
    }
    const TBlatt_TypLS* page = SelectedPage();
    const bool portrait = page ? page->GetBoolean(TBlatt_TypLS::fIsPortrait) : true;
    m_portrait->setChecked(portrait);
    m_area->SetPortrait(portrait);
}

void TForm_GrafikAusgabe::SelectGraph(int index)
{
    if (m_graphs->currentRow() != index) {
        const QSignalBlocker block(m_graphs);
        m_graphs->setCurrentRow(index);
    }
    if (index != m_graphIndex && m_scope == scGraphs)
        Invalidate();
    m_graphIndex = index;
    FillCurves();
}

void TForm_GrafikAusgabe::SelectCurve(int index)
{
    m_curves->setCurrentRow(index);
}

void TForm_GrafikAusgabe::SelectScope(int scope)
{
    if (QAbstractButton* b = m_scopeGroup->button(scope))
        b->setChecked(true);
    if (scope != m_scope && (scope == scGraphs || m_scope == scGraphs))
        Invalidate();
    m_scope = scope;
}

void TForm_GrafikAusgabe::PageOrientationClicked(bool portrait)
{
    if (TBlatt_TypLS* page = SelectedPage())
        page->SetBoolean(TBlatt_TypLS::fIsPortrait, portrait);
    if (m_drawingAllowed) {
        m_area->SetPortrait(portrait);
        Invalidate();
    }
}

void TForm_GrafikAusgabe::Invalidate()
{
    m_restart = true;
    m_area->PaintBox()->update();
}

void TForm_GrafikAusgabe::PaintPage(QPainter& painter)
{
    GraphPaintBox* box = m_area->PaintBox();
    if (box->width() < 20 || box->height() < 20)
        return;
    if (m_drawingAllowed && (m_restart || m_image.size() != box->size()) && !m_metafileRunning) {
        m_restart = false;
        StartScreenDrawing();
    }
    if (m_drawingAllowed || m_metafileRunning) {
        painter.drawImage(0, 0, m_image);
    } else {
        painter.setPen(Qt::gray);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, box->width() - 1, box->height() - 1);
    }
}

void TForm_GrafikAusgabe::EndImageDrawing()
{
    m_imageCanvas.reset();
    if (m_imagePainter)
        m_imagePainter->end();
    m_imagePainter.reset();
}

void TForm_GrafikAusgabe::StartScreenDrawing()
{
    m_drawingAllowed = false;
    m_renderer->Stop();
    EndImageDrawing();
    m_scope = m_scopeGroup->checkedId();
    m_pageIndex = m_pages->currentRow();
    m_graphIndex = m_graphs->currentRow();
    TBlatt_TypLS* page = SelectedPage();
    if (!page || !SelectedGraph()) {
        UpdatePrintButtons(false);
        m_area->ShowPage(false);
        m_zoom->setEnabled(false);
        m_area->PaintBox()->update();
        return;
    }
    UpdatePrintButtons(true);
    m_area->ShowPage(true);
    m_zoom->setEnabled(true);
    m_renderer->graphIndex = m_scope == scGraphs ? m_graphIndex : -10;
    m_renderer->page = page;
    m_renderer->source = m_source;
    m_drawingAllowed = true;

    const QSize size = m_area->PaintBox()->size();
    m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    m_imagePainter = std::make_unique<QPainter>(&m_image);
    m_imagePainter->setRenderHint(QPainter::Antialiasing);
    m_imageCanvas = std::make_unique<PainterCanvas>(*m_imagePainter, false);
    m_renderer->StartScreen(m_imageCanvas.get(), size.width(), m_area->Portrait());
}

void TForm_GrafikAusgabe::TimerTick()
{
    m_renderer->DrawStep();
    if (m_metafileRunning) {
        if (!m_timer->isActive())
            FinishMetafile();
        return;
    }
    m_area->PaintBox()->update();
}

void TForm_GrafikAusgabe::PaintBoxClick(const QPoint& point)
{
    const TBlatt_TypLS* page = m_renderer->page;
    int found = -1;
    for (int i = 0; page && i < page->Graphs().Count(); ++i)
        if (const auto frame = m_renderer->GraphFrame(i); frame && frame->contains(point, true))
            found = i;
    m_hit = found >= 0;
    if (m_hit && page == SelectedPage())
        SelectGraph(found);
}

QStringList TForm_GrafikAusgabe::MenuItems(int context, QList<bool>* enabled) const
{
    const bool page = SelectedPage() != nullptr;
    const bool graph = SelectedGraph() != nullptr;
    const bool curve = SelectedCurve() != nullptr;
    const ResultServices& services = CurrentResultServices();
    QList<std::pair<const char*, bool>> items;
    switch (context) {
    case mcCurves:
        items = { { "Edit Curve", curve }, { "Insert Curve", graph }, { "Delete Curve", curve } };
        break;
    case mcGraphs:
        items = { { "Edit Graph", graph }, { "Copy Graph", graph },
            { "Insert Graph", services.graphPasteAvailable && page }, { "New Graph (Course)", page },
            { "New Graph (Profile)", page }, { "Delete Graph", graph } };
        break;
    case mcPages:
        items = { { "Edit Page", page }, { "Copy Page", page },
            { "Insert Page", services.pagePasteAvailable }, { "New Page", true }, { "Delete Page", page },
            { "-", true }, { "Paste to Clipboard as EMF", page && graph } };
        break;
    default:
        break;
    }
    QStringList captions;
    if (enabled)
        enabled->clear();
    for (const auto& [caption, on] : items) {
        captions << (QByteArray(caption) == "-" ? QStringLiteral("-") : TranslateText(caption));
        if (enabled)
            enabled->append(on);
    }
    return captions;
}

void TForm_GrafikAusgabe::ShowContextMenu(int context, QListWidget* list, const QPoint& pos)
{
    QMenu menu(this);
    QList<bool> enabled;
    const QStringList captions = MenuItems(context, &enabled);
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i] == QStringLiteral("-")) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(captions[i]);
        action->setEnabled(enabled[i]);
        connect(action, &QAction::triggered, this, [this, context, i] { RunMenuCommand(context, i); });
    }
    menu.exec(list->viewport()->mapToGlobal(pos));
}

void TForm_GrafikAusgabe::RunMenuCommand(int context, int itemIndex)
{
    QList<bool> enabled;
    MenuItems(context, &enabled);
    if (itemIndex < 0 || itemIndex >= enabled.size() || !enabled[itemIndex])
        return;
    switch (context) {
    case mcCurves:
        if (itemIndex == 0 && (StopDrawing(), ShowCurveStyle(*SelectedCurve(), this)))
            Invalidate();
        if (itemIndex == 1 && (StopDrawing(), ShowInsertCurves(*SelectedGraph(), m_copy, m_measured, this))) {
            FillCurves();
            Invalidate();
        }
        if (itemIndex == 2)
            DeleteCurve();
        break;
    case mcGraphs:
        switch (itemIndex) {
        case 0:
            StopDrawing();
            if (ShowGraphSettings(*SelectedGraph(), m_copy, this) && m_graphs->currentItem())
                m_graphs->currentItem()->setText(SelectedGraph()->Picture().GetString(B::fName));
            Invalidate();
            break;
        case 1:
            CopyGraph();
            break;
        case 2:
            InsertGraph();
            break;
        case 3:
            NewGraph(true);
            break;
        case 4:
            NewGraph(false);
            break;
        case 5:
            DeleteGraph();
            break;
        default:
            break;
        }
        break;
    case mcPages:
        switch (itemIndex) {
        case 0:
            if (ShowPageSetup(*SelectedPage(), this) && m_pages->currentItem())
                m_pages->currentItem()->setText(SelectedPage()->GetString(TBlatt_TypLS::fName));
            break;
        case 1:
            CopyPage();
            break;
        case 2:
            InsertPage();
            break;
        case 3:
            NewPage();
            break;
        case 4:
            DeletePage();
            break;
        case 6:
            PasteToClipboard();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void TForm_GrafikAusgabe::StopDrawing()
{
    // The renderer holds the graph it draws: it lets go before any graph, curve or page changes.
    m_renderer->Stop();
    m_renderer->page = nullptr;
}

void TForm_GrafikAusgabe::DeleteCurve()
{
    StopDrawing();
    TBildBlatt_TypLS* graph = SelectedGraph();
    const int row = m_curves->currentRow();
    if (!graph || !SelectedCurve())
        return;
    graph->Picture().CurvePictures().Delete(row);
    FillCurves();
    if (m_curves->count() > 0)
        m_curves->setCurrentRow(std::min(row, m_curves->count() - 1));
    FormatAxisText(graph->Picture(), true, 4);
    Validate(*graph, false);
    Invalidate();
}

void TForm_GrafikAusgabe::CopyGraph()
{
    const TBildBlatt_TypLS* graph = SelectedGraph();
    if (!graph || !m_clipboard.graph)
        return;
    graph->KopiujNaP(*m_clipboard.graph);
    CurrentResultServices().graphPasteAvailable = true;
}

void TForm_GrafikAusgabe::InsertGraph()
{
    StopDrawing();
    TBlatt_TypLS* page = SelectedPage();
    if (!page || !m_clipboard.graph)
        return;
    const int at = std::max(0, m_graphs->currentRow());
    auto graph = std::make_unique<TBildBlatt_TypLS>();
    m_clipboard.graph->KopiujNaP(*graph);
    Validate(*graph, false);
    page->Graphs().Insert(at, std::move(graph));
    FillGraphs();
    SelectGraph(at);
    Invalidate();
}

void TForm_GrafikAusgabe::NewGraph(bool course)
{
    StopDrawing();
    TBlatt_TypLS* page = SelectedPage();
    if (!page)
        return;
    auto graph = std::make_unique<TBildBlatt_TypLS>();
    graph->SetString(G::fNum2, QStringLiteral("12"));
    graph->SetString(G::fNum3, QStringLiteral("8"));
    B& picture = graph->Picture();
    picture.SetString(B::fName,
        TranslateText("Graph") + QString::number(page->Graphs().Count() + 1)
            + (course ? TranslateText(" (Courses)") : TranslateText(" (Profiles)")));
    picture.SetBoolean(B::fIsCourse, course);
    if (course) {
        const int unit = m_copy.GetSmallInt(TGrafika_TypLS::fCoursesUnitID);
        picture.SetString(B::fTitleNameXAxis, TranslateText("Time"));
        picture.SetString(B::fTitleUnitXAxis,
            unit == 0       ? TranslateText("hours")
                : unit == 1 ? TranslateText("days")
                            : TranslateText("years"));
        picture.SetSmallInt(B::fUnitID, static_cast<int16_t>(unit));
        picture.SetDouble(B::fStartDateDisplay, m_copy.GetDouble(TGrafika_TypLS::fStartDateCalc));
        picture.SetDouble(B::fEndDateDisplay, m_copy.GetDouble(TGrafika_TypLS::fEndDateCalc));
        picture.SetString(B::fXMax, m_copy.GetString(TGrafika_TypLS::fXMaxCourses));
        picture.SetString(B::fStepX, m_copy.GetString(TGrafika_TypLS::fXStepCourses));
    } else {
        picture.SetString(B::fTitleNameXAxis, TranslateText("Distance"));
        picture.SetString(B::fTitleUnitXAxis, QuantityUnitText(ThicknessQuantity));
        picture.SetString(B::fXMax, m_copy.GetString(TGrafika_TypLS::fXMaxProfiles));
        picture.SetString(B::fStepX, m_copy.GetString(TGrafika_TypLS::fXStepProfiles));
    }
    Validate(*graph, false);
    page->Graphs().Add(std::move(graph));
    FillGraphs();
    SelectGraph(m_graphs->count() - 1);
    Invalidate();
}

void TForm_GrafikAusgabe::DeleteGraph()
{
    StopDrawing();
    TBlatt_TypLS* page = SelectedPage();
    const int row = m_graphs->currentRow();
    if (!page || !SelectedGraph())
        return;
    page->Graphs().Delete(row);
    FillGraphs();
    m_graphIndex = -1;
    if (m_graphs->count() > 0)
        SelectGraph(std::min(row, m_graphs->count() - 1));
    else
        FillCurves();
    Invalidate();
}

void TForm_GrafikAusgabe::CopyPage()
{
    const TBlatt_TypLS* page = SelectedPage();
    if (!page || !m_clipboard.page)
        return;
    page->KopiujNaP(*m_clipboard.page);
    CurrentResultServices().pagePasteAvailable = true;
}

void TForm_GrafikAusgabe::InsertPage()
{
    StopDrawing();
    if (!m_clipboard.page)
        return;
    const int at = std::max(0, m_pages->currentRow());
    auto page = std::make_unique<TBlatt_TypLS>();
    m_clipboard.page->KopiujNaP(*page);
    for (int i = 0; i < page->Graphs().Count(); ++i)
        Validate(*page->Graphs().At(i), false);
    m_copy.Pages().Insert(at, std::move(page));
    FillPages();
    m_pageIndex = -1;
    SelectPage(at);
    Invalidate();
}

void TForm_GrafikAusgabe::NewPage()
{
    StopDrawing();
    auto page = std::make_unique<TBlatt_TypLS>();
    page->SetString(TBlatt_TypLS::fName, TranslateText("Page") + QString::number(m_copy.Pages().Count() + 1));
    page->SetBoolean(TBlatt_TypLS::fIsPortrait, true);
    m_copy.Pages().Add(std::move(page));
    FillPages();
    m_pageIndex = -1;
    SelectPage(m_pages->count() - 1);
    Invalidate();
}

void TForm_GrafikAusgabe::DeletePage()
{
    const int row = m_pages->currentRow();
    if (!SelectedPage())
        return;
    StopDrawing();
    m_copy.Pages().Delete(row);
    FillPages();
    m_pageIndex = -1;
    if (m_pages->count() > 0) {
        SelectPage(std::min(row, m_pages->count() - 1));
    } else {
        FillGraphs();
        FillCurves();
        m_drawingAllowed = false;
        m_area->ShowPage(false);
        UpdatePrintButtons(false);
    }
    Invalidate();
}

void TForm_GrafikAusgabe::Print()
{
    if (!m_printTarget->HasPrinters()) {
        ShowMessageBox(this, TranslateText("No printer installed."), TranslateText("Information"),
            MessageStyle::IconInformation | MessageStyle::Ok);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int scope = m_scopeGroup->checkedId();
    const std::vector<TBlatt_TypLS*> pages = ScopePages();
    const int graph = scope == scGraphs ? m_graphs->currentRow() : -1;
    for (TBlatt_TypLS* page : pages) {
        QPaintDevice* device = m_printTarget->BeginJob(
            TranslateText("Print from VELM"), page->GetBoolean(TBlatt_TypLS::fIsPortrait));
        if (!device)
            continue;
        {
            QPainter painter(device);
            PainterCanvas canvas(painter, true);
            Trys_Objekt drawing;
            drawing.InitForPrinter(&canvas, 1, page->GetBoolean(TBlatt_TypLS::fIsPortrait));
            DrawPageGraphs(graph, *page, drawing, m_source, [] { QApplication::beep(); });
            drawing.FinishDrawing();
        }
        m_printTarget->EndJob();
    }
    QApplication::restoreOverrideCursor();
}

void TForm_GrafikAusgabe::UpdatePrintButtons(bool pageShown)
{
    m_print->setEnabled(pageShown && m_printTarget->HasPrinters());
    m_printPdf->setEnabled(pageShown);
}

std::vector<TBlatt_TypLS*> TForm_GrafikAusgabe::ScopePages() const
{
    std::vector<TBlatt_TypLS*> pages;
    if (m_scopeGroup->checkedId() == scAllPages) {
        for (int i = 0; i < m_copy.Pages().Count(); ++i)
            pages.push_back(m_copy.Pages().At(i));
    } else if (TBlatt_TypLS* page = SelectedPage()) {
        pages.push_back(page);
    }
    return pages;
}

bool TForm_GrafikAusgabe::PrintToPdf(const QString& fileName)
{
    const std::vector<TBlatt_TypLS*> pages = ScopePages();
    if (pages.empty())
        return false;
    const int graph = m_scopeGroup->checkedId() == scGraphs ? m_graphs->currentRow() : -1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    const PrintSetup setup = m_printTarget->PageSetup();
    if (setup.layout.isValid())
        ApplyPrintSetup(printer, setup);
    printer.setDocName(TranslateText("Print from VELM"));
    // A file has no copy count of its own: the copies are further sheets.
    const std::vector<int> sheets = SheetOrder(int(pages.size()), setup.copies, setup.collate);
    printer.setCopyCount(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    bool ok = true;
    for (size_t i = 0; ok && i < sheets.size(); ++i) {
        TBlatt_TypLS& page = *pages[size_t(sheets[i] - 1)];
        // Each page in its own orientation, set before the page begins.
        printer.setPageOrientation(
            page.GetBoolean(TBlatt_TypLS::fIsPortrait) ? QPageLayout::Portrait : QPageLayout::Landscape);
        ok = i == 0 ? painter.begin(&printer) : printer.newPage();
        if (!ok)
            break;
        painter.save();
        PainterCanvas canvas(painter, true);
        Trys_Objekt drawing;
        // The drawing in the sheet's own orientation: the page shown may be another one.
        drawing.InitForPrinter(&canvas, 1, page.GetBoolean(TBlatt_TypLS::fIsPortrait));
        DrawPageGraphs(graph, page, drawing, m_source, [] { QApplication::beep(); });
        drawing.FinishDrawing();
        painter.restore();
    }
    if (painter.isActive())
        ok = painter.end() && ok;
    QApplication::restoreOverrideCursor();
    return ok;
}

void TForm_GrafikAusgabe::PasteToClipboard()
{
    if (!SelectedGraph()) {
        ShowError(this, TranslateText("No Graphic(s) Available."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_leftPanel->setEnabled(false);
    m_drawingAllowed = false;
    m_scope = m_scopeGroup->checkedId();
    m_renderer->Stop();
    m_renderer->graphIndex = m_scope == scGraphs ? m_graphs->currentRow() : -10;
    m_renderer->page = SelectedPage();
    m_renderer->source = m_source;
    m_metafileRunning = true;
    m_recording = QPicture();
    m_recordingPainter = std::make_unique<QPainter>(&m_recording);
    m_recordingCanvas = std::make_unique<PainterCanvas>(*m_recordingPainter, false);
    m_renderer->StartMetafile(m_recordingCanvas.get(), PrinterPageWidth(), m_area->Portrait());
}

void TForm_GrafikAusgabe::FinishMetafile()
{
    m_recordingCanvas.reset();
    m_recordingPainter->end();
    m_recordingPainter.reset();

    // Windows' enhanced metafile is replaced by a PNG at the printer's page width and a PDF of the page.
    const int width = PrinterPageWidth();
    const double aspect = TEkranAusgabe_ScrollBox::Aspect(PrinterPageWidth(), PrinterPageHeight());
    const bool portrait = m_area->Portrait();
    const int height = static_cast<int>(portrait ? width / aspect : width * aspect);
    QImage image(width, std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, m_recording);
    }
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double scale = double(painter.device()->width()) / width;
        painter.scale(scale, scale);
        painter.drawPicture(0, 0, m_recording);
    }
    auto* mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(QStringLiteral("image/png"), png);
    mime->setData(QStringLiteral("application/pdf"), pdf);
    QGuiApplication::clipboard()->setMimeData(mime);

    m_leftPanel->setEnabled(true);
    m_metafileRunning = false;
    m_drawingAllowed = true;
    QApplication::restoreOverrideCursor();
    Invalidate();
}

void TForm_GrafikAusgabe::SaveParameters()
{
    m_copy.Pages().CopyTo(m_copy.PagesUser());
    m_restore->setEnabled(m_copy.PagesUser().Count() > 0);
}

void TForm_GrafikAusgabe::Restore()
{
    TInfo& info = MessageInfo();
    info.Reset(this);
    static const TMessDaten_TypLS noMeasured;
    const TMessDaten_TypLS& measured = m_measured ? *m_measured : noMeasured;
    const auto matches = [](TKurve_TypLS& saved, const Tkol_pKurve_TypLS& now) {
        bool found = false;
        for (int i = 0; i < now.Count(); ++i) {
            const TKurve_TypLS* c = now.At(i);
            if (c && c->GetSmallInt(K::fCurveUnitID) == saved.GetSmallInt(K::fCurveUnitID)
                && c->GetSmallInt(K::fCurveTypeID) == saved.GetSmallInt(K::fCurveTypeID)
                && c->GetSmallInt(K::fCurvePositionIndex) == saved.GetSmallInt(K::fCurvePositionIndex)) {
                // The last match wins.
                saved.SetString(K::fLegendName, c->GetString(K::fLegendName));
                saved.SetLongInt(K::fPosition, c->GetLongInt(K::fPosition));
                found = true;
            }
        }
        return found;
    };
    bool allMatched = true;
    TkolBlatter_typLS& saved = m_copy.PagesUser();
    for (int p = 0; p < saved.Count(); ++p) {
        TBlatt_TypLS* page = saved.At(p);
        for (int g = 0; page && g < page->Graphs().Count(); ++g) {
            TBild_TypLS& picture = page->Graphs().At(g)->Picture();
            const bool course = picture.GetBoolean(B::fIsCourse);
            for (int c = 0; c < picture.CurvePictures().Count(); ++c) {
                TKurve_TypLS& curve = picture.CurvePictures().At(c)->Curve();
                const bool isMeasured = curve.GetBoolean(K::fIsMeasuredCurve);
                const Tkol_pKurve_TypLS& now = course
                    ? (isMeasured ? measured.CoursesCurves() : m_copy.CoursesCurves())
                    : (isMeasured ? measured.ProfilesCurves() : m_copy.ProfilesCurves());
                if (matches(curve, now))
                    continue;
                allMatched = false;
                const int index = curve.GetSmallInt(K::fCurvePositionIndex);
                QString text
                    = TranslateText(
                          "You are attempting to display new results or measured data using old graphics "
                          "settings. ")
                    + QLatin1Char('\n');
                if (course) {
                    text += TranslateText("However, these contain no courses.")
                        + CurveTypeName(curve.GetSmallInt(K::fCurveTypeID));
                    if (index > 0)
                        text += QLatin1Char(' ') + QString::number(index);
                } else if (isMeasured) {
                    text += TranslateText("However, these contain no profiles: measured data.")
                        + QString::number(index);
                } else {
                    text += TranslateText("However, these contain no profiles.") + QString::number(index)
                        + QStringLiteral(": ") + QuantityName(curve.GetSmallInt(K::fCurveUnitID));
                }
                text += QLatin1Char('.');
                info.SetMessage(ErrorKind, text, true);
            }
        }
    }
    if (!allMatched) {
        info.Show();
        return;
    }
    m_drawingAllowed = false;
    StopDrawing();
    m_copy.PagesUser().CopyTo(m_copy.Pages());
    {
        const QSignalBlocker a(m_curves), b(m_graphs), c(m_pages);
        m_curves->clear();
        m_graphs->clear();
        m_pages->clear();
    }
    FillPages();
    info.Reset(this);
    CheckPages(m_copy);
    info.Show();
    m_pageIndex = -1;
    m_graphIndex = -1;
    if (m_pages->count() > 0)
        SelectPage(0);
    Invalidate();
}

void TForm_GrafikAusgabe::done(int result)
{
    const bool changed = !m_copy.IsEqual(m_case);
    if (result == QDialog::Accepted) {
        if (changed) {
            m_copy.KopiujNaP(m_case);
            m_caseChanged = true;
        }
    } else if (changed && !ConfirmDiscardChanges(this)) {
        return;
    }
    m_renderer->Stop();
    QDialog::done(result);
}

bool ShowResultGraphsWindow(TVariante_LSR& variant, Daten_Typ* document, QWidget* parent,
    const std::function<void()>& help, bool pagesChecked)
{
    GraphResultSource source = CurrentCaseResultSource();
    if (CurrentCase() != &variant) {
        source.grafika = &variant.Graphs();
        source.measured = &variant.MeasuredData();
        source.computingDateStamp = variant.Statistics().GetDouble(TErgRechnung_LSR::fComputingDateStamp);
        try {
            source.courseFile = CaseResultFileName(CourseFileLetter, variant.Position);
            source.profileFile = CaseResultFileName(ProfileFileLetter, variant.Position);
            source.measuredFile = CaseResultFileName(MeasuredDataFileLetter, variant.Position);
        } catch (const ERecordError&) {
            source.courseFile.clear();
        }
    }
    if (source.courseFile.isEmpty() || !QFile::exists(source.courseFile)
        || !QFile::exists(source.profileFile)) {
        ShowError(parent, TranslateText("No calculation results available."));
        return false;
    }
    // Without a project document the copies live as long as the window.
    TBildBlatt_TypLS ownGraph;
    TBlatt_TypLS ownPage;
    GraphClipboard clipboard { &ownGraph, &ownPage };
    if (document)
        clipboard = { &document->ClipboardPicturePage(), &document->ClipboardPage() };
    TForm_GrafikAusgabe window(
        variant.Graphs(), &variant.MeasuredData(), source, clipboard, parent, pagesChecked);
    if (help)
        QObject::connect(&window, &TForm_GrafikAusgabe::HelpRequested, &window, help);
    window.exec();
    return window.CaseChanged();
}
