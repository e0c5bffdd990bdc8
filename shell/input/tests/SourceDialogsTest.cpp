// SPDX-License-Identifier: MIT
// The source list and editor: names of new sources, edits on copies, the Q50 classes, the months text,
// the air-change spread and pages, the source check keeping the editor open, the chart's axes and their whole
// titles; screenshots.
#include "SourceDialogs.h"

#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "BoundEdits.h"
#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TEditTableBase.h"
#include "TInfo.h"
#include "TSchicht.h"
#include "TSource.h"
#include "UnitSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class SourceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_layer.SetString(TSchicht::fThickness, QStringLiteral("0.2"));
        m_layer.CheckThickness();
        for (int i = 0; i < 4; ++i) {
            auto e = std::make_unique<TunterteilungEl>();
            e->Size = 0.05;
            e->Centre = (i + 0.5) * 0.05;
            m_layer.Elements.Add(std::move(e));
        }
        m_layer.ElementCount = 4;
    }
    QString Write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext m_context;
    ScopedProgramContext m_scopedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
    QuestionSwitches m_switches;
    ScopedQuestionOptions m_options { m_switches };
    TSchicht m_layer { 1 };
    QTemporaryDir m_dir;
};

// The centre of a source row's cell in the grid table, in table pixels.
QPoint CellCentre(TEditTableBase& table, int col, int visibleRow)
{
    const TAuxiliaryData& g = table.Geometry();
    const TPos& c = g.colPos[std::size_t(col)];
    const TPos& r = g.rowPos[std::size_t(visibleRow)];
    return QPoint((c.start + c.end) / 2, (r.start + r.end) / 2);
}

TEST_F(SourceDialogsTest, ListNamesNewSourcesAndEditsCopies)
{
    Tlista_TSources sources(QStringLiteral("Sources"), QStringLiteral("Source"));
    for (int kind : { 0, 1, 2 }) {
        auto source = std::make_unique<TSource>(kind);
        source->SetString(TSource::fName, QStringLiteral("S%1").arg(kind));
        sources.Add(std::move(source));
    }
    TForm_SourceList form(sources, m_layer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TEditTableBase& table = *form.Table();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Hygrothermal Sources"));
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_TRUE(table.ReadOnly());
    EXPECT_EQ(table.sColumnTitles(), QStringList({ "Nr.", "Type", "Name" }));
    EXPECT_EQ(table.Geometry().colPos[0].end - table.Geometry().colPos[0].start, 20);
    EXPECT_EQ(table.Geometry().colPos[2].end - table.Geometry().colPos[2].start, 350);
    EXPECT_TRUE(form.EditButton()->isEnabled());
    EXPECT_EQ(form.CurrentSourceIndex(), 0);

    // A new moisture source is proposed as "Source4"; the editor's cancel drops it.
    QString proposed;
    int proposedKind = -1;
    bool answer = false;
    int edits = 0;
    form.SourceEditor = [&](TSource& source, TSchicht& layer) {
        ++edits;
        EXPECT_EQ(&layer, &m_layer);
        proposed = source.GetString(TSource::fName);
        proposedKind = source.Kind();
        source.SetString(TSource::fName, QStringLiteral("E%1").arg(edits));
        return answer;
    };
    QTest::mouseClick(form.NewButton(1), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("Source4"));
    EXPECT_EQ(proposedKind, 1);
    EXPECT_EQ(sources.Count(), 3);
    EXPECT_EQ(table.RowCount(), 3);

    // An edit works on the clicked row's copy: cancel leaves the listed source as it was, OK takes it.
    QTest::mouseClick(&table, Qt::LeftButton, {}, CellCentre(table, 2, 1));
    EXPECT_EQ(form.CurrentSourceIndex(), 1);
    QTest::mouseClick(form.EditButton(), Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("S1"));
    EXPECT_EQ(sources.At(1)->GetString(TSource::fName), QStringLiteral("S1"));
    answer = true;
    // A double click on a row edits that row.
    QTest::mouseClick(&table, Qt::LeftButton, {}, CellCentre(table, 0, 2));
    QTest::mouseDClick(&table, Qt::LeftButton, {}, CellCentre(table, 1, 1));
    EXPECT_EQ(form.CurrentSourceIndex(), 1);
    EXPECT_EQ(proposed, QStringLiteral("S1"));
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(sources.At(1)->GetString(TSource::fName), QStringLiteral("E3"));
    EXPECT_EQ(sources.At(2)->GetString(TSource::fName), QStringLiteral("S2"));
    const int editsSoFar = edits;
    QTest::mouseDClick(&table, Qt::LeftButton, {}, QPoint(table.width() / 2, table.height() - 3));
    EXPECT_EQ(edits, editsSoFar) << "a double click below the rows edits nothing";

    // New sources beyond the visible rows scroll the table so that the new one is current.
    for (int k = 0; k < TForm_SourceList::VisibleRows; ++k)
        QTest::mouseClick(form.NewButton(k % 3), Qt::LeftButton);
    const int count = 3 + TForm_SourceList::VisibleRows;
    ASSERT_EQ(sources.Count(), count);
    EXPECT_EQ(sources.At(3)->Kind(), 0);
    EXPECT_EQ(sources.At(4)->Kind(), 1);
    EXPECT_EQ(table.RowCount(), count);
    EXPECT_EQ(form.CurrentSourceIndex(), count - 1);
    EXPECT_EQ(table.TopRow(), count - TForm_SourceList::VisibleRows);
    // Keys move the current row as in any grid.
    QTest::keyClick(&table, Qt::Key_Up);
    EXPECT_EQ(form.CurrentSourceIndex(), count - 2);
    // The screen shows the painted form once its paint has reached the window system, which on a machine
    // busy with other tests can come a while after the key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasMoreThanOneColour(GrabOnScreen(form)); }, 5000))
        << "one colour on the screen in the form's area " << ScreenAreaOf(form).x() << ", "
        << ScreenAreaOf(form).y() << " " << ScreenAreaOf(form).width() << "x" << ScreenAreaOf(form).height()
        << " (its frame as Qt reports it " << form.frameGeometry().width() << "x"
        << form.frameGeometry().height() << ", its inside " << form.width() << "x" << form.height() << ")";
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_source_list")).isEmpty());

    // Delete asks; No keeps the source, Yes removes the current one.
    QTest::keyClick(&table, Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(&table, Qt::LeftButton, {}, CellCentre(table, 2, 0));
    const int top = table.TopRow();
    m_host.answers = { MessageAnswer::No };
    m_host.fallbackAnswer = MessageAnswer::Yes;
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(sources.Count(), count);
    const QString removed = sources.At(top)->GetString(TSource::fName);
    QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    ASSERT_EQ(sources.Count(), count - 1);
    EXPECT_NE(sources.At(top)->GetString(TSource::fName), removed);
    while (sources.Count() > 0 && form.DeleteButton()->isEnabled())
        QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(sources.Count(), 0);
    EXPECT_FALSE(form.EditButton()->isEnabled());
    EXPECT_FALSE(form.DeleteButton()->isEnabled());
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(form.CurrentSourceIndex(), -1);
    QTest::mouseDClick(&table, Qt::LeftButton, {}, QPoint(table.width() / 2, table.height() / 2));
    EXPECT_EQ(sources.Count(), 0);
}

TEST_F(SourceDialogsTest, AirTightnessClassesFillQ50)
{
    TSource source(1);
    source.SetLongInt(TSource::fTypeID, 2);
    source.SetLongInt(TSource::fAirChangeClassID, 0);
    source.SetString(TSource::fQ50Value, QStringLiteral("7"));
    TForm_Source form(source, m_layer);
    EXPECT_EQ(form.Pages()->currentIndex(), 3);
    EXPECT_EQ(form.Q50Edit()->text(), QStringLiteral("7")); // opening keeps the stored value
    EXPECT_FALSE(form.Q50Edit()->isReadOnly());
    form.ApplyAirChangeClass(2, true);
    EXPECT_EQ(form.Q50Edit()->text(), QStringLiteral("3"));
    EXPECT_EQ(source.GetString(TSource::fQ50Value), QStringLiteral("3"));
    EXPECT_EQ(source.GetLongInt(TSource::fAirChangeClassID), 2);
    EXPECT_TRUE(form.Q50Edit()->isReadOnly());
    form.ApplyAirChangeClass(0, true);
    EXPECT_TRUE(form.Q50Edit()->text().isEmpty());
    EXPECT_TRUE(source.GetString(TSource::fQ50Value).isEmpty());
    EXPECT_FALSE(form.Q50Edit()->isReadOnly());
    // In IP the class value is converted.
    UnitSystemScope ip(1);
    EXPECT_NEAR(AirTightnessClassQ50(3), ConvertUnits(48, false, 5.0), 1e-12);
    EXPECT_EQ(AirTightnessClassQ50(0), 0.0);
}

TEST_F(SourceDialogsTest, MonthsAndMoistureLoadPresets)
{
    TSource source(1);
    source.SetLongInt(TSource::fTypeID, 3);
    source.SetLongInt(TSource::fSpreadID, 2);
    source.SetLongInt(TSource::fDryingBufferID, 1);
    source.SetString(TSource::fDryingBufferMonths, QStringLiteral("TTFFFFFFFFFT"));
    TForm_Source form(source, m_layer);
    EXPECT_EQ(form.Pages()->currentIndex(), 4);
    const bool expected[12]
        = { true, true, false, false, false, false, false, false, false, false, false, true };
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(form.MonthBox(m)->isChecked(), expected[m]) << m;
    EXPECT_EQ(form.DryingBufferEdit()->text(), QStringLiteral("100"));
    EXPECT_TRUE(form.DryingBufferEdit()->isReadOnly());
    form.ApplyDryingBuffer(2);
    EXPECT_EQ(form.DryingBufferEdit()->text(), QStringLiteral("250"));
    EXPECT_EQ(source.GetLongInt(TSource::fDryingBufferID), 2);

    form.MonthBox(2)->setChecked(true);
    form.show();
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted) << source.ErrorText.toStdString();
    EXPECT_EQ(source.GetString(TSource::fDryingBufferMonths), QStringLiteral("TTTFFFFFFFFT"));

    // A shorter months text leaves the missing months unchecked.
    source.SetString(TSource::fDryingBufferMonths, QStringLiteral("FT"));
    TForm_Source again(source, m_layer);
    EXPECT_TRUE(again.MonthBox(1)->isChecked());
    EXPECT_FALSE(again.MonthBox(11)->isChecked());
}

TEST_F(SourceDialogsTest, AirChangeOnlyOverTheWholeLayer)
{
    TSource source(2);
    source.SetLongInt(TSource::fTransientID, 0);
    TForm_Source form(source, m_layer);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Air Change Source"));
    EXPECT_FALSE(form.SpreadButtons()[0]->isEnabled());
    EXPECT_FALSE(form.SpreadButtons()[1]->isEnabled());
    EXPECT_TRUE(form.SpreadButtons()[2]->isChecked());
    EXPECT_TRUE(form.AirChangePanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.TypePanel()->isVisibleTo(&form));
    EXPECT_FALSE(form.DepthEdit(0)->isVisibleTo(&form));
    EXPECT_EQ(form.Pages()->currentIndex(), 2); // constant rate
    form.TransientGroup()->SetItemIndex(1);
    EXPECT_EQ(form.Pages()->currentIndex(), 0);
    EXPECT_EQ(source.GetLongInt(TSource::fTransientID), 1);
    form.TransientGroup()->SetItemIndex(0);
    EXPECT_EQ(form.Pages()->currentIndex(), 2);
    EXPECT_EQ(form.LeftAxis()->titleText(), QStringLiteral("Air Changes [1/h]"));
}

TEST_F(SourceDialogsTest, SpreadButtonsShowTheirDepths)
{
    TSource source(0);
    TForm_Source form(source, m_layer);
    const struct {
        int spread;
        bool first, second;
        const char* firstLabel;
    } cases[] = { { 0, true, false, "Depth in Layer" }, { 1, true, true, "Start Depth in Layer" },
        { 2, false, false, nullptr } };
    for (const auto& c : cases) {
        form.SetSpread(c.spread);
        EXPECT_EQ(source.Spread(), c.spread);
        EXPECT_EQ(form.DepthEdit(0)->isVisibleTo(&form), c.first) << c.spread;
        EXPECT_EQ(form.DepthEdit(1)->isVisibleTo(&form), c.second) << c.spread;
        if (c.firstLabel)
            EXPECT_TRUE(form.DepthLabel(0)->text().startsWith(QLatin1String(c.firstLabel))) << c.spread;
    }
    EXPECT_TRUE(form.DepthLabel(1)->text().startsWith(QLatin1String("End Depth in Layer")));
}

TEST_F(SourceDialogsTest, FailingCheckKeepsTheEditorOpen)
{
    TSource source(0);
    source.SetLongInt(TSource::fTypeID, 0); // from file
    source.SetLongInt(TSource::fSpreadID, 0); // one element
    source.SetString(TSource::fDepthInLayer1, QStringLiteral("0.5")); // beyond the layer of 0.2
    TForm_Source form(source, m_layer);
    form.show();
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, source.ErrorText);
    EXPECT_FALSE(source.ErrorText.isEmpty());

    // A layer whose thickness does not read takes 1e10: the depth passes, the missing file fails next.
    m_layer.SetString(TSchicht::fThickness, QStringLiteral("thick"));
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(m_host.messages.size(), 2);
    EXPECT_EQ(m_host.messages[1].text, source.ErrorText);
    EXPECT_FALSE(source.ErrorText.contains(QLatin1String("Depth")));

    // With a readable file the check passes and the dialog closes.
    form.FileEdit()->SetTextValue(Write(QStringLiteral("heat.txt"), "0 1\n1 2\n2 0.5\n"));
    form.ReadFileIntoChart(true);
    EXPECT_GE(form.Series()->count(), 3); // a step curve through the three values
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted) << source.ErrorText.toStdString();
}

TEST_F(SourceDialogsTest, ChartAxesByKindAndUnits)
{
    EXPECT_TRUE(SourceChartTitle(0, false).startsWith(QLatin1String("Heat Source [")));
    EXPECT_TRUE(SourceChartTitle(1, false).startsWith(QLatin1String("Moisture Source [")));
    EXPECT_TRUE(SourceChartTitle(2, true).startsWith(QLatin1String("Moisture Source [")));
    EXPECT_NE(SourceChartTitle(1, false), SourceChartTitle(1, true));
    EXPECT_EQ(SourceAxisLabel(0, 2.5), QStringLiteral("2.5"));
    EXPECT_EQ(SourceAxisLabel(2, 0.0), QStringLiteral("0"));
    EXPECT_EQ(SourceAxisLabel(1, 1.25e-7), QStringLiteral("1.25 x10E-7"));
    EXPECT_EQ(SourceRightAxisLabel(1e-6), QStringLiteral("3.6"));

    const QString file = Write(QStringLiteral("moisture.txt"), "0 1e-7\n10 3e-7\n20 0\n");
    TSource source(1);
    source.SetString(TSource::fFileName, file);
    QString error;
    ASSERT_TRUE(ReadTwoColumnFile(file, nullptr, error)) << error.toStdString();
    TForm_Source form(source, m_layer);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Moisture Source"));
    EXPECT_GT(form.Series()->count(), 0);
    EXPECT_TRUE(form.RightAxis()->isVisible()); // moisture with an SI file
    form.UnitsGroup()->SetItemIndex(1);
    EXPECT_TRUE(source.GetBoolean(TSource::fIsFileInIP));
    EXPECT_FALSE(form.RightAxis()->isVisible());
    EXPECT_EQ(form.LeftAxis()->titleText(), SourceChartTitle(1, true));
    form.UnitsGroup()->SetItemIndex(0);
    form.resize(600, 640);
    form.show();
    form.grab().save(QStringLiteral("shell_input_source_editor.png"));

    TSource heat(0);
    heat.SetString(TSource::fFileName, file);
    TForm_Source heatForm(heat, m_layer);
    EXPECT_FALSE(heatForm.RightAxis()->isVisible());
    EXPECT_FALSE(heatForm.ClippingGroup()->isVisibleTo(&heatForm));
    EXPECT_EQ(heatForm.TypeGroup()->Items().size(), 2);
}

TEST_F(SourceDialogsTest, UnreadableFileWarnsWithTheReadersText)
{
    const QString file = Write(QStringLiteral("bad.txt"), "0 1\nfive 2\n");
    TSource source(0);
    source.SetString(TSource::fFileName, file);
    TForm_Source form(source, m_layer);
    EXPECT_TRUE(m_host.messages.isEmpty()); // not at opening
    form.ReadFileIntoChart(true);
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages[0].text.contains(QLatin1String("bad.txt")));
}

} // namespace

// Each source dialog opens large enough to show every field of its page without scrolling, inside the
// screen: the heat source's fraction, the moisture source's infiltration and load pages, the air changes.
TEST_F(SourceDialogsTest, EveryFieldShowsWithoutScrolling)
{
    struct Case {
        const char* what;
        int kind;
        int type; // .TypeID (heat and moisture)
        int transient; // .TransientID (air change)
    };
    const Case cases[] = {
        { "heat, fraction", 0, 1, 0 },
        { "heat, from file", 0, 0, 0 },
        { "moisture, fraction", 1, 1, 0 },
        { "moisture, infiltration", 1, 2, 0 },
        { "moisture, load", 1, 3, 0 },
        { "air change, constant", 2, 0, 0 },
        { "air change, from file", 2, 0, 1 },
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSource source(c.kind);
        source.SetLongInt(TSource::fTypeID, c.type);
        source.SetLongInt(TSource::fTransientID, c.transient);
        TForm_Source form(source, m_layer);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        auto* scroll = form.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "no scrolling needed";
        const QRect viewport = scroll->viewport()->rect();
        int fields = 0;
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                || qobject_cast<QAbstractButton*>(w);
            if (!input || !w->isVisibleTo(&form) || qobject_cast<QLineEdit*>(w->parentWidget()))
                continue;
            ++fields;
            const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(viewport.contains(shown))
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " at " << shown.y()
                << " of " << viewport.height();
        }
        EXPECT_GT(fields, 3);
        EXPECT_TRUE(screen.contains(form.frameGeometry()));
        if (c.kind == 1 && c.type == 2)
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_source_infiltration")).isEmpty());
        if (c.kind == 0 && c.type == 1)
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_source_fraction")).isEmpty());
        form.reject();
    }
}

// The chart of a source read from a file names its axes whole, with their units, at the size the editor
// opens with: heat and moisture in SI and IP files (the moisture source in SI with its right axis per hour),
// and the air changes.
TEST_F(SourceDialogsTest, ChartAxisTitlesShowWholeWithTheirUnits)
{
    const QString file = Write(QStringLiteral("source.txt"), "0 1e-7\n10 3e-7\n20 0\n");
    struct Case {
        const char* what;
        int kind;
        bool ip;
    };
    const Case cases[] = {
        { "heat, SI file", 0, false },
        { "heat, IP file", 0, true },
        { "moisture, SI file", 1, false },
        { "moisture, IP file", 1, true },
        { "air change", 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSource source(c.kind);
        source.SetLongInt(TSource::fTypeID, 0);
        source.SetLongInt(TSource::fTransientID, 1);
        source.SetString(TSource::fFileName, file);
        source.SetBoolean(TSource::fIsFileInIP, c.ip);
        TForm_Source form(source, m_layer);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(50);
        QChartView* view = form.findChild<QChartView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        DrawnTextDevice device(view->size(), ScreenLogicalDpi());
        static_cast<QWidget*>(view)->render(&device); // the widget as shown, not the scene
        QStringList titles { form.LeftAxis()->titleText() };
        if (form.RightAxis()->isVisible())
            titles << form.RightAxis()->titleText();
        EXPECT_TRUE(titles[0].contains(u'[') && titles[0].endsWith(u']')) << titles[0].toStdString();
        for (const QString& title : titles) {
            const DrawnText* drawn = device.Find(title);
            EXPECT_NE(drawn, nullptr)
                << "\"" << title.toStdString()
                << "\" not drawn whole; drawn: " << device.Strings().join(u'|').toStdString();
            if (drawn != nullptr)
                EXPECT_FALSE(drawn->Cut()) << title.toStdString();
        }
        for (const DrawnText& t : device.texts)
            EXPECT_FALSE(t.Elided()) << t.text.toStdString();
        if (c.kind == 1 && !c.ip)
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_source_chart_titles")).isEmpty());
        form.reject();
    }
}

// In IP a source's number fields check and tell their ranges in the unit they show: the SI ranges with both
// ends converted by the factors below (the depth in inches, the clip value in lb/ft³, Q50 in cfm/ft², the
// stack height in feet). A text inside the IP range is taken even where it lies beyond the SI numbers; one
// outside it is refused with the IP limits.
TEST_F(SourceDialogsTest, NumberFieldsCheckTheirRangesInTheUnitShown)
{
    constexpr double kMetreToInch = 1.0 / 0.0254;
    constexpr double kKgPerCubicMetreToLbPerCubicFoot = 1.0 / 16.01846;
    constexpr double kQ50ToCfmPerSquareFoot = 1.0 / 18.288;
    constexpr double kMetreToFoot = 1.0 / 0.3048;
    struct Case {
        const char* what;
        tedit_typ* (*edit)(const TForm_Source&);
        double siMinimum, siMaximum, factor;
        const char* taken; // in the IP range (beyond the SI numbers where the range widens)
        const char* refused; // outside the IP range
    };
    const Case cases[] = {
        { "depth", [](const TForm_Source& f) { return f.DepthEdit(0); }, 0, 1e10, kMetreToInch, "2E10",
            "4E11" },
        { "end depth", [](const TForm_Source& f) { return f.DepthEdit(1); }, 0, 1e10, kMetreToInch, "2E10",
            "4E11" },
        { "clip value", [](const TForm_Source& f) { return f.ClipValueEdit(); }, 0, 1000,
            kKgPerCubicMetreToLbPerCubicFoot, "62", "100" },
        { "Q50", [](const TForm_Source& f) { return f.Q50Edit(); }, 0, 100, kQ50ToCfmPerSquareFoot, "5.4",
            "50" },
        { "stack height", [](const TForm_Source& f) { return f.StackHeightEdit(); }, 0, 100, kMetreToFoot,
            "200", "400" },
    };
    TSource source(1);
    TForm_Source form(source, m_layer);
    UnitSystemScope ip(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [minimum, maximum] = c.edit(form)->CheckedRange();
        EXPECT_NEAR(minimum, c.siMinimum * c.factor, 1e-9 * std::abs(c.siMaximum * c.factor));
        EXPECT_NEAR(maximum, c.siMaximum * c.factor, 1e-9 * std::abs(c.siMaximum * c.factor));
        EXPECT_TRUE(RangeAcceptsTypedText(ckFloat, minimum, maximum, QLatin1String(c.taken)));
        const QString refused = QLatin1String(c.refused);
        EXPECT_EQ(RangeRefusal(ckFloat, minimum, maximum, refused).toStdString(),
            QStringLiteral("\"%1\" is not a number from %2 to %3.")
                .arg(refused, QString::number(c.siMinimum * c.factor, 'g', 6),
                    QString::number(c.siMaximum * c.factor, 'g', 6))
                .toStdString());
    }
    // In SI the fields keep their SI ranges.
    UnitSystemScope si(0);
    const auto [minimum, maximum] = form.StackHeightEdit()->CheckedRange();
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 100.0);
}

// The stack height typed key by key in IP: 200 ft (61 m) is taken into the record; a further key that makes
// it 2000 ft is refused and told with the limits in feet. "1000" typed over it passes through 100 ft and is
// refused at its last key: the field and the record keep the 200 ft that stood before that entry, and the
// message names it.
TEST_F(SourceDialogsTest, StackHeightTypedInFeet)
{
    UnitSystemScope ip(1);
    TSource source(1);
    source.SetLongInt(TSource::fTypeID, 2); // infiltration
    source.SetLongInt(TSource::fAirChangeClassID, 0);
    TForm_Source form(source, m_layer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    tedit_typ* height = form.StackHeightEdit();
    ASSERT_TRUE(height->isVisible());
    QTest::mouseClick(height, Qt::LeftButton, {}, height->rect().center());
    height->selectAll();
    QTest::keyClick(height, Qt::Key_Delete);
    m_host.messages.clear();
    QTest::keyClicks(height, QStringLiteral("200"));
    QTest::qWait(20);
    EXPECT_EQ(height->text().toStdString(), "200");
    EXPECT_EQ(source.GetString(TSource::fAirHeight).toStdString(), "200");
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_source_stack_height_ip")).isEmpty());

    // Taken with Tab, then typed on behind it.
    QTest::keyClick(height, Qt::Key_Tab);
    QTest::mouseClick(height, Qt::LeftButton, {}, height->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return height->hasFocus(); }, 5000));
    QTest::keyClick(height, Qt::Key_End);
    QTest::keyClicks(height, QStringLiteral("0"));
    QTest::qWait(20);
    EXPECT_EQ(height->text().toStdString(), "200");
    EXPECT_EQ(source.GetString(TSource::fAirHeight).toStdString(), "200");
    ASSERT_EQ(m_host.messages.size(), 1u);
    const QString limits = QStringLiteral("from 0 to ") + QString::number(100 / 0.3048, 'g', 6);
    EXPECT_TRUE(m_host.messages.first().text.contains(limits)) << m_host.messages.first().text.toStdString();

    m_host.messages.clear();
    QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(height, QStringLiteral("1000"));
    QTest::qWait(20);
    EXPECT_EQ(height->text().toStdString(), "200");
    EXPECT_EQ(source.GetString(TSource::fAirHeight).toStdString(), "200");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("\"1000\" is not a number")))
        << m_host.messages.first().text.toStdString();
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("The field keeps \"200\".")))
        << m_host.messages.first().text.toStdString();
    form.reject();
}
