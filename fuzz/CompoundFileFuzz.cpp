// SPDX-License-Identifier: MIT
// libFuzzer target for the compound-file parser: any input is refused with a clear error or read into a
// tree; a tree that was read must write, and what it writes must read back.
#include "CompoundFile.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

// Bytes held by the streams of a tree, for the bound the parser promises.
int64_t HeldBytes(const CompoundEntry& entry)
{
    int64_t sum = entry.data.size();
    for (const auto& child : entry.children)
        sum += HeldBytes(*child);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CompoundFile::HasSignature(bytes);
    try {
        const CompoundFile file = CompoundFile::Parse(bytes);
        // Memory stays bounded by the size of the image: streams never hold more than the file a few times.
        if (HeldBytes(file.Root()) > 4 * int64_t(size) + 4096)
            fuzzsupport::Fail("compound file: the streams read hold far more than the file");
        const QByteArray written = file.Serialize();
        try {
            CompoundFile::Parse(written);
        } catch (const ECompoundFileError& e) {
            fuzzsupport::Fail(
                ("compound file: a written tree does not read back: " + e.Message().toStdString()).c_str());
        }
    } catch (const ECompoundFileError&) {
    }
    return 0;
}
