// SPDX-License-Identifier: MIT
// libFuzzer target for the sorption-enthalpy side table of a material: the input is "<material>.hb" in
// the project's folder, read when the material is validated for a calculation. Validation never fails
// for the side table's sake, and every point taken holds finite numbers, at most one per line.
#include "FuzzSupport.h"
#include "ProgramContext.h"
#include "TDB_Material.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ProgramContext context;
    static const ScopedProgramContext installed(context);
    const std::string path = fuzzsupport::WriteScratchFile("Brick.hb", data, size);
    context.projectFileName = QString::fromStdString((fuzzsupport::ScratchDir() / "wall.v5p").string());

    TDB_Material material;
    material.SetString(TDB_Material::fName, QStringLiteral("Brick"));
    material.SetString(TDB_Material::fBulkDensity, QStringLiteral("1650"));
    material.SetString(TDB_Material::fPorosity, QStringLiteral("0.41"));
    material.SetString(TDB_Material::fHeatCapacity, QStringLiteral("850"));
    material.SetString(TDB_Material::fConductivityDry, QStringLiteral("0.6"));
    material.SetString(TDB_Material::fDiffusionResistance, QStringLiteral("9.5"));
    if (!material.Validate(false, true, false))
        fuzzsupport::Fail("side table: a valid material failed validation");
    const auto& points = material.CalcTables[kFunctionSorptionEnthalpy].Points;
    const size_t lines = size_t(std::count(data, data + size, uint8_t('\n'))) + 1;
    if (points.size() > lines)
        fuzzsupport::Fail("side table: more points than lines");
    for (const TXYR& point : points)
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            fuzzsupport::Fail("side table: a point that is not a finite number was taken");
    return 0;
}
