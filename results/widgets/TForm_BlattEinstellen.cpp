// SPDX-License-Identifier: MIT
// The page name dialog of the result graphs.
#include "TForm_BlattEinstellen.h"

#include "FieldKind.h"
#include "TGrafika_TypLS.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TForm_BlattEinstellen::TForm_BlattEinstellen(QWidget* parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Form_BlattEinstellen"));
    setWindowTitle(TranslateText(QStringLiteral("Page Setup")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name->setObjectName(QStringLiteral("Edit_Name"));
    MarkFieldKind(m_name, PlainFieldKind::FreeText);
    m_name->setMinimumWidth(260);
    form->addRow(TranslateText(QStringLiteral("Name")), m_name);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TForm_BlattEinstellen::SetUp(TBlatt_TypLS& page)
{
    m_page = &page;
    m_name->setText(page.GetString(TBlatt_TypLS::fName));
}

bool TForm_BlattEinstellen::Changed() const
{
    return m_page && m_name->text() != m_page->GetString(TBlatt_TypLS::fName);
}

void TForm_BlattEinstellen::accept()
{
    if (m_page)
        m_page->SetString(TBlatt_TypLS::fName, m_name->text());
    QDialog::accept();
}

void TForm_BlattEinstellen::reject()
{
    if (Changed() && !ConfirmDiscardChanges(this))
        return;
    QDialog::reject();
}

bool ShowPageSetup(TBlatt_TypLS& page, QWidget* parent)
{
    TForm_BlattEinstellen dialog(parent);
    dialog.SetUp(page);
    return dialog.exec() == QDialog::Accepted;
}
