// SPDX-License-Identifier: MIT
// The texts the U-value tool's window draws (case tree, chart titles, legends, axis labels), with two long
// case names in a narrow window, on both pages (tabs clicked, the case chosen by a click on its node): each
// stands whole or ends in an ellipsis, is not cut off by the area it is drawn in, lies inside the window and
// clear of every other; only case names are shortened, and pointing at a shortened one shows the whole name
// as a tooltip. The texts are taken from the window rendered onto a recording paint device; a screenshot per
// page and size lands in the build folder.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../core/tests/ExchangeFiles.h"
#include "CalvaneFolders.h"
#include "MessageHost.h"
#include "TFormMainCalvane.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QStringList kCaseNames { QStringLiteral(
                                   "Concrete wall in Aachen with 120 mm mineral wool, north facade"),
    QStringLiteral("Timber frame wall <T2> in Aachen & cellulose insulation") };

std::string Describe(const DrawnText& t)
{
    return "\"" + t.text.toStdString() + "\" at (" + std::to_string(int(t.box.x())) + ","
        + std::to_string(int(t.box.y())) + " " + std::to_string(int(t.box.width())) + "x"
        + std::to_string(int(t.box.height())) + ")";
}

// The text without the ellipsis ("…" or "...") it ends in; empty when it ends in none.
QString Elided(const QString& text)
{
    for (const QString& sign : { QString(QChar(0x2026)), QStringLiteral("...") })
        if (text.endsWith(sign))
            return text.chopped(sign.size()).trimmed();
    return {};
}

// The case whose name the text shows, whole or shortened; -1 for none.
int CaseOf(const QString& text)
{
    for (int i = 0; i < kCaseNames.size(); ++i) {
        if (text == kCaseNames[i])
            return i;
        const QString start = Elided(text);
        if (start.size() >= 3 && kCaseNames[i].startsWith(start))
            return i;
    }
    return -1;
}

// Points the mouse at the window's point, as a user does, and gives the tooltip that shows (empty for none).
QString TooltipAt(QWidget& window, QPoint at)
{
    QToolTip::hideText();
    static_cast<void>(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QWidget* under = window.childAt(at);
    if (!under)
        return {};
    const QPoint local = under->mapFrom(&window, at);
    QTest::mouseMove(under, local + QPoint(2, 0));
    QTest::mouseMove(under, local);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000))
        return {};
    // What the tooltip shows: a text that looks like markup is shown as such.
    const QString tip = QToolTip::text();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

struct WindowSize {
    int width;
    int height;
};

class CalvaneDrawnTexts : public ::testing::TestWithParam<WindowSize> { };

TEST_P(CalvaneDrawnTexts, CaseNamesWholeOrShortenedWithTheWholeNameAtHand)
{
    ScriptedMessageHost host;
    ScopedMessageHost scopedHost { host };
    CalvaneFolders folders;
    folders.LayOut();
    if (HasFatalFailure())
        return;
    const QString& cases = folders.cases;
    CalvanePaths paths = folders.Paths();
    QStringList files;
    for (int i = 0; i < kCaseNames.size(); ++i) {
        ExchangeDescriptor d;
        d.caseId = QStringLiteral("1_%1").arg(i + 1);
        d.caseName = kCaseNames[i];
        const double r = 5.0 - 2 * i;
        d.rDry = GeneralNumber(r);
        d.rU80 = GeneralNumber(r * 0.9);
        files << WriteExchangeFiles(
            cases, QStringLiteral("case%1").arg(i), d, SteadyRecords(24 * 120, -2.0, 20.0, r, 0.13, 0.04));
    }

    const WindowSize size = GetParam();
    const QString tag = QStringLiteral("%1x%2").arg(size.width).arg(size.height);
    TFormMainCalvane window(paths);
    window.resize(size.width, size.height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Start(files);
    ASSERT_EQ(window.CaseCount(), kCaseNames.size());
    // The first case chosen by a click on its node.
    QTreeWidget* tree = window.Tree();
    const QRect node = tree->visualItemRect(window.RootItem()->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
    ASSERT_EQ(window.SelectedCase(), 0);

    QTabBar* tabs = window.Pages()->tabBar();
    for (int page = 0; page < tabs->count(); ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QTest::qWait(100);
        const QString pageName = tabs->tabText(page).remove(u'&');
        SCOPED_TRACE(pageName.toStdString() + " page, " + tag.toStdString());
        SaveScreenshot(window, QStringLiteral("calvane_drawn_texts_%1_%2").arg(tag, pageName));

        DrawnTextDevice device(window.size(), ScreenLogicalDpi());
        window.render(&device);
        const std::vector<DrawnText>& texts = device.texts;
        ASSERT_GT(texts.size(), 20u);
        std::vector<int> shown(std::size_t(kCaseNames.size()), 0); // texts per case
        for (const DrawnText& t : texts) {
            EXPECT_FALSE(t.Cut()) << Describe(t) << " is cut off by the area it is drawn in";
            EXPECT_TRUE(QRectF(window.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.box))
                << Describe(t) << " reaches beyond the window";
            const int c = CaseOf(t.text);
            if (c >= 0)
                ++shown[std::size_t(c)];
            const QString start = Elided(t.text);
            if (start.isEmpty())
                continue;
            // Shortened: pointing at it shows the whole text.
            const QString tip = TooltipAt(window, t.box.center().toPoint());
            if (c >= 0)
                EXPECT_EQ(tip.toStdString(), kCaseNames[c].toStdString()) << "pointing at " << Describe(t);
            else
                EXPECT_TRUE(tip.startsWith(start) && tip.size() > start.size())
                    << "pointing at " << Describe(t) << " shows \"" << tip.toStdString() << "\"";
        }
        // The chosen case's name as the active chart's title: whole, or in lines broken at blanks.
        QStringList titleLines;
        for (const DrawnText& t : texts)
            if (t.box.top() < window.Pages()->mapTo(&window, QPoint(0, window.Pages()->height() / 3)).y()
                && t.text.size() > 3 && kCaseNames[0].contains(t.text) && t.box.left() > tree->width())
                titleLines << t.text.trimmed();
        EXPECT_EQ(titleLines.join(u' ').toStdString(), kCaseNames[0].toStdString());
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(
                    texts[i].box.adjusted(0, 1, 0, -1).intersects(texts[j].box.adjusted(0, 1, 0, -1)))
                    << Describe(texts[i]) << " overlaps " << Describe(texts[j]);
        // In the tree and the all-cases legend.
        EXPECT_GE(shown[0], 2);
        EXPECT_GE(shown[1], 2);
    }
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(NarrowWindows, CalvaneDrawnTexts,
    ::testing::Values(WindowSize { 760, 520 }, WindowSize { 600, 440 }),
    [](const ::testing::TestParamInfo<WindowSize>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
