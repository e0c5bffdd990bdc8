// SPDX-License-Identifier: MIT
// Small text and file tools.
#include "TextTools.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>

bool ParseFloatDef(const QString& text, double& value)
{
    constexpr double failed = -9e9;
    QByteArray s = text.trimmed().toLatin1();
    s.replace(',', '.');
    const char* first = s.constData();
    const char* last = first + s.size();
    if (first != last && *first == '+')
        ++first; // from_chars takes no plus sign
    if (first == last) {
        value = failed;
        return false;
    }
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) {
        value = failed;
        return false;
    }
    value = v;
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
