// SPDX-License-Identifier: MIT
// The operations on graph definitions that follow a run: automatic y axes of pictures, the checks of a
// graph and of the result pages, and the default result pages built from the curves the run registered.
#pragma once

#include <QChar>

class TBild_TypLS;
class TBildBlatt_TypLS;
class TGrafika_TypLS;

// Y axis texts ("YMin", "YMax", "StepY") of a picture: AutoScaleY when automatic, otherwise the curves'
// range in tickCount steps, each written as "%.3g".
void FormatAxisText(TBild_TypLS& picture, bool automatic, int tickCount);

// Automatic y axis of a picture from the range of its curves (SI values): fixed round ranges for
// temperature, relative humidity, water contents and radiation, in the current unit system, and a
// general scaling in tickCount steps for everything else.
void AutoScaleY(TBild_TypLS& picture, int tickCount);

// Parses the graph's values and checks them; the first fault is reported through MessageInfo(): with
// askContinue as a Yes/No question whose No stops, else as a warning that stops. Result: the graph's
// valid flag (also kept in graph.Values.valid).
bool Validate(TBildBlatt_TypLS& graph, bool askContinue);

// The default result pages of a run, built from the registered course curves (climate, sources, fluxes,
// monitor positions, water contents, in the order the calculation registers them) and the profile curves
// (temperature, relative humidity and water content per profile time). Empties "Pages" and both picture
// lists first; the user's pages stay. Clears both paste flags of the result services. The flux page takes
// `layerCount`, the layers of the component the run calculated (whichever case is current meanwhile).
void CreateDefaultPages(TGrafika_TypLS& grafika, bool heatFluxes, bool monitorPositions, int sourceCurveCount,
    int monitorCount, bool extendedRadiation, bool layerWaterContents, int layerCount);

// In every graph of "Pages" whose picture has two or more curves: the first curve red, the second blue.
void SetDefaultCurveColors(TGrafika_TypLS& grafika);

// Checks every graph of "Pages" (asking whether to go on after a fault), that the result temp files the
// graphs need belong to this run, and pictures that mix curve kinds. True when no check stopped.
bool CheckPages(TGrafika_TypLS& grafika);

// True when the current case's result temp file of the letter ('V' courses, 'P' profiles) opens and
// begins with the short string "@VELM" and a run stamp within 1e-4 of "ComputingDateStamp"; otherwise
// the error "No calculation results available." (kind 31, stop).
bool CheckResultFile(const TGrafika_TypLS& grafika, QChar letter);

// For every graph of "Pages" whose picture mixes curve kinds, asks whether to go on; No stops.
void CheckCurveTypes(TGrafika_TypLS& grafika);
