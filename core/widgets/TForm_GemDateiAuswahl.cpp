// SPDX-License-Identifier: MIT
// The choice of the program entry of a shared V4P project file.
#include "TForm_GemDateiAuswahl.h"

#include "TVELMDialog.h"
#include "TextTranslation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TForm_GemDateiAuswahl::TForm_GemDateiAuswahl(
    const QString& fileName, const QStringList& entries, int preselected, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_GemDateiAuswahl"));
    setWindowTitle(TranslateText(QStringLiteral("Reading from shared Project File")));
    auto* layout = new QVBoxLayout(this);
    m_fileName = new QLabel(fileName, this);
    m_fileName->setObjectName(QStringLiteral("Label_FileName"));
    layout->addWidget(m_fileName);
    m_entries = new QListWidget(this);
    m_entries->setObjectName(QStringLiteral("ListBox_Entries"));
    m_entries->addItems(entries);
    layout->addWidget(m_entries);

    auto* buttons = new QHBoxLayout;
    m_help = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    m_ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    m_abort = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    layout->addLayout(buttons);

    if (!entries.isEmpty())
        m_entries->setCurrentRow(preselected >= 0 && preselected < entries.size() ? preselected : 0);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_entries, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_help, &QPushButton::clicked, this, [] {
        if (ContextHelp* help = InstalledContextHelp())
            help->ShowContext(HelpContextId);
    });
}

int TForm_GemDateiAuswahl::SelectedIndex() const
{
    return m_entries->currentRow();
}

int ChooseSharedProjectEntry(const QString& fileName, const QStringList& entries, int preselected)
{
    TForm_GemDateiAuswahl form(fileName, entries, preselected, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted ? form.SelectedIndex() : -1;
}
