// SPDX-License-Identifier: MIT
// What the climate file selection and the file details decide without a display: the coordinates as
// text, the facts of a user's climate file, the range check of the site values, the ".agd" sidecar
// writer, and the options of the file details with their visibility and write-back rules.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class TClimateDataConnector;
class TClimateImpl;

// "12.50  East" for 12.5, "8.25  West" for -8.25 (latitude: "North", "South"); "0" for 0. The direction
// words are translated.
QString FormatCoordinate(bool isLongitude, double value);

// The facts of a climate file as the user-file page shows them.
struct ClimateFileFacts {
    bool opened = false; // the opener gave a stream (none for an empty name)
    double longitude = 0; // [°]
    double latitude = 0; // [°]
    double height = 0; // above sea level [m]
    double timeZone = 0; // [h from UTC]
    // [1] longitude, [2] latitude, [3] height, [4] time zone asked of the user; [5] nothing asked.
    std::array<bool, 6> flags {};
    double maxHours = 0; // the largest hour of the year met while stepping [h]
    QString errorText; // the sidecar's problems and the short-year note, lines joined by CR
};

// Opens `fileName` through the connector's file opener from 1 January 2004 with every set-up value 0,
// reads the site values and the needed-value flags of the connector, and steps it hour by hour to its end.
// A file shorter than 8760 hours (not a KLI file) adds "Selected Climate File is shorter than one year".
// The opener's exceptions pass; the stream is released before returning.
ClimateFileFacts ClimateFileInfo(const QString& fileName, TClimateDataConnector& connector);

// The four site values of the user-file page, in the order longitude, latitude, height, time zone.
enum class SiteValue { Longitude, Latitude, Height, TimeZone };
inline constexpr int kSiteValueCount = 4;

// The key of a site value in the sidecar's section "VELM" ("Longitude", "Latitude", "HeightAMSL",
// "TimeZone") and the value read when it is missing ("-100", "-100", "-200", "25").
const char* SiteValueKey(SiteValue value);
const char* SiteValueDefault(SiteValue value);

// The range of an edit and of the close check: longitude -360..360 (whole turns only move the hour
// angle), latitude -90..90 (beyond the poles the sun's position has no meaning), height 0..10000 m,
// time zone -12..12 h. The edits' own longitude range is -180..180.
struct SiteRange {
    double minimum;
    double maximum;
};
SiteRange SiteValueRange(SiteValue value);
SiteRange SiteValueEditRange(SiteValue value);
// The edit hints: "-180..0 :West 0..180=East", "-90..0=South 0..90=North", "", "-12..12" (direction
// words translated).
QString SiteValueHint(SiteValue value);

// One site edit as the close check sees it.
struct SiteEdit {
    bool visible = false;
    QString text;
};
using SiteEdits = std::array<SiteEdit, kSiteValueCount>;

// The translated names of the visible edits whose text is no number or lies outside SiteValueRange.
QStringList InvalidSiteValues(const SiteEdits& edits);
// "Invalid input for" (translated), then each name on a line of its own (CR LF).
QString InvalidSiteValuesMessage(const QStringList& names);

// The ".agd" sidecar of a climate file, read and written by a writer of our own: every line that is not
// changed (the header lines, other sections such as the humidity ratio's, comments) stays as it was, and
// numbers stay as the user typed them.
class GeoDataSidecar {
public:
    // The sidecar of `climateFile`: its name with ".agd" appended.
    explicit GeoDataSidecar(const QString& climateFile);
    static QString PathFor(const QString& climateFile);
    const QString& Path() const { return m_path; }

    // Reads the sidecar; a missing one starts as a new file with the two header lines, "Additional
    // Geographic Data" and "Created from <main caption>; <short date>". False with `error` set when an
    // existing file cannot be read.
    bool Load(QString& error);
    bool IsNew() const { return m_new; }
    // The text of `key` in section "VELM" (keys compared without regard to case); `fallback` when missing.
    QString Value(const QString& key, const QString& fallback) const;
    // Sets `key` in section "VELM", adding the section at the end when it is missing.
    void SetValue(const QString& key, const QString& text);
    // Sets the visible site edits whose text differs from the stored one (missing: the key's default)
    // by more than 1e-6 read as numbers ("," or "."); a stored text that is no number is replaced. True
    // when a value was set.
    bool UpdateSiteValues(const SiteEdits& edits);
    // Writes the lines to a temporary file beside the sidecar and renames it over the old one; does nothing
    // for a file read and left unchanged. False with `error` set when the file cannot be written.
    bool Save(QString& error);

    const QStringList& Lines() const { return m_lines; }

private:
    QString m_path;
    QStringList m_lines;
    bool m_new = false;
    bool m_changed = false;
};

// The options of the file details for one side and one file type.
struct ClimateFileDetails {
    bool ignoreNightCooling
        = false; // "ignore nighttime radiation cooling without explicit radiation balance"
    QString tempShift;
    int kliSide = 0; // "Part of File": 0 outdoor, 1 indoor climate
    int wetTemperature = 0; // 0 air, 1 black, 2 white, 3 ground surface, 4 50 cm and 5 1 m below ground
    int wetRadiation = 0; // 0 calculated from global radiation, 1 measured
    int wetRain = 0; // 0 calculated from normal rain, 1 measured driving rain
    bool wetAdjustRH = false;
    QString wetConstRH;
};

// The side's details for a file type: for WET (1) and KLI (3) files the night-time cooling is ignored
// (and cannot be changed); otherwise ignored when the side's night-time cooling is off.
ClimateFileDetails ReadClimateFileDetails(const TClimateImpl& climate, int fileType);
// The night-time cooling box can be changed (not for WET and KLI files).
bool NightCoolingEditable(int fileType);

// Which parts of the details form show.
struct ClimateFileDetailsPanels {
    bool shiftAndCooling = false; // temperature shift and night-time cooling: exterior side only
    bool wet = false; // the WET options
    bool kli = false; // "Part of File"
    bool none = false; // "No detailed Options available"
    bool constRH = false; // temperature choice 4 or 5
    bool adjustRH = false; // temperature choice 1, 2 or 3
    bool airRHNote = false; // temperature choice 0: "Relative Humidity  of the Air is used"
    bool noRadiation = false; // the radiation choice covered by "No Radiation"
    bool noRain = false; // the rain choice covered by "No Rain"
};
ClimateFileDetailsPanels DetailsPanels(int fileType, int side, int wetTemperature);

// True when a change needs the climate read again: the KLI part, the temperature choice, the adjust flag,
// the constant humidity or the temperature shift (radiation and rain choices alone do not).
bool DetailsChangeClimateData(const ClimateFileDetails& before, const ClimateFileDetails& after);
// Writes every option back: night-time cooling as the negated box, the shift into both sides, the rest into
// the side's own fields.
void WriteClimateFileDetails(TClimateImpl& climate, const ClimateFileDetails& details);

// The type names of the details' head panel by file type 0-7 ("TRY", "WET", "VBC", "KLI", "VAC", "IWC",
// "DAT", "EPW"); empty for another type.
QString ClimateFileTypeName(int fileType);

// The open-dialog filter lists: file climates with KLI, derived climates without. Qt's form
// ("All Climate Files (*.vbc *.vac ...);;VELM® Binary Climate (*.vbc);;..."), the head translated.
QString ClimateFileFilter(bool derivedClimate);
