// SPDX-License-Identifier: MIT
// Small result temp files for the export tests.
#include "ResultFileWriter.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace testresults {

QByteArray Head(double stamp)
{
    QByteArray head;
    head.append(char(5));
    head.append("@VELM", 5);
    quint64 bits = 0;
    std::memcpy(&bits, &stamp, sizeof bits);
    char le[8];
    qToLittleEndian(bits, le);
    head.append(le, 8);
    return head;
}

QByteArray Floats(std::initializer_list<float> values)
{
    QByteArray out;
    for (const float f : values) {
        quint32 bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        char le[4];
        qToLittleEndian(bits, le);
        out.append(le, 4);
    }
    return out;
}

QByteArray Int16s(std::initializer_list<qint16> values)
{
    QByteArray out;
    for (const qint16 v : values) {
        char le[2];
        qToLittleEndian(v, le);
        out.append(le, 2);
    }
    return out;
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testresults
