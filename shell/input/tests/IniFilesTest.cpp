// SPDX-License-Identifier: MIT
// The initial-profile file dialog: typed names, the units choice re-reading the file, the close rules and
// its screenshot.
#include "BoundEdits.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "TForm_IniFiles.h"
#include "TInfo.h"
#include "TLS_Typ.h"
#include "UnitSystem.h"

#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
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
