// SPDX-License-Identifier: MIT
// Registry values read from the machine ini file: case-insensitive keys, missing keys and values.
#include "RegistryReader.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the registry reader against real ini files in a temporary folder that is new for each test.
// SetUp points the reader's process-wide file name at machine.ini without creating it; a test then
// fills it through QSettings or as raw text with Write, and each lookup reads the file afresh. The
// default-file tests use no fixture and work on that same process-wide name.
class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("machine.ini"));
        SetMachineRegistryFile(m_file);
    }
    // The empty name brings the default file back; otherwise later tests would still read from a
    // folder that is deleted with the fixture.
    void TearDown() override { SetMachineRegistryFile(QString()); }
    void Write(const QByteArray& content)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(RegistryFile, ReadsValuesWrittenBySettings)
{
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, so
        // the file is complete before the first lookup.
        QSettings s(m_file, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("SOFTWARE/QOR-Software/VELM5"));
        s.setValue(QStringLiteral("DefMap"), QStringLiteral("563"));
        s.setValue(QStringLiteral("InstDir"), QStringLiteral("/opt/velm/"));
        s.endGroup();
        s.beginGroup(QStringLiteral("SOFTWARE/QOR-Software/Database"));
        // The comma is followed by one space, as in the reader's join of list values, so the text
        // comes out the same whether it is read as a string or a list.
        s.setValue(QStringLiteral("QOR_24"), QStringLiteral("/opt/velm/data, main.db"));
    }
    QString text;
    ASSERT_TRUE(
        ReadRegistryString(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("DefMap"), text));
    EXPECT_EQ(text, QStringLiteral("563"));
    // Key path and value name are matched ignoring case, with either separator.
    ASSERT_TRUE(ReadRegistryString(
        QStringLiteral("\\software\\qor-software\\velm5\\"), QStringLiteral("instdir"), text));
    EXPECT_EQ(text, QStringLiteral("/opt/velm/"));
    ASSERT_TRUE(
        ReadRegistryString(QStringLiteral("SOFTWARE/QOR-Software/Database"), QStringLiteral("QOR_24"), text));
    EXPECT_EQ(text, QStringLiteral("/opt/velm/data, main.db"));
}

TEST_F(RegistryFile, MissingKeyValueOrFileGivesEmptyText)
{
    // In the file a single backslash separates the levels, so the stored key has four parts:
    // SOFTWARE, QOR-Software, VELM5 and LanID.
    Write("[SOFTWARE]\nQOR-Software\\VELM5\\LanID=7\n");
    QString text = QStringLiteral("stale");
    ASSERT_TRUE(
        ReadRegistryString(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("LanID"), text));
    EXPECT_EQ(text, QStringLiteral("7"));

    const struct {
        const char* key;
        const char* value;
    } missing[] = {
        { "SOFTWARE\\QOR-Software\\VELM4", "LanID" }, // key missing
        { "SOFTWARE\\QOR-Software\\VELM5", "LanFile" }, // value missing
        { "SOFTWARE\\QOR-Software", "VELM5" }, // a key is no value
        { "", "LanID" },
    };
    // The third case asks for three parts and the last for just one, so both fail on the part
    // count before any name is compared.
    for (const auto& m : missing) {
        // Refilled each time, so an empty text afterwards proves that the failed lookup cleared
        // it.
        text = QStringLiteral("stale");
        EXPECT_FALSE(ReadRegistryString(QString::fromLatin1(m.key), QString::fromLatin1(m.value), text))
            << m.key;
        EXPECT_TRUE(text.isEmpty());
    }

    SetMachineRegistryFile(m_dir.filePath(QStringLiteral("absent.ini")));
    text = QStringLiteral("stale");
    EXPECT_FALSE(
        ReadRegistryString(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("LanID"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("absent.ini")))); // reading creates nothing
}

TEST(RegistryDefault, SystemScopeIniFile)
{
    SetMachineRegistryFile(QString());
    // Only the end is compared, as the system-wide folder before it depends on the platform.
    EXPECT_TRUE(MachineRegistryFile().endsWith(QStringLiteral("QOR-Software/HKEY_LOCAL_MACHINE.ini")));
}

TEST(RegistryDefault, ScopedFileIsUsedForItsLifetime)
{
    SetMachineRegistryFile(QString());
    const QString defaultFile = MachineRegistryFile();
    {
        // Neither file has to exist, because only the name is asked for.
        const ScopedMachineRegistryFile outer(QStringLiteral("/tmp/outer.ini"));
        EXPECT_EQ(MachineRegistryFile(), QStringLiteral("/tmp/outer.ini"));
        {
            const ScopedMachineRegistryFile inner(QStringLiteral("/tmp/inner.ini"));
            EXPECT_EQ(MachineRegistryFile(), QStringLiteral("/tmp/inner.ini"));
        }
        EXPECT_EQ(MachineRegistryFile(), QStringLiteral("/tmp/outer.ini"));
    }
    EXPECT_EQ(MachineRegistryFile(), defaultFile);
}

} // namespace
