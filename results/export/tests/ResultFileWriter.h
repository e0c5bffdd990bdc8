// SPDX-License-Identifier: MIT
// Writes small result temp files V and P as a run lays them out: length byte 5, "@VELM", the 8-byte run
// stamp, then little-endian 4-byte floats and 2-byte integers.
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace testresults {

QByteArray Head(double stamp);
QByteArray Floats(std::initializer_list<float> values);
QByteArray Int16s(std::initializer_list<qint16> values);
void WriteBytes(const QString& fileName, const QByteArray& bytes);
QByteArray ReadBytes(const QString& fileName);

} // namespace testresults
