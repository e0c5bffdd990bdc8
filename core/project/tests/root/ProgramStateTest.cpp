// SPDX-License-Identifier: MIT
// The program state and its options file, the installation settings read at start, the version of
// program files, the status line of printed pages and the start before the windows.
#include "../../../xml/tests/InvalidEncodings.h"
#include "../../../xml/tests/SwitchedEncodings.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "NumericText.h"
#include "ProgramStartUp.h"
#include "RootFixture.h"
#include "TOptionen.h"
#include "TPQTable.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "Tstan.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStringEncoder>
#include <sys/stat.h>

namespace {

// Takes the options file, the machine settings and the ini file through loads, saves and the
// start, and compares what arrives in the state, in the global settings and on disk. The options
// tests mostly run in rounds: put a file at the user path, load it with a fresh Tstan, compare the
// options with a known set, save, and compare the bytes left behind. The load must come before the
// save on the same Tstan, because what the load found decides whether the save may write over the
// file. Messages land in the scripted host, so rounds that count them clear its list before the
// load. The tests of the settings instead fill the settings file and the ini file first, then run
// InitGlobalSettings on a GlobalSettings object made current by a scope.
class ProgramStateTest : public RootFixture {
protected:
    // The place where a load finds the user's options and where a save puts them. Several tests
    // leave optionsFileName alone and still look here, so the load has to arrive at this name by
    // itself.
    QString UserOptionsFile() const { return Path("user/VELM1.cfg"); }

    // The older options file: the 17-byte ident, then the options in the block layout.
    static QByteArray BinaryOptions(TOptionen& options)
    {
        // The ident has to be the first thing in the buffer, as the options follow it directly.
        // The 17 bytes are one byte of value 16 and the 16 characters of ConfigIdent.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        buffer.write(QByteArray(1, char(16)) + ConfigIdent);
        options.WriteToFile(buffer);
        return buffer.data();
    }
    void WriteIni(const QString& file, const QStringList& lines)
    {
        // The last line ends with a line break too, so a value at the end of the file is read
        // under the same conditions as one in the middle.
        WriteFile(file, lines.join(u'\n').toUtf8() + '\n');
    }
};

} // namespace

// Each row is read twice: by ReadConfigFile, which reports existence and validity separately, and
// by LoadConfiguration, which turns that into options, a message and the permission to save.
TEST_F(ProgramStateTest, TheOptionsFileIsReadInEitherFormAndAlwaysWrittenAsXml)
{
    TOptionen stored;
    stored.SetSmallInt(TOptionen::fUnitsID, 1);
    stored.SetString(TOptionen::fDateFormat, QStringLiteral("dd.mm.yyyy"));
    // Changes an entry of the nested output options too, so the stored set is not confined to
    // fields of the top level.
    stored.OutputOptions().At(2)->SetBoolean(TopcjaAusgabe::fIsShown, false);

    // The two flags are separate because a file can be there and still not count as options; that
    // case decides whether a save may replace it.
    struct Row {
        const char* what;
        QByteArray content; // empty: no file
        bool exists;
        bool valid;
    };
    // The bad rows fail at different depths. "@TovRask" with its leading byte makes 9 bytes, less
    // than the 17 of an ident; "@SomethingElse__" has the full 16 characters, so there the text
    // itself must be compared; and the row with the right ident alone has no options behind it.
    const Row rows[] = {
        { "no file", {}, false, false },
        { "older form with its ident", BinaryOptions(stored), true, true },
        { "only the ident", QByteArray(1, char(16)) + ConfigIdent, true, false },
        { "shorter than the ident", QByteArray(1, char(16)) + "@TovRask", true, false },
        { "another ident", QByteArray(1, char(16)) + "@SomethingElse__" + QByteArray(40, 0), true, false },
        { "XML of another kind", "<?xml version=\"1.0\"?><VELM1D><SystemUnitID>1</SystemUnitID></VELM1D>",
            true, false },
        { "broken XML", "<?xml version=\"1.0\"?><CONFIG><Options>", true, false },
        { "plain text", "LanID=3\n", true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The round before may have left its own file or the XML of its save here. Without the
        // removal a row with empty content would not mean a missing file.
        QFile::remove(UserOptionsFile());
        if (!row.content.isEmpty())
            WriteFile(UserOptionsFile(), row.content);
        Tstan state;
        state.optionsFileName = UserOptionsFile();
        bool exists = false;
        bool valid = false;
        std::unique_ptr<TOptionen> read;
        state.ReadConfigFile(exists, read, valid);
        // An options object comes back even when nothing could be read, so callers need not test
        // for null; the flags say whether its content came from the file.
        ASSERT_TRUE(read);
        EXPECT_EQ(exists, row.exists);
        EXPECT_EQ(valid, row.valid);
        if (valid) {
            EXPECT_TRUE(read->IsEqual(stored));
        }

        // Loading takes what was read, else defaults; saving writes XML the next load reads as the same. A
        // file that is not read as options is said once at the load and kept by the save.
        host.messages.clear();
        // The same state now goes through the full load. The units tell the two outcomes apart: 1
        // is the stored value, 0 the default.
        state.LoadConfiguration();
        EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fUnitsID), valid ? 1 : 0);
        EXPECT_EQ(state.optionsFileName, UserOptionsFile());
        // A save may write when the file was read or when there was none. "no file" gives false ||
        // true, so it is written; "only the ident" gives false || false, so it is kept.
        const bool replaced = row.valid || !row.exists;
        QString error;
        EXPECT_EQ(state.SaveConfiguration(nullptr, false, &error), replaced);
        if (replaced) {
            EXPECT_TRUE(Tstan::IsXMLFile(UserOptionsFile()));
            EXPECT_TRUE(host.messages.isEmpty());
        } else {
            // The content is compared byte for byte, so a save that rewrites the file in some
            // equivalent form fails here as well.
            EXPECT_EQ(ReadFile(UserOptionsFile()), row.content);
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages.front().text.contains(UserOptionsFile()))
                << host.messages.front().text.toStdString();
            EXPECT_TRUE(
                host.messages.front().text.endsWith(QStringLiteral("The options file is kept as it is: "
                                                                   "the program runs with the default "
                                                                   "options and does not save them over "
                                                                   "it.")))
                << host.messages.front().text.toStdString();
            // The save hands back the text the load showed, and SaveKeptWhatTheLoadTold reports
            // that this reason is already known to the user, so a caller can avoid telling it
            // twice.
            EXPECT_EQ(error, host.messages.front().text);
            EXPECT_TRUE(state.SaveKeptWhatTheLoadTold());
        }
        // A new state reads what is on disk now: the XML just written for a replaced file, or the
        // same unreadable content for a kept one, which gives the defaults again. Both sides agree
        // in either case.
        Tstan again;
        again.LoadConfiguration(false);
        EXPECT_TRUE(again.Options().IsEqual(state.Options()));
    }
}

// A save of the options that the file holds already, byte for byte as the save would write them, leaves the
// file in place (the same file, not a new one renamed over it); a changed option replaces it.
TEST_F(ProgramStateTest, TheSameOptionsSavedAgainLeaveTheFileInPlace)
{
    // The inode number identifies the file itself, not its content: a new file renamed over the
    // old one would bring another number. A failed stat gives 0, which the assertion after the
    // first save rules out, so two failures cannot pass as the same file. The word struct is
    // needed because stat is also the name of the function.
    const auto inode = [this] {
        struct stat status { };
        return ::stat(QFile::encodeName(UserOptionsFile()).constData(), &status) == 0 ? status.st_ino : 0;
    };
    Tstan state;
    state.LoadConfiguration();
    // The name is set after the load, so it is the target of the save whatever name the load
    // arrived at.
    state.optionsFileName = UserOptionsFile();
    ASSERT_TRUE(state.SaveConfiguration(nullptr, false));
    const QByteArray first = ReadFile(UserOptionsFile());
    const auto firstFile = inode();
    ASSERT_NE(firstFile, 0u);

    Tstan again;
    again.LoadConfiguration();
    again.optionsFileName = UserOptionsFile();
    // Equal options are the precondition of this step; if the reload differed, the save would have
    // a reason to replace the file.
    ASSERT_TRUE(again.Options().IsEqual(state.Options()));
    ASSERT_TRUE(again.SaveConfiguration(nullptr, false));
    EXPECT_EQ(inode(), firstFile);
    EXPECT_EQ(ReadFile(UserOptionsFile()), first);

    // Switches the unit setting to its other value: from the default 0 this gives 1 - 0 = 1. The
    // content on disk must then differ from the first save.
    again.Options().SetSmallInt(TOptionen::fUnitsID, 1 - again.Options().GetSmallInt(TOptionen::fUnitsID));
    ASSERT_TRUE(again.SaveConfiguration(nullptr, false));
    EXPECT_NE(ReadFile(UserOptionsFile()), first);
    Tstan reloaded;
    reloaded.optionsFileName = UserOptionsFile();
    reloaded.LoadConfiguration();
    EXPECT_TRUE(reloaded.Options().IsEqual(again.Options()));
    EXPECT_TRUE(host.messages.isEmpty());
}

// An options file with a DOCTYPE, in UTF-8 or behind a declaration that switches the parser to another
// encoding, is refused before it is parsed: the load says so once (the file named, the reason, what becomes
// of it) and takes the defaults; no save replaces the file, and each says why.
TEST_F(ProgramStateTest, AnOptionsFileWithADoctypeIsToldAndKept)
{
    const QString hostile = QStringLiteral("\r\n<!DOCTYPE CONFIG [<!ENTITY e \"") + QString(4000, u'y')
        + QStringLiteral("\">]>\r\n<CONFIG><Options><DateFormat>") + QStringLiteral("&e;").repeated(10)
        + QStringLiteral("</DateFormat></Options></CONFIG>\r\n");
    // The UTF-8 file is the plain case; the others hold the same text behind a declaration that
    // makes the parser change its encoding, so a search of the raw bytes for the DOCTYPE alone
    // would not find it in all of them.
    std::vector<std::pair<std::string, QByteArray>> files { { "UTF-8",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + hostile.toUtf8() } };
    for (const char* encoding : SwitchedEncodings())
        files.emplace_back(encoding, BehindSwitchingDeclaration(encoding, hostile));
    for (const auto& [encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        // An encoding that could not be produced would give no bytes, and the row would then test
        // an empty file instead of a refused one.
        ASSERT_FALSE(bytes.isEmpty());
        WriteFile(UserOptionsFile(), bytes);
        host.messages.clear();
        Tstan state;
        bool exists = false;
        // Both flags start at the opposite of what is expected, so the checks pass only if the
        // call sets them.
        bool valid = true;
        std::unique_ptr<TOptionen> read;
        QString refused;
        state.optionsFileName = UserOptionsFile();
        // This call gives the bare reason through its last argument. The sentence about keeping
        // the file is added by LoadConfiguration, on a line of its own, as the checks of the
        // message show.
        state.ReadConfigFile(exists, read, valid, &refused);
        EXPECT_TRUE(exists);
        EXPECT_FALSE(valid);
        const QString reason
            = QStringLiteral("File \"%1\": DOCTYPE and entity declarations are not allowed: it "
                             "holds a <!DOCTYPE> with <!ENTITY> declarations (line 2)")
                  .arg(UserOptionsFile());
        EXPECT_EQ(refused, reason);

        state.LoadConfiguration();
        // Compares with a freshly made TOptionen, so nothing from the refused file may have
        // slipped into the options before the refusal.
        EXPECT_TRUE(state.Options().IsEqual(TOptionen()));
        ASSERT_EQ(host.messages.size(), 1);
        const QString kept
            = QStringLiteral("The options file is kept as it is: the program runs with the default "
                             "options and does not save them over it.");
        EXPECT_EQ(host.messages.front().text, reason + u'\n' + kept);
        EXPECT_EQ(host.messages.front().caption, QStringLiteral("Warning"));
        EXPECT_EQ(host.messages.front().style, MessageStyle::Ok | MessageStyle::IconWarning);

        // Permission to ask changes nothing for a refused file: no question is put, the save fails
        // with the same text, and the message count below stays at the one of the load.
        for (const bool ask : { false, true }) {
            QString error;
            EXPECT_FALSE(state.SaveConfiguration(nullptr, ask, &error));
            EXPECT_EQ(error, reason + u'\n' + kept);
        }
        EXPECT_EQ(ReadFile(UserOptionsFile()), bytes);
        EXPECT_EQ(host.messages.size(), 1);
    }
}

// An options file the program wrote, rewritten in a code page with its texts outside ASCII, is read with the
// same options.
TEST_F(ProgramStateTest, AnOptionsFileInACodePageIsReadWithTheSameOptions)
{
    Tstan writer;
    writer.LoadConfiguration();
    writer.optionsFileName = UserOptionsFile();
    // The characters outside ASCII are one byte each in both code pages but two in UTF-8: ö is F6
    // there and C3 B6 here. Text decoded with the wrong encoding would therefore not compare
    // equal.
    writer.Options().SetString(TOptionen::fDateFormat, QStringLiteral("dd.mm.yyyy «Größe»"));
    writer.Options().SetSmallInt(TOptionen::fUnitsID, 1);
    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
    const QByteArray saved = ReadFile(UserOptionsFile());
    // Without a declaration indexOf gives -1, so the sum is 1; with an empty one at the start it
    // would be at most 2 characters long. The check for more than 2 catches both before the text
    // is cut there.
    const qsizetype declarationEnd = saved.indexOf("?>") + 2;
    ASSERT_GT(declarationEnd, 2);
    // The save must write these letters as themselves. As character references they would be plain
    // ASCII, and the change of code page would test nothing.
    ASSERT_TRUE(saved.contains("Größe"));
    for (const char* encoding : { "ISO-8859-1", "windows-1252" }) {
        SCOPED_TRACE(encoding);
        // The old declaration is cut off and a new one put in front, because the declared encoding
        // has to match the bytes that follow.
        WriteFile(UserOptionsFile(),
            QStringEncoder(encoding).encode(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding))
                + QString::fromUtf8(saved.mid(declarationEnd))));
        Tstan state;
        state.LoadConfiguration();
        EXPECT_TRUE(state.Options().IsEqual(writer.Options()));
        EXPECT_EQ(state.Options().GetString(TOptionen::fDateFormat), QStringLiteral("dd.mm.yyyy «Größe»"));
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

// An options file the program wrote, saved again by an editor with a byte order mark, in UTF-16, with a
// blank before it or without its declaration, is read with every option, and the save at the exit keeps
// them. The same file with a DOCTYPE is refused in each of these forms: said once, naming the file and the
// line, and kept byte for byte.
TEST_F(ProgramStateTest, AnOptionsFileAnEditorSavedIsReadInEveryFormOrRefusedAndKept)
{
    Tstan writer;
    writer.LoadConfiguration();
    writer.optionsFileName = UserOptionsFile();
    writer.Options().SetSmallInt(TOptionen::fUnitsID, 1);
    writer.Options().SetBoolean(TOptionen::fAskForExit, false);
    writer.Options().SetString(TOptionen::fDateFormat, QStringLiteral("dd.mm.yyyy «Größe»"));
    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
    const QByteArray saved = ReadFile(UserOptionsFile());
    const qsizetype declarationEnd = saved.indexOf("?>") + 2;
    ASSERT_GT(declarationEnd, 2);
    const QString text = QString::fromUtf8(saved);
    // Trimmed so that the rows without a declaration begin with the root element at the first
    // character, and so that the line breaks put in front of the DOCTYPE are the ones that count.
    const QString body = QString::fromUtf8(saved.mid(declarationEnd)).trimmed();
    const QString doctype = QStringLiteral("<!DOCTYPE CONFIG [<!ENTITY e \"e\">]>\r\n");
    const QString declaration = QString::fromUtf8(saved.left(declarationEnd));
    // The line is the number of breaks before the DOCTYPE plus one. A declaration and a line feed
    // give 2, a blank with the declaration directly followed by the DOCTYPE gives 1, and a leading
    // "\r\n" counts as one break and gives 2. A byte order mark adds no line. The UTF-16 row also
    // changes the name in the declaration, to agree with its bytes.
    const struct {
        const char* what;
        QString sound; // the file as the editor writes it
        QString hostile; // the same with a DOCTYPE
        const char* encoding;
        bool mark;
        int line; // of the DOCTYPE
    } rows[] = {
        { "as the program writes it", text, declaration + u'\n' + doctype + body, "UTF-8", false, 2 },
        { "a UTF-8 byte order mark", text, declaration + u'\n' + doctype + body, "UTF-8", true, 2 },
        { "a UTF-16 byte order mark",
            QString(text).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16")),
            QString(declaration).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16")) + u'\n' + doctype
                + body,
            "UTF-16LE", true, 2 },
        { "a blank before the declaration", u' ' + text, u' ' + declaration + doctype + body, "UTF-8", false,
            1 },
        { "no declaration", body, doctype + body, "UTF-8", false, 1 },
        { "no declaration, with a UTF-8 byte order mark", body, QStringLiteral("\r\n") + doctype + body,
            "UTF-8", true, 2 },
    };
    const QString kept
        = QStringLiteral("The options file is kept as it is: the program runs with the default "
                         "options and does not save them over it.");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The return type is spelled out because encode gives an object that refers to the encoder
        // and converts later; turning it into a QByteArray here does the work while the encoder
        // still exists. A new encoder for each call also makes sure the byte order mark is written
        // at the start of each file.
        const auto encoded = [&](const QString& content) -> QByteArray {
            QStringEncoder encoder(
                row.encoding, row.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return encoder.encode(content);
        };
        WriteFile(UserOptionsFile(), encoded(row.sound));
        host.messages.clear();
        {
            // The block ends the life of this state before the next one loads, as one run of the
            // program ends before the next starts.
            Tstan state;
            state.LoadConfiguration();
            EXPECT_TRUE(state.Options().IsEqual(writer.Options()));
            EXPECT_TRUE(state.SaveConfiguration(nullptr, false));
        }
        // Checks the file after the save, so options that were read correctly but lost or garbled
        // on writing show up here.
        Tstan afterExit;
        afterExit.LoadConfiguration();
        EXPECT_TRUE(afterExit.Options().IsEqual(writer.Options()));
        EXPECT_EQ(afterExit.Options().GetSmallInt(TOptionen::fUnitsID), 1);
        EXPECT_FALSE(afterExit.Options().GetBoolean(TOptionen::fAskForExit));
        EXPECT_TRUE(host.messages.isEmpty());

        const QByteArray hostile = encoded(row.hostile);
        // The refused form overwrites the file just saved, in the same encoding and with the same
        // mark as the sound one. Only the DOCTYPE and the breaks around it make the difference.
        WriteFile(UserOptionsFile(), hostile);
        host.messages.clear();
        Tstan state;
        state.LoadConfiguration();
        // The sound options were in this file a moment ago and differ from the defaults in three
        // fields, so equality with the defaults shows that nothing of them was taken.
        EXPECT_TRUE(state.Options().IsEqual(TOptionen()));
        const QString reason
            = QStringLiteral("File \"%1\": DOCTYPE and entity declarations are not allowed: it "
                             "holds a <!DOCTYPE> with <!ENTITY> declarations (line %2)")
                  .arg(UserOptionsFile())
                  .arg(row.line);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages.front().text, reason + u'\n' + kept);
        QString error;
        EXPECT_FALSE(state.SaveConfiguration(nullptr, false, &error));
        EXPECT_EQ(error, reason + u'\n' + kept);
        EXPECT_EQ(ReadFile(UserOptionsFile()), hostile);
    }
}

// An options file with bytes that are not valid in its encoding (its date format "Müller" spoiled) is
// refused: said once, naming the file and the line, and kept as it is by every save.
TEST_F(ProgramStateTest, AnOptionsFileWithBytesNotValidInItsEncodingIsToldAndKept)
{
    Tstan writer;
    writer.LoadConfiguration();
    writer.optionsFileName = UserOptionsFile();
    writer.Options().SetString(TOptionen::fDateFormat, QStringLiteral("Müller"));
    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
    // The helper gets the saved text and the word to spoil, and gives for each way of spoiling it
    // the bytes and the line to expect in the message.
    const std::vector<InvalidEncoding> rows
        = InvalidEncodings(QString::fromUtf8(ReadFile(UserOptionsFile())), QStringLiteral("Müller"));
    // Fixes the number of cases, so the loop cannot pass by running over an empty or shortened
    // list.
    ASSERT_EQ(rows.size(), 6u);
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(UserOptionsFile(), row.bytes);
        host.messages.clear();
        Tstan state;
        state.LoadConfiguration();
        EXPECT_TRUE(state.Options().IsEqual(TOptionen()));
        ASSERT_EQ(host.messages.size(), 1);
        // This refers to the entry in the host's list and does not copy it, so it is usable only
        // while the list is neither cleared nor extended. The saves below are expected to add no
        // message.
        const QString& text = host.messages.front().text;
        // Only parts of the message are compared, since the words between the file name and the
        // line are not fixed by this test. The line break after the closing bracket shows that the
        // line number ends the reason and the sentence about keeping the file follows.
        for (const QString& part :
            { QStringLiteral("File \"%1\": its content is incorrectly encoded").arg(UserOptionsFile()),
                QStringLiteral("(line %1)\n").arg(row.line),
                QStringLiteral("The options file is kept as it is") })
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in: " << text.toStdString();
        for (const bool ask : { false, true }) {
            QString error;
            EXPECT_FALSE(state.SaveConfiguration(nullptr, ask, &error));
            EXPECT_EQ(error, text);
        }
        EXPECT_EQ(ReadFile(UserOptionsFile()), row.bytes);
        EXPECT_EQ(host.messages.size(), 1);
    }
}

// A foreign file at the options file's name is said at the load and kept by the save, unless the save asks
// and the user answers Yes.
TEST_F(ProgramStateTest, AForeignOptionsFileIsOverwrittenOnlyAfterYes)
{
    // Unlike a file refused for a DOCTYPE, plain text such as this can be replaced when the save
    // is allowed to ask.
    const QByteArray foreign = "not an options file";
    struct Row {
        bool ask;
        int answer;
        bool written;
    };
    const Row rows[] = { { true, MessageAnswer::No, false }, { true, MessageAnswer::Yes, true },
        { false, MessageAnswer::None, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.ask << " " << row.answer);
        WriteFile(UserOptionsFile(), foreign);
        host.messages.clear();
        // The first answer is for the warning of the load, the second for the question of the
        // save. Where the save may not ask, the second stays unused.
        host.answers = { MessageAnswer::Ok, row.answer };
        Tstan state;
        state.LoadConfiguration();
        EXPECT_EQ(state.SaveConfiguration(nullptr, row.ask), row.written);
        // One check for both outcomes: the file still equals the foreign text exactly when the
        // save was not to write.
        EXPECT_EQ(ReadFile(UserOptionsFile()) == foreign, !row.written);
        // The load gives one message in each row; the question is the second and appears only in
        // the rows that may ask.
        ASSERT_EQ(host.messages.size(), row.ask ? 2 : 1);
        EXPECT_EQ(host.messages.front().caption, QStringLiteral("Warning"));
        EXPECT_TRUE(
            host.messages.front().text.startsWith(QStringLiteral("File \"%1\"").arg(UserOptionsFile())))
            << host.messages.front().text.toStdString();
        if (row.ask) {
            const MessageRequest& request = host.messages.back();
            EXPECT_EQ(request.caption, QStringLiteral("Save Configuration data"));
            EXPECT_EQ(request.text,
                QStringLiteral("File : ") + UserOptionsFile()
                    + QStringLiteral("\nexists but is not a VELM configuration file.\nOverwrite?"));
            EXPECT_EQ(request.style, MessageStyle::YesNo | MessageStyle::IconQuestion);
        }
    }
}

// The exit writes the options only over the file the start read as options, or where there was none: a file
// cut short or mistyped is said once at the start and kept by the exit; one refused or read at the start and
// changed before the exit (mended in an editor) is kept, and the exit says why.
TEST_F(ProgramStateTest, TheExitReplacesOnlyTheOptionsFileTheStartRead)
{
    // No file name is set here: the load finds no file and settles on the user path, which the
    // read of the saved bytes below depends on.
    Tstan writer;
    writer.LoadConfiguration(false);
    writer.Options().SetSmallInt(TOptionen::fUnitsID, 1);
    writer.Options().SetString(TOptionen::fDateFormat, QStringLiteral("dd.mm.yyyy"));
    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
    const QByteArray sound = ReadFile(UserOptionsFile());
    // The rows cut the file at 900 bytes, and a shorter file would come through that cut whole and
    // valid.
    ASSERT_GT(sound.size(), 900);
    QByteArray typo = sound;
    // A replace that finds nothing leaves the text as it is, and the row would then test a sound
    // file. The closing tag that is changed no longer matches its opening tag, which makes the XML
    // malformed.
    ASSERT_GT(typo.indexOf("</DateFormat>"), 0);
    typo.replace("</DateFormat>", "</DateFormt>");
    // The copy keeps the sound bytes unchanged, as other rows still use them. The DOCTYPE goes in
    // right behind the two characters that end the declaration.
    const QByteArray doctype
        = QByteArray(sound).insert(sound.indexOf("?>") + 2, "<!DOCTYPE CONFIG [<!ENTITY e \"e\">]>");
    const QString kept = QStringLiteral(
        "The options file is kept as it is: the program runs with the default options and does not save them "
        "over it.");
    const QString changed = QStringLiteral("The options file has changed since the program read it: it is "
                                           "kept as it is, and the options of this "
                                           "run are not saved over it.");
    // The rows cover two reasons to keep a file: the start could not read it, or its content is no
    // longer what the start saw. Where both apply, as in the mended files, the exit names the
    // change.
    const struct {
        const char* what;
        QByteArray atStart;
        QByteArray beforeExit; // empty: the file stays as the start found it
        const char* toldAtStart; // a part of the one message of the start; null: none
        bool toldAtExit; // the exit says the file changed
    } rows[] = {
        { "cut at 900 bytes", sound.left(900), {}, "is not well-formed XML", false },
        { "one typo", typo, {}, "is not well-formed XML", false },
        { "refused, mended before the exit", doctype, sound, "DOCTYPE", true },
        { "cut, mended before the exit", sound.left(900), sound, "is not well-formed XML", true },
        { "read, changed by an editor before the exit", sound, typo, nullptr, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(UserOptionsFile(), row.atStart);
        host.messages.clear();
        Tstan state;
        state.LoadConfiguration();
        // The null pointer stands for a start without a message; that row must have read the
        // options of the writer instead of the defaults.
        if (row.toldAtStart) {
            EXPECT_TRUE(state.Options().IsEqual(TOptionen()));
            ASSERT_EQ(host.messages.size(), 1);
            const QString& text = host.messages.front().text;
            EXPECT_TRUE(text.contains(UserOptionsFile())) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String(row.toldAtStart))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(kept)) << text.toStdString();
        } else {
            EXPECT_TRUE(state.Options().IsEqual(writer.Options()));
            EXPECT_TRUE(host.messages.isEmpty());
        }
        if (!row.beforeExit.isEmpty())
            WriteFile(UserOptionsFile(), row.beforeExit);
        // Taken after the edit, so this is what the exit has to leave alone, be it the damaged
        // file or the mended one.
        const QByteArray left = ReadFile(UserOptionsFile());
        // Changes an option during the run, so the state holds something that has not been saved
        // and the file is not left alone merely because there was nothing new to write.
        state.Options().SetSmallInt(TOptionen::fHeattransferID, 0);
        QString error;
        EXPECT_FALSE(state.SaveConfiguration(nullptr, false, &error));
        EXPECT_EQ(ReadFile(UserOptionsFile()), left);
        // True where the file is still the one the start complained about, so the user knows the
        // reason; false where the file changed later, which is news that the caller has to pass
        // on.
        EXPECT_EQ(state.SaveKeptWhatTheLoadTold(), !row.toldAtExit);
        if (row.toldAtExit)
            EXPECT_EQ(error, UserOptionsFile() + u'\n' + changed);
        // The start and the exit together give at most one message. The exit returns its reason
        // through the error text and does not show a second one.
        EXPECT_LE(host.messages.size(), 1);
    }
}

// With no file in the user folder the load falls back to the program folder, but the save still
// goes to the user folder. The copy in the program folder keeps its binary form.
TEST_F(ProgramStateTest, AnOptionsFileFoundOnlyInTheProgramFolderIsWrittenToTheUserFolder)
{
    TOptionen stored;
    // Zero differs from the default of 1, so finding it after the load shows that the fallback
    // file was really read.
    stored.SetSmallInt(TOptionen::fHeattransferID, 0);
    const QByteArray binary = BinaryOptions(stored);
    WriteFile(Path("prog/VELM1.cfg"), binary);
    Tstan state;
    state.LoadConfiguration();
    EXPECT_EQ(state.Options().GetSmallInt(TOptionen::fHeattransferID), 0);
    EXPECT_EQ(state.programFolder, ProgramFolder());
    ASSERT_TRUE(state.SaveConfiguration(nullptr, true));
    EXPECT_EQ(ReadFile(Path("prog/VELM1.cfg")), binary);
    EXPECT_TRUE(Tstan::IsXMLFile(UserOptionsFile()));
    const QByteArray written = ReadFile(UserOptionsFile());
    EXPECT_TRUE(written.contains("<CONFIG")) << written.toStdString();
    EXPECT_TRUE(written.contains("<Options")) << written.toStdString();
    EXPECT_TRUE(written.contains("<OutputOptions")) << written.toStdString();
}

// The context and the state are given values that a load has to clear or replace, so that nothing
// of a project opened earlier stays in effect.
TEST_F(ProgramStateTest, LoadingClearsTheProjectFlagsAndTakesTheExportCopies)
{
    context.projectFileName = QStringLiteral("/tmp/a.v5p");
    context.forcedModified = true;
    // Quotes around a separator are taken off, so a quoted tab becomes a tab, while a bare
    // semicolon stays as it is. A single quote inside double quotes and an empty text both end as
    // three blanks.
    const struct {
        const char* stored;
        const char* expected;
    } separators[] = { { ";", ";" }, { "'\t'", "\t" }, { "\"'\"", "   " }, { "", "   " } };
    // The decimal separator belongs to the whole process, so it is kept here and put back after
    // the loop for the tests that follow.
    const QChar previous = SystemDecimalSeparator();
    for (const auto& row : separators) {
        SCOPED_TRACE(row.stored);
        Tstan writer;
        writer.LoadConfiguration();
        writer.Options().SetString(TOptionen::fColumnSeparator, QString::fromLatin1(row.stored));
        writer.Options().SetBoolean(TOptionen::fIncludeHeader, true);
        ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
        // Has to be set before the load under test, which derives decimalComma from it.
        SetSystemDecimalSeparator(QLatin1Char(','));
        Tstan state;
        // Values that the load must overwrite: modified goes back to false and the offset from 9
        // to 2.5. With the initial values in place the checks would prove nothing.
        state.modified = true;
        state.headerOffset = 9;
        state.LoadConfiguration();
        EXPECT_EQ(state.columnSeparator, QString::fromLatin1(row.expected));
        EXPECT_TRUE(state.includeHeader);
        EXPECT_EQ(state.dateFormat, QStringLiteral("hhhhh"));
        EXPECT_EQ(state.valueFormat, QStringLiteral("0.0000000E+0000"));
        EXPECT_TRUE(state.decimalComma);
        EXPECT_FALSE(state.modified);
        EXPECT_DOUBLE_EQ(state.headerOffset, 2.5);
        EXPECT_EQ(state.projectXmlName, QStringLiteral("velm1d.xml"));
    }
    SetSystemDecimalSeparator(previous);
    EXPECT_TRUE(context.projectFileName.isEmpty());
    EXPECT_FALSE(context.forcedModified);
}

TEST_F(ProgramStateTest, TakeProjectOptionsFillsTheQuestionSwitchesAndThePageSettings)
{
    // The caret is part of the product text. The page title keeps it, whereas the status line at
    // the end of this test drops it: "VELM^ 5.3" there begins "VELM 5.3; ".
    global.printProductText = QStringLiteral("VELM^ 5.3");
    global.logoPicture = QImage(4, 2, QImage::Format_RGB32);
    TOptionen project;
    // Four switches are turned off and the others left at their default of true, so a value copied
    // to the wrong switch shows up as a difference.
    project.SetBoolean(TOptionen::fAskForClose, false);
    project.SetBoolean(TOptionen::fAskForExit, false);
    project.SetBoolean(TOptionen::fIsFilmSaved, false);
    project.SetBoolean(TOptionen::fAskForProcessing, false);
    Tstan state;
    state.TakeProjectOptions(project);
    EXPECT_FALSE(state.askOnClose);
    EXPECT_TRUE(state.askOnDelete);
    EXPECT_FALSE(state.askOnExit);
    EXPECT_TRUE(state.keepCoursesAndProfiles);
    EXPECT_FALSE(state.keepFilm);
    EXPECT_FALSE(state.askBeforeProcessing);
    // The question switches go to two places, the state and the shared question settings, and both
    // must agree.
    EXPECT_FALSE(questions.askOnClose);
    EXPECT_TRUE(questions.askOnDelete);
    EXPECT_FALSE(questions.askOnExit);
    EXPECT_FALSE(questions.askBeforeProcessing);
    for (bool on :
        { page.pageHeader, page.headerTitle, page.pageFooter, page.footerStatus, page.footerPageNumber })
        EXPECT_TRUE(on);
    EXPECT_EQ(page.headerTitleText, QStringLiteral("VELM^ 5.3"));
    EXPECT_EQ(page.logo.size(), QSize(4, 2));
    // The status line is a function that is called when the text is needed, so it has to be
    // checked for being set before the call below.
    ASSERT_TRUE(bool(page.statusLine));
    EXPECT_TRUE(page.statusLine().startsWith(QStringLiteral("VELM 5.3; ")));
}

// ConnectContext ties the answer to the options of this state, so a later change of the option
// shows at once. The option is at 0 when the state dies; the answer 1 afterwards therefore shows
// that the tie was cut and no old value is kept.
TEST_F(ProgramStateTest, TheContextAsksTheProgramOptionsForTheHeatTransferForm)
{
    {
        Tstan state;
        state.ConnectContext(context);
        EXPECT_EQ(OptionsHeatTransferForm(), 1);
        state.Options().SetSmallInt(TOptionen::fHeattransferID, 0);
        EXPECT_EQ(OptionsHeatTransferForm(), 0);
    }
    // The state is gone: the neutral answer.
    EXPECT_EQ(OptionsHeatTransferForm(), 1);
}

TEST_F(ProgramStateTest, GlobalSettingsFollowTheMachineSettingsAndTheIniFile)
{
    struct Row {
        const char* what;
        QStringList ini; // empty: no ini file
        bool iniInCommonFolder;
        int defaultMap;
        int superUser;
        int language;
        QString languageFile;
        QString helpFile;
        QString climateFolder;
    };
    const QString prog = ProgramFolder();
    // An ini file replaces the machine settings as a whole: the second row has no DefMap and gets
    // 0, not the 4 set below. Relative names are put behind the program folder, while absolute
    // ones stay, so lang/VELM.fra is extended and the guide's full path is not. Folders end with a
    // slash even where the setting has none. The value 563 turns on super user mode 2 and leaves
    // the map at 0.
    const Row rows[] = {
        { "no ini file: the machine settings", {}, false, 4, 0, 1, {}, {}, QStringLiteral("/data/climate/") },
        { "an ini file without the language file", { QStringLiteral("LanID=2") }, false, 0, 0, 2,
            prog + QStringLiteral("VELM.ger"), prog + QStringLiteral("VELM5.chm"),
            prog + QStringLiteral("Climate/") },
        { "the map number is the access code", { QStringLiteral("DefMap=563") }, false, 0, 2, 1,
            prog + QStringLiteral("VELM.ger"), prog + QStringLiteral("VELM5.chm"),
            prog + QStringLiteral("Climate/") },
        { "keys ignore case, empty values give the defaults",
            { QStringLiteral("defmap=7"), QStringLiteral("LANID="),
                QStringLiteral("languagefile=lang/VELM.fra"),
                QStringLiteral("HelpFile=/usr/share/velm/guide.html"),
                QStringLiteral("DatabaseDirectory=wetter") },
            false, 7, 0, 1, prog + QStringLiteral("lang/VELM.fra"),
            QStringLiteral("/usr/share/velm/guide.html"), prog + QStringLiteral("wetter/") },
        { "the ini file of the common data folder", { QStringLiteral("DefMap=8") }, true, 8, 0, 1,
            prog + QStringLiteral("VELM.ger"), prog + QStringLiteral("VELM5.chm"),
            prog + QStringLiteral("Climate/") },
    };
    const QString key = QStringLiteral("SOFTWARE/QOR-Software/VELM5");
    SetRegistry(key, QStringLiteral("DefMap"), QStringLiteral("4"));
    SetRegistry(QStringLiteral("SOFTWARE/QOR-Software"), QStringLiteral("DirClimate"),
        QStringLiteral("/data/climate"));
    // The start must resolve relative names without changing the working folder of the process,
    // which the last check of each round confirms.
    const QString currentFolder = QDir::currentPath();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both places are emptied, because a file left in the program folder by an earlier row
        // would compete with the one of the common folder.
        QFile::remove(Path("prog/VELM.ini"));
        QFile::remove(Path("common/VELM.ini"));
        if (!row.ini.isEmpty())
            WriteIni(Path(row.iniInCommonFolder ? "common/VELM.ini" : "prog/VELM.ini"), row.ini);
        // New settings for each row keep the results of the last one from passing as this one's.
        // The program file must be set before the call, as the program folder and the names in it
        // depend on it.
        GlobalSettings fresh;
        fresh.programFile = global.programFile;
        ScopedGlobalSettings scoped(fresh);
        InitGlobalSettings();
        EXPECT_EQ(fresh.defaultMapId, row.defaultMap);
        EXPECT_EQ(fresh.superUserMode, row.superUser);
        // Compares two truth values, so the caption is checked in both directions: the addition
        // must be there in mode 2 and absent otherwise.
        EXPECT_EQ(fresh.mainCaption.contains(QStringLiteral("(Super User)")), row.superUser == 2);
        EXPECT_EQ(fresh.languageId, row.language);
        EXPECT_EQ(fresh.languageFile, row.languageFile);
        EXPECT_EQ(fresh.helpFilePath, row.helpFile);
        EXPECT_EQ(fresh.climateFolder, row.climateFolder);
        EXPECT_EQ(QDir::currentPath(), currentFolder);
    }
}

TEST_F(ProgramStateTest, GlobalSettingsHoldTheFixedTextsAndTheDatabaseNames)
{
    SetRegistry(
        QStringLiteral("SOFTWARE/QOR-Software/Database"), QStringLiteral("QOR_24"), Path("db/velm.db"));
    // Besides giving the folder, this value makes the key exist without a DBEdit entry, which is
    // the case the check of databaseEditing below relies on.
    SetRegistry(QStringLiteral("SOFTWARE/QOR-Software/VELM5"), QStringLiteral("InstDir"), Path("inst"));
    QImage logo(6, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // QImage::save creates no folders, so the path must exist before the logo is written, and the
    // logo before InitGlobalSettings reads it.
    QDir().mkpath(Path("inst/VELM5"));
    ASSERT_TRUE(logo.save(Path("inst/VELM5/logo.png")));
    InitGlobalSettings();
    EXPECT_EQ(global.databaseFile, Path("db/velm.db"));
    // The workgroup file has no setting of its own here: it is expected beside the database, with
    // the same base name and another suffix.
    EXPECT_EQ(global.workgroupFile, Path("db/velm.mda"));
    EXPECT_EQ(global.installFolder, Path("inst") + u'/');
    EXPECT_EQ(global.logoFile, Path("inst/VELM5/logo.png"));
    EXPECT_EQ(global.logoPicture.size(), QSize(6, 3));
    EXPECT_TRUE(global.databaseEditing) << "the key exists without the value";
    EXPECT_EQ(global.printTitle, QStringLiteral("Printing from VELM"));
    // The two blanks belong to the text: the addition for the super user goes between them, as the
    // captions at the end of this test show.
    EXPECT_EQ(global.mainCaption, QStringLiteral("VELM  5.3"));
    EXPECT_EQ(global.versionLabel, QStringLiteral("Ver. 5.3"));
    EXPECT_EQ(global.printProductText, QStringLiteral("VELM^  5.3"));
    EXPECT_EQ(global.openProjectFilter, QStringLiteral("VELM Project-File (*.V4P;*.V5P)|*.V4P;*.V5P"));
    EXPECT_EQ(global.saveProjectFilter, QStringLiteral("VELM Project-File (*.V5P)|*.V5P"));
    EXPECT_EQ(global.makerStorageName, QStringLiteral("QOR_Software"));
    EXPECT_EQ(global.programEntryName, QStringLiteral("VELM1D"));
    EXPECT_EQ(global.databaseUserName, QStringLiteral("VELM"));
    // The program file of the settings is no running program here and has no version resource.
    EXPECT_EQ(global.programVersion, QStringLiteral("-1"));

    // A second settings object takes the place of the first until the end of the test, so the call
    // below fills this one. The machine settings written above still apply.
    GlobalSettings super;
    super.programFile = global.programFile;
    ScopedGlobalSettings scoped(super);
    WriteFile(Path("prog/VELM.ini"), "DefMap=563\n");
    InitGlobalSettings();
    EXPECT_EQ(super.mainCaption, QStringLiteral("VELM   (Super User) 5.3"));
    EXPECT_EQ(super.printProductText, QStringLiteral("VELM^   (Super User) 5.3"));
}

// A missing key and a missing value mean different things: without the key editing is off, with
// the key but no value it is on. A value that is present decides by itself, as a number or as a
// word.
TEST_F(ProgramStateTest, DatabaseEditingFollowsTheKeyAndItsValue)
{
    const struct {
        const char* value; // null: the key is missing; "": the key without the value
        bool editing;
    } rows[] = { { nullptr, false }, { "", true }, { "1", true }, { "True", true }, { "0", false },
        { "false", false } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "(no key)");
        // Removes all settings of the row before; a key that had existed once would otherwise
        // still be there in a row that needs it missing.
        QFile::remove(registryFile);
        const QString key = QStringLiteral("SOFTWARE/QOR-Software/VELM5");
        // A text with content is written as the value; an empty one only creates the key by means
        // of another value; a null pointer writes nothing at all.
        if (row.value && *row.value)
            SetRegistry(key, QStringLiteral("DBEdit"), QLatin1String(row.value));
        else if (row.value)
            SetRegistry(key, QStringLiteral("InstDir"), Path("inst"));
        GlobalSettings fresh;
        fresh.programFile = global.programFile;
        ScopedGlobalSettings scoped(fresh);
        InitGlobalSettings();
        EXPECT_EQ(fresh.databaseEditing, row.editing);
    }
}

// A number followed by other characters is an error and is not cut to its leading digits: "5x" and
// "2.5" stop the start just as "one" does. An empty value is no error and gives the default, as
// the test of the ini rows shows.
TEST_F(ProgramStateTest, AnIniValueThatIsNoIntegerStopsTheStartNamingFileAndKey)
{
    for (const char* line : { "LanID=one", "DefMap=5x", "DefMap=2.5" }) {
        SCOPED_TRACE(line);
        WriteFile(Path("prog/VELM.ini"), QByteArray(line) + '\n');
        try {
            InitGlobalSettings();
            // Reached only when no exception was thrown. Without it the test would pass silently
            // in that case, as the checks are all in the handler.
            ADD_FAILURE() << "no error";
        } catch (const EGlobalSettingsError& e) {
            // Takes the part before the equals sign, so "DefMap=5x" gives DefMap, which the
            // message has to show in quotes.
            const QString key = QString::fromLatin1(line).section(u'=', 0, 0);
            EXPECT_TRUE(e.Message().contains(Path("prog/VELM.ini"))) << e.what();
            EXPECT_TRUE(e.Message().contains(u'"' + key + u'"')) << e.what();
        }
    }
}

// A value runs from the first equals sign to the end of the line, so "Path=a=b" gives "a=b". An
// empty value and a missing name both lead to the default.
TEST_F(ProgramStateTest, IniValueMatchesNamesIgnoringCaseAndGivesTheDefaultForEmptyValues)
{
    const QStringList lines { QStringLiteral("DefMap=3"), QStringLiteral("HelpFile="),
        QStringLiteral("Path=a=b") };
    EXPECT_EQ(IniValue(lines, QStringLiteral("defmap"), QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(IniValue(lines, QStringLiteral("HelpFile"), QStringLiteral("x.chm")), QStringLiteral("x.chm"));
    EXPECT_EQ(IniValue(lines, QStringLiteral("LanID"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(IniValue(lines, QStringLiteral("path"), QString()), QStringLiteral("a=b"));
}

TEST_F(ProgramStateTest, ClimateMapPicturesKeepTheirPlaceWithEmptySlotsForMissingOnes)
{
    // The pictures are looked for in the folder of the database file, so this setting decides
    // where they have to lie. The database itself is not created here.
    SetRegistry(
        QStringLiteral("SOFTWARE/QOR-Software/Database"), QStringLiteral("QOR_24"), Path("db/velm.db"));
    QDir().mkpath(Path("db"));
    // The invalid size in the middle marks the picture that is left out. File numbers start at 1
    // and positions at 0, so C2.gif is the missing one and belongs to position 1.
    const QSize sizes[] = { QSize(5, 4), QSize(), QSize(7, 3) };
    for (int n = 1; n <= 3; ++n) {
        if (sizes[n - 1].isEmpty())
            continue;
        QImage picture(sizes[n - 1], QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Pictures are recognised by their content.
        ASSERT_TRUE(picture.save(Path(QStringLiteral("db/C%1.gif").arg(n)), "PNG"));
    }
    InitGlobalSettings();
    // The gap keeps its slot as a null image, so the third picture stays at position 2 and a map
    // number still leads to its own picture.
    ASSERT_EQ(global.mapPictures.size(), 3u);
    EXPECT_EQ(global.mapPictures[0].size(), QSize(5, 4));
    EXPECT_TRUE(global.mapPictures[1].isNull());
    EXPECT_EQ(global.mapPictures[2].size(), QSize(7, 3));

    GlobalSettings none;
    none.programFile = global.programFile;
    ScopedGlobalSettings scoped(none);
    // With the last pictures gone the list is empty and does not hold three null images, so an
    // empty list can be taken to mean that there are no pictures.
    QFile::remove(Path("db/C1.gif"));
    QFile::remove(Path("db/C3.gif"));
    InitGlobalSettings();
    EXPECT_TRUE(none.mapPictures.empty());
}

TEST_F(ProgramStateTest, FileVersionsOfTheProgramOtherFilesAndMissingFiles)
{
    // An existing file without a version and a file that is missing give different answers: an
    // empty text for the first, "-1" for the second.
    WriteFile(Path("other.bin"), "data");
    const QRegularExpression fourNumbers(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    EXPECT_TRUE(fourNumbers.match(GetFileVersionString()).hasMatch()) << GetFileVersionString().toStdString();
    EXPECT_EQ(GetFileVersionString(QCoreApplication::applicationFilePath()), GetFileVersionString());
    EXPECT_EQ(GetFileVersionString(Path("other.bin")), QString());
    EXPECT_EQ(GetFileVersionString(Path("missing.exe")), QStringLiteral("-1"));
}

TEST_F(ProgramStateTest, TheStatusLineNamesProductProjectCaseAndDate)
{
    global.printProductText = QStringLiteral("VELM^ 5.3");
    TVariante_LSR variant;
    variant.SetString(TVariante_LSR::fName, QStringLiteral("North"));
    context.currentCase = &variant;
    // The index counts from 0 and the printed number from 1, so index 1 appears as "Case 2".
    context.currentCaseIndex = 1;
    // The expected date is formatted with the short date pattern of the running system, so the
    // test fixes the day but not the way it is written.
    const QString date = FormatDatePattern(ShortDateFormat(), EncodeDateTime(2031, 5, 6));
    EXPECT_EQ(PrintStatusLine(), QStringLiteral("VELM 5.3; Case 2: North; ") + date);
    // Of the full path only the file name is printed. Without a project, as in the check above,
    // its part is left out together with its separator, so no empty field appears.
    context.projectFileName = QStringLiteral("/home/u/walls/wall.v5p");
    EXPECT_EQ(PrintStatusLine(), QStringLiteral("VELM 5.3; wall.v5p; Case 2: North; ") + date);
}

TEST_F(ProgramStateTest, TheStartPutsTheOptionsFileIntoEffectAndStopsCollecting)
{
    // Lies in the program folder, against which the bare name stored in the options is resolved.
    WriteFile(Path("prog/guide.html"), "<html/>");
    TOptionen stored;
    stored.SetSmallInt(TOptionen::fLanID, 6);
    stored.SetSmallInt(TOptionen::fMapID, 11);
    stored.SetString(TOptionen::fHelpFile, QStringLiteral("guide.html"));
    // Must be in place before the start runs, which reads the file once and copies the language,
    // map and help file into the global settings.
    WriteFile(UserOptionsFile(), BinaryOptions(stored));
    RunProgramStartUp();
    EXPECT_EQ(global.languageId, 6);
    EXPECT_EQ(global.defaultMapId, 11);
    EXPECT_EQ(global.helpFilePath, Path("prog/guide.html"));
    EXPECT_FALSE(CollectMissing());
    EXPECT_FALSE(ReducedUnits());
    // The binary file was read, not rewritten.
    EXPECT_FALSE(Tstan::IsXMLFile(UserOptionsFile()));
}
