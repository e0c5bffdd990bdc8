// SPDX-License-Identifier: MIT
// The language dialog offscreen: the offered languages, "Restart required", OK with a new language and
// with the current one, and one screenshot in the build folder.
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "ImageLists.h"
#include "LanguageChoice.h"
#include "ProgramContext.h"
#include "RegistryReader.h"
#include "TFormOptionLanguage.h"
#include "TOptionen.h"
#include "UnitSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

TEST(LanguageDialog, ChoosesANewLanguageOrCancels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedMachineRegistryFile machine(dir.filePath(QStringLiteral("none.ini")));
    QStringList names;
    for (const char* n : { "German", "English", "Finnish", "Polish", "French", "Norwegian", "Swedish",
             "Spanish", "Italian", "Portuguese", "Czech", "Japanese", "Chinese", "Korean" })
        names << QLatin1String(n);
    TDataModule1 images;
    TOptionen options;
    options.SetSmallInt(TOptionen::fLanID, 1);
    const QString program = dir.filePath(QStringLiteral("VELM"));
    // The French language file beside the program.
    QFile french(program + QStringLiteral(".Fre"));
    ASSERT_TRUE(french.open(QIODevice::WriteOnly));
    french.close();

    TFormOptionLanguage same(names, options, images, program);
    EXPECT_EQ(same.coxLanguage->count(), 12) << "no Chinese or Korean file beside the program";
    EXPECT_EQ(same.coxLanguage->currentIndex(), 1);
    EXPECT_FALSE(same.lblRestart->isEnabled());
    same.btnOK->click();
    EXPECT_EQ(same.result(), QDialog::Rejected);

    TFormOptionLanguage dialog(names, options, images, program);
    dialog.coxLanguage->setCurrentIndex(4);
    EXPECT_TRUE(dialog.lblRestart->isEnabled());
    dialog.show();
    EXPECT_TRUE(dialog.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("language_dialog.png"))));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.GetSmallInt(TOptionen::fLanID), 4);
    EXPECT_EQ(options.GetString(TOptionen::fLanFile), QStringLiteral("VELM.Fre"));
}

// Options that name a language whose file is not installed (the program shows English then): the dialog
// names English as current, and the named language once its file stands beside the program.
TEST(LanguageDialog, TheCurrentLanguageIsTheOneShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedMachineRegistryFile machine(dir.filePath(QStringLiteral("none.ini")));
    QStringList names;
    for (const char* n : { "German", "English", "Finnish", "Polish", "French", "Norwegian", "Swedish",
             "Spanish", "Italian", "Portuguese", "Czech", "Japanese" })
        names << QLatin1String(n);
    TDataModule1 images;
    TOptionen options;
    options.SetSmallInt(TOptionen::fLanID, 0);
    const QString program = dir.filePath(QStringLiteral("VELM"));
    {
        TFormOptionLanguage dialog(names, options, images, program);
        EXPECT_EQ(dialog.coxLanguage->currentText(), QStringLiteral("English"));
        EXPECT_FALSE(dialog.lblRestart->isEnabled());
    }
    QFile german(program + QStringLiteral(".Ger"));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.close();
    TFormOptionLanguage dialog(names, options, images, program);
    EXPECT_EQ(dialog.coxLanguage->currentText(), QStringLiteral("German"));
}

// The stock database's languages in the dialog: every entry's name, flag and the language file it chooses
// agree by the language number, and the current language is preselected under its own name.
TEST(LanguageDialog, StockLanguagesAgreeWithFlagsAndFilesByNumber)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedMachineRegistryFile machine(home.filePath(QStringLiteral("none.ini")));
    ProgramContext context;
    context.userDataFolder = home.filePath(QStringLiteral("data"));
    context.commonDataFolder = home.filePath(QStringLiteral("common"));
    ScopedProgramContext contextScope(context);
    UnitSystemScope si(0);
    DatabaseConnection database;
    QString error;
    ASSERT_TRUE(database.Open(QDir(UserDataFolder()).filePath(DefaultUserDatabaseFileName()), false, error))
        << error.toStdString();
    ScopedDatabaseConnection databaseScope(database);
    TDBdata lookups;
    ScopedDBLookups lookupsScope(lookups);
    ASSERT_TRUE(StartDatabaseLookups(lookups, 1));

    // The language each position chooses, by the extension of its language file.
    const std::map<QString, QString> languageOfFile { { "Ger", "German" }, { "Eng", "English" },
        { "Fin", "Finnish" }, { "Pol", "Polish" }, { "Fre", "French" }, { "Nor", "Norwegian" },
        { "Swe", "Swedish" }, { "Spa", "Spanish" }, { "Ita", "Italian" }, { "Por", "Portuguese" },
        { "Cze", "Czech" }, { "Jap", "Japanese" }, { "Chn", "Chinese" }, { "Kor", "Korean" } };
    // The Chinese and Korean files beside the program: all 14 positions are offered; the Czech file, chosen
    // below.
    const QString program = home.filePath(QStringLiteral("VELM"));
    for (const char* extension : { "Chn", "Kor", "Cze" }) {
        QFile file(program + QLatin1Char('.') + QLatin1String(extension));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TDataModule1 images;
    const ImageList& flags = images.ImageList3();
    TOptionen options;
    options.SetSmallInt(TOptionen::fLanID, 1);
    TFormOptionLanguage dialog(LanguageNamesByNumber(lookups), options, images, program);
    ASSERT_EQ(dialog.coxLanguage->count(), 14);
    EXPECT_EQ(dialog.coxLanguage->currentIndex(), 1);
    EXPECT_EQ(dialog.coxLanguage->currentText(), QStringLiteral("English"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The list as the user opens it: each row's text and the flag drawn in it.
    QTest::mouseClick(dialog.coxLanguage, Qt::LeftButton);
    QAbstractItemView* view = dialog.coxLanguage->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    for (int p = 0; p < 14; ++p) {
        SCOPED_TRACE(p);
        const QModelIndex index = view->model()->index(p, 0);
        const QString file = LanguageSettingsFor(p).extension;
        ASSERT_TRUE(languageOfFile.count(file));
        EXPECT_EQ(index.data().toString(), languageOfFile.at(file)) << "the name of the language it chooses";
        view->scrollTo(index);
        QApplication::processEvents();
        const QRect row = view->visualRect(index);
        const QImage drawn = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(drawn.rect().contains(row));
        const QImage flag = flags.Image(p).convertToFormat(QImage::Format_RGB32);
        const QImage shown = drawn.copy(QRect(row.topLeft() + QPoint(2, 2), flag.size()));
        // The row's own flag, not another language's: closest to flag p of all 14.
        auto distance = [&](const QImage& a) {
            long sum = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb u = a.pixel(x, y), v = shown.pixel(x, y);
                    sum += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v))
                        + std::abs(qBlue(u) - qBlue(v));
                }
            return sum;
        };
        int best = -1;
        long bestDistance = 0;
        for (int f = 0; f < flags.Count(); ++f) {
            const long d = distance(flags.Image(f).convertToFormat(QImage::Format_RGB32));
            if (best < 0 || d < bestDistance) {
                best = f;
                bestDistance = d;
            }
        }
        EXPECT_EQ(best, p) << "the flag drawn beside " << index.data().toString().toStdString();
    }
    EXPECT_TRUE(view->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("language_list.png"))));

    // Czech chosen in the list: its name, its flag and its language file.
    if (!view->isVisible()) {
        QTest::mouseClick(dialog.coxLanguage, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    }
    const QModelIndex czech = view->model()->index(lnCzech, 0);
    view->scrollTo(czech);
    QApplication::processEvents();
    const QPoint at = view->visualRect(czech).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());
    EXPECT_EQ(dialog.coxLanguage->currentText(), QStringLiteral("Czech"));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(options.GetSmallInt(TOptionen::fLanID), lnCzech);
    EXPECT_EQ(options.GetString(TOptionen::fLanFile), QStringLiteral("VELM.Cze"));
}
