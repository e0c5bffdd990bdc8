// SPDX-License-Identifier: MIT
// The dialog that shows the warning list before a calculation: "Continue" or "Cancel".
#include "TForm_Warning.h"

#include "TVELMTranslator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

// Builds the dialog in code. Every widget is a child of the dialog, so Qt deletes it with the
// dialog. The caller learns the choice from the QDialog result, accepted or rejected, and passes
// the text separately through SetLines.
TForm_Warning::TForm_Warning(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_Warning"));
    setWindowTitle(QStringLiteral("Warning"));
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    setWindowIcon(icon);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setFixedSize(32, 32);
    m_image->setPixmap(icon.pixmap(32, 32));

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    m_continue = new QPushButton(QStringLiteral("Continue"), this);
    m_continue->setObjectName(QStringLiteral("ButtonContinue"));
    m_continue->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    // QDialog rejects on the Escape key.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The icon sits 8 pixels from the left and 13 from the top.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 13, 8, 8);
    grid->addWidget(m_image, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(m_memo, 0, 1);
    // Created without a parent; addLayout below hands the row to the grid, which then owns it. The
    // stretch pushes both buttons to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 1, 1);
    resize(480, 320);

    // Runs once the object names and English texts above are set. Text passed to SetLines comes
    // later and is not part of this run.
    auto* translator = new TVELMTranslator(this);
    translator->RunFormCreate();
}

void TForm_Warning::SetLines(const QStringList& lines)
{
    // Entries are joined by a bare line feed and their own CR LF pairs reduced to the same, so
    // "a\r\nb" and "c" give three lines. Plain text keeps any markup in an entry literal.
    QString text = lines.join(u'\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_memo->setPlainText(text);
}
