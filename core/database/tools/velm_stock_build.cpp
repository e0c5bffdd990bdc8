// SPDX-License-Identifier: MIT
// Build step: writes the stock database file from the schema and the stock seed, for the programs to copy
// on their first start.
#include "DatabaseVersion.h"
#include "SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

bool ReadText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: velm-stock-build <database file> <schema.sql> <stock_seed.sql>\n";
        return 2;
    }
    const QString target = arguments[1];
    QStringList scripts;
    QStringList names;
    for (int i = 2; i < 4; ++i) {
        QString text;
        if (!ReadText(arguments[i], text)) {
            err << arguments[i] << ": cannot be read\n";
            return 1;
        }
        scripts.append(text);
        names.append(QFileInfo(arguments[i]).fileName());
    }
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    if (!WriteDatabaseFile(partial, scripts, names, kDatabaseSchemaVersion, error)) {
        QFile::remove(partial);
        err << target << ": " << error << '\n';
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        err << target << ": cannot be renamed from " << partial << '\n';
        return 1;
    }
    return 0;
}
