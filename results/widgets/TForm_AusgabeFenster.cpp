// SPDX-License-Identifier: MIT
// "VELM Output: ".
#include "TForm_AusgabeFenster.h"

#include "FileRoutines.h"
#include "MessageHost.h"
#include "PdfPrinting.h"
#include "TBauteil_LSR.h"
#include "TDane.h"
#include "TEkranAusgabe.h"
#include "TForm_OpcjeAusgabeUmfang.h"
#include "TOptionen.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kTopPanelHeight = 41; // [px]

} // namespace

TForm_AusgabeFenster::TForm_AusgabeFenster(
    OutputReportSource source, TForm_OpcjeAusgabeUmfang* displayOptions, QWidget* parent)
    : QDialog(parent)
    , m_source(std::move(source))
    , m_options(displayOptions)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("Form_AusgabeFenster"));
    setWindowTitle(OutputWindowTitle(m_source));
    resize(683, 408);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(kTopPanelHeight);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 4, 6, 4);
    m_printerButton = new QPushButton(TranslateText("Printer"), top);
    m_printerButton->setObjectName(QStringLiteral("BitBtn1"));
    m_printButton = new QPushButton(TranslateText("Print"), top);
    m_printButton->setObjectName(QStringLiteral("BitBtn2"));
    m_pdfButton = new QPushButton(TranslateText("Print to PDF..."), top);
    m_pdfButton->setObjectName(QStringLiteral("BitBtnPdf"));
    m_zoom = new QComboBox(top);
    m_zoom->setObjectName(QStringLiteral("ComboBox1"));
    m_zoom->setEditable(false);
    // The zoom list is named by a label that shows and hides with it.
    m_zoomLabel = new QLabel(TranslateText("&Zoom:"), top);
    m_zoomLabel->setObjectName(QStringLiteral("LabelZoom"));
    m_zoomLabel->setBuddy(m_zoom);
    SetZoomVisible(false);
    m_optionsButton = new QPushButton(TranslateText("Options"), top);
    m_optionsButton->setObjectName(QStringLiteral("ButtonOpcje"));
    m_optionsButton->setDefault(true);
    m_closeButton = new QPushButton(TranslateText("&Close"), top);
    m_closeButton->setObjectName(QStringLiteral("BitBtn3"));
    m_closeButton->setAutoDefault(false);
    row->addWidget(m_printerButton);
    row->addWidget(m_printButton);
    row->addWidget(m_pdfButton);
    row->addSpacing(8);
    row->addWidget(m_zoomLabel);
    row->addWidget(m_zoom);
    row->addStretch(1);
    row->addWidget(m_optionsButton);
    row->addWidget(m_closeButton);
    layout->addWidget(top);

    m_preview = new TEkranAusgabe(this);
    m_preview->setObjectName(QStringLiteral("EkranAusgabe1"));
    m_paintBox = new ReportPaintBox(m_preview);
    m_paintBox->setObjectName(QStringLiteral("PaintBox1"));
    m_paintBox->onPaint = [this] { PaintBox1Paint(); };
    layout->addWidget(m_preview, 1);
    m_preview->SetComposer([this](Trys_Objekt& drawing) { ComposeOutputPage(drawing, m_source); });

    connect(m_printerButton, &QPushButton::clicked, this, &TForm_AusgabeFenster::BitBtn1Click);
    connect(m_printButton, &QPushButton::clicked, this, &TForm_AusgabeFenster::BitBtn2Click);
    connect(m_pdfButton, &QPushButton::clicked, this, &TForm_AusgabeFenster::PrintToPdfClick);
    connect(m_optionsButton, &QPushButton::clicked, this, &TForm_AusgabeFenster::ButtonOpcjeClick);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &TForm_AusgabeFenster::ComboBox1Change);

    UpdatePrintButtons();
    m_preview->SetZoomList(m_zoom);
    m_preview->FillZoomList();
    m_preview->ShowReport(1);
    QApplication::restoreOverrideCursor();
}

TForm_AusgabeFenster::~TForm_AusgabeFenster() = default;

void TForm_AusgabeFenster::SetPrintTarget(std::unique_ptr<ReportPrintTarget> target)
{
    m_preview->SetPrintTarget(std::move(target));
    UpdatePrintButtons();
}

void TForm_AusgabeFenster::UpdatePrintButtons()
{
    // Paper needs a printer; the page set-up and a PDF file do not.
    const bool printers = m_preview->PrintTarget() && m_preview->PrintTarget()->HasPrinter();
    m_printerButton->setEnabled(m_preview->PrintTarget() != nullptr);
    m_printButton->setEnabled(printers);
    m_pdfButton->setEnabled(m_preview->PrintTarget() != nullptr);
}

void TForm_AusgabeFenster::PrintToPdfClick()
{
    const QString fileName = AskPdfFileName(this, TranslateText("Print to PDF"));
    if (fileName.isEmpty())
        return;
    if (!m_preview->PrintToPdf(ReportPrintTitle(), fileName))
        ShowMessageBox(this, CannotCreateFileMessage(fileName), TranslateText("Error"),
            MessageStyle::IconError | MessageStyle::Ok);
    m_paintBox->update();
}

void TForm_AusgabeFenster::BitBtn1Click()
{
    if (ReportPrintTarget* target = m_preview->PrintTarget())
        target->Refresh();
    m_preview->PrinterSetup();
}

void TForm_AusgabeFenster::BitBtn2Click()
{
    m_preview->Print(ReportPrintTitle());
    m_paintBox->update();
}

void TForm_AusgabeFenster::ButtonOpcjeClick()
{
    if (!m_options || m_options->exec() != QDialog::Accepted)
        return;
    m_preview->Redraw(true);
    m_preview->PaintIfVisible();
    SetZoomVisible(true);
}

void TForm_AusgabeFenster::SetZoomVisible(bool on)
{
    m_zoomLabel->setVisible(on);
    m_zoom->setVisible(on);
}

void TForm_AusgabeFenster::ComboBox1Change()
{
    m_preview->ZoomChanged();
}

void TForm_AusgabeFenster::PaintBox1Paint()
{
    m_preview->PaintIfVisible();
    SetZoomVisible(true);
}

void TForm_AusgabeFenster::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = m_preview->VerticalBar();
    {
        // One unit against the wheel; the redraw below shows it.
        const QSignalBlocker block(bar);
        bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? 1 : -1));
    }
    m_preview->Redraw(true);
    event->accept();
}

bool ShowInputDataSummary(TDane& project, Tstan* programState, QWidget* parent)
{
    OutputReportSource source = CurrentOutputReportSource(project);
    TVariante_LSR* variant = source.variant;
    if (variant) {
        TBauteil_LSR& component = variant->Component();
        UpdateComponent(component);
        PrepareLayerMaterials(component);
    }
    TForm_OpcjeAusgabeUmfang options(project.Options(), programState,
        variant ? &variant->Component() : nullptr, variant ? &variant->Graphs() : nullptr, parent);
    TForm_AusgabeFenster window(source, &options, parent);
    window.exec();
    return variant != nullptr;
}
