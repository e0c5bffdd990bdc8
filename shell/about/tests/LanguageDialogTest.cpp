// SPDX-License-Identifier: MIT
// The language dialog offscreen: the offered languages, "Restart required", OK with a new language and
// with the current one, and one screenshot in the build folder.
#include "ImageLists.h"
#include "RegistryReader.h"
#include "TFormOptionLanguage.h"
#include "TOptionen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
