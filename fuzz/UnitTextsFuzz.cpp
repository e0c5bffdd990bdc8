// SPDX-License-Identifier: MIT
// libFuzzer target for unit-text files: the input is the content of a ".uni" file, read as the file reader
// reads it (gzip or plain) and as the content decoder takes it; entries are then looked up by key.
#include "FuzzSupport.h"
#include "UnitTexts.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("input.uni", data, size);
    QByteArray content;
    if (ReadUnitTextFile(QString::fromStdString(path), content))
        SetUnitTextContent(content);
    const int count = SetUnitTextContent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (count != UnitTextCount())
        fuzzsupport::Fail("unit texts: the count returned is not the count held");
    for (const char* key : { "m", "kg/m3", "", "=", "W/(m K)", "degC" })
        UnitTextByKey(QString::fromLatin1(key));
    ClearUnitTexts();
    return 0;
}
