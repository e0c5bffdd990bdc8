// SPDX-License-Identifier: MIT
// The two climate streams of a run.
#include "RunClimates.h"

#include "DatabaseServices.h"
#include "TextTranslation.h"

#include <exception>

bool OpenRunClimates(TKlima_LSR& climate, RunClimates& streams, QString& error)
{
    streams = RunClimates {};
    for (int side = 0; side < 2; ++side) {
        IClimate& object = side == 0 ? ExteriorClimate() : InteriorClimate();
        object.SetRecord(&climate);
        const QString sideText = TranslateText(
            side == 0 ? QStringLiteral("Exterior (Left Side)") : QStringLiteral("Interior (Right Side)"));
        std::shared_ptr<IClimateDataExt> stream;
        try {
            stream = CallClimateConnector(object);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what()) + QStringLiteral("; ") + sideText;
            streams = RunClimates {};
            return false;
        }
        if (!stream) {
            error
                = TranslateText(QStringLiteral("No Climate File selected")) + QStringLiteral("; ") + sideText;
            streams = RunClimates {};
            return false;
        }
        (side == 0 ? streams.exterior : streams.interior) = std::move(stream);
    }
    return true;
}
