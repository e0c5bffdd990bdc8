// SPDX-License-Identifier: MIT
// A temporary home for a Calvane window in a test: a program folder as the build lays it out (the light
// pictures and a guide), a folder for case files, and the paths the window takes from them.
#pragma once

#include "TFormMainCalvane.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct CalvaneFolders {
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("program"));
    QString cases = dir.filePath(QStringLiteral("case files"));

    // Fails the test when the folders cannot be laid out.
    void LayOut()
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(program);
        QDir().mkpath(cases);
        const QDir source(QStringLiteral(VELM_TEST_SOURCE_DIR));
        for (const char* letter : { "N", "R", "Y", "G" })
            ASSERT_TRUE(QFile::copy(source.filePath(QStringLiteral("../app/light/") + QLatin1String(letter)),
                QDir(program).filePath(QLatin1String(letter))));
        QFile guide(QDir(program).filePath(QStringLiteral("Calvane_en.html")));
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        guide.write("<html></html>");
    }

    CalvanePaths Paths() const
    {
        CalvanePaths p;
        p.programFolder = program;
        p.exchangeFolder = dir.filePath(QStringLiteral("exchange"));
        p.programIniFile = QDir(program).filePath(QStringLiteral("calvane.ini"));
        p.userIniFile = dir.filePath(QStringLiteral("config/VELM/calvane.ini"));
        p.hostOptionsFile = dir.filePath(QStringLiteral("VELM1.cfg"));
        return p;
    }
};
