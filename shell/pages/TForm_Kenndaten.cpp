// SPDX-License-Identifier: MIT
// The project-characteristics input page.
#include "TForm_Kenndaten.h"

#include "ApplicationShell.h"
#include "BoundEdits.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TInfo.h"
#include "TKenndaten.h"
#include "TextTranslation.h"
#include "TypedDateEdit.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kErrorKind = 31;
// Used for importing and for listing alike, so a file type accepted by AddPicture also turns up in
// the list. The dot is part of each entry.
const char* const kExtensions[] = { ".gif", ".jpg", ".png" };

// Expects the suffix with its dot, as DottedSuffix gives it: ".PNG" passes, "png" does not.
bool IsPictureExtension(const QString& suffix)
{
    for (const char* e : kExtensions)
        if (suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The extension with its dot ("" when none).
QString DottedSuffix(const QString& fileName)
{
    // Only the part after the last dot counts: "a.b.png" gives ".png".
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

class SystemFileChooser final : public PictureFileChooser {
public:
    QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }
    QString SaveFileName(QWidget* parent, const QString& title, const QString& proposed) override
    {
        return QFileDialog::getSaveFileName(parent, title, proposed);
    }
};

} // namespace

TForm_Kenndaten::TForm_Kenndaten(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TForm_Kenndaten"));
    auto* grid = new QGridLayout;
    // The order is binding: SetRecord attaches edit i to field i of the record, so label, edit and
    // field number must stay in step.
    const char* labels[] = { "Project Name", "Project Number", "Client", "Contact Person", "City/Zip",
        "Street", "Phone", "Fax", "e-mail" };
    int row = 0;
    for (int i = 0; i < 9; ++i, ++row) {
        auto* edit = new tedit_typ(this);
        edit->setObjectName(QStringLiteral("e%1").arg(i));
        m_edits.append(edit);
        grid->addWidget(new QLabel(TranslateText(QLatin1String(labels[i])), this), row, 0);
        grid->addWidget(edit, row, 1);
    }
    // Adds a label and a four-line memo in the next grid row. The row counter is captured by
    // reference and raised after its second use, so both land in the same row and the next control
    // goes below.
    auto memo = [&](const char* name, const char* label) {
        auto* m = new TEditM(this);
        m->setObjectName(QLatin1String(name));
        m->SetMaxZeilen(4);
        // Room for four text lines plus 12 pixels for the frame and margins: a line spacing of 15
        // gives 72.
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 4 + 12);
        grid->addWidget(new QLabel(TranslateText(QLatin1String(label)), this), row, 0, Qt::AlignTop);
        grid->addWidget(m, row++, 1);
        return m;
    };
    e9 = memo("e9", "Responsible");
    ed = new TypedDateEdit(this);
    ed->setObjectName(QStringLiteral("ed"));
    // The program's date notation writes months as "m"; Qt's as "M".
    ed->SetDisplayFormat(ShortDateFormat().replace(QLatin1Char('m'), QLatin1Char('M')));
    ed->SetFieldName(TranslateText(QStringLiteral("Date")));
    // The page has no OK: an impossible date is told when the field is left, and the date stays.
    ed->SetLeaving(TypedDateEdit::Leaving::TellAndShowDate);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Date")), this), row, 0);
    grid->addWidget(ed, row++, 1);
    EditM10 = memo("EditM10", "Remarks");

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setMinimumSize(200, 150);
    imgPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(TranslateText(QLatin1String(caption)), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnFullSize = button("btnFullSize", "Full Size");
    btnFullSize->setCheckable(true);
    btnPrevious = button("btnPrevious", "<");
    btnNext = button("btnNext", ">");
    btnAddPicture = button("btnAddPicture", "Add Picture...");
    btnDeletePicture = button("btnDeletePicture", "Delete Picture");
    btnExport = button("btnExport", "Export...");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnFullSize, btnPrevious, btnNext, btnAddPicture, btnDeletePicture, btnExport })
        buttons->addWidget(b);
    buttons->addStretch();

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(imgPicture, 1);
    pictures->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    // Stretch 0 against 1: extra width goes to the picture side while the edits keep their size.
    main->addLayout(grid, 0);
    main->addLayout(pictures, 1);

    // Edit 0 is the project name, which the main window's caption has to follow.
    connect(m_edits[0], &tedit_typ::ValueWritten, this, [] { Shell().UpdateProjectCaption(); });
    // While SetRecord loads a record, setting the date must not write it back, hence the m_binding
    // test. Without a record there is nowhere to store it.
    connect(ed, &TypedDateEdit::DateTaken, this, [this](const QDate& date) {
        if (m_binding || !m_record)
            return;
        // The date goes into one double, which SetRecord takes apart again with DecodeDateTime.
        m_record->SetDouble(
            TKenndaten::fDateOfProject, EncodeDateTime(date.year(), date.month(), date.day()));
    });
    connect(btnFullSize, &QPushButton::toggled, this, &TForm_Kenndaten::SetFullSize);
    connect(btnPrevious, &QPushButton::clicked, this, &TForm_Kenndaten::ShowPrevious);
    connect(btnNext, &QPushButton::clicked, this, &TForm_Kenndaten::ShowNext);
    connect(btnAddPicture, &QPushButton::clicked, this, &TForm_Kenndaten::AddPicture);
    connect(btnDeletePicture, &QPushButton::clicked, this, &TForm_Kenndaten::DeletePicture);
    connect(btnExport, &QPushButton::clicked, this, &TForm_Kenndaten::ExportPicture);
    // At this point there is neither a folder nor a picture, so everything but Full Size starts
    // disabled until SetRecord has run.
    UpdateButtons();
}

// The controls outlive this part of the page: a page that closes with the date in the focus would take the
// date as its window goes, through a check that reaches a page already torn down. The page takes what
// leaving the date takes (a good date, silently) while it stands, then lets go of its controls' signals.
TForm_Kenndaten::~TForm_Kenndaten()
{
    // Has to come before the disconnect: Commit reaches the record through the DateTaken
    // connection. A bound record must therefore still be alive when the page is destroyed.
    if (ed->LineEdit()->hasFocus())
        ed->Commit(false);
    // Covers nested children as well, and also the lambdas, since they were connected with the
    // page as their context object.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
}

tedit_typ* TForm_Kenndaten::Edit(int field) const
{
    return field >= 0 && field < m_edits.size() ? m_edits[field] : nullptr;
}

void TForm_Kenndaten::Bind(TLS_Typ* record)
{
    // A record of another type becomes null in the cast, which SetRecord treats as unbinding.
    SetRecord(dynamic_cast<TKenndaten*>(record));
}

TLS_Typ* TForm_Kenndaten::BoundRecord() const
{
    return m_record;
}

void TForm_Kenndaten::SetRecord(TKenndaten* record)
{
    m_record = record;
    // Raised until the date is loaded, so that the DateTaken handler ignores changes that come
    // from here and not from the user.
    m_binding = true;
    // The edit's position is also the field index. A null record is passed on in the same way to
    // detach the edits.
    for (int i = 0; i < m_edits.size(); ++i)
        m_edits[i]->AttachData(record, i);
    e9->AttachData(record, TKenndaten::fEditor);
    EditM10->AttachData(record, TKenndaten::fRemarks);
    if (record) {
        int year = 0, month = 0, day = 0;
        double hour = 0;
        if (DecodeDateTime(record->GetDouble(TKenndaten::fDateOfProject), year, month, day, hour))
            ed->SetDate(QDate(year, month, day));
    }
    // Without a record no date can be entered.
    ed->setEnabled(record != nullptr);
    m_binding = false;
    // Comes after m_record and the edits are set, so that the caption is built from the new
    // binding.
    Shell().UpdateProjectCaption();
    try {
        // WorkFolder throws when there is no folder. The page then stays usable with an empty
        // m_folder, which turns off adding and leaves the picture list empty.
        m_folder = WorkFolder();
    } catch (const ERecordError&) {
        m_folder.clear(); // no work folder: no pictures
    }
    RefreshPictures(false);
}

void TForm_Kenndaten::RefreshPictures(bool selectLast)
{
    m_pictures.clear();
    if (!m_folder.isEmpty()) {
        // Hidden files are included, so a picture with that attribute is still listed.
        const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // A name can end with only one of the extensions, so no file is listed twice.
        for (const char* extension : kExtensions) {
            for (const QString& name : files)
                if (name.startsWith(QLatin1Char('K'), Qt::CaseInsensitive)
                    && name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
                    m_pictures.append(name);
        }
        // The names were gathered extension by extension; sorting merges them, so that K0.png
        // comes before K1.gif.
        m_pictures.sort(Qt::CaseInsensitive);
    }
    // With an empty list this gives -1 when the last is asked for, which ShowPicture turns into 0.
    const int index = selectLast ? int(m_pictures.size()) - 1 : 0;
    UpdateButtons();
    ShowPicture(index);
}

void TForm_Kenndaten::ShowPicture(int index)
{
    const int count = int(m_pictures.size());
    // With three pictures, 3 becomes 0 and -1 becomes 2, which lets ShowPrevious and ShowNext pass
    // their neighbour unchecked. With none, both tests lead to 0, so m_selected is never negative.
    if (index > count - 1)
        index = 0;
    if (index < 0)
        index = std::max(count - 1, 0);
    m_selected = index;
    // Emptied first, so a file that has vanished or cannot be read leaves the area blank and not
    // showing the previous picture.
    m_pixmap = QPixmap();
    if (count > 0) {
        const QString path = QDir(m_folder).filePath(m_pictures[index]);
        if (QFileInfo::exists(path))
            m_pixmap.load(path);
    }
    UpdatePixmap();
}

void TForm_Kenndaten::UpdatePixmap()
{
    if (m_pixmap.isNull()) {
        imgPicture->clear();
        return;
    }
    // Scaling starts from the untouched m_pixmap each time, so repeated resizing does not degrade
    // the picture. Checked means fitted to the label with its proportions kept; unchecked shows
    // the picture's own pixels.
    if (btnFullSize->isChecked())
        imgPicture->setPixmap(m_pixmap.scaled(
            imgPicture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgPicture->setPixmap(m_pixmap);
}

void TForm_Kenndaten::SetFullSize(bool on)
{
    // The button holds the state. A call from code that changes it goes through toggled and
    // arrives a second time with both values equal; that comparison ends the recursion.
    if (btnFullSize->isChecked() != on)
        btnFullSize->setChecked(on); // comes back here through toggled
    else
        UpdatePixmap();
}

void TForm_Kenndaten::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the fitted picture depends on the label's size.
    if (btnFullSize->isChecked())
        UpdatePixmap();
}

void TForm_Kenndaten::UpdateButtons()
{
    const int count = int(m_pictures.size());
    // With a single picture, wrapping around would only show the same one again.
    btnPrevious->setEnabled(count > 1);
    btnNext->setEnabled(count > 1);
    btnDeletePicture->setEnabled(count > 0);
    btnExport->setEnabled(count > 0);
    btnAddPicture->setEnabled(!m_folder.isEmpty());
}

// Tries 0, 1, 2 and so on against all files, not just pictures. Because only the beginning of the
// name is compared, K10.png also blocks 1: with K0.png and K10.png present the result is 2. The
// folder holds finitely many files, so the loop ends.
int TForm_Kenndaten::FreePictureNumber() const
{
    const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    for (int n = 0;; ++n) {
        const QString prefix = QStringLiteral("K%1").arg(n);
        bool used = false;
        for (const QString& name : files)
            if (name.startsWith(prefix, Qt::CaseInsensitive)) {
                used = true;
                break;
            }
        if (!used)
            return n;
    }
}

PictureFileChooser& TForm_Kenndaten::Chooser()
{
    // Created on first use and shared by all pages that have no chooser of their own.
    static SystemFileChooser system;
    return m_chooser ? *m_chooser : system;
}

void TForm_Kenndaten::ShowError(const QString& text)
{
    TInfo& info = MessageInfo();
    info.Reset(this);
    info.SetMessage(kErrorKind, text, true);
    info.Show();
}

void TForm_Kenndaten::AddPicture()
{
    // The button is disabled in this case, but the method is public and can be called directly.
    if (m_folder.isEmpty())
        return;
    // Filters are separated by ";;". The pattern in brackets stays outside the translated text, so
    // a translation cannot change which files are offered.
    const QString chosen = Chooser().OpenFileName(this, TranslateText(QStringLiteral("Add Project Picture")),
        TranslateText(QStringLiteral("All (*.png;*.gif;*.jpg)")) + QStringLiteral(" (*.png *.gif *.jpg);;")
            + TranslateText(QStringLiteral("Portable Graphics Network (*.png)"))
            + QStringLiteral(" (*.png);;") + TranslateText(QStringLiteral("GIF Image (*.gif)"))
            + QStringLiteral(" (*.gif);;") + TranslateText(QStringLiteral("JPEG Image File (*.jpg)"))
            + QStringLiteral(" (*.jpg)"));
    // The dialog's filter does not bind the answer, so the extension is checked again. A cancelled
    // dialog gives an empty name and ends here too.
    if (chosen.isEmpty() || !IsPictureExtension(DottedSuffix(chosen)))
        return;
    // The chosen file's extension is kept as written: photo.JPG becomes K3.JPG when 3 is free.
    const QString target
        = QDir(m_folder).filePath(QStringLiteral("K%1").arg(FreePictureNumber()) + DottedSuffix(chosen));
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::copy(chosen, target)) {
        ShowError(TranslateFormat(QStringLiteral("Could not import file %s."), chosen));
        return;
    }
    RefreshPictures(true);
    // The picture lies in the work folder and not in a record field, so the change is flagged by
    // hand. A failed copy returns earlier and leaves the flag alone.
    CurrentProgramContext().forcedModified = true;
}

void TForm_Kenndaten::DeletePicture()
{
    if (m_pictures.isEmpty())
        return;
    TInfo& info = MessageInfo();
    info.Reset(this);
    if (!info.Confirm(TranslateText(QStringLiteral("Do you really want to delete this picture?"))))
        return;
    // m_selected fits the list because every refresh ends in ShowPicture, which brings the index
    // into range.
    QFile::remove(QDir(m_folder).filePath(m_pictures[m_selected]));
    RefreshPictures(false);
    CurrentProgramContext().forcedModified = true;
}

void TForm_Kenndaten::ExportPicture()
{
    if (m_pictures.isEmpty())
        return;
    const QString source = QDir(m_folder).filePath(m_pictures[m_selected]);
    const QString extension = DottedSuffix(source);
    // Proposes a name that already has the source's extension, so accepting it leads to a plain
    // copy.
    const QString target = Chooser().SaveFileName(this, TranslateText(QStringLiteral("Export...")),
        TranslateText(QStringLiteral("Picture")) + extension);
    if (target.isEmpty())
        return;
    const QString targetSuffix = QFileInfo(target).suffix();
    // Case is ignored, so exporting a .JPG as .jpg still copies the bytes without encoding the
    // picture anew.
    if (targetSuffix.compare(QFileInfo(source).suffix(), Qt::CaseInsensitive) == 0) {
        if (QFileInfo::exists(target))
            QFile::remove(target);
        if (!QFile::copy(source, target))
            ShowError(TranslateFormat(QStringLiteral("Could not export file %s."), target));
        return;
    }
    // Another extension: the picture is converted, which only works for a format Qt can write.
    if (!QImageWriter::supportedImageFormats().contains(targetSuffix.toLower().toLatin1())) {
        ShowError(TranslateFormat(QStringLiteral("Pictures cannot be saved as %s."), targetSuffix));
        return;
    }
    const QImage image(source);
    // A source that cannot be decoded gives a null image, and save is then not tried. Otherwise
    // save picks the format from the target's extension.
    if (image.isNull() || !image.save(target))
        ShowError(TranslateFormat(QStringLiteral("Could not export file %s."), target));
}
