// SPDX-License-Identifier: MIT
// libFuzzer target for the material exchange file: the input is a "VELMMaterial" XML file loaded as the
// material editor's import does. A file that is refused leaves the material as it was; one that is
// accepted gives no more points to any function than the file has "Item" elements.
#include "FuzzSupport.h"
#include "TDB_Material.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScopedFilerSlot slot;
    const std::string path = fuzzsupport::WriteScratchFile("material.xml", data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Both unit systems: a file of the other system is converted on loading.
    const int32_t system = bytes.size() % 2;
    UnitSystemScope units(system);

    TDB_Material material;
    material.SetString(TDB_Material::fName, QStringLiteral("before"));
    material.UserTables[5].AddPoint(QStringLiteral("0"), QStringLiteral("9.5"));
    TDB_Material before;
    material.KopiujNaP(before);
    try {
        material.LoadFromXMLFile(QString::fromStdString(path));
    } catch (const ERecordError&) {
        if (!material.IsEqual(before))
            fuzzsupport::Fail("material XML: a refused file changed the material");
        if (CurrentFiler() != nullptr)
            fuzzsupport::Fail("material XML: a refused file left the filer open");
        return 0;
    }
    const qsizetype items = bytes.count("Item");
    for (int f = 1; f <= 7; ++f)
        if (material.UserTables[f].Count() > items + 1)
            fuzzsupport::Fail("material XML: more points than items");
    return 0;
}
