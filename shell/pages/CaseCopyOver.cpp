// SPDX-License-Identifier: MIT
// Copying input groups from one case of a project into another.
#include "CaseCopyOver.h"

#include "TBauteil_LSR.h"
#include "TKlima_LSR.h"
#include "TKolekcjaWartosci_Typ.h"
#include "TSteuerParameter_LSR.h"

#include <initializer_list>

namespace {

// Each index goes through CopyTypedField, so one that does not fit both records is skipped and the
// rest are still copied.
void CopyFields(const TLS_Typ& source, TLS_Typ& target, std::initializer_list<int> indexes)
{
    for (int index : indexes)
        CopyTypedField(source, target, index);
}

// One side (0 exterior, 1 interior) of the climate record: its climate type, for the interior the
// climate-file link, each per-side setting pair's value of that side, then its moisture-load table.
void CopyClimateSide(const TKlima_LSR& source, TKlima_LSR& target, int side)
{
    // The two climate types sit next to each other, exterior first, so adding the side picks the
    // right one.
    CopyTypedField(source, target, TKlima_LSR::fClimateTypeID + side);
    if (side == 1)
        CopyTypedField(source, target, TKlima_LSR::fUseClimateFileLink);
    // Relies on the field numbering: each setting takes two neighbouring indexes, exterior then
    // interior, and the last constant is the exterior half of its pair. With a first pair at n,
    // side 0 copies n, n+2, n+4 and side 1 copies n+1, n+3, n+5. A single field inserted into this
    // range would shift the sides of all pairs after it.
    for (int pair = TKlima_LSR::fClimateSelectTypeID; pair <= TKlima_LSR::fNighttimeRadiationCooling;
         pair += 2)
        CopyTypedField(source, target, pair + side);
    source.MoistureLoad(side).CopyTo(target.MoistureLoad(side));
}

} // namespace

void CopyTypedField(const TLS_Typ& source, TLS_Typ& target, int index)
{
    // A null result marks an index outside the record. Both sides are checked because source and
    // target may be of different record types.
    const TLSO_Typ* from = source.FieldData(index);
    const TLSO_Typ* to = target.FieldData(index);
    if (from == nullptr || to == nullptr || from->Kind() != to->Kind())
        return;
    switch (from->Kind()) {
    case lkText:
        target.SetString(index, source.GetString(index));
        break;
    case lkBoolean:
        target.SetBoolean(index, source.GetBoolean(index));
        break;
    case lkSmallInt:
        target.SetSmallInt(index, source.GetSmallInt(index));
        break;
    case lkLongInt:
        target.SetLongInt(index, source.GetLongInt(index));
        break;
    case lkReal48:
        target.SetReal48(index, source.GetReal48(index));
        break;
    case lkExtended:
        target.SetExtended(index, source.GetExtended(index));
        break;
    case lkSingle:
        target.SetSingle(index, source.GetSingle(index));
        break;
    // Dates are held as doubles too, so both kinds share one accessor pair.
    case lkDouble:
    case lkDateTime:
        target.SetDouble(index, source.GetDouble(index));
        break;
    case lkPointer:
        // A run-time address of the source's own objects: never carried into another record.
        break;
    }
}

void CopyCaseInputs(const TVariante_LSR& source, TVariante_LSR& target, const CaseCopyFlags& groups)
{
    // Without this, the list copies below would have the same list as source and target.
    if (&source == &target)
        return;
    // The enum value is the position in the flag array, so reordering the groups changes what a
    // caller's flags mean.
    auto on = [&](CaseCopyGroup g) { return groups[size_t(g)]; };
    const TBauteil_LSR& from = source.Component();
    TBauteil_LSR& to = target.Component();
    if (on(CaseCopyGroup::Assembly)) {
        CopyFields(from, to,
            { TBauteil_LS::fName, TBauteil_LS::fGridID, TBauteil_LS::fIsAutoGrid,
                TBauteil_LS::fEnhancedGridGenerator, TBauteil_LS::fNumberOfGridElements });
        // The layers are records of their own and not fields of the component, so the list copies
        // itself.
        from.Layers.CopyTo(to.Layers);
    }
    if (on(CaseCopyGroup::Orientation))
        CopyFields(from, to,
            { TBauteil_LS::fOrientationID, TBauteil_LS::fHeightID, TBauteil_LS::fInclination,
                TBauteil_LS::fR1, TBauteil_LS::fR2, TBauteil_LS::fIsASHRAE160,
                TBauteil_LS::fRainExposureFactor, TBauteil_LS::fRainDepositionFactor });
    if (on(CaseCopyGroup::SurfaceTransfer))
        from.Surface.KopiujNaP(to.Surface);
    if (on(CaseCopyGroup::InitialConditions))
        CopyFields(from, to,
            { TBauteil_LS::fInitialTemperature, TBauteil_LS::fInitialRH, TBauteil_LS::fInitialRHID,
                TBauteil_LS::fInitialTempID, TBauteil_LS::fFileInitialRH, TBauteil_LS::fFileInitialTemp,
                TBauteil_LS::fInitialRHUnitsID, TBauteil_LS::fInitialTempUnitsID });
    // Profiles and numerics both hang below the control parameters but are copied separately, so
    // either can be taken without the other.
    if (on(CaseCopyGroup::Profiles))
        source.ControlParameters().Profiles().CopyTo(target.ControlParameters().Profiles());
    if (on(CaseCopyGroup::Numerics))
        source.ControlParameters().Numerik().KopiujNaP(target.ControlParameters().Numerik());
    // Both climate groups use the same helper; the side argument keeps one from touching the
    // other's half of the pairs.
    if (on(CaseCopyGroup::Exterior))
        CopyClimateSide(source.Climate(), target.Climate(), 0);
    if (on(CaseCopyGroup::Interior))
        CopyClimateSide(source.Climate(), target.Climate(), 1);
}
