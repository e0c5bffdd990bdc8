// SPDX-License-Identifier: MIT
// Small text and file tools.
#include "TextTools.h"

#include "NumericHelpers.h"

#include <QDir>
#include <QFileInfo>

bool ParseFloatDef(const QString& text, double& value)
{
    const std::string s = CommaToPoint(text.trimmed().toStdString());
    if (!ReadNumberText(s, value)) {
        value = -9e9;
        return false;
    }
    return true;
}

void ListFiles(const QString& mask, QStringList& list)
{
    list.clear();
    const QFileInfo info(mask);
    QDir dir = info.dir();
    dir.setNameFilters({ info.fileName() });
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Unsorted);
    list = dir.entryList();
}

void SplitString(const QString& text, QStringList& list, QChar separator, bool skipLeading)
{
    list.clear();
    QString rest = text;
    for (;;) {
        if (skipLeading) {
            int n = 0;
            while (n < rest.size() && rest[n] == separator)
                ++n;
            rest.remove(0, n);
        }
        if (rest.isEmpty())
            rest = QString(separator);
        const int pos = rest.indexOf(separator);
        if (rest.size() == 1 || pos < 0 || pos >= rest.size() - 1) {
            QString last = rest;
            if (last.endsWith(separator))
                last.chop(1);
            list.append(last);
            return;
        }
        list.append(rest.left(pos));
        rest = rest.mid(pos + 1);
    }
}
