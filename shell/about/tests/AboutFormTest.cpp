// SPDX-License-Identifier: MIT
// The about form offscreen: its texts, the database version from a ".ver" file, the link opening the
// database folder, the splash without buttons, and one screenshot in the build folder.
#include "TForm_GHLogo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AboutForm, TextsLinkAndSplash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AboutInfo info { QStringLiteral("5.0.1"), QStringLiteral("2026-12"), QStringLiteral("3.7"),
        dir.filePath(QStringLiteral("velm.db")), 4711 };
    EXPECT_EQ(TForm_GHLogo::DatabaseVersionText(info), QStringLiteral("3.7"));
    QFile ver(dir.filePath(QStringLiteral("velm.ver")));
    ASSERT_TRUE(ver.open(QIODevice::WriteOnly));
    ver.write("[General]\nversion = 3.8-user\n");
    ver.close();
    EXPECT_EQ(TForm_GHLogo::DatabaseVersionText(info), QStringLiteral("3.8-user"));

    TForm_GHLogo form(info, false);
    QUrl opened;
    form.OpenUrl = [&](const QUrl& url) { opened = url; };
    EXPECT_EQ(form.lblRelease->text(), QStringLiteral("Release: 2026-12.DB."));
    EXPECT_TRUE(form.lblDBVersion->text().contains(QStringLiteral("3.8-user")));
    EXPECT_EQ(
        form.lblDescription->text(), QStringLiteral("Moisture design tool\r\nfor architects and engineers"));
    EXPECT_EQ(form.lblPID->text(), QStringLiteral("PID:4711"));
    emit form.lblDBVersion->linkActivated(QStringLiteral("db"));
    EXPECT_EQ(QDir(opened.toLocalFile()), QDir(dir.path()));
    form.show();
    const QPixmap shot = form.grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(
        shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("about_form.png"))));
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);

    std::unique_ptr<TForm_GHLogo> splash = ShowAboutForm(false, info);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsSplash());
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->pnlButtons->isHidden());
    EXPECT_LT(splash->height(), form.height());
    CloseAboutForm(splash);
    EXPECT_EQ(splash, nullptr);
}
