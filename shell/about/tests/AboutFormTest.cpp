// SPDX-License-Identifier: MIT
// The about form offscreen: its texts, the database version from a ".ver" file, the link opening the
// database folder, the splash without buttons, and one screenshot in the build folder.
#include "../../../core/translation/tests/LanguageFileWriter.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "TFormCooperations.h"
#include "TForm_GHLogo.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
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

// "Cooperations" is offered only where the partner list names partners; a click opens the partner form
// modally, and its logo opens the partner's address.
TEST(AboutForm, CooperationsOpensThePartnerFormWhenTheListNamesPartners)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AboutInfo info { QStringLiteral("5.0.1"), QStringLiteral("2026-12"), QStringLiteral("3.7"),
        dir.filePath(QStringLiteral("velm.db")), 4711, dir.filePath(QStringLiteral("partners.txt")) };
    {
        // No list, and a list of comments only: no button.
        TForm_GHLogo form(info, false);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(form.btnCooperations->isVisible());
        EXPECT_EQ(form.PartnerCount(), 0);
    }
    QFile list(info.partnerListFile);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# logo\taddress\nlab.png\texample.org/lab\n");
    list.close();

    TForm_GHLogo form(info, false);
    QList<QUrl> opened;
    form.OpenUrl = [&](const QUrl& url) { opened << url; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.PartnerListFile(), info.partnerListFile);
    ASSERT_TRUE(form.btnCooperations->isVisible());
    EXPECT_TRUE(HasMoreThanOneColour(GrabOnScreen(form)));
    EXPECT_FALSE(SaveScreenshot(form, QStringLiteral("about_form_with_partners")).isEmpty());
    EXPECT_TRUE(
        DriveModal<TFormCooperations>([&] { QTest::mouseClick(form.btnCooperations, Qt::LeftButton); },
            [&](TFormCooperations& partners) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&partners));
                ASSERT_EQ(partners.logos.size(), 1);
                QTest::mouseClick(partners.logos[0], Qt::LeftButton);
                QTest::keyClick(&partners, Qt::Key_Escape);
            }));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("http://example.org/lab")) });
    EXPECT_TRUE(form.isVisible()) << "the about form stays open";
}

// The description is a text of the suite's translation, with its line break put in after translating.
TEST(AboutForm, TheDescriptionIsTranslated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("VELM.Ger"));
    WriteLanguageFile(file,
        { QStringLiteral("Moisture design tool%sfor architects and engineers\t"
                         "Feuchteschutz-Werkzeug%sfür Architekten und Ingenieure") });
    SetCollectMissing(false);
    SetLanguageFile(file);
    AboutInfo info { QStringLiteral("5.0.1"), QStringLiteral("2026-12"), QStringLiteral("3.7"),
        dir.filePath(QStringLiteral("velm.db")), 1, dir.filePath(QStringLiteral("none.txt")) };
    TForm_GHLogo form(info, false);
    EXPECT_EQ(form.lblDescription->text(),
        QStringLiteral("Feuchteschutz-Werkzeug\r\nfür Architekten und Ingenieure"));
    // A language without that text leaves it English.
    const QString other = dir.filePath(QStringLiteral("VELM.Pol"));
    WriteLanguageFile(other, { QStringLiteral("OK\tOK") });
    SetLanguageFile(other);
    TForm_GHLogo english(info, false);
    EXPECT_EQ(english.lblDescription->text(),
        QStringLiteral("Moisture design tool\r\nfor architects and engineers"));
}
