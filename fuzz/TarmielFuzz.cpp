// SPDX-License-Identifier: MIT
// libFuzzer target for the parameter-block parser of libTarmiel.so: the input is the block. A block that
// loads answers every item, layer and centre query inside the buffers it is given.
#include "FuzzSupport.h"
#include "Tarmiel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (TrmLoad(data, static_cast<int64_t>(size)) != 1)
        return 0;
    char text[8];
    for (int32_t item = -1; item <= 50; ++item) {
        const int32_t length = TrmGetStr(item, text, sizeof text);
        if (length >= 0 && text[std::min<int32_t>(length, sizeof text - 1)] != '\0')
            fuzzsupport::Fail("tarmiel: a text without its end in the buffer");
        double d = 0.0;
        int32_t i = 0;
        TrmGetDouble(item, &d);
        TrmGetInt(item, &i);
    }
    const int32_t layers = TrmGetLayerCount();
    if (layers < 0)
        fuzzsupport::Fail("tarmiel: a negative layer count");
    for (int32_t j = -1; j <= layers; ++j) {
        double thickness = 0.0, density = 0.0;
        int32_t elements = 0, colour = 0;
        TrmGetLayer(j, text, sizeof text, &thickness, &elements, &density, &colour);
    }
    std::vector<double> centres(4);
    if (TrmSetXCenterVector(centres.data(), 4) < 0)
        fuzzsupport::Fail("tarmiel: a negative centre count");
    return 0;
}
