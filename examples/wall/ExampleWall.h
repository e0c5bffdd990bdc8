// SPDX-License-Identifier: MIT
// The shipped example project: a solid brick wall with a finish on each side from the stock database,
// the stock EPW file outside and EN 15026 normal moisture load inside, one hourly year.
#pragma once

#include <QDateTime>
#include <QString>

class Daten_Typ;
class TVariante_LSR;

// The layers from outside to inside: stock material number, thickness [m], and why that material stands
// there (the stock set has no cement render and no lime plaster).
struct ExampleLayer {
    int materialNumber;
    double thicknessM; // [m]
};
inline constexpr ExampleLayer kExampleLayers[] = {
    { 6, 0.015 }, // exterior finish: the HAMSTAD finishing material, nearest stand-in for a render
    { 5, 0.240 }, // solid brick: the HAMSTAD load-bearing brick
    { 6, 0.015 }, // interior plaster: the HAMSTAD finishing material
};
// The stock climate file's number in the stock database's climate catalogue.
inline constexpr int kStockClimateFileId = 1;
// The calculated year (not a leap year) and the time step [h].
inline constexpr int kExampleYear = 2023;
inline constexpr double kExampleTimeStepHours = 1.0;

// "Now" while the example is made: records that date their defaults in the current year date them in the
// calculated year, so that a project written afresh equals the committed one in any year.
QDateTime ExampleClock();

// Turns a case into the example wall: name, layers loaded from the open material database, surface
// transfer and rain from the presets of the installed database lookups (StartDatabaseLookups), period from
// 1 January of kExampleYear for `days` days, hourly steps, climates of both sides. SI units must be in
// force. Throws std::runtime_error naming what could not be set.
void BuildExampleCase(TVariante_LSR& variant, int days = 365);

// The second example: a construction of the stock catalogue ("Concrete wall, rendered, with capillary-active
// interior insulation", of the IEA Annex 24 concrete) under the stock climate of Aachen, EN 15026 normal
// moisture load inside, one hourly year.
inline constexpr int kCatalogueConstruction = 6;
inline constexpr int kAachenClimateFileId = 2;

// As BuildExampleCase with the layers and name of catalogue construction kCatalogueConstruction read from
// the open database and the Aachen climate outside.
void BuildCatalogueExampleCase(TVariante_LSR& variant, int days = 365);
// The same for any construction of the stock catalogue, the case named after it.
void BuildCatalogueCase(TVariante_LSR& variant, int constructionNr, int days = 365);

// The document's project becomes the example project (one case, courses and profiles saved) and is
// saved under `fileName` through the project document. Returns the document's save result (0 saved);
// `error` then names the cause. A shorter period than the year serves quick test runs.
int WriteExampleProject(Daten_Typ& document, const QString& fileName, QString& error, int days = 365);
// The same for the second example ("Concrete wall in Aachen").
int WriteCatalogueExampleProject(
    Daten_Typ& document, const QString& fileName, QString& error, int days = 365);
