// SPDX-License-Identifier: MIT
// Test support: the result temp files of a three-day run written through the calculation set-up's result
// writer (hourly courses with a daily swing, two profile times over six elements of a 10 cm wall), with
// the graph definitions and default result pages the run completes.
#pragma once

#include <QString>

class TGrafika_TypLS;

namespace testrun {

inline constexpr double RunStamp = 46368.4321; // [days since 30 December 1899]

// Writes the V and P files and completes the graph definitions; false with the error text.
bool WriteRun(TGrafika_TypLS& grafika, const QString& courseFile, const QString& profileFile, QString& error);

} // namespace testrun
