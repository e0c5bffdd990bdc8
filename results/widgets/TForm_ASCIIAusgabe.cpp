// SPDX-License-Identifier: MIT
// "Results: ASCII Results".
#include "TForm_ASCIIAusgabe.h"

#include "FieldKind.h"
#include "MessageHost.h"
#include "TForm_TimerASCIIAusgabe.h"
#include "TInfo.h"
#include "TextTranslation.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A check list of curve names with the stored columns checked.
void Fill(QListWidget* list, const std::vector<ExportCurve>& curves, const std::vector<int>& checked)
{
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
        auto* item = new QListWidgetItem(curves[static_cast<std::size_t>(i)].name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = std::find(checked.begin(), checked.end(), i) != checked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> Checked(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            rows.push_back(i);
    return rows;
}

bool SameChoice(const AsciiSelection& a, const AsciiSelection& b)
{
    return a.coursesColumns == b.coursesColumns && a.profilesColumns == b.profilesColumns
        && a.coursesFileName == b.coursesFileName && a.profilesFileName == b.profilesFileName;
}

// Column indexes within the list, in list order: what the dialog can show of a stored choice.
AsciiSelection Shown(AsciiSelection s, int courses, int profiles)
{
    const auto keep = [](std::vector<int>& v, int n) {
        std::erase_if(v, [n](int i) { return i < 0 || i >= n; });
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    keep(s.coursesColumns, courses);
    keep(s.profilesColumns, profiles);
    return s;
}

} // namespace

TForm_ASCIIAusgabe::TForm_ASCIIAusgabe(const ResultFilesLayout& layout, const AsciiSelection& stored,
    const ExportFormat& format, double startDateTime, QWidget* parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_stored(Shown(stored, static_cast<int>(layout.courseCurves.size()),
          static_cast<int>(layout.profileCurves.size())))
    , m_format(format)
    , m_start(startDateTime)
{
    setObjectName(QStringLiteral("Form_ASCIIAusgabe"));
    setWindowTitle(TranslateText("Results: ASCII Results"));

    const auto group = [this](const char* title, QListWidget*& list, const char* listName, QLineEdit*& edit,
                           const char* editName, const char* buttonName) {
        auto* box = new QGroupBox(TranslateText(title), this);
        auto* layout = new QVBoxLayout(box);
        list = new QListWidget(box);
        list->setObjectName(QString::fromLatin1(listName));
        layout->addWidget(list, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(TranslateText("Output file:"), box));
        edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(editName));
        MarkFieldKind(edit, PlainFieldKind::FilePath);
        row->addWidget(edit, 1);
        auto* choose = new QPushButton(QStringLiteral("..."), box);
        choose->setObjectName(QString::fromLatin1(buttonName));
        choose->setAutoDefault(false);
        choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        row->addWidget(choose);
        layout->addLayout(row);
        QLineEdit* target = edit;
        connect(choose, &QPushButton::clicked, this, [this, target] { ChooseFile(target); });
        return box;
    };
    QGroupBox* coursesBox
        = group("Courses", m_courses, "clxVerlaufe", m_coursesFile, "Edit_Courses", "Button1");
    QGroupBox* profilesBox
        = group("Profiles", m_profiles, "clxProfile", m_profilesFile, "Edit_Profiles", "Button2");
    Fill(m_courses, m_layout.courseCurves, m_stored.coursesColumns);
    Fill(m_profiles, m_layout.profileCurves, m_stored.profilesColumns);
    // Each list as wide as its longest name, so that the names are read without scrolling sideways.
    for (QListWidget* list : { m_courses, m_profiles })
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
            + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 4);
    m_coursesFile->setText(m_stored.coursesFileName);
    m_profilesFile->setText(m_stored.profilesFileName);
    if (m_courses->count() > 0) {
        m_courses->setCurrentRow(m_courses->count() - 1);
        m_courses->scrollToItem(m_courses->currentItem());
    }
    m_courses->viewport()->installEventFilter(this);
    m_courses->viewport()->setMouseTracking(true);

    m_export = new QPushButton(TranslateText("Export to file(s)"), this);
    m_export->setObjectName(QStringLiteral("Button_Ausgabe"));
    m_ok = new QPushButton(TranslateText("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn_OK"));
    auto* abort = new QPushButton(TranslateText("Abort"), this);
    abort->setObjectName(QStringLiteral("BitBtn_Abort"));
    auto* help = new QPushButton(TranslateText("&Help"), this);
    help->setObjectName(QStringLiteral("BitBtn_Help"));
    for (QPushButton* b : { m_export, abort, help })
        b->setAutoDefault(false);

    auto* lists = new QHBoxLayout;
    lists->addWidget(coursesBox, 1);
    lists->addWidget(profilesBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(abort);
    buttons->addWidget(help);
    auto* main = new QVBoxLayout(this);
    main->addLayout(lists, 1);
    main->addLayout(buttons);
    resize(640, 400);

    connect(m_export, &QPushButton::clicked, this, [this] { Button_AusgabeClick(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(HelpContext); });
}

AsciiSelection TForm_ASCIIAusgabe::Selection() const
{
    AsciiSelection s;
    s.coursesColumns = Checked(m_courses);
    s.profilesColumns = Checked(m_profiles);
    s.coursesFileName = m_coursesFile->text();
    s.profilesFileName = m_profilesFile->text();
    return s;
}

bool TForm_ASCIIAusgabe::Button_AusgabeClick()
{
    const AsciiSelection s = Selection();
    const QString warning = CheckAsciiSelection(s);
    if (!warning.isEmpty()) {
        ShowMessageBox(this, warning, TranslateText("Warning"), MessageStyle::IconWarning | MessageStyle::Ok);
        return false;
    }
    TForm_TimerASCIIAusgabe progress(this);
    progress.Setup(m_layout, s, m_format, m_start, true);
    progress.exec();
    if (progress.Result() != AsciiExportResult::Written)
        return false;
    QStringList written;
    if (!s.coursesColumns.empty())
        written << s.coursesFileName;
    if (!s.profilesColumns.empty())
        written << s.profilesFileName;
    emit FilesWritten(written);
    return true;
}

void TForm_ASCIIAusgabe::ChooseFile(QLineEdit* edit)
{
    QFileDialog dialog(this, QString(), edit->text(),
        TranslateText("ASCII - Files") + QStringLiteral(" (*.asc);;") + TranslateText("TXT - Files")
            + QStringLiteral(" (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("asc"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit->setText(dialog.selectedFiles().constFirst());
}

QString TForm_ASCIIAusgabe::CourseHintAt(const QPoint& viewportPos) const
{
    if (!m_hints)
        return {};
    const QListWidgetItem* item = m_courses->itemAt(viewportPos);
    if (!item)
        return {};
    return TranslateText("Index No.") + QString::number(m_courses->count() - 1 - m_courses->row(item));
}

bool TForm_ASCIIAusgabe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_courses->viewport()) {
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_hints = !m_hints;
            if (!m_hints)
                QToolTip::hideText();
            return true;
        }
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QString hint = CourseHintAt(help->pos());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos() + QPoint(30, 20), hint, m_courses->viewport());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_ASCIIAusgabe::done(int result)
{
    // Any close but OK with a changed choice asks before the changes are dropped.
    if (result != QDialog::Accepted && !SameChoice(Selection(), m_stored) && !ConfirmDiscardChanges(this))
        return;
    QDialog::done(result);
}
