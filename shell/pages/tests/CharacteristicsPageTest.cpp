// SPDX-License-Identifier: MIT
// The characteristics page offscreen: bound edits and date, the project caption, the project pictures of
// the work folder (numbering, wrap-around, delete with a question, import failures, export) and a
// screenshot of the page with a picture in the build folder.
#include "BoundEdits.h"
#include "DayNumbers.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TForm_Kenndaten.h"
#include "TInfo.h"
#include "TKenndaten.h"
#include "TypedDateEdit.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers the file dialogs from queues; records the titles and proposals it was shown.
class QueueChooser final : public PictureFileChooser {
public:
    QString OpenFileName(QWidget*, const QString& title, const QString& filter) override
    {
        titles << title;
        filters << filter;
        return Next();
    }
    QString SaveFileName(QWidget*, const QString& title, const QString& proposed) override
    {
        titles << title;
        proposals << proposed;
        return Next();
    }
    std::deque<QString> answers;
    QStringList titles, filters, proposals;

private:
    QString Next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class CharacteristicsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        workSettings.localDataFolder = dir.filePath(QStringLiteral("local"));
        workSettings.processIdText = QStringLiteral("4711");
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(21, 0)); };
        page.SetFileChooser(&chooser);
        MessageInfo().Reset(nullptr);
    }
    void TearDown() override { page.SetRecord(nullptr); }

    // A picture file outside the work folder, written by Qt in the format of its extension (PNG data for
    // formats Qt cannot write).
    QString Source(const QString& name, QColor color = Qt::darkCyan)
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(color);
        painter.drawEllipse(QRect(40, 20, 240, 160));
        painter.end();
        const QString path = dir.filePath(name);
        const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
        EXPECT_TRUE(image.save(path, suffix == "gif" ? "PNG" : nullptr)) << name.toStdString();
        return path;
    }
    QStringList Pictures() const { return page.Pictures(); }

    QTemporaryDir dir;
    WorkFolderSettings workSettings;
    ScopedWorkFolderSettings scopedWork { workSettings };
    ProgramContext context;
    ScopedProgramContext scopedContext { context };
    RecordingShell shell;
    ScopedShell scopedShell { shell };
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    QueueChooser chooser;
    TForm_Kenndaten page;
};

} // namespace

TEST_F(CharacteristicsPageTest, EditsAreBoundToTheRecord)
{
    EXPECT_TRUE(page.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(page.Kind(), InputPageKind::Characteristics);
    TKenndaten k;
    k.SetString(TKenndaten::fCustomer, QStringLiteral("City of Sample"));
    k.SetString(TKenndaten::fRemarks, QStringLiteral("one\r\ntwo"));
    page.Bind(&k);
    EXPECT_EQ(page.Record(), &k);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateProjectCaption")));
    EXPECT_EQ(page.Edit(2)->text(), QStringLiteral("City of Sample"));
    EXPECT_EQ(page.Edit(8)->maxLength(), 50);
    EXPECT_EQ(page.EditM10->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(page.e9->maxZeilen(), 4);
    EXPECT_EQ(page.ed->Date(), QDate(2026, 12, 13));

    // Typing a project name writes it and refreshes the caption on every change.
    shell.calls.clear();
    page.show();
    page.Edit(0)->setFocus();
    QTest::keyClicks(page.Edit(0), QStringLiteral("Wall"));
    EXPECT_EQ(k.GetString(TKenndaten::fProjectName), QStringLiteral("Wall"));
    EXPECT_EQ(shell.calls.count(QStringLiteral("UpdateProjectCaption")), 4);
    page.Edit(5)->SetTextValue(QStringLiteral("Main Street 1"));
    EXPECT_EQ(k.GetString(TKenndaten::fStreet), QStringLiteral("Main Street 1"));
    // A date typed into the date field and taken with Enter.
    page.ed->LineEdit()->setFocus();
    QTest::keyClick(page.ed->LineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page.ed->LineEdit(), QStringLiteral("03/02/2027"));
    QTest::keyClick(page.ed->LineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(k.GetDouble(TKenndaten::fDateOfProject), EncodeDateTime(2027, 2, 3));

    // Another record rebinds without writing the old one's date into it.
    TKenndaten other;
    other.SetDouble(TKenndaten::fDateOfProject, EncodeDateTime(2020, 5, 6));
    page.SetRecord(&other);
    EXPECT_EQ(page.ed->Date(), QDate(2020, 5, 6));
    EXPECT_DOUBLE_EQ(k.GetDouble(TKenndaten::fDateOfProject), EncodeDateTime(2027, 2, 3));
    EXPECT_TRUE(page.Edit(0)->text().isEmpty());
}

// The page closed while the date field has the focus, as a window of its own goes: a date typed is taken
// as leaving the field takes it, a text that is no date leaves the record's date, and nothing reaches the
// page being torn down.
TEST_F(CharacteristicsPageTest, APageClosedWithTheFocusInTheDateTakesWhatLeavingTakes)
{
    struct Row {
        const char* typed;
        QDate kept;
    };
    for (const Row& row :
        { Row { "03/02/2027", QDate(2027, 2, 3) }, Row { "31/02/2027", QDate(2026, 12, 13) } }) {
        SCOPED_TRACE(row.typed);
        TKenndaten k;
        auto closing = std::make_unique<TForm_Kenndaten>();
        closing->Bind(&k);
        closing->resize(900, 600);
        closing->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(closing.get()));
        closing->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(closing.get()));
        QLineEdit* date = closing->ed->LineEdit();
        QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return date->hasFocus(); }, 5000));
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, QLatin1String(row.typed));
        ASSERT_EQ(date->text(), QLatin1String(row.typed));
        closing.reset();
        EXPECT_DOUBLE_EQ(k.GetDouble(TKenndaten::fDateOfProject),
            EncodeDateTime(row.kept.year(), row.kept.month(), row.kept.day()));
    }
}

TEST_F(CharacteristicsPageTest, PicturesAreNumberedAndWrapAround)
{
    TKenndaten k;
    page.SetRecord(&k);
    EXPECT_EQ(page.PictureFolder(), WorkFolder());
    EXPECT_TRUE(Pictures().isEmpty());
    EXPECT_FALSE(page.btnDeletePicture->isEnabled());
    EXPECT_FALSE(page.btnExport->isEnabled());
    EXPECT_FALSE(page.btnNext->isEnabled());

    chooser.answers = { Source(QStringLiteral("a.png")), Source(QStringLiteral("b.JPG"), Qt::red),
        Source(QStringLiteral("c.gif"), Qt::blue) };
    for (int i = 0; i < 3; ++i)
        page.AddPicture();
    EXPECT_EQ(chooser.titles.value(0), QStringLiteral("Add Project Picture"));
    EXPECT_EQ(Pictures(), QStringList({ "K0.png", "K1.JPG", "K2.gif" }));
    EXPECT_EQ(page.SelectedIndex(), 2); // the new one
    EXPECT_TRUE(context.forcedModified);
    EXPECT_TRUE(page.btnNext->isEnabled());
    EXPECT_TRUE(page.btnDeletePicture->isEnabled());

    page.ShowPicture(0);
    page.btnPrevious->click(); // "<" on the first shows the last
    EXPECT_EQ(page.SelectedIndex(), 2);
    page.btnNext->click(); // ">" on the last shows the first
    EXPECT_EQ(page.SelectedIndex(), 0);
    ASSERT_NE(page.imgPicture->pixmap().isNull(), true);

    // Deleting asks; No keeps the file, Yes deletes it and selects the first picture.
    page.ShowPicture(1);
    context.forcedModified = false;
    host.answers = { MessageAnswer::No };
    page.btnDeletePicture->click();
    EXPECT_EQ(Pictures().size(), 3);
    EXPECT_FALSE(context.forcedModified);
    host.answers = { MessageAnswer::Yes };
    page.DeletePicture();
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_EQ(host.messages[1].text, QStringLiteral("Do you really want to delete this picture?"));
    EXPECT_EQ(Pictures(), QStringList({ "K0.png", "K2.gif" }));
    EXPECT_EQ(page.SelectedIndex(), 0);
    EXPECT_TRUE(context.forcedModified);

    // The freed number is used again; any case of "K" counts as taken.
    chooser.answers = { Source(QStringLiteral("d.png")) };
    page.AddPicture();
    EXPECT_EQ(Pictures(), QStringList({ "K0.png", "K1.png", "K2.gif" }));
    QFile(QDir(WorkFolder()).filePath(QStringLiteral("k3.PNG"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(page.FreePictureNumber(), 4);
}

TEST_F(CharacteristicsPageTest, ImportsOnlyPicturesAndReportsFailures)
{
    TKenndaten k;
    page.SetRecord(&k);
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    chooser.answers = { text, QString(), dir.filePath(QStringLiteral("missing.png")) };
    page.AddPicture(); // not a picture: ignored
    page.AddPicture(); // cancelled
    EXPECT_TRUE(Pictures().isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    page.AddPicture(); // cannot be copied
    EXPECT_TRUE(Pictures().isEmpty());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text,
        QStringLiteral("Could not import file %1.").arg(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(host.messages[0].caption, QStringLiteral("Error"));
    EXPECT_FALSE(context.forcedModified);
}

TEST_F(CharacteristicsPageTest, ExportCopiesOrConverts)
{
    TKenndaten k;
    page.SetRecord(&k);
    chooser.answers = { Source(QStringLiteral("a.png")) };
    page.AddPicture();
    const QString copy = dir.filePath(QStringLiteral("out.PNG"));
    const QString converted = dir.filePath(QStringLiteral("out.bmp"));
    const QString refused = dir.filePath(QStringLiteral("out.xyz"));
    chooser.answers = { copy, converted, refused };
    page.ExportPicture();
    EXPECT_EQ(chooser.proposals.value(0), QStringLiteral("Picture.png"));
    QFile original(QDir(WorkFolder()).filePath(QStringLiteral("K0.png")));
    QFile copied(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    page.ExportPicture();
    const QImage bmp(converted, "BMP");
    EXPECT_EQ(bmp.size(), QSize(320, 200));
    EXPECT_TRUE(host.messages.isEmpty());
    page.ExportPicture();
    EXPECT_FALSE(QFileInfo::exists(refused));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(QStringLiteral("xyz")));
}

TEST_F(CharacteristicsPageTest, ScreenshotWithAPicture)
{
    TKenndaten k;
    const char* values[] = { "Test wall A", "2026-117", "City of Sample", "J. Doe", "12345 Sample",
        "Main Street 1", "+1 555 0100", "+1 555 0101", "doe@example.org" };
    for (int i = 0; i < 9; ++i)
        k.SetString(i, QLatin1String(values[i]));
    k.SetString(TKenndaten::fEditor, QStringLiteral("Engineering office\r\nBuilding physics"));
    page.SetRecord(&k);
    chooser.answers = { Source(QStringLiteral("wall.png")) };
    page.AddPicture();
    page.resize(1000, 520);
    page.show();
    page.SetFullSize(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.btnFullSize->isChecked());
    // Stretched to the label, proportions kept: the height of 200 grows with the label.
    EXPECT_GT(page.imgPicture->pixmap().height(), 200);
    EXPECT_NEAR(double(page.imgPicture->pixmap().width()) / page.imgPicture->pixmap().height(), 1.6, 0.02);
    const QImage shot = page.grab().toImage();
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("characteristics_page.png"));
    ASSERT_TRUE(shot.save(path));
    page.SetFullSize(false);
    EXPECT_EQ(page.imgPicture->pixmap().size(), QSize(320, 200));
}
