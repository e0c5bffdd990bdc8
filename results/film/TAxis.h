// SPDX-License-Identifier: MIT
// One axis of a film graph: its range and step as numbers and as the texts the properties dialog shows.
#pragma once

#include <QString>

// A film axis. AutoScale is true at creation: the range is the source's default.
class TAxis {
public:
    double Min = 0.0;
    double Max = 1.0;
    double Step = 1.0;
    QString MinText = QStringLiteral("0");
    QString MaxText = QStringLiteral("1");
    QString StepText = QStringLiteral("1");
    bool AutoScale = true;

    // Stores the texts and parses them; true when all three are numbers, Max > Min and Step > 0. The
    // numbers take what parsed even when the range is refused.
    bool SetRangeText(const QString& minimum, const QString& maximum, const QString& step);
    // Takes the values only when Max > Min and Step > 0, and writes the texts with 4 significant digits.
    bool SetRange(double step, double maximum, double minimum);
    // Copies the other axis's texts and parses them.
    void Assign(const TAxis& other);
};
