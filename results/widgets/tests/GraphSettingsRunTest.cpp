// SPDX-License-Identifier: MIT
// A graph of a real run's default pages edited through the result graphs window: Edit Graph opens the
// course settings, OK writes the change into the window's working copy, and the window draws the page again.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "BoundEdits.h"
#include "GraphSettingsDialogs.h"
#include "ResultServices.h"
#include "RunFixture.h"
#include "TEkranAusgabe_ScrollBox.h"
#include "TForm_GrafikAusgabe.h"
#include "TGrafika_TypLS.h"
#include "TRechObjectNew.h"
#include "TVariante_LSR.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace runtest;
using G = TGrafika_TypLS;

// Runs a calculation to the end, opens the result graphs window over the definitions it leaves in
// the variant, edits one course graph through the modal settings dialog and checks both the
// window's working copy and the variant's own definitions. The run must finish first, since the
// window takes its file names and date stamp from those definitions.
class GraphSettingsRunTest : public ::testing::Test, public RunFixture {
protected:
    ResultServices results;
    // Declared after results, because members are built in order and destroyed in reverse: results
    // exists for the whole life of this scope.
    ScopedResultServices scopedResults { results };
};

void DrawAll(TForm_GrafikAusgabe& w)
{
    // On a display the pages are drawn once the window is exposed, a step per timer tick.
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ScrollBox()->PaintBox()->repaint();
    // Waits for a finished renderer and a stopped timer, for at most 1000 x 10 ms, about 10
    // seconds. Running out of time reports nothing, so callers check Finished() themselves.
    for (int i = 0; i < 1000 && !(w.Renderer().Finished() && !w.Timer1()->isActive()); ++i)
        QTest::qWait(10);
}

TEST_F(GraphSettingsRunTest, AnEditedCourseGraphOfTheDefaultPagesIsDrawnAgain)
{
    ASSERT_TRUE(Check()) << MessageInfo().Text().toStdString();
    {
        // The inner block destroys the run object before the window is built on its results.
        TRechObjectNew run(*variant, nullptr);
        ASSERT_TRUE(run.Start()) << run.ErrorText().toStdString();
        run.Resume();
        ASSERT_TRUE(run.Finished());
    }
    TGrafika_TypLS& graphs = variant->Graphs();
    GraphResultSource source;
    source.courseFile = graphs.GetString(G::fFileCourse);
    source.profileFile = graphs.GetString(G::fFileProfile);
    source.computingDateStamp = graphs.GetDouble(G::fComputingDateStamp);
    TBildBlatt_TypLS clipGraph;
    TBlatt_TypLS clipPage;
    TForm_GrafikAusgabe window(
        graphs, &variant->MeasuredData(), source, GraphClipboard { &clipGraph, &clipPage });

    // The first course graph of the default pages.
    int page = -1, graph = -1;
    // Both loops test page < 0, so the first match ends both and page and graph stay a matching
    // pair.
    for (int p = 0; p < graphs.Pages().Count() && page < 0; ++p)
        for (int g = 0; g < graphs.Pages().At(p)->Graphs().Count() && page < 0; ++g)
            if (graphs.Pages().At(p)->Graphs().At(g)->Picture().GetBoolean(TBild_TypLS::fIsCourse)) {
                page = p;
                graph = g;
            }
    // Without a match page is still -1, which must not reach the index calls below.
    ASSERT_GE(page, 0) << "the run made course graphs";
    // The page goes first because the graph index counts within that page.
    window.SelectPage(page);
    window.SelectGraph(graph);
    DrawAll(window);
    ASSERT_TRUE(window.Renderer().Finished());

    const bool edited = DriveModal<TForm_BildEinstellungenVerlaufe>(
        [&] { window.RunMenuCommand(TForm_GrafikAusgabe::mcGraphs, 0); },
        [](TForm_BildEinstellungenVerlaufe& dialog) {
            dialog.NameEdit()->SetTextValue(QStringLiteral("Edited"));
            dialog.StepYEdit()->SetTextValue(QStringLiteral("7"));
            dialog.accept();
        });
    ASSERT_TRUE(edited) << "Edit Graph opened the course graph settings";
    const TBildBlatt_TypLS& changed = *window.WorkingCopy().Pages().At(page)->Graphs().At(graph);
    EXPECT_EQ(changed.Picture().GetString(TBild_TypLS::fStepY), QStringLiteral("7"));
    EXPECT_TRUE(changed.Values.valid) << "validated after OK";
    EXPECT_EQ(changed.Picture().GetString(TBild_TypLS::fName), QStringLiteral("Edited"));
    // This relies on the default step not already being 7.
    EXPECT_NE(graphs.Pages().At(page)->Graphs().At(graph)->Picture().GetString(TBild_TypLS::fStepY),
        QStringLiteral("7"))
        << "the case's definitions change only with the window's OK";

    DrawAll(window);
    EXPECT_TRUE(window.Renderer().Finished());
    EXPECT_NE(window.Renderer().page, nullptr) << "the page is drawn again";
    // Checked last, so it also covers messages raised by the edit and the second drawing.
    EXPECT_TRUE(host.messages.isEmpty());
}

} // namespace
