// SPDX-License-Identifier: MIT
// libFuzzer target for point-function streams: the first byte picks the function type, the rest is the
// stream. A function that reads must write back the same points and convert between the unit systems.
#include "FuzzSupport.h"
#include "TFunction.h"
#include "TPQ.h"
#include "TPQTable.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tableReady = [] {
        InitializeQuantityTable();
        SetPQUnitSystem(kSystemSI);
        return true;
    }();
    (void)tableReady;
    if (size == 0)
        return 0;
    const int32_t type = int32_t(data[0] % 13) - 1; // -1 .. 11: every type and two without quantities
    QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer in(&stream);
    in.open(QIODevice::ReadOnly);
    TFunction function(type);
    if (!function.ReadFromStream(in))
        return 0;

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!function.WriteToStream(out))
        fuzzsupport::Fail("point function: a function that was read cannot be written");
    out.close();
    QBuffer back(&written);
    back.open(QIODevice::ReadOnly);
    TFunction again(type);
    if (!again.ReadFromStream(back) || again.Points() != function.Points())
        fuzzsupport::Fail("point function: written points do not read back the same");

    TFunction ip(type);
    ip.AssignConverted(function, kSystemIP, kWaterContentVolume, kFormDirect);
    SetPQUnitSystem(kSystemIP);
    TFunction si(type);
    si.AssignConverted(ip, kSystemSI, kWaterContentVolume, kFormDirect);
    SetPQUnitSystem(kSystemSI);
    return 0;
}
