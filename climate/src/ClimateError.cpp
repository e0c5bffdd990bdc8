// SPDX-License-Identifier: MIT
// The texts of the library's result codes, one table over ClimateErrorCode.
#include "ClimateError.h"

namespace {

struct CodeText {
    ClimateErrorCode code;
    const char* text;
};

constexpr CodeText kTexts[] = {
    { ClimateNotImplemented, "Not implemented yet" },
    { ClimateUnspecifiedError, "Unspecified error" },
    { ClimateIndexOutOfBounds, "Index out of bounds" },
    { ClimateInvalidParent, "Invalid parent climate" },
    { ClimateInvalidParameter, "Invalid parameter" },
    { ClimateTooFewParameters, "Number of parameters less than one" },
    { ClimateTemperatureOutOfRange, "Temperature outside -100 to 100 degrees C" },
    { ClimateHumidityOutOfRange, "Relative humidity outside 0 to 110 %" },
    { ClimatePressureOutOfRange, "Air pressure outside 500 to 1100 hPa" },
    { ClimateRadiationOutOfRange,
        "Radiation outside -50 to 1500 W/m2 (short-wave) or -1200 to 1200 W/m2 (long-wave)" },
    { ClimateColumnsDoNotMatch, "Number of columns do not match" },
    { ClimateInvalidIdentifier, "Invalid identifier" },
    { ClimateInvalidMoistureLoad, "Invalid moisture load" },
    { ClimateInvalidHumidityClass, "Invalid humidity class" },
    { ClimateMissingTemperature, "Missing temperature" },
    { ClimateMissingRelHumidity, "Missing rel. humidity" },
    { ClimateUndefinedCloudIndex, "Undefined cloud index" },
    { ClimateUndefinedUtc, "Undefined utc" },
    { ClimateUndefinedLatitude, "Undefined latitude" },
    { ClimateUndefinedLongitude, "Undefined longitude" },
    { ClimateUndefinedHeight, "Undefined height" },
    { ClimateFileNotFound, "File not found" },
    { ClimateUndefinedValue, "Querying undefined value" },
    { ClimateFileChanged, "File changed while it was read" },
    { ClimateInitError, "Error during initialization" },
    { ClimateSeekError, "Error in seek" },
    { ClimateInvalidHour, "Invalid hour" },
    { ClimateNegativeYear, "Year less than zero" },
    { ClimateInvalidMonth, "Invalid month" },
    { ClimateInvalidDay, "Invalid day (<1 oder >31)" },
    { ClimateDayAfter30, "More than 30 days in month" },
    { ClimateDayAfter29InFebruary, "More than 29 days in february" },
    { ClimateLeapDayNotAllowed, "Leap days are not allowed" },
    { ClimateDateInReformGap, "Resulting date does not exist" },
    { ClimateNotALeapYear, "29. Feb, but not in leap year" },
    { ClimateNotALeapCentury, "29. Feb, but not in leap year" },
    { ClimateInvalidDate, "Invalid date" },
};

} // namespace

const char* ClimateErrorText(int code)
{
    for (const CodeText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return "";
}
