// SPDX-License-Identifier: MIT
// " Import Measured Data": the progress window of the measured-data import.
#include "TForm_TimerMessDaten.h"

#include "TextTranslation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TForm_TimerMessDaten::TForm_TimerMessDaten(
    TMessDaten_TypLS& record, const QString& mFileName, QWidget* parent)
    : QDialog(parent)
    , m_import(record, mFileName, this)
{
    setObjectName(QStringLiteral("Form_TimerMessDaten"));
    setWindowTitle(TranslateText(QStringLiteral(" Import Measured Data")));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    // A heading wider than the window takes a second line instead of being cut.
    m_status->setWordWrap(true);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("Label2"));
    m_line->setWordWrap(true); // the closing summary takes two lines
    m_button = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    m_button->setObjectName(QStringLiteral("BitBtn1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // One step per tick; the event loop runs between the steps, so the labels and "Abort" stay live.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TForm_TimerMessDaten::Tick);
    connect(m_button, &QPushButton::clicked, this, &TForm_TimerMessDaten::ButtonClick);
    m_timer->start();
}

TForm_TimerMessDaten::~TForm_TimerMessDaten()
{
    m_timer->stop();
    m_import.Abort();
}

void TForm_TimerMessDaten::Tick()
{
    // The timer stands while the step runs: a step that fails shows its message box, whose event loop
    // would otherwise go on firing this zero-interval timer (a busy processor and steps of an import
    // that has already ended).
    m_timer->stop();
    m_import.Step();
    m_status->setText(m_import.StatusText());
    m_line->setText(m_import.LineText());
    if (m_import.EndMark() == 0) {
        if (!m_stopped)
            m_timer->start();
        return;
    }
    if (m_import.EndMark() > 0) {
        m_button->setText(TranslateText(QStringLiteral("OK")));
        // The window grows to the closing summary, so none of it is cut; as its least height, so that
        // neither the window manager nor a later pass of the layout gives the texts less room again.
        layout()->activate();
        const int need
            = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
        setMinimumHeight(std::max(minimumHeight(), need));
        resize(width(), std::max(height(), need));
    } else
        QDialog::reject();
}

void TForm_TimerMessDaten::ButtonClick()
{
    if (m_import.EndMark() > 0)
        accept();
    else
        reject();
}

void TForm_TimerMessDaten::reject()
{
    // Stopped before the window goes: no step runs after this, and both files are closed.
    m_stopped = true;
    m_timer->stop();
    m_import.Abort();
    QDialog::reject();
}
