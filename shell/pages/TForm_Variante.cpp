// SPDX-License-Identifier: MIT
// The case input page.
#include "TForm_Variante.h"

#include "ApplicationShell.h"
#include "BoundEdits.h"
#include "CaseCopyOver.h"
#include "TBauteil_LSR.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Captions of the input groups, in the order of CaseCopyGroup.
const char* const kGroupCaptions[TVariante_LSR::CopyGroupCount]
    = { "Assembly/Monitor Positions", "Orientation/Inclination", "Surface Transfer Coefficients",
          "Initial Conditions", "Calculation Period/Profiles", "Numerics", "Exterior", "Interior" };

} // namespace

// Builds the controls first and connects them last, so that no slot runs against a control that
// does not exist yet. With no case bound, the closing UpdateCopyControls hides the copy box and
// disables the button.
TForm_Variante::TForm_Variante(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TForm_Variante"));
    auto* top = new QVBoxLayout(this);

    auto* nameLabel = new QLabel(TranslateText(QStringLiteral("Case Name")), this);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    e0 = new tedit_typ(this);
    e0->setObjectName(QStringLiteral("e0"));
    top->addWidget(nameLabel);
    top->addWidget(e0);
    // A name typed up to the field's length is cut there: said below the edit while it is full.
    nameLimit = new QLabel(this);
    nameLimit->setObjectName(QStringLiteral("Label_NameLimit"));
    nameLimit->setWordWrap(true);
    nameLimit->hide();
    top->addWidget(nameLimit);

    top->addWidget(new QLabel(TranslateText(QStringLiteral("Remarks")), this));
    e1 = new TEditM(this);
    e1->setObjectName(QStringLiteral("e1"));
    e1->SetMaxZeilen(4);
    e1->setFixedHeight(e1->fontMetrics().lineSpacing() * 4 + 12);
    top->addWidget(e1);

    GroupBox1 = new QGroupBox(TranslateText(QStringLiteral("Copy Input Data from")), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QHBoxLayout(GroupBox1);
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    box->addWidget(ListBox1, 1);
    auto* checks = new QVBoxLayout;
    for (int i = 0; i < TVariante_LSR::CopyGroupCount; ++i) {
        auto* check = new QCheckBox(TranslateText(QLatin1String(kGroupCaptions[i])), GroupBox1);
        // The names count from 1 while the groups count from 0: group 0 is checkB1 and group 7 is
        // checkB8. The position in checkBoxes is the group index used for CopyFlags, so boxes must
        // be appended in group order.
        check->setObjectName(QStringLiteral("checkB%1").arg(i + 1));
        checkBoxes.append(check);
        checks->addWidget(check);
        // The index is captured by value, so each box keeps reporting its own group after the loop
        // has ended.
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) { OnCheckClicked(i, on); });
    }
    Button1 = new QPushButton(TranslateText(QStringLiteral("Copy Over")), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    checks->addWidget(Button1);
    checks->addStretch(1);
    box->addLayout(checks);
    top->addWidget(GroupBox1);
    top->addStretch(1);

    connect(e0, &tedit_typ::ValueWritten, this, &TForm_Variante::OnNameWritten);
    // textEdited is emitted for typing but not for setText, so filling the edit from a record does
    // not bring up the notice.
    connect(e0, &QLineEdit::textEdited, this, &TForm_Variante::ShowNameLimit);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm_Variante::OnSourceClicked);
    connect(Button1, &QPushButton::clicked, this, &TForm_Variante::CopyOver);
    UpdateCopyControls();
}

void TForm_Variante::Bind(TLS_Typ* record)
{
    // The cast yields null for a null record and for a record of another type, and SetCase takes
    // null as unbinding.
    SetCase(dynamic_cast<TVariante_LSR*>(record));
}

TLS_Typ* TForm_Variante::BoundRecord() const
{
    return m_case;
}

// Shows the case's stored state in the controls without writing anything back to its copy
// settings: the list and box handlers return early while m_binding is set, and the copy controls
// are brought up to date once at the end.
void TForm_Variante::SetCase(TVariante_LSR* variant)
{
    // Clearing the list, selecting a row and setting the boxes all emit signals. Without this
    // flag, OnSourceClicked and OnCheckClicked would take them for user input and overwrite
    // CopySourcePosition and CopyFlags of the case just bound.
    m_binding = true;
    m_case = variant;
    ListBox1->clear();
    // Entry n of m_sources belongs to row n of ListBox1, so both are emptied together here and
    // filled together below.
    m_sources.clear();
    e0->AttachData(variant, variant ? int(TVariante_LSR::fName) : -1);
    // A notice left over from the previous case goes away here; the next typed character decides
    // whether it is shown for this one.
    nameLimit->hide();
    e1->AttachData(variant, variant ? int(TVariante_LSR::fComment) : -1);
    if (variant != nullptr) {
        if (TLista_TVariante_LSR* cases = OpenProjectCases()) {
            for (int i = 0; i < cases->Count(); ++i) {
                TVariante_LSR* other = cases->At(i);
                // The bound case cannot be its own source. Leaving it out makes rows and case
                // numbers differ: with three cases and the second one bound, rows 0 and 1 read
                // "Case 1" and "Case 3", as the caption takes the place in the project.
                if (other == nullptr || other == variant)
                    continue;
                ListBox1->addItem(TranslateText(QStringLiteral("Case ")) + QString::number(i + 1)
                    + QStringLiteral(": ") + other->CaseName());
                m_sources.append(other);
            }
        }
        for (int i = 0; i < checkBoxes.size(); ++i)
            checkBoxes[i]->setChecked(variant->CopyFlags[size_t(i)]);
        // The remembered position is a list row, not a case number. With two entries a stored 7
        // selects row 0, and since m_binding is still set the 7 stays in the case until the user
        // picks a row.
        const int remembered = variant->CopySourcePosition;
        if (remembered >= 0 && remembered < ListBox1->count())
            ListBox1->setCurrentRow(remembered);
        else if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
    } else {
        for (QCheckBox* check : checkBoxes)
            check->setChecked(false);
    }
    m_binding = false;
    // Needed because the handlers that normally call it returned early during the binding.
    UpdateCopyControls();
}

TVariante_LSR* TForm_Variante::SourceCase(int row) const
{
    // A list without a selection has the current row -1, which gives null here, so callers test
    // the result and not the row.
    return row >= 0 && row < m_sources.size() ? m_sources[row] : nullptr;
}

void TForm_Variante::UpdateCopyControls()
{
    const TLista_TVariante_LSR* cases = OpenProjectCases();
    // The project's count includes the bound case, so two cases mean one possible source.
    const bool several = m_case != nullptr && cases != nullptr && cases->Count() >= 2;
    GroupBox1->setVisible(several);
    if (!several) {
        Button1->setEnabled(false);
        return;
    }
    bool anyChecked = false;
    for (QCheckBox* check : checkBoxes)
        anyChecked = anyChecked || check->isChecked();
    Button1->setEnabled(anyChecked && SourceCase(ListBox1->currentRow()) != nullptr);
}

// Takes the groups from the boxes as they stand and copies from the selected source into the bound
// case. It checks both cases itself because it is public and can be called without the button.
void TForm_Variante::CopyOver()
{
    TVariante_LSR* source = SourceCase(ListBox1->currentRow());
    if (m_case == nullptr || source == nullptr)
        return;
    // Starts with every group off, then takes over the boxes one by one by group index.
    CaseCopyFlags groups {};
    for (int i = 0; i < checkBoxes.size(); ++i)
        groups[size_t(i)] = checkBoxes[i]->isChecked();
    CopyCaseInputs(*source, *m_case, groups);
    // The copy replaced records of the case (the layers among them): the other pages, hidden while this one
    // is shown, let go of what they were bound to and bind the case's records anew when they are shown.
    ApplicationShell& shell = Shell();
    UnbindInputPages(shell, &shell.InputPageOf(InputPageKind::Case));
    // The component's node names the copied component.
    m_case->Component().NodeAction(1);
}

void TForm_Variante::ShowNameLimit()
{
    // The test is on reaching the length, not passing it: the edit cuts further typing, so a name
    // of exactly maxLength characters already brings up the notice, and deleting one character
    // hides it.
    const bool full = m_case != nullptr && e0->text().size() >= e0->maxLength();
    if (full)
        nameLimit->setText(TranslateFormat(
            QStringLiteral(
                "A case name holds at most %d characters: what is typed beyond them is not taken."),
            e0->maxLength()));
    nameLimit->setVisible(full);
}

void TForm_Variante::OnNameWritten()
{
    // The name is already in the record when ValueWritten arrives, so the node is refreshed from
    // the record.
    if (m_case != nullptr)
        m_case->NodeAction(1);
}

void TForm_Variante::OnSourceClicked()
{
    if (m_binding)
        return;
    // A list without a current row leaves the remembered position as it was instead of storing -1.
    if (m_case != nullptr && ListBox1->currentRow() >= 0)
        m_case->CopySourcePosition = ListBox1->currentRow();
    UpdateCopyControls();
}

void TForm_Variante::OnCheckClicked(int group, bool checked)
{
    if (m_binding)
        return;
    // The choice is kept in the case, so it comes back when the case is bound again.
    if (m_case != nullptr)
        m_case->CopyFlags[size_t(group)] = checked;
    UpdateCopyControls();
}
