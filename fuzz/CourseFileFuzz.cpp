// SPDX-License-Identifier: MIT
// libFuzzer target for the two-column course files of layer sources: the input is the file. A file that
// reads gives a step curve of finite points whose steps rise in x; a file that does not read gives an
// empty curve and a message naming the file and the line.
#include "FuzzSupport.h"
#include "LayerSources.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("course.txt", data, size);
    QList<QPointF> series;
    QString error;
    if (!ReadTwoColumnFile(QString::fromStdString(path), &series, error)) {
        if (!series.isEmpty())
            fuzzsupport::Fail("course file: a failed read left points in the curve");
        if (!error.startsWith(QStringLiteral("Read Error\r")) || !error.contains(QStringLiteral("\rLine ")))
            fuzzsupport::Fail("course file: a failed read without the read error, file and line");
        return 0;
    }
    if (!error.isEmpty())
        fuzzsupport::Fail("course file: a message after a successful read");
    if (series.size() % 2 != 0)
        fuzzsupport::Fail("course file: a step without its end point");
    for (qsizetype i = 0; i < series.size(); ++i) {
        if (!std::isfinite(series[i].x()) || !std::isfinite(series[i].y()))
            fuzzsupport::Fail("course file: a point that is not a finite number");
        if (i % 2 == 1 && series[i].y() != series[i - 1].y())
            fuzzsupport::Fail("course file: a step that is not level");
        if (i >= 2 && i % 2 == 1 && !(series[i].x() > series[i - 2].x()))
            fuzzsupport::Fail("course file: steps whose x does not rise");
    }
    return 0;
}
