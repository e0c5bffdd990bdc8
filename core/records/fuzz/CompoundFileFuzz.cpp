// SPDX-License-Identifier: MIT
// libFuzzer target: the compound-file parser must reject any input cleanly or read it into a tree.
#include "CompoundFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const CompoundFile file
            = CompoundFile::Parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        (void)file.Serialize();
    } catch (const ECompoundFileError&) {
    }
    return 0;
}
