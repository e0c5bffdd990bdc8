// SPDX-License-Identifier: MIT
// Project characteristics: fields, the page shown through the shell, persistence and the "Project Data"
// report page on a recording canvas.
#include "DatePattern.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "RecordingShell.h"
#include "TKenndaten.h"
#include "TPTFiler.h"
#include "Trys_Objekt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test runs against a context of its own, so a clock or a current page set in one test cannot
// reach the next.
class CharacteristicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock stands at 21:00 rather than midnight, so a default date that kept the time of
        // day would be 0.875 too large and fail the comparison with the plain day.
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(21, 0)); };
    }
    ProgramContext context;
    // Declared after the context because it is initialised from it; members are destroyed in
    // reverse order, so the scope ends while the context still exists.
    ScopedProgramContext scopedContext { context };
};

// Drawn texts with their place on a 21 cm wide page of 100 px per cm.
std::vector<const DrawOp*> DrawPage(TKenndaten& k, RecordingCanvas& canvas)
{
    // The result holds only pointers to drawing operations, so the canvas belongs to the caller
    // and has to outlive them; the report object can go once the page is finished.
    Trys_Objekt rys;
    rys.InitForCanvas(1, 2100, true, &canvas);
    k.DrawReportPage(rys, 1);
    rys.FinishDrawing();
    const QList<const DrawOp*> texts = canvas.Texts();
    return { texts.begin(), texts.end() };
}

} // namespace

TEST_F(CharacteristicsTest, FieldsAndToday)
{
    TKenndaten k;
    EXPECT_EQ(k.Name(), QStringLiteral("Characteristics"));
    ASSERT_EQ(k.FieldCount(), TKenndaten::FieldTotal);
    EXPECT_DOUBLE_EQ(k.GetDouble(TKenndaten::fDateOfProject), EncodeDateTime(2026, 12, 13));
    // Over-long text is cut silently to the length of its field: 250 characters become 200 here,
    // and 60 become 50 for the e-mail.
    k.SetString(TKenndaten::fEditor, QString(250, QLatin1Char('x')));
    EXPECT_EQ(k.GetString(TKenndaten::fEditor).size(), 200);
    k.SetString(TKenndaten::fEMail, QString(60, QLatin1Char('x')));
    EXPECT_EQ(k.GetString(TKenndaten::fEMail).size(), 50);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Save and Load take no filer argument and work on the one opened last, so every OpenFiler
    // below is closed before the next one.
    ScopedFilerSlot slot;
    // The date is left out because it holds a number. Each other field gets its own index in its
    // text, so swapped fields would show, and a line break that must survive the XML file.
    for (int i = 0; i < TKenndaten::FieldTotal; ++i)
        if (i != TKenndaten::fDateOfProject)
            k.SetString(i, QStringLiteral("v%1\r\nline").arg(i));
    const QString path = dir.filePath(QStringLiteral("k.xml"));
    OpenFiler(path, fkXML, fmCreate, QStringLiteral("VELM1D"));
    k.Save();
    CloseFiler();
    // With the clock moved on, a new record is dated 2030, so an equal date after loading can only
    // come from the file.
    context.clock = [] { return QDateTime(QDate(2030, 1, 1), QTime(0, 0)); };
    TKenndaten loaded;
    EXPECT_FALSE(loaded.IsEqual(k));
    OpenFiler(path, fkXML, fmOpenRead);
    loaded.Load();
    CloseFiler();
    EXPECT_TRUE(loaded.IsEqual(k));
    for (int i = 0; i < TKenndaten::FieldTotal; ++i)
        EXPECT_EQ(loaded.GetString(i), k.GetString(i)) << i;
}

TEST_F(CharacteristicsTest, NodeActionsShowThePage)
{
    RecordingShell shell;
    ScopedShell scopedShell(shell);
    RecordingInputPage& other = shell.Page(InputPageKind::ControlParameters);
    // A different page is made visible and current first, so that NodeAction has something to
    // hide.
    other.Show();
    context.currentInputPage = &other;
    TKenndaten k;
    k.NodeAction(ShowPageNodeAction);
    RecordingInputPage& page = shell.Page(InputPageKind::Characteristics);
    EXPECT_FALSE(other.IsVisible());
    EXPECT_EQ(page.BoundRecord(), &k);
    EXPECT_TRUE(page.IsVisible());
    EXPECT_EQ(context.currentInputPage, &page);
    EXPECT_EQ(shell.dockedPage, &page);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("ClearProjectPopupMenu")));
    k.NodeAction(HelpNodeAction);
    EXPECT_EQ(context.helpContextId, 100);
    // The log is copied before the unhandled action, so a single extra shell call would make the
    // lists differ.
    const QStringList before = shell.calls;
    k.NodeAction(1);
    EXPECT_EQ(shell.calls, before);
}

TEST_F(CharacteristicsTest, ProjectDataPage)
{
    TKenndaten k;
    k.SetString(TKenndaten::fProjectName, QStringLiteral("Wall A"));
    k.SetString(TKenndaten::fEMail, QStringLiteral("a@b.c"));
    k.SetString(TKenndaten::fEditor, QStringLiteral("First\r\nSecond\r\nThird"));
    RecordingCanvas canvas;
    const std::vector<const DrawOp*> texts = DrawPage(k, canvas);
    // Looks for an exact match and returns the first one. A missing text is reported without
    // ending the test, and the empty static operation lets callers dereference the result
    // regardless.
    auto find = [&](const QString& text) -> const DrawOp* {
        for (const DrawOp* op : texts)
            if (op->text == text)
                return op;
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        static DrawOp none {};
        return &none;
    };
    const DrawOp* title = find(QStringLiteral("Project Data"));
    // The margin is 2.5 cm on both axes, which is 250 px at 100 px per cm.
    EXPECT_EQ(title->p1, QPoint(250, 250));
    // Rows: label at the margin, value 4 cm further; 0.6 cm per row and 0.5 cm between the groups.
    const struct {
        const char* label;
        double y; // [cm] below the margin
    } rows[] = { { "Project Name", 1.5 }, { "Project Number", 2.1 }, { "Client", 3.2 },
        { "Contact Person", 3.8 }, { "City/Zip", 4.4 }, { "Street", 5.0 }, { "Phone", 6.1 }, { "Fax", 6.7 },
        { "e-mail", 7.3 }, { "Responsible", 8.4 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        // A gap between groups adds to the row step: "Client" is 0.6 + 0.5 = 1.1 cm below "Project
        // Number", at 250 + 320 = 570 px. Rounding removes the error of the floating-point
        // product.
        EXPECT_EQ(find(QLatin1String(r.label))->p1, QPoint(250, 250 + qRound(r.y * 100)));
    }
    // 250 + 400 px across for the value column and 250 + 150 px down for the first row.
    EXPECT_EQ(find(QStringLiteral("Wall A"))->p1, QPoint(650, 400));
    EXPECT_EQ(find(QStringLiteral("a@b.c"))->p1, QPoint(650, 980));
    // The responsible person's lines 0.4 cm apart; the remarks 0.5 cm below the last one.
    EXPECT_EQ(find(QStringLiteral("First"))->p1, QPoint(650, 1090));
    // Two line steps of 40 px below "First": 1090 + 80 = 1170.
    EXPECT_EQ(find(QStringLiteral("Third"))->p1, QPoint(650, 1170));
    EXPECT_EQ(find(QStringLiteral("Remarks"))->p1.y(), 1220);
    // Empty remarks: 0.6 and 0.5 cm down to the date.
    EXPECT_EQ(find(QStringLiteral("Date"))->p1.y(), 1330);
    EXPECT_EQ(
        find(FormatDatePattern(ShortDateFormat() + QStringLiteral(" hh:nn:ss"), EncodeDateTime(2026, 12, 13)))
            ->p1,
        QPoint(650, 1330));
}
