// SPDX-License-Identifier: MIT
// The message object, the standard questions and the warning list, answered by a scripted user.
#include "../../translation/tests/LanguageFileWriter.h"
#include "MessageHost.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "WarningList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MessagesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        MessageInfo().Reset(nullptr);
        QuestionOptions() = QuestionSwitches {};
        ClearWarningList();
    }

    ScriptedMessageHost m_user;
    ScopedMessageHost m_scope { m_user };
};

struct KindCase {
    int kind;
    const char* caption;
    int style;
};

} // namespace

TEST_F(MessagesFixture, EachKindHasItsCaptionIconAndButtons)
{
    const KindCase cases[] = {
        { 10, "Information", MessageStyle::IconInformation | MessageStyle::Ok },
        { 20, "Warning", MessageStyle::IconQuestion | MessageStyle::YesNo },
        { 21, "Warning", MessageStyle::IconQuestion | MessageStyle::Ok },
        { 22, "Warning", MessageStyle::IconWarning | MessageStyle::Ok },
        { 23, "Warning", MessageStyle::IconWarning | MessageStyle::OkCancel },
        { 30, "Error", MessageStyle::IconWarning | MessageStyle::Ok },
        { 31, "Error", MessageStyle::IconError | MessageStyle::Ok },
    };
    for (const KindCase& c : cases) {
        m_user.messages.clear();
        m_user.answers = { MessageAnswer::Ok };
        TInfo& info = MessageInfo();
        info.Reset(nullptr);
        info.SetMessage(c.kind, QStringLiteral("Text of the message"), false);
        EXPECT_EQ(info.Show(), MessageAnswer::Ok) << c.kind;
        ASSERT_EQ(m_user.messages.size(), 1) << c.kind;
        EXPECT_EQ(m_user.messages[0].caption, QString::fromLatin1(c.caption)) << c.kind;
        EXPECT_EQ(m_user.messages[0].style, c.style) << c.kind;
        EXPECT_EQ(m_user.messages[0].text, QStringLiteral("Text of the message"));
        EXPECT_TRUE(info.Text().isEmpty()) << "the text is cleared once shown";
    }
}

TEST_F(MessagesFixture, ShowArgumentReplacesTheKindAndUnknownKindsAreNotShown)
{
    TInfo& info = MessageInfo();
    info.SetMessage(10, QStringLiteral("x1"), false);
    m_user.answers = { MessageAnswer::Yes };
    EXPECT_EQ(info.Show(20), MessageAnswer::Yes);
    EXPECT_EQ(m_user.messages.back().style, MessageStyle::IconQuestion | MessageStyle::YesNo);

    info.SetMessage(99, QStringLiteral("unknown kind"), false);
    EXPECT_EQ(info.Show(), 0);
    EXPECT_EQ(m_user.messages.size(), 1);

    EXPECT_EQ(info.Show(10), 0) << "an empty text shows nothing";
    EXPECT_EQ(m_user.messages.size(), 1);
}

TEST_F(MessagesFixture, ConfirmAnsweredNoStopsTheChain)
{
    TInfo& info = MessageInfo();
    m_user.answers = { MessageAnswer::No };
    EXPECT_FALSE(info.Confirm(QStringLiteral("Go on?")));
    EXPECT_TRUE(info.Stopped());
    EXPECT_EQ(info.Kind(), 31);

    info.SetMessage(31, QStringLiteral("Later error"), true);
    EXPECT_EQ(info.Show(), 0);
    EXPECT_EQ(m_user.messages.size(), 1) << "a stopped object shows nothing more";
    EXPECT_FALSE(info.Confirm(QStringLiteral("Again?")));
    EXPECT_EQ(m_user.messages.size(), 1) << "and asks nothing more";

    info.Reset(nullptr);
    m_user.answers = { MessageAnswer::Yes };
    EXPECT_TRUE(info.Confirm(QStringLiteral("Go on?")));
    EXPECT_FALSE(info.Stopped());
}

TEST_F(MessagesFixture, SetMessageWithStopKeepsTheFirstMessage)
{
    TInfo& info = MessageInfo();
    info.SetMessage(30, QStringLiteral("first"), true);
    info.SetMessage(10, QStringLiteral("second"), false);
    EXPECT_EQ(info.Text(), QStringLiteral("first"));
    EXPECT_EQ(info.Kind(), 30);
}

TEST_F(MessagesFixture, StandardQuestionsAreAskedOnlyWhenSwitchedOn)
{
    m_user.answers = { MessageAnswer::Yes, MessageAnswer::No };
    EXPECT_TRUE(ConfirmDelete(nullptr, QStringLiteral("Brick")));
    EXPECT_EQ(m_user.messages[0].text, QStringLiteral("Do you really want to delete Brick ?"));
    EXPECT_EQ(m_user.messages[0].caption, QStringLiteral("Warning"));
    EXPECT_FALSE(ConfirmDelete(nullptr, QStringLiteral("Brick")));

    m_user.answers = { MessageAnswer::No };
    EXPECT_FALSE(ConfirmDiscardChanges(nullptr));
    EXPECT_EQ(m_user.messages.back().text,
        QStringLiteral("You have changed entries in the dialog. Shall these changes be ignored?"));

    QuestionOptions().askOnDelete = false;
    QuestionOptions().askOnClose = false;
    const auto asked = m_user.messages.size();
    EXPECT_TRUE(ConfirmDelete(nullptr, QStringLiteral("Brick")));
    EXPECT_TRUE(ConfirmDiscardChanges(nullptr));
    EXPECT_EQ(m_user.messages.size(), asked);
}

TEST_F(MessagesFixture, InstalledQuestionSwitchesDecideForTheirLifetime)
{
    QuestionSwitches& builtIn = QuestionOptions();
    {
        QuestionSwitches quiet;
        quiet.askOnDelete = false;
        const ScopedQuestionOptions installed(quiet);
        EXPECT_EQ(&QuestionOptions(), &quiet);
        EXPECT_TRUE(ConfirmDelete(nullptr, QStringLiteral("Brick")));
        EXPECT_TRUE(m_user.messages.isEmpty());
    }
    EXPECT_EQ(&QuestionOptions(), &builtIn);
    m_user.answers = { MessageAnswer::No };
    EXPECT_FALSE(ConfirmDelete(nullptr, QStringLiteral("Brick")));
    EXPECT_EQ(m_user.messages.size(), 1);
}

struct SaveCase {
    const char* name;
    bool askOnExit;
    bool modified;
    std::deque<int> answers;
    bool expectAsked;
    bool expectSave;
    bool expectCancel;
};

TEST_F(MessagesFixture, AskSaveChanges)
{
    const SaveCase cases[] = {
        { "switched off", false, true, { MessageAnswer::Cancel }, false, false, false },
        { "not modified", true, false, { MessageAnswer::Cancel }, false, false, false },
        { "yes", true, true, { MessageAnswer::Yes }, true, true, false },
        { "no", true, true, { MessageAnswer::No }, true, false, false },
        { "cancel", true, true, { MessageAnswer::Cancel }, true, false, true },
        { "closed without an answer", true, true, { MessageAnswer::None }, true, false, true },
    };
    for (const SaveCase& c : cases) {
        m_user.messages.clear();
        m_user.answers = c.answers;
        QuestionOptions().askOnExit = c.askOnExit;
        const bool modified = c.modified;
        QuestionOptions().projectModified = [modified] { return modified; };
        bool save = !c.expectSave;
        EXPECT_EQ(AskSaveChanges(nullptr, save), c.expectCancel) << c.name;
        EXPECT_EQ(save, c.expectSave) << c.name;
        EXPECT_EQ(!m_user.messages.isEmpty(), c.expectAsked) << c.name;
        if (c.expectAsked) {
            EXPECT_EQ(m_user.messages[0].text, QStringLiteral("Input has changed.\n\nDo you want to save?"));
            EXPECT_EQ(m_user.messages[0].style, MessageStyle::IconQuestion | MessageStyle::YesNoCancel);
        }
    }
}

TEST_F(MessagesFixture, WarningsGetACaseHeadingEach)
{
    AddWarning(QStringLiteral("ignored: not collecting"));
    EXPECT_TRUE(WarningLines().isEmpty());

    SetWarningContext(0);
    AddWarning(QStringLiteral("First warning"));
    SetWarningContext(2);
    AddWarning(QStringLiteral("Second warning"));
    AddWarning(QStringLiteral("Third warning"));
    const QStringList expected = {
        QStringLiteral("Case: 1\r\n---------------------"),
        QStringLiteral("\r\n- First warning"),
        QString(),
        QStringLiteral("Case: 3\r\n---------------------"),
        QStringLiteral("\r\n- Second warning"),
        QStringLiteral("\r\n- Third warning"),
    };
    EXPECT_EQ(WarningLines(), expected);

    ClearWarningList();
    EXPECT_TRUE(WarningLines().isEmpty());
    AddWarning(QStringLiteral("after clearing"));
    EXPECT_TRUE(WarningLines().isEmpty());
}

TEST_F(MessagesFixture, WarningListAnsweredByTheUser)
{
    EXPECT_TRUE(ShowWarningList()) << "an empty list goes on without asking";
    EXPECT_TRUE(m_user.warningLists.isEmpty());

    SetWarningContext(0);
    AddWarning(QStringLiteral("Rain data missing"));
    m_user.warningChoices = { true, false };
    EXPECT_TRUE(ShowWarningList());
    EXPECT_FALSE(ShowWarningList());
    ASSERT_EQ(m_user.warningLists.size(), 2);
    EXPECT_EQ(m_user.warningLists[0], WarningLines());

    QuestionOptions().askBeforeProcessing = false;
    EXPECT_TRUE(ShowWarningList());
    EXPECT_EQ(m_user.warningLists.size(), 2);
}

TEST_F(MessagesFixture, WithoutAHostNothingIsAnsweredYes)
{
    SetMessageHost(nullptr);
    EXPECT_FALSE(ConfirmDelete(nullptr, QStringLiteral("Brick")));
    SetWarningContext(0);
    AddWarning(QStringLiteral("w"));
    EXPECT_FALSE(ShowWarningList());
    bool save = true;
    QuestionOptions().projectModified = [] { return true; };
    EXPECT_TRUE(AskSaveChanges(nullptr, save));
    EXPECT_FALSE(save);
    SetMessageHost(&m_user);
}

TEST_F(MessagesFixture, MessagesAndInputCheckTextsAreTranslated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("msg.Ger"));
    WriteLanguageFile(file,
        { QStringLiteral("Warning\tWarnung"), QStringLiteral("Case:\tFall:"),
            QStringLiteral("Do you really want to delete %s ?\tWollen Sie %s wirklich löschen?"),
            QStringLiteral("An indoor climate has been assigned to the left surface.\tInnenklima links.") });
    SetLanguageFile(file);

    m_user.answers = { MessageAnswer::Yes };
    EXPECT_TRUE(ConfirmDelete(nullptr, QStringLiteral("Ziegel")));
    EXPECT_EQ(m_user.messages[0].caption, QStringLiteral("Warnung"));
    EXPECT_EQ(m_user.messages[0].text, QString::fromUtf8("Wollen Sie Ziegel wirklich löschen?"));

    SetWarningContext(1);
    AddWarning(QStringLiteral("x"));
    EXPECT_EQ(WarningLines()[1], QStringLiteral("Fall: 2\r\n---------------------"));

    TranslateInputCheckTexts();
    EXPECT_EQ(InputCheckTexts()[0], QStringLiteral("Innenklima links."));
    EXPECT_TRUE(InputCheckTexts()[5].endsWith(QStringLiteral("cloud index %s will be used.")));
    InputCheckTexts()[0] = QStringLiteral("An indoor climate has been assigned to the left surface.");
    TranslateInputCheckTexts();
    EXPECT_EQ(
        InputCheckTexts()[0], QStringLiteral("An indoor climate has been assigned to the left surface."))
        << "only the first call translates";
}
