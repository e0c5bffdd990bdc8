// SPDX-License-Identifier: MIT
// libFuzzer target for the layer material editor's import: the input is a material exchange file checked
// and read as "Import..." does. A refused file leaves the layer's material as it was and names the file;
// an accepted one gives no function more than 16380 points.
#include "FuzzSupport.h"
#include "MaterialFileCheck.h"
#include "TDB_Material.h"
#include "TPTFiler.h"
#include "UnitSystem.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScopedFilerSlot slot;
    const std::string path = fuzzsupport::WriteScratchFile("layer_material.xml", data, size);
    // Both unit systems: a file of the other system is converted on reading.
    UnitSystemScope units(int32_t(size % 2));

    TDB_Material material;
    material.SetString(TDB_Material::fName, QStringLiteral("before"));
    material.UserTables[1].AddPoint(QStringLiteral("0.5"), QStringLiteral("12"));
    TDB_Material before;
    material.KopiujNaP(before);
    QString error;
    if (!layermaterial::ImportMaterialFile(QString::fromStdString(path), material, error)) {
        if (!material.IsEqual(before))
            fuzzsupport::Fail("layer material import: a refused file changed the material");
        if (!error.contains(QStringLiteral("layer_material.xml")))
            fuzzsupport::Fail("layer material import: the message does not name the file");
        if (CurrentFiler() != nullptr)
            fuzzsupport::Fail("layer material import: a refused file left the filer open");
        return 0;
    }
    for (int f = 1; f <= 7; ++f)
        if (material.UserTables[f].Count() > layermaterial::kMaxFunctionPoints)
            fuzzsupport::Fail("layer material import: a function with more points than allowed");
    return 0;
}
