// SPDX-License-Identifier: MIT
// Calculation options: defaults, the installation's and the user's ini file, the round trip.
#include "TOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Checks that TOptions layers its values: built-in defaults, then the installation's ini file,
// then the user's. Each test builds paths in a fresh temporary folder, writes the files it needs
// and constructs TOptions from both paths. WriteIni saves to the user's file only, which the last
// test proves by reading both files back.
void Write(const QString& name, const char* text)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    // ASSERT_TRUE returns from the function it stands in, which must therefore be void; it does
    // not end the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QString Read(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}
} // namespace

TEST(TOptions, DefaultsWithoutFiles)
{
    QTemporaryDir dir;
    const TOptions o(
        dir.filePath(QStringLiteral("prog/calvane.ini")), dir.filePath(QStringLiteral("user/calvane.ini")));
    // Comparing with TOptions() shows that missing files change nothing; the numbers below pin the
    // defaults themselves.
    EXPECT_EQ(o, TOptions());
    EXPECT_DOUBLE_EQ(o.Ra, 0.04);
    EXPECT_DOUBLE_EQ(o.Ri, 0.13);
    EXPECT_TRUE(o.Udry && o.Uu80 && o.Utyp && o.Uinst);
    // MonthOn counts from 1: May and October are on, June and September off.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(o.MonthOn(m), m <= 5 || m >= 10) << m;
    EXPECT_EQ(o.U1, -1.0);
    EXPECT_EQ(o.U2, -1.0);
}

TEST(TOptions, InstallationThenUserFile)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog/calvane.ini"));
    const QString user = dir.filePath(QStringLiteral("user/calvane.ini"));
    Write(program, "[SignalLight]\r\nU1=0.3\r\nU2=0.25\r\n[Options]\r\nRa=0.05\r\nM6=1\r\nUdry=0\r\n");
    // The user's copy wins where it has a key; "true" (a Boolean written by a generic ini writer) reads as
    // missing for a month; a comma does not read as a number.
    Write(user, "[Options]\r\nRa=0.06\r\nRi=0,2\r\nM1=0\r\nM2=true\r\nM3=-1\r\nUinst=false\r\n");
    const TOptions o(program, user);
    EXPECT_DOUBLE_EQ(o.U1, 0.3);
    EXPECT_DOUBLE_EQ(o.U2, 0.3); // below U1: raised to it
    EXPECT_DOUBLE_EQ(o.Ra, 0.06);
    // "0,2" is no number and the installation's file has no Ri, so the default stays.
    EXPECT_DOUBLE_EQ(o.Ri, 0.13);
    EXPECT_FALSE(o.MonthOn(1));
    EXPECT_TRUE(o.MonthOn(2));
    EXPECT_TRUE(o.MonthOn(3));
    // June is off by default; only the installation's M6=1 turns it on.
    EXPECT_TRUE(o.MonthOn(6));
    EXPECT_FALSE(o.Udry);
    // Unlike "true" for a month, "false" is understood here.
    EXPECT_FALSE(o.Uinst);
    EXPECT_TRUE(o.Uu80);
}

TEST(TOptions, WriteThenReadBack)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog/calvane.ini"));
    // The folder does not exist yet, so WriteIni has to create it.
    const QString user = dir.filePath(QStringLiteral("user/sub/calvane.ini"));
    Write(program, "[SignalLight]\r\nU1=0.2\r\nU2=0.25\r\n");
    TOptions o(program, user);
    o.Ra = 0.0425;
    o.Ri = 0.25;
    o.Utyp = false;
    o.Months = { false, true, true, true, true, true, false, false, false, true, true, false };
    ASSERT_TRUE(o.WriteIni());
    EXPECT_EQ(Read(program), QStringLiteral("[SignalLight]\r\nU1=0.2\r\nU2=0.25\r\n")); // never written

    const QString text = Read(user);
    // Switches are saved as 0 and 1, since a month saved as "true" would read as missing.
    EXPECT_TRUE(text.contains(QStringLiteral("M1=0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("M2=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ra=0.0425")));
    EXPECT_TRUE(text.contains(QStringLiteral("Utyp=0")));
    EXPECT_FALSE(text.contains(QStringLiteral("U1")));
    EXPECT_FALSE(text.contains(QStringLiteral("true")));

    const TOptions back(program, user);
    // The user's file holds no U1, so the 0.2 must come from the installation's file again.
    EXPECT_EQ(back, o);
}
