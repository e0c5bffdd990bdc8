// SPDX-License-Identifier: MIT
// The U-value tool's window through its API: instructions, the tree's rules, deleting, options, the queue
// while busy, and one screenshot of two cases on the U-value page.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneDialogs.h"
#include "CalvaneFolders.h"
#include "ChartEditor.h"
#include "ChartInk.h"
#include "MessageHost.h"
#include "PdfPages.h"
#include "TFormMainCalvane.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QXYSeries>
#include <gtest/gtest.h>
#include <optional>

namespace {

class CalvaneWindow : public ::testing::Test {
protected:
    void SetUp() override { m_folders.LayOut(); }

    CalvanePaths Paths() const { return m_folders.Paths(); }

    // A case file pair of a steady wall; `hours` hourly records from 1 January 2001.
    QString CaseFile(const QString& prefix, const QString& caseId, double r, int hours = 24 * 365)
    {
        ExchangeDescriptor d;
        d.caseId = caseId;
        d.caseName = prefix;
        d.rDry = GeneralNumber(r);
        d.rU80 = GeneralNumber(r * 0.9);
        return WriteExchangeFiles(m_cases, prefix, d, SteadyRecords(hours, -2.0, 20.0, r, 0.13, 0.04));
    }

    CalvaneFolders m_folders;
    const QTemporaryDir& m_dir = m_folders.dir;
    const QString& m_program = m_folders.program;
    const QString& m_cases = m_folders.cases;
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
};

// Runs `action` on the first options dialog that shows up.
void OnOptionsDialog(std::function<void(TFormOptions&)> action)
{
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TFormOptions*>(w); d && d->isVisible()) {
                action(*d);
                return;
            }
        ADD_FAILURE() << "no options dialog";
    });
}

QPushButton* OkButton(TFormOptions& d)
{
    return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

TEST_F(CalvaneWindow, Instructions)
{
    TFormMainCalvane window(Paths());
    window.Start({});
    EXPECT_TRUE(m_host.messages.isEmpty());

    // A quoted name with blanks, then the action and the case id.
    const QString first = CaseFile(QStringLiteral("wall one"), QStringLiteral("9_1"), 5.0);
    window.ProcessInstructionText(QLatin1Char('"') + first + QStringLiteral("\" /Action=open /CaseID=9_1"));
    ASSERT_EQ(window.CaseCount(), 1);
    EXPECT_EQ(window.SelectedCase(), 0);
    EXPECT_EQ(window.Case(0).RCurve.Count(), 8); // calculated at once
    window.ProcessInstructionText(QLatin1Char('"')
        + CaseFile(QStringLiteral("wall two"), QStringLiteral("9_1"), 2.0) + QLatin1Char('"'));
    window.ProcessInstructionText(QLatin1Char('"')
        + CaseFile(QStringLiteral("wall three"), QStringLiteral("9_2"), 2.0) + QLatin1Char('"'));
    ASSERT_EQ(window.CaseCount(), 3);

    // No file and no action: nothing happens.
    window.ProcessInstructionText(QString());
    EXPECT_EQ(window.CaseCount(), 3);

    // NewData marks every case with that id, once.
    for (int i = 0; i < 2; ++i)
        window.ProcessInstructionText(QStringLiteral("/CaseID=9_1 /Action=NewData"));
    QTreeWidgetItem* root = window.RootItem();
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("*wall one"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("*wall two"));
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("wall three"));
    EXPECT_FALSE(window.Case(0).IsCurrent);
    EXPECT_TRUE(window.Case(2).IsCurrent);
    window.ProcessInstructionText(QStringLiteral("/CaseID=9_2 /Action=Closed"));
    EXPECT_EQ(root->child(2)->text(0), QStringLiteral("*wall three"));
    EXPECT_EQ(window.Case(2).CaseName, QStringLiteral("wall three"));

    // A file that does not load: its message, and the other cases stay.
    window.ProcessInstructionText(
        QStringLiteral("\"%1\"").arg(m_dir.filePath(QStringLiteral("missing.xml"))));
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].text.startsWith(QStringLiteral("File: ")));
    EXPECT_EQ(window.CaseCount(), 3);
}

TEST_F(CalvaneWindow, TreeRulesAndDeleting)
{
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("a"), QStringLiteral("1_1"), 5.0, 48),
        CaseFile(QStringLiteral("b"), QStringLiteral("1_2"), 5.0, 48),
        CaseFile(QStringLiteral("c"), QStringLiteral("1_3"), 5.0, 48) });
    ASSERT_EQ(window.CaseCount(), 3);
    EXPECT_EQ(window.Case(1).Colour, CaseColours[1]);

    // Only cases can be selected.
    window.SelectCase(1);
    window.Tree()->setCurrentItem(window.RootItem());
    EXPECT_EQ(window.SelectedCase(), 1);
    EXPECT_EQ(window.Tree()->currentItem(), window.RootItem()->child(1));

    // Cancel keeps the case; OK deletes it and frees its colour for the next case.
    m_host.answers = { MessageAnswer::Cancel, MessageAnswer::Ok };
    window.DeleteSelectedCase();
    EXPECT_EQ(window.CaseCount(), 3);
    window.DeleteSelectedCase();
    ASSERT_EQ(window.CaseCount(), 2);
    EXPECT_EQ(m_host.messages[1].text, QStringLiteral("Do you really want do delete case \"b\"?"));
    EXPECT_EQ(window.SelectedCase(), 0);
    EXPECT_EQ(window.RootItem()->childCount(), 2);
    window.LoadCaseFile(CaseFile(QStringLiteral("d"), QStringLiteral("1_4"), 5.0, 48));
    EXPECT_EQ(window.Case(2).Colour, CaseColours[1]);

    // Editing a node's text renames the case.
    window.RootItem()->child(0)->setText(0, QStringLiteral("renamed"));
    EXPECT_EQ(window.Case(0).CaseName, QStringLiteral("renamed"));
}

TEST_F(CalvaneWindow, OptionsDialog)
{
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("a"), QStringLiteral("1_1"), 5.0) });
    const QString userIni = Paths().userIniFile;

    // OK without a change: nothing recalculated, nothing written.
    OnOptionsDialog([](TFormOptions& d) { OkButton(d)->click(); });
    window.EditCalculationOptions();
    EXPECT_EQ(window.BusyState(), TFormMainCalvane::Idle);
    EXPECT_FALSE(QFile::exists(userIni));
    EXPECT_EQ(window.Case(0).RCurve.Count(), 8);

    // Cancel after a change: nothing taken.
    OnOptionsDialog([](TFormOptions& d) {
        d.MonthBox(6)->setChecked(true);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    window.EditCalculationOptions();
    EXPECT_FALSE(window.Options().MonthOn(6));
    EXPECT_FALSE(QFile::exists(userIni));

    // A change with OK: recalculated and written; "," is read as ".".
    OnOptionsDialog([](TFormOptions& d) {
        d.MonthBox(6)->setChecked(true);
        d.ExteriorEdit()->setText(QStringLiteral("0,07"));
        d.InteriorEdit()->setText(QStringLiteral("abc")); // keeps the old value
        OkButton(d)->click();
    });
    window.EditCalculationOptions();
    EXPECT_TRUE(window.Options().MonthOn(6));
    EXPECT_DOUBLE_EQ(window.Options().Ra, 0.07);
    EXPECT_DOUBLE_EQ(window.Options().Ri, 0.13);
    EXPECT_EQ(window.Case(0).RCurve.Count(), 9);
    EXPECT_TRUE(QFile::exists(userIni));
}

// "Cancel" in the progress window ends the month loop: the months done stay, the rating is "None".
TEST_F(CalvaneWindow, CancelEndsTheCalculation)
{
    QFile ini(Paths().programIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SignalLight]\r\nU1=0.2\r\nU2=0.25\r\n");
    ini.close();
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("a"), QStringLiteral("1_1"), 5.0) });
    ASSERT_EQ(window.Case(0).Rating, QStringLiteral("Green"));
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TFormCancel*>(w); d && d->isVisible())
                d->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    window.CalculateCase(0);
    EXPECT_EQ(window.Case(0).Rating, QStringLiteral("None"));
    EXPECT_TRUE(window.Case(0).RCurve.IsEmpty());
    EXPECT_EQ(window.Light()->property("rating").toString(), QStringLiteral("N"));
    EXPECT_EQ(window.BusyState(), TFormMainCalvane::Idle);
}

// Heat flowing into the room in winter: R and U are shown as 0 with the warnings of both pages' charts; the
// all-cases warnings stay while such a case is loaded.
TEST_F(CalvaneWindow, WarningsOfNegativeMonths)
{
    std::vector<ExchangeRecord> records;
    for (int h = 1; h <= 48; ++h)
        records.push_back({ double(h), 1.0, -5.0, -4.0, 15.0, 20.0 });
    ExchangeDescriptor d;
    d.caseName = QStringLiteral("inflow");
    const QString bad = WriteExchangeFiles(m_cases, QStringLiteral("inflow"), d, records);
    TFormMainCalvane window(Paths());
    window.Start({ bad });
    ASSERT_EQ(window.CaseCount(), 1);
    EXPECT_TRUE(window.Case(0).RNegative);
    EXPECT_TRUE(window.Case(0).UNegative);
    EXPECT_EQ(window.Case(0).RCurve.GetPoint(0).Y, 0.0);
    const auto warning = [&](QChartView* view) {
        return !view->findChild<QLabel*>(view->objectName() + QStringLiteral("Warning"))->isHidden();
    };
    EXPECT_TRUE(warning(window.ActiveRChart()));
    EXPECT_TRUE(warning(window.ActiveUChart()));
    EXPECT_TRUE(warning(window.AllRChart()));
    EXPECT_TRUE(warning(window.AllUChart()));

    window.LoadCaseFile(CaseFile(QStringLiteral("sound"), QStringLiteral("1_2"), 5.0, 48));
    window.CalculateCase(1);
    EXPECT_FALSE(warning(window.ActiveRChart()));
    EXPECT_TRUE(warning(window.AllRChart()));
    EXPECT_TRUE(warning(window.AllUChart()));
    // Once the case with the inflow is deleted, the all-cases warnings go; with no case left as well.
    window.SelectCase(0);
    m_host.answers = { MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Ok };
    window.DeleteSelectedCase();
    ASSERT_EQ(window.CaseCount(), 1);
    EXPECT_FALSE(warning(window.AllRChart()));
    EXPECT_FALSE(warning(window.AllUChart()));
    window.LoadCaseFile(bad);
    window.CalculateCase(1);
    EXPECT_TRUE(warning(window.AllRChart()));
    window.DeleteSelectedCase();
    window.DeleteSelectedCase();
    ASSERT_EQ(window.CaseCount(), 0);
    EXPECT_FALSE(warning(window.AllRChart()));
    EXPECT_FALSE(warning(window.AllUChart()));
}

TEST_F(CalvaneWindow, DroppedFilesLoadInOrder)
{
    // The drop handler as the platform calls it.
    struct DropTarget : TFormMainCalvane {
        using TFormMainCalvane::dropEvent;
        using TFormMainCalvane::TFormMainCalvane;
    } window(Paths());
    window.Start({});
    const QString a = CaseFile(QStringLiteral("first"), QStringLiteral("5_1"), 5.0, 48);
    const QString b = CaseFile(QStringLiteral("second"), QStringLiteral("5_2"), 5.0, 48);
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(a), QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("notes.txt"))),
        QUrl::fromLocalFile(b) });
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    window.dropEvent(&drop);
    ASSERT_EQ(window.CaseCount(), 2);
    EXPECT_EQ(window.Case(0).CaseName, QStringLiteral("first"));
    EXPECT_EQ(window.Case(1).CaseName, QStringLiteral("second"));
    EXPECT_EQ(window.Case(1).RCurve.Count(), 1);
    EXPECT_TRUE(m_host.messages.isEmpty()); // a file that is not ".xml" is passed over silently
}

// The host's language 0 asks for the German guide; without it the English one serves, and without any guide
// the start says so once.
TEST_F(CalvaneWindow, HelpFileRule)
{
    QFile cfg(Paths().hostOptionsFile);
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("<CONFIG><Options><LanID>0</LanID></Options></CONFIG>");
    cfg.close();
    {
        TFormMainCalvane window(Paths());
        window.Start({});
        EXPECT_TRUE(m_host.messages.isEmpty());
    }
    ASSERT_TRUE(QFile::remove(QDir(m_program).filePath(QStringLiteral("Calvane_en.html"))));
    TFormMainCalvane window(Paths());
    window.Start({});
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral("Help-File %1 not found")
            .arg(QDir(m_program).filePath(QStringLiteral("Calvane_en.html"))));
}

// After the chart editor of an active chart, the selected case takes the colour of the transient points.
TEST_F(CalvaneWindow, ChartEditorColourBecomesTheCaseColour)
{
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("a"), QStringLiteral("1_1"), 5.0, 24 * 60) });
    ASSERT_EQ(window.SelectedCase(), 0);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<ChartEditorDialog*>(w); d && d->isVisible()) {
                d->SetSeriesColour(3, QColor(10, 20, 30));
                d->accept();
                return;
            }
        ADD_FAILURE() << "no chart editor";
    });
    window.EditChartOf(window.ActiveUChart());
    EXPECT_EQ(window.Case(0).Colour, 10u | (20u << 8) | (30u << 16));
    for (QChartView* view : { window.ActiveRChart(), window.ActiveUChart() })
        EXPECT_EQ(SeriesColour(*view->chart()->series()[3]), QColor(10, 20, 30));
    EXPECT_EQ(SeriesColour(*window.AllRChart()->chart()->series()[0]), QColor(10, 20, 30));

    // The all-cases chart's editor changes nothing of the case.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<ChartEditorDialog*>(w); d && d->isVisible()) {
                d->SetSeriesColour(0, QColor(Qt::red));
                d->accept();
            }
    });
    window.EditChartOf(window.AllUChart());
    EXPECT_EQ(window.Case(0).Colour, 10u | (20u << 8) | (30u << 16));
}

// An instruction that arrives while the window is busy waits and runs once it is idle.
TEST_F(CalvaneWindow, InstructionWhileBusyIsQueued)
{
    TFormMainCalvane window(Paths());
    window.Start({});
    const QString good = CaseFile(QStringLiteral("good"), QStringLiteral("2_1"), 5.0, 48);
    // The error box of a failing load is shown while loading; an instruction arrives meanwhile.
    struct Host : MessageHost {
        TFormMainCalvane* window = nullptr;
        QString instruction;
        int busyWhenShown = -1;
        int ShowMessage(const MessageRequest&) override
        {
            busyWhenShown = window->BusyState();
            window->ProcessInstructionText(instruction);
            closedWhileBusy = window->close();
            return MessageAnswer::Ok;
        }
        bool closedWhileBusy = true;
        bool ShowWarnings(QObject*, const QStringList&) override { return false; }
    } host;
    host.window = &window;
    host.instruction = QLatin1Char('"') + good + QLatin1Char('"');
    ScopedMessageHost scoped(host);
    EXPECT_FALSE(window.LoadCaseFile(m_dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(host.busyWhenShown, TFormMainCalvane::Loading);
    EXPECT_FALSE(host.closedWhileBusy); // the window does not close while it works
    EXPECT_EQ(window.CaseCount(), 0); // not yet
    QApplication::processEvents();
    ASSERT_EQ(window.CaseCount(), 1);
    EXPECT_EQ(window.Case(0).CaseName, QStringLiteral("good"));
    EXPECT_EQ(window.Case(0).RCurve.Count(), 1);
}

TEST_F(CalvaneWindow, ScreenshotOfTwoCasesOnTheUValuePage)
{
    QFile ini(Paths().programIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SignalLight]\r\nU1=0.2\r\nU2=0.25\r\n");
    ini.close();
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("insulated wall"), QStringLiteral("3_1"), 5.0),
        CaseFile(QStringLiteral("brick wall"), QStringLiteral("3_2"), 4.3) });
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.CaseCount(), 2);
    EXPECT_EQ(window.Pages()->currentIndex(), 1); // the U-value page on the first showing
    window.SelectCase(1);
    EXPECT_EQ(window.Case(1).Rating, QStringLiteral("Yellow")); // U = 1 / 4.47 between U1 and U2
    EXPECT_EQ(window.Light()->property("rating").toString(), QStringLiteral("Y"));
    window.SelectCase(0);
    EXPECT_EQ(window.Case(0).Rating, QStringLiteral("Green"));
    EXPECT_EQ(window.Light()->property("rating").toString(), QStringLiteral("G"));
    // The active U chart shows the dry and u80 lines and the monthly points; the all-cases chart one series
    // per case.
    const auto series = window.ActiveUChart()->chart()->series();
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(static_cast<QXYSeries*>(series[0])->count(), 2);
    EXPECT_EQ(static_cast<QXYSeries*>(series[3])->count(), 8);
    EXPECT_EQ(window.AllUChart()->chart()->series().size(), 2);

    const QImage composed = window.ComposedImage();
    EXPECT_GT(composed.width(), window.ActiveUChart()->width()) << "the light's column beside the charts";
    EXPECT_EQ(composed.height(), window.ActiveUChart()->height() + window.AllUChart()->height());
    const QString shot = ScreenshotPath(QStringLiteral("calvane_window"));
    EXPECT_TRUE(window.grab().save(shot));

    // As the screen shows them: each line and each monthly point of both charts in its series' colour where
    // the chart's axes put its values.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const QImage shown = GrabOnScreen(window).copy(
        QRect(window.mapToGlobal(QPoint(0, 0)) - window.frameGeometry().topLeft(), window.size()));
    shown.save(ScreenshotPath(QStringLiteral("calvane_window_screen")));
    int looked = 0;
    for (QChartView* view : { window.ActiveUChart(), window.AllUChart() })
        for (QAbstractSeries* s : view->chart()->series()) {
            auto* xy = qobject_cast<QXYSeries*>(s);
            if (!xy || xy->points().isEmpty() || !xy->isVisible())
                continue;
            const auto area = chartink::SeriesArea(*view, *xy, window);
            ASSERT_TRUE(area.has_value()) << xy->name().toStdString();
            const QList<QPointF> list = xy->points();
            std::vector<QPointF> points(list.begin(), list.end());
            // A line of two points runs from frame to frame: it is looked for between its ends.
            if (xy->type() == QAbstractSeries::SeriesTypeLine) {
                std::vector<QPointF> along;
                for (std::size_t i = 0; i + 1 < points.size(); ++i)
                    for (double f : { 0.25, 0.5, 0.75 })
                        along.push_back(points[i] + f * (points[i + 1] - points[i]));
                points = along;
            }
            const curveink::CurveCheck check = curveink::CheckCurve(shown, *area, points, xy->color());
            EXPECT_TRUE(check.AllFound())
                << xy->name().toStdString() << ": " << check.Describe().toStdString();
            ++looked;
        }
    EXPECT_GE(looked, 5) << "the dry and u80 lines, the monthly points and both cases of the all-cases chart";
}

// "Print to PDF..." needs no printer: the composed picture of the shown page goes on a page of the file
// named in the dialog.
TEST_F(CalvaneWindow, PrintToPdfWithoutAPrinter)
{
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("insulated wall"), QStringLiteral("3_1"), 5.0) });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.CaseCount(), 1);
    window.SelectCase(0);
    auto* button = window.findChild<QToolButton*>(QStringLiteral("btbPrintPDF"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    DriveModal<QFileDialog>([&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            dialog.setDirectory(target.path());
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("calvane"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    const QString pdf = QDir(target.path()).filePath(QStringLiteral("calvane.pdf"));
    EXPECT_TRUE(pdfpages::IsPdf(pdf));
    // The page rendered as the user would see it; one page.
    const QString prefix
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calvane_print"));
    QString message;
    pdfpages::Rendering rendering {};
    const std::vector<QImage> pages = pdfpages::RenderPages(pdf, prefix, 100, rendering, &message);
    if (rendering == pdfpages::Rendering::NoRenderer)
        GTEST_SKIP() << pdfpages::NoRendererText;
    ASSERT_EQ(rendering, pdfpages::Rendering::Done) << message.toStdString();
    ASSERT_EQ(pages.size(), 1u) << "one page";
    const QImage& page = pages.front();
    EXPECT_GT(page.width(), page.height()) << "the wide picture on a landscape page";
    int ink = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            ink += qGray(page.pixel(x, y)) < 160;
    EXPECT_GT(ink, 100) << "the charts are on the page";

    // The light stands beside the charts on the page, clear of everything the charts draw: its dark
    // housing found by its colour, the charts' ink elsewhere.
    const QImage light
        = QImage(QDir(m_program).filePath(QStringLiteral("N"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(light.isNull());
    const QColor housing = light.pixelColor(2, light.height() / 2);
    ASSERT_EQ(housing.alpha(), 255);
    const auto isHousing = [&](QRgb c) {
        return std::abs(qRed(c) - housing.red()) < 12 && std::abs(qGreen(c) - housing.green()) < 12
            && std::abs(qBlue(c) - housing.blue()) < 12;
    };
    // Solid areas of that colour (anti-aliased text has pixels of a like grey, but never a block of them).
    const auto solidHousing = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!page.valid(x + dx, y + dy) || !isHousing(page.pixel(x + dx, y + dy)))
                    return false;
        return true;
    };
    QRect lamp;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (solidHousing(x, y))
                lamp |= QRect(x - 1, y - 1, 3, 3);
    ASSERT_FALSE(lamp.isEmpty()) << "the light is on the page";
    EXPECT_GT(lamp.height(), lamp.width()) << "one light, upright";
    QRect charts;
    const QRect around = lamp.adjusted(-3, -3, 3, 3);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (!around.contains(x, y) && qGray(page.pixel(x, y)) < 200)
                charts |= QRect(x, y, 1, 1);
    EXPECT_FALSE(charts.intersects(lamp))
        << "the light (" << lamp.x() << ", " << lamp.y() << " " << lamp.width() << "x" << lamp.height()
        << ") lies over the charts (" << charts.x() << ", " << charts.y() << " " << charts.width() << "x"
        << charts.height() << ")";
}

// The light's picture in the composed image (clipboard and PDF) stands in its own column right of the two
// charts, and on the screen beside them.
TEST_F(CalvaneWindow, TheLightStandsBesideTheCharts)
{
    TFormMainCalvane window(Paths());
    window.Start({ CaseFile(QStringLiteral("insulated wall"), QStringLiteral("3_1"), 5.0) });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SelectCase(0);
    QTest::qWait(50);
    const QImage composed = window.ComposedImage().convertToFormat(QImage::Format_RGB32);
    const QImage light = window.Light()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(light.isNull());
    // Where the picture was drawn: every opaque pixel of it found at that place.
    std::optional<QPoint> found;
    for (int y = 0; !found && y + light.height() <= composed.height(); ++y)
        for (int x = 0; !found && x + light.width() <= composed.width(); ++x) {
            bool all = true;
            for (int ly = 0; all && ly < light.height(); ly += 3)
                for (int lx = 0; all && lx < light.width(); lx += 3) {
                    const QRgb l = light.pixel(lx, ly);
                    all = qAlpha(l) < 255 || (composed.pixel(x + lx, y + ly) & 0xFFFFFF) == (l & 0xFFFFFF);
                }
            if (all)
                found = QPoint(x, y);
        }
    ASSERT_TRUE(found.has_value()) << "the light is in the composed picture";
    const QRect lamp(*found, light.size());
    const QRect charts(
        0, 0, window.ActiveUChart()->width(), window.ActiveUChart()->height() + window.AllUChart()->height());
    EXPECT_FALSE(lamp.intersects(charts))
        << "the light at (" << lamp.x() << ", " << lamp.y() << ") is drawn over the charts";
    composed.save(ScreenshotPath(QStringLiteral("calvane_composed")));
    // On the screen: the light's panel beside the charts.
    const QRect shownLight(window.Light()->mapTo(&window, QPoint(0, 0)), window.Light()->size());
    for (QChartView* view : { window.ActiveUChart(), window.AllUChart() })
        EXPECT_FALSE(shownLight.intersects(QRect(view->mapTo(&window, QPoint(0, 0)), view->size())));
}

// Without thresholds the light stays dark; pointing at it says that none are set and where they go. With
// them it shows their values. The guide's section on the rating says where and how to set them.
TEST_F(CalvaneWindow, TheLightsHintSaysWhetherThresholdsAreSet)
{
    {
        TFormMainCalvane window(Paths());
        window.Start({});
        const QString hint = window.Light()->toolTip();
        EXPECT_TRUE(hint.contains(QStringLiteral("No threshold values are set"))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("[SignalLight]"))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("calvane.ini"))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(QStringLiteral("-1"))) << hint.toStdString();
    }
    QFile ini(Paths().programIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SignalLight]\r\nU1=0.2\r\nU2=0.25\r\n");
    ini.close();
    {
        TFormMainCalvane window(Paths());
        window.Start({});
        const QString hint = window.Light()->toolTip();
        EXPECT_TRUE(hint.contains(QStringLiteral("U1: 0.2"))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("U2: 0.25"))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(QStringLiteral("No threshold"))) << hint.toStdString();
    }
    // The shipped guide: the rating's section names the section and keys, with an example, and says that
    // the light is dark until they are set.
    QFile guide(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../docs/help/calvane/Calvane_en.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(guide.readAll());
    const qsizetype rating = html.indexOf(QStringLiteral("id=\"topic2\""));
    ASSERT_GE(rating, 0);
    const QString section = html.mid(rating);
    for (const char* needed : { "[SignalLight]", "U1=", "U2=", "dark by design", "calvane.ini", "start" })
        EXPECT_TRUE(section.contains(QLatin1String(needed))) << needed;
}

// Where a point of a series stands in the window, in the window's pixels.
QPointF PointInWindow(QChartView& view, QXYSeries& series, const QPointF& point, QWidget& window)
{
    const QPointF scene = view.chart()->mapToScene(view.chart()->mapToPosition(point, &series));
    return QPointF(view.viewport()->mapTo(&window, view.mapFromScene(scene)));
}

// The plot frame of a chart in the window's pixels.
QRectF PlotInWindow(QChartView& view, QWidget& window)
{
    const QRectF plot = view.chart()->mapToScene(view.chart()->plotArea()).boundingRect();
    return QRectF(QPointF(view.viewport()->mapTo(&window, view.mapFromScene(plot.topLeft()))),
        QPointF(view.viewport()->mapTo(&window, view.mapFromScene(plot.bottomRight()))));
}

// On both pages, in the active and the all-cases chart: every monthly point stands whole inside the plot
// frame (the first month's too, and the highest of all cases), and under the label of its month, which
// the time axis writes centred on the point's x.
TEST_F(CalvaneWindow, MonthlyPointsStandWholeInTheFrameUnderTheirMonthLabels)
{
    TFormMainCalvane window(Paths());
    window.resize(1100, 760);
    window.Start({ CaseFile(QStringLiteral("year"), QStringLiteral("1_1"), 2.0),
        CaseFile(QStringLiteral("thin"), QStringLiteral("1_2"), 0.4) });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.CaseCount(), 2);
    window.SelectCase(0);
    QTabBar* tabs = window.Pages()->tabBar();
    int pointsLooked = 0;
    int labelsLooked = 0;
    // A large window, then one made small by the user, where the plots are low and narrow.
    for (const QSize size : { QSize(1100, 760), QSize(640, 460) })
        for (int page = 0; page < tabs->count(); ++page) {
            window.resize(size);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            QTest::qWait(100);
            SCOPED_TRACE(tabs->tabText(page).toStdString() + " " + std::to_string(size.width()));
            SaveScreenshot(window, QStringLiteral("calvane_month_points_%1_%2").arg(size.width()).arg(page));
            DrawnTextDevice device(window.size(), ScreenLogicalDpi());
            window.render(&device);
            const bool uPage = page == 1;
            for (QChartView* view : { uPage ? window.ActiveUChart() : window.ActiveRChart(),
                     uPage ? window.AllUChart() : window.AllRChart() }) {
                SCOPED_TRACE(view->objectName().toStdString());
                const QRectF plot = PlotInWindow(*view, window);
                for (QAbstractSeries* s : view->chart()->series()) {
                    auto* points = qobject_cast<QScatterSeries*>(s);
                    if (!points)
                        continue;
                    const double radius = points->markerSize() / 2;
                    for (const QPointF& p : points->points()) {
                        const QPointF at = PointInWindow(*view, *points, p, window);
                        const QString month = view->chart()->locale().toString(
                            QDateTime::fromMSecsSinceEpoch(qint64(p.x())), QStringLiteral("MMM.yyyy"));
                        EXPECT_TRUE(plot.adjusted(radius, radius, -radius, -radius).contains(at))
                            << "the point of " << month.toStdString() << " at (" << at.x() << ", " << at.y()
                            << ") is cut by the frame (" << plot.left() << ", " << plot.top() << ")-("
                            << plot.right() << ", " << plot.bottom() << ")";
                        ++pointsLooked;
                        // Its month's label below the frame, centred on the point.
                        for (const DrawnText& t : device.texts)
                            if (t.text == month && t.box.top() >= plot.bottom() - 1
                                && t.box.top() < plot.bottom() + 40) {
                                EXPECT_NEAR(t.box.center().x(), at.x(), 2.0) << month.toStdString();
                                ++labelsLooked;
                            }
                    }
                }
            }
        }
    EXPECT_GE(pointsLooked, 2 * (4 * 8 + 2 * 8));
    EXPECT_GE(labelsLooked, 8) << "the months are labelled where their points stand";
}

// A case handed over by VELM lasts in the exchange folder only until it is loaded; the tool keeps a copy in
// its case folder, where the open dialog starts, and the copy opens again as the same case.
TEST_F(CalvaneWindow, ACaseReceivedFromVelmOpensAgainFromTheOpenDialog)
{
    CalvanePaths paths = Paths();
    paths.caseFolder = m_dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(paths.exchangeFolder));
    ExchangeDescriptor d;
    d.caseId = QStringLiteral("4711_1");
    d.caseName = QStringLiteral("brick wall");
    d.rDry = QStringLiteral("0.5");
    d.deleteAfterLoad = QStringLiteral("true");
    const QString handed = WriteExchangeFiles(paths.exchangeFolder, QStringLiteral("Calvane_4711"), d,
        SteadyRecords(24 * 365, -2.0, 20.0, 0.5, 0.13, 0.04));
    double januaryU = -1;
    {
        TFormMainCalvane first(paths);
        first.Start({});
        first.ProcessInstructionText(
            QLatin1Char('"') + handed + QStringLiteral("\" /Action=open /CaseID=4711_1"));
        ASSERT_EQ(first.CaseCount(), 1);
        ASSERT_GT(first.Case(0).UCurve.Count(), 0);
        januaryU = first.Case(0).UCurve.Points().front().Y;
    }
    EXPECT_FALSE(QFile::exists(handed));
    const QStringList kept = QDir(paths.caseFolder).entryList({ QStringLiteral("*.xml") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);

    TFormMainCalvane window(paths);
    window.Start({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* open = window.findChild<QToolButton*>(QStringLiteral("btbOpen"));
    ASSERT_NE(open, nullptr);
    DriveModal<QFileDialog>([&] { QTest::mouseClick(open, Qt::LeftButton); },
        [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.directory().canonicalPath(), QDir(paths.caseFolder).canonicalPath());
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, kept.front());
            QTest::keyClick(name, Qt::Key_Return);
        });
    EXPECT_TRUE(m_host.messages.isEmpty()) << m_host.messages.value(0).text.toStdString();
    ASSERT_EQ(window.CaseCount(), 1);
    EXPECT_EQ(window.Case(0).CaseName, QStringLiteral("brick wall"));
    ASSERT_EQ(window.Case(0).UCurve.Count(), 8) << "January to May and October to December";
    EXPECT_EQ(window.Case(0).UCurve.Points().front().Y, januaryU);
    EXPECT_NEAR(januaryU, 1 / (0.13 + 0.5 + 0.04), 1e-6);
    QTest::qWait(200);
    SaveScreenshot(window, QStringLiteral("calvane_kept_case"));
}

// Help with no browser to start: the user is told so and where the guide's section is.
// The Help button shows a question mark on blue, never a picture that reads as "close" (a red cross): as
// the screen shows it, its picture has blue and white and next to no red.
TEST_F(CalvaneWindow, HelpButtonLooksLikeHelp)
{
    TFormMainCalvane window(Paths());
    window.Start({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* help = window.findChild<QToolButton*>(QStringLiteral("btbHelp"));
    ASSERT_NE(help, nullptr);
    const QImage shot = help->grab().toImage();
    int blue = 0, white = 0, red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 90;
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(white, 5);
    EXPECT_LT(red, 5);
    EXPECT_TRUE(shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calvane_help_button.png"))));
}

TEST_F(CalvaneWindow, HelpWithoutABrowserNamesTheGuide)
{
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", m_dir.filePath(QStringLiteral("no programs")).toLocal8Bit());
    qunsetenv("BROWSER");
    TFormMainCalvane window(Paths());
    window.Start({});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* help = window.findChild<QToolButton*>(QStringLiteral("btbHelp"));
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    qputenv("PATH", path);
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].text.contains(QStringLiteral("No program could be started")));
    EXPECT_TRUE(m_host.messages[0].text.contains(
        QDir(m_program).filePath(QStringLiteral("Calvane_en.html")) + QStringLiteral("#topic1")))
        << m_host.messages[0].text.toStdString();
}
