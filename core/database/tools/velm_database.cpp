// SPDX-License-Identifier: MIT
// Database maintenance from the command line: builds the stock database of a data folder.
#include "DatabaseConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 3 || arguments[1] != QStringLiteral("build-stock")) {
        err << "usage: velm-database build-stock <data folder>\n";
        return 2;
    }
    const QString file = QDir(arguments[2]).filePath(StockDatabaseFileName());
    QString error;
    if (!BuildStockDatabase(file, error)) {
        err << error << '\n';
        return 1;
    }
    out << file << '\n';
    return 0;
}
