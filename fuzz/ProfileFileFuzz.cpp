// SPDX-License-Identifier: MIT
// libFuzzer target for initial-profile point files: the input is the file, read as a temperature or a
// water-content profile in SI or IP units (picked by the input's length). A profile that reads holds
// numbers only, sorted by depth, and interpolates to numbers.
#include "FuzzSupport.h"
#include "TIterObjekt.h"

#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("profile.txt", data, size);
    const bool temperature = size % 2 == 0;
    const int32_t unitSystem = int32_t(size / 2 % 2);
    const TIterObjekt profile(temperature, QString::fromStdString(path), unitSystem);
    if (!profile.OK())
        return 0;
    const auto& points = profile.SIPoints().Points();
    for (size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            fuzzsupport::Fail("profile: a point that is not a finite number was taken");
        if (i > 0 && points[i].x < points[i - 1].x)
            fuzzsupport::Fail("profile: points not sorted by depth");
    }
    for (double depth : { -1.0, 0.0, 0.01, 0.1, 0.5, 1e9 })
        if (!std::isfinite(profile.ValueAt(depth)))
            fuzzsupport::Fail("profile: an interpolated value that is not finite");
    double x = 0, y = 0;
    profile.GetPoint(profile.PointCount() - 1, x, y);
    return 0;
}
