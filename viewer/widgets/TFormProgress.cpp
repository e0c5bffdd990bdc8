// SPDX-License-Identifier: MIT
#include "TFormProgress.h"

#include "TextTranslation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bar positions are the value x 60, clamped to the int range so that a wild value cannot overflow.
int BarPosition(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double scaled = std::round(value * 60.0);
    constexpr double limit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(scaled, -limit, limit));
}

} // namespace

TFormProgress::TFormProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormProgress"));
    setWindowTitle(TranslateText(QStringLiteral("Calculation in Progress")));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setMinimumWidth(320);
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    row->addWidget(cancel);
    layout->addLayout(row);
}

void TFormProgress::ShowProgress(double from, double to)
{
    m_cancelled = false;
    m_bar->setRange(BarPosition(from), std::max(BarPosition(from), BarPosition(to)));
    m_bar->setValue(BarPosition(from));
    // Modal while the loop runs: the other windows take no input (they stay enabled and drawn as they
    // are), and the focus stays here, so that Esc and Cancel reach the loop.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void TFormProgress::SetProgress(double position)
{
    m_bar->setValue(std::clamp(BarPosition(position), m_bar->minimum(), m_bar->maximum()));
}

void TFormProgress::CloseProgress()
{
    m_closingByProgram = true;
    hide();
    setWindowModality(Qt::NonModal);
    m_closingByProgram = false;
}

void TFormProgress::closeEvent(QCloseEvent* event)
{
    if (!m_closingByProgram)
        m_cancelled = true;
    QDialog::closeEvent(event);
}

void TFormProgress::reject()
{
    // Escape: the same as Cancel.
    m_cancelled = true;
    QDialog::reject();
}
