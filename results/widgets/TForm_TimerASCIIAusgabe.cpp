// SPDX-License-Identifier: MIT
// " ASCII - Export": the progress window of the ASCII export.
#include "TForm_TimerASCIIAusgabe.h"

#include "MessageHost.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TForm_TimerASCIIAusgabe::TForm_TimerASCIIAusgabe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_TimerASCIIAusgabe"));
    setWindowTitle(TranslateText(QStringLiteral(" ASCII - Export")));
    m_label = new QLabel(TranslateText(QStringLiteral("Analysing file...")), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_abortButton = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    m_abortButton->setObjectName(QStringLiteral("BitBtn1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_abortButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    // The export starts once the window is up, so that it can show its progress.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TForm_TimerASCIIAusgabe::Run);
    connect(m_abortButton, &QPushButton::clicked, this, &TForm_TimerASCIIAusgabe::AskAbort);
}

void TForm_TimerASCIIAusgabe::Setup(const ResultFilesLayout& layout, const AsciiSelection& selection,
    const ExportFormat& format, double startDateTime, bool askOverwrite)
{
    m_layout = layout;
    m_selection = selection;
    m_format = format;
    m_start = startDateTime;
    m_askOverwrite = askOverwrite;
    m_timer->start();
}

void TForm_TimerASCIIAusgabe::AskAbort()
{
    const int answer = ShowMessageBox(this,
        TranslateText(QStringLiteral("You have activated \"Cancel\". Do you want to abort the output now?")),
        TranslateText(QStringLiteral("Warning")), MessageStyle::IconQuestion | MessageStyle::YesNo);
    if (answer == MessageAnswer::Yes)
        m_aborted = true;
}

void TForm_TimerASCIIAusgabe::Run()
{
    AsciiExportProgress progress;
    progress.phase = [this](const QString& label, int maximum) {
        m_label->setText(label);
        m_bar->setRange(0, std::max(1, maximum));
        m_bar->setValue(0);
    };
    progress.step = [this](int value) {
        m_bar->setValue(std::min(value, m_bar->maximum()));
        QCoreApplication::processEvents();
        return !m_aborted;
    };
    m_running = true;
    m_result = ExportAscii(m_layout, m_selection, m_format, m_start, m_askOverwrite, progress);
    m_running = false;
    m_bar->setValue(m_bar->maximum());
    if (m_result == AsciiExportResult::Written)
        accept();
    else
        reject();
}

void TForm_TimerASCIIAusgabe::reject()
{
    if (m_running)
        AskAbort();
    else
        QDialog::reject();
}
