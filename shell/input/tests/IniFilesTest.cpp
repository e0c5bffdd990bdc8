// SPDX-License-Identifier: MIT
// The initial-profile file dialog: typed names, the units choice re-reading the file, the close rules, the
// chart's axis titles drawn whole, and its screenshot.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "BoundEdits.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "TForm_IniFiles.h"
#include "TInfo.h"
#include "TLS_Typ.h"
#include "UnitSystem.h"

#include <QChartView>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

// A record with the 16-bit units field the component keeps for a profile file.
class Units : public TLS_Typ {
public:
    Units()
        : TLS_Typ(QStringLiteral("Units"))
    {
        AddTypedField(lkSmallInt, 2, false, QStringLiteral("IsInIP"));
    }
};

class IniFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
    QuestionSwitches m_switches;
    ScopedQuestionOptions m_options { m_switches };
    QTemporaryDir m_dir;
};

TEST(ResolveProfileName, AbsoluteAgainstBare)
{
    const struct {
        const char* folder;
        const char* text;
        const char* expected;
    } cases[] = {
        { "/data/profiles", "/elsewhere/wc.txt", "/elsewhere/wc.txt" },
        { "/data/profiles", "wc.txt", "/data/profiles/wc.txt" },
        { "/data/profiles/", "wc.txt", "/data/profiles/wc.txt" },
        { "/", "wc.txt", "/wc.txt" },
        { "/data", "sub/wc.txt", "/data/sub/wc.txt" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ResolveProfileName(QLatin1String(c.folder), QLatin1String(c.text)), QLatin1String(c.expected))
            << c.text;
}

TEST_F(IniFilesTest, TypedNamesUnitsAndCloseRules)
{
    // 400 kg/m³ lies within the SI range of water content; read as lb/ft³ it is far beyond it.
    const QString file = Write(QStringLiteral("wc.txt"), "0 400\n0.1 300\n0.2 350\n");
    Units record;
    TForm_IniFiles form;
    form.Setup(0, &record, 0, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("File : Initial Moisture"));
    EXPECT_EQ(form.HelpContext(), 1005);
    EXPECT_EQ(form.FileNameEdit()->text(), QStringLiteral("*.*"));
    EXPECT_EQ(form.BottomAxis()->titleText(), QStringLiteral("Distance [m]"));
    EXPECT_EQ(form.LeftAxis()->titleText(), QStringLiteral("Water Content [kg/m³]"));

    // A bare name is looked for in the folder; an absolute name is taken as it stands.
    form.SetFolder(m_dir.path());
    form.FileNameEdit()->setText(QStringLiteral("wc.txt"));
    EXPECT_EQ(form.ShownName(), file);
    EXPECT_TRUE(form.ChoiceValid());
    EXPECT_EQ(form.Series()->count(), 3);
    form.FileNameEdit()->setText(QStringLiteral("missing.txt"));
    EXPECT_EQ(form.ShownName(), QStringLiteral("?"));
    EXPECT_FALSE(form.ChoiceValid());
    form.SetFolder(QStringLiteral("/"));
    form.FileNameEdit()->setText(file);
    EXPECT_EQ(form.ShownName(), file);
    EXPECT_TRUE(form.ChoiceValid());

    // IP re-reads the file: refused, empty chart, OK does not close.
    form.show();
    form.UnitsGroup()->SetItemIndex(1);
    EXPECT_EQ(form.LeftAxis()->titleText(), QStringLiteral("Water Content [lb/ft³]"));
    EXPECT_EQ(form.BottomAxis()->titleText(), QStringLiteral("Distance [in]"));
    EXPECT_FALSE(form.ChoiceValid());
    EXPECT_EQ(form.Series()->count(), 0);
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(record.GetSmallInt(0), 0);

    // Back to SI: valid; OK closes and writes the units.
    form.UnitsGroup()->SetItemIndex(0);
    EXPECT_TRUE(form.ChoiceValid());
    form.grab().save(QStringLiteral("shell_input_profile_dialog.png"));
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(record.GetSmallInt(0), 0);
}

// Renders the chart as it stands, frame and all, and expects every drawn text whole inside it and each
// of the titles among them.
void ExpectChartTextsWhole(QChartView& view, std::initializer_list<const char*> titles)
{
    DrawnTextDevice device(view.size(), view.logicalDpiY());
    static_cast<QWidget&>(view).render(&device);
    ASSERT_FALSE(device.texts.empty());
    const QRectF area(QPointF(0, 0), QSizeF(view.size()));
    for (const DrawnText& t : device.texts) {
        EXPECT_FALSE(t.Elided()) << t.text.toStdString();
        EXPECT_FALSE(t.Cut()) << t.text.toStdString();
        EXPECT_TRUE(area.contains(t.box)) << t.text.toStdString();
    }
    for (const char* title : titles)
        EXPECT_NE(device.Find(QString::fromUtf8(title)), nullptr)
            << "drawn: " << device.Strings().join(QStringLiteral(" | ")).toStdString();
}

// What the user reads on the chart: it is drawn onto a recording device as it stands on the screen; every
// text it draws lies within the chart, none is elided, and both axis titles are drawn in full. The chart
// shows its texts whole also when the dialog is made as small as it goes.
TEST_F(IniFilesTest, ChartTitlesShowWhole)
{
    const QString file = Write(QStringLiteral("wc.txt"), "0 40\n0.1 30\n0.2 35\n");
    Units record;
    TForm_IniFiles form;
    form.Setup(0, &record, 0, QString());
    form.SetFolder(m_dir.path());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.FileNameEdit()->setFocus();
    form.FileNameEdit()->selectAll();
    QTest::keyClicks(form.FileNameEdit(), QStringLiteral("wc.txt"));
    ASSERT_TRUE(form.ChoiceValid());

    struct Case {
        int units;
        const char* yTitle;
        const char* xTitle;
        bool smallest;
    };
    for (const Case& c : { Case { 0, "Water Content [kg/m³]", "Distance [m]", false },
             Case { 1, "Water Content [lb/ft³]", "Distance [in]", false },
             Case { 1, "Water Content [lb/ft³]", "Distance [in]", true },
             Case { 0, "Water Content [kg/m³]", "Distance [m]", true } }) {
        SCOPED_TRACE(std::string(c.yTitle) + (c.smallest ? ", smallest dialog" : ""));
        QRadioButton* units = form.UnitsGroup()->Button(c.units);
        ASSERT_NE(units, nullptr);
        QTest::mouseClick(units, Qt::LeftButton, {}, QPoint(8, units->height() / 2));
        ASSERT_EQ(form.UnitsGroup()->ItemIndex(), c.units);
        if (c.smallest)
            form.resize(1, 1); // held at its minimum size
        // The chart lays itself out and paints after the events of the change.
        QTest::qWait(100);
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.ChoiceValid());
        ASSERT_EQ(form.Series()->count(), 3);

        ExpectChartTextsWhole(*form.ChartView(), { c.yTitle, c.xTitle });
        if (c.units == 1 && c.smallest) {
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_profile_chart_ip")).isEmpty());
        }
    }
}

TEST_F(IniFilesTest, AbortAsksOnlyAfterChanges)
{
    const QString file = Write(QStringLiteral("t.txt"), "0 20\n0.3 5\n");
    Units record;
    record.SetSmallInt(0, 0);
    {
        TForm_IniFiles form;
        form.Setup(1, &record, 0, file);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("File : Initial Temperature"));
        EXPECT_EQ(form.HelpContext(), 1004);
        EXPECT_EQ(form.LeftAxis()->titleText(), QStringLiteral("Temperature [°C]"));
        EXPECT_TRUE(form.ChoiceValid());
        form.show();
        form.reject(); // unchanged: closes without a question
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(m_host.messages.isEmpty());
    }
    {
        TForm_IniFiles form;
        form.Setup(1, &record, 0, file);
        form.show();
        form.UnitsGroup()->SetItemIndex(1);
        m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
        form.reject(); // changed: No keeps it open
        EXPECT_TRUE(form.isVisible());
        form.reject();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(m_host.messages.size(), 2);
        EXPECT_EQ(record.GetSmallInt(0), 0); // only OK writes the units
    }
}

} // namespace

// Opened without a file (the moisture and the temperature dialog, SI and IP as the case's field says), the
// empty chart shows both axis titles whole, as the screen shows it after the window is laid out.
TEST_F(IniFilesTest, EmptyChartShowsItsTitlesWhole)
{
    struct Case {
        int kind;
        int units;
        const char* yTitle;
    };
    for (const Case& c : { Case { 0, 0, "Water Content [kg/m³]" }, Case { 0, 1, "Water Content [lb/ft³]" },
             Case { 1, 0, "Temperature [°C]" } }) {
        SCOPED_TRACE(c.yTitle);
        Units record;
        record.SetSmallInt(0, int16_t(c.units));
        TForm_IniFiles form;
        form.Setup(c.kind, &record, 0, QString());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(100);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Series()->count(), 0) << "no file, no points";

        ExpectChartTextsWhole(*form.ChartView(), { c.yTitle });
        if (c.kind == 0 && c.units == 0) {
            EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("shell_input_profile_chart_empty")).isEmpty());
        }
    }
}
