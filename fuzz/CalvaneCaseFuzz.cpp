// SPDX-License-Identifier: MIT
// libFuzzer target for the U-value tool's case files: the input is a descriptor, a zero byte and the data
// file it names as "case.txt" (without a zero byte the data file is empty). A case that loads has one value
// per record in each course it holds, months that tile the records, and monthly values that are finite and
// not negative; a case that does not load comes with its message. The months are then calculated and rated.
#include "CaseFile.h"
#include "FuzzSupport.h"
#include "MonthlyValues.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t descriptorSize = zero ? size_t(zero - data) : size;
    const std::string xml = fuzzsupport::WriteScratchFile("case.xml", data, descriptorSize);
    const uint8_t* rest = zero ? zero + 1 : data + size;
    fuzzsupport::WriteScratchFile("case.txt", rest, size_t(data + size - rest));

    // The scratch folder stands for the exchange folder, so a "DeleteAfterLoad" deletes only there.
    const CaseLoadResult result = LoadCaseFile(
        QString::fromStdString(xml), QString::fromStdString(fuzzsupport::ScratchDir().string()));
    if (!result.data) {
        if (result.ignored || !result.errorText.startsWith(QStringLiteral("File: ")))
            fuzzsupport::Fail("case file: a refused case without its message");
        return 0;
    }
    TUValueData& c = *result.data;
    const int n = c.Times.Count();
    if (c.HeatFlux.Count() != n || c.SurfaceDelta.Count() != (c.HasSurfaceData ? n : 0)
        || c.AirDelta.Count() != (c.HasAirData ? n : 0))
        fuzzsupport::Fail("case file: courses of different lengths");
    if (n == 0) {
        if (!c.MonthStarts.empty())
            fuzzsupport::Fail("case file: months without records");
    } else {
        if (c.MonthStarts.front() != 0 || c.MonthStarts.back() != n)
            fuzzsupport::Fail("case file: months do not cover the records");
        for (size_t i = 1; i < c.MonthStarts.size(); ++i)
            if (c.MonthStarts[i] <= c.MonthStarts[i - 1])
                fuzzsupport::Fail("case file: an empty month");
    }
    TOptions options;
    options.Months.fill(true);
    options.U1 = 0.2;
    options.U2 = 0.25;
    CalculateMonths(c, options);
    for (const TRealKurve* curve : { &c.RCurve, &c.UCurve }) {
        if (curve->Count() > c.MonthCount())
            fuzzsupport::Fail("case file: more points than months");
        for (const TRPoint& p : curve->Points())
            if (!std::isfinite(p.Y) || p.Y < 0)
                fuzzsupport::Fail("case file: a monthly value that is negative or not finite");
    }
    const QString rating = c.Rating;
    if (rating != QStringLiteral("None") && rating != QStringLiteral("Green")
        && rating != QStringLiteral("Yellow") && rating != QStringLiteral("Red"))
        fuzzsupport::Fail("case file: an unknown rating");
    (void)ResultsClipboardText(c);
    return 0;
}
