// SPDX-License-Identifier: MIT
// The texts of the library's result codes, one table over ClimateErrorCode.
#include "ClimateError.h"

namespace {

// Turns a numeric result code into a fixed English text by searching a constant table from the
// top. The ClimateError constructor calls the lookup when it gets no context, so what() then
// carries the table's wording. The table is built at compile time and nothing writes to it, so
// lookups share no changing state and need no set-up call first.
struct CodeText {
    ClimateErrorCode code;
    const char* text;
};

// Rows are matched by their code and not by position, so their order is free; if a code stood
// twice, the first row would win. A new enum value without a row still compiles and gets the empty
// text. Texts may repeat, as for the two leap-day codes, so a text cannot be mapped back to its
// code.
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
    // The site values of a file's header or of the set-up, in the ranges of siteValueCode.
    { ClimateHeightNotFinite, "Height not a number or outside -1000 to 10000 m" },
    { ClimateTimeZoneNotFinite, "Time zone not a number or outside -12 to 14 h" },
    { ClimateLongitudeNotFinite, "Longitude not a number or outside -360 to 360 degrees" },
    { ClimateLatitudeNotFinite, "Latitude not a number or outside -90 to 90 degrees" },
    { ClimateColumnsDoNotMatch, "Number of columns do not match" },
    { ClimateInvalidIdentifier, "Invalid identifier" },
    { ClimateInvalidMoistureLoad, "Invalid moisture load" },
    { ClimateInvalidHumidityClass, "Invalid humidity class" },
    { ClimateStartBeforeData, "Start before the first date of the data" },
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
    { ClimateFileTooLarge, "File larger than 1 GiB, more than any climate file holds" },
    { ClimateNoParamInfo, "No information for this parameter" },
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

// The result points to a string literal, which lives as long as the program and must not be freed
// or changed. For example, 31 April makes dateToSeconds return ClimateDayAfter30, and that number
// gives "More than 30 days in month" here.
const char* ClimateErrorText(int code)
{
    // The enum value converts to an integer for the comparison, so a number outside the enum can
    // be passed in and simply matches no row.
    for (const CodeText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    // An empty text instead of null keeps the ClimateError constructor valid, because it builds a
    // std::string from this pointer and that must not be done from null.
    return "";
}
