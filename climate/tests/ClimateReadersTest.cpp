// SPDX-License-Identifier: MIT
// Readers of test reference years, EPW, IWEC, WET and KLI files: generated files and the shared real files.
#include "ClimateReaders.h"

#include "ClimateText.h"
#include "Sorvane.h"
#include "TestFiles.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using climatetest::TempDir;

// Hands the text to the shared test helper and returns the path under which the readers then open
// it.
std::string WriteText(const std::string& name, const std::string& text)
{
    return climatetest::WriteTestFile(name, text);
}

fs::path SharedClimateDir()
{
    return fs::path(VELM_SHARED_DATA_DIR) / "climate";
}

// Reads row `index`, counted from 0, straight from the row store: it places the read offset on the
// row's first byte and lets the reader load it. This moves the reader's own position and current
// row. The values come back as a copy, so a later call does not change them.
std::vector<float> Row(Outer& c, int index)
{
    c.readOffset = c.firstRowOffset + index * c.rowBytes();
    c.readRow(false);
    return c.currentRow;
}

// Looks a quantity up by its column constant, for example TA, instead of by its place in the row,
// which differs from format to format. The file must have the column, since columnIndex supplies
// the subscript.
float Value(Outer& c, int index, int column)
{
    return Row(c, index)[static_cast<size_t>(c.columnIndex[static_cast<size_t>(column)])];
}

// ---- year test ----------------------------------------------------------------------------------------

TEST(TryYear, ThirdLineDecidesTheLayout)
{
    // A third line of the file and the year of the layout that it must be taken for.
    struct Case {
        const char* third;
        int year;
    };
    // The words are found anywhere in the line and in any letter case. GRAD together with METER
    // means 1990, METER alone 2011, GRAD alone 1991 and neither 2004. "xMETERx xGRADx" shows that
    // they need not stand as separate words.
    const Case cases[]
        = { { "Lage 53.6 Grad N 10.0 Grad O 12 Meter", 1990 }, { "irgendwo 12 meterhoch", 2011 },
              { "53 GRADE", 1991 }, { "nothing here", 2004 }, { "xMETERx xGRADx", 1990 } };
    for (const Case& c : cases) {
        const std::string f = WriteText("year.try", std::string("line 1\nline 2\n") + c.third + "\nline 4\n");
        EXPECT_EQ(tryFileYear(f.c_str()), c.year) << c.third;
    }
    // For a file that cannot be opened the result is the error code 20 in place of a year, so a
    // caller has to tell the two apart.
    EXPECT_EQ(tryFileYear((TempDir() / "missing.try").string().c_str()), 20);
    // A two-line file: the last line read decides.
    const std::string shortFile = WriteText("short.dat", "a\n12 Meter\n");
    EXPECT_EQ(tryFileYear(shortFile.c_str()), 2011);
}

// ---- TRY 1990 / 1991 ----------------------------------------------------------------------------------

std::string Try1990Record()
{
    // c + three two-character fields, 4 values, a one-character field, 6 values, position 11 in
    // 9 characters with the sign of the terrestrial radiation behind it, then ILTH and ILAH.
    return "K010101 8 270 3.5 4.0 X 0.0 1013 12.3 80 100 50        11-321 300\n";
}

std::string TryFile(
    const std::string& line3, const std::string& line4, const std::string& record, int records)
{
    std::string t = "TRY header\nStation: Teststadt am See\n" + line3 + "\n" + line4 + "\n";
    for (int i = 4; i < 24; ++i)
        t += "header line " + std::to_string(i + 1) + "\n";
    for (int i = 0; i < records; ++i)
        t += record;
    return t;
}

TEST(TryClimate, Layout1990HeaderAndSignRule)
{
    // S and W behind the degrees make latitude and longitude negative; the second file below has N
    // and O and keeps them positive.
    const std::string f
        = WriteText("t1990.try", TryFile("53.6 GRAD S.BR. 10.0 GRAD W.L. 12 METER", "x", Try1990Record(), 3));
    TRYClimate c(f);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_FALSE(c.isTry1991);
    EXPECT_DOUBLE_EQ(c.latitude, -53.6);
    EXPECT_DOUBLE_EQ(c.longitude, -10.0);
    EXPECT_DOUBLE_EQ(c.height, 12.0);
    // The station name is the whole second line, its line end included.
    EXPECT_EQ(*c.stationName, "Teststadt am See\n");
    ASSERT_EQ(c.rowCount, 3);
    // Positions are checked directly here, without columnIndex, to pin the order in which the
    // record's fields land in the row. Index 2 is the last of the three records, so the offsets of
    // later rows are tested as well.
    const auto row = Row(c, 2);
    EXPECT_FLOAT_EQ(row[0], 8.0f); // CI
    EXPECT_FLOAT_EQ(row[1], 270.0f); // WD
    EXPECT_FLOAT_EQ(row[3], 4.0f); // WV
    EXPECT_FLOAT_EQ(row[5], 0.0f); // RN
    EXPECT_FLOAT_EQ(row[6], 1013.0f);
    EXPECT_FLOAT_EQ(row[7], 12.3f); // TA
    EXPECT_FLOAT_EQ(row[8], 0.8f); // HREL: 80 % as a fraction
    EXPECT_FLOAT_EQ(row[10], 50.0f); // ISD
    EXPECT_FLOAT_EQ(row[11], 11.0f);
    // In the record "11-321 300" the minus sign stands right behind the nine characters of
    // position 11. It must be applied to the 321 that follows and must not end up in the 11.
    EXPECT_FLOAT_EQ(row[12], -321.0f); // ILTH, negated by the sign
    EXPECT_FLOAT_EQ(row[13], 300.0f); // ILAH

    const std::string positive = WriteText(
        "t1990p.try", TryFile("53.6 GRAD N.BR. 10.0 GRAD O.L. 12 METER", "x", Try1990Record(), 1));
    TRYClimate p(positive);
    ASSERT_EQ(p.readFile(), 0);
    EXPECT_DOUBLE_EQ(p.latitude, 53.6);
    EXPECT_DOUBLE_EQ(p.longitude, 10.0);
}

TEST(TryClimate, Layout1991Header)
{
    // The 1991 layout has one character less in front of the values, so dropping the leading K of
    // the 1990 record gives a valid one.
    std::string record = Try1990Record().substr(1); // one character less before the values
    const std::string f = WriteText(
        "t1991.try", TryFile("Klimaregion 7", "BREITE: 48.1 LAENGE: 11.6 STATIONSHOEHE 520", record, 2));
    // The same class reads both layouts. The third line has neither GRAD nor METER, and the site
    // values come from keywords in the fourth line.
    TRYClimate c(f);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_TRUE(c.isTry1991);
    EXPECT_DOUBLE_EQ(c.latitude, 48.1);
    EXPECT_DOUBLE_EQ(c.longitude, 11.6);
    EXPECT_DOUBLE_EQ(c.height, 520.0);
    EXPECT_FLOAT_EQ(Value(c, 1, TA), 12.3f);
    EXPECT_FLOAT_EQ(Value(c, 1, ILTH), -321.0f);

    const std::string colon
        = WriteText("t1991c.try", TryFile("Klimaregion 7", "STATIONSHOEHE: 520", record, 1));
    TRYClimate k(colon);
    // A height set beforehand shows whether the header wrote to it: 77 survives because the colon
    // keeps the word from being taken as the keyword.
    k.height = 77.0;
    ASSERT_EQ(k.readFile(), 0);
    EXPECT_DOUBLE_EQ(k.height, 77.0); // "STATIONSHOEHE:" is not the keyword
}

// The site values are checked in the order height (-35), latitude (-32), longitude (-33), time
// zone (-34), and the first bad one decides. The first call has both height and latitude as NaN
// and gives -35. The last call has four good values and shows where cloud index, temperature shift
// and time zone stand in the argument list.
TEST(TryClimate, SetupChecksSiteValuesInOrder)
{
    TRYClimate c("any.try");
    EXPECT_EQ(c.setTryParameters(0, 0, 0, 0, 0, 0, NAN, NAN, 0, 0), -35);
    EXPECT_EQ(c.setTryParameters(0, 0, 0, 0, 0, 0, 1, NAN, NAN, 0), -32);
    EXPECT_EQ(c.setTryParameters(0, 0, 0, 0, 0, 0, 1, 2, INFINITY, NAN), -33);
    EXPECT_EQ(c.setTryParameters(0, 0, 0, 0, 0, 0, 1, 2, 3, NAN), -34);
    EXPECT_EQ(c.setTryParameters(0.3, 0, 0, 0, 0, 2, 100, 48, 11, 1), 0);
    EXPECT_DOUBLE_EQ(c.current.cloudIndex, 0.3);
    EXPECT_DOUBLE_EQ(c.temperatureShift, 2.0);
    EXPECT_DOUBLE_EQ(c.timeZone, 1.0);
}

TEST(TryClimate, TruncatedRecordIsRejected)
{
    const std::string rec = Try1990Record();
    // The second record ends after 30 characters. The complete record in front of it does not
    // rescue the file: the reading as a whole returns -31.
    const std::string f
        = WriteText("tcut.try", TryFile("53.6 GRAD N 10 GRAD O 12 METER", "x", rec + rec.substr(0, 30), 1));
    TRYClimate c(f);
    EXPECT_EQ(c.readFile(), -31);
}

// ---- TRY 2004 -----------------------------------------------------------------------------------------

std::string Fixed(std::initializer_list<std::pair<int, std::string>> fields)
{
    // Starts from 100 blanks and writes each text at its column, counted from 1 as in a format
    // description. Fields that are not named stay blank, which the reader takes as 0.
    std::string line(100, ' ');
    for (const auto& [column, text] : fields)
        line.replace(static_cast<size_t>(column - 1), text.size(), text);
    return line + "\n";
}

TEST(Try2004Climate, FixedColumns)
{
    const std::string a
        = Fixed({ { 21, "  5" }, { 25, " 180" }, { 30, "    3.5" }, { 38, "   12.0" }, { 46, "  1013.0" },
            { 63, "  80" }, { 72, "  100" }, { 78, "   50" }, { 86, "  300" }, { 92, "  -350" } });
    // Cloud cover 9 lies above the eight eighths of a full sky; it must give 1.0 and not 9/8.
    // Wind, radiation and the other fields are left blank.
    const std::string b = Fixed({ { 21, "  9" }, { 38, "   -4.5" }, { 46, "   990.0" }, { 63, " 100" } });
    // The blank line between the two records must not become a row, so two rows are expected from
    // three lines.
    const std::string f = WriteText("t2004.try", a + "\n" + b);
    TRY2004Climate c(f);
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, 2);
    // Cover is given in eighths: 5 / 8 = 0.625.
    EXPECT_FLOAT_EQ(Value(c, 0, CI), 0.625f);
    EXPECT_FLOAT_EQ(Value(c, 0, WD), 180.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WS), 3.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, TA), 12.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, PSTA), 1013.0f);
    // Humidity is in percent in the file and a fraction in the row: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.8f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISDH), 100.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISD), 50.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ILAH), 300.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ILTH), -350.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, CI), 1.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, TA), -4.5f);
    // A line shorter than the fields reads blanks there.
    const std::string shortLine
        = WriteText("t2004s.try", std::string(20, ' ') + "5" + std::string(24, ' ') + "  1013.0\n");
    // The line has its cloud digit in column 21 and the pressure from column 46, then ends. The
    // pressure has to be there, because a blank one would be read as 0 hPa and refused.
    TRY2004Climate s(shortLine);
    ASSERT_EQ(s.readFile(), 0);
    EXPECT_EQ(s.rowCount, 1);
    EXPECT_FLOAT_EQ(Value(s, 0, CI), 0.625f);
    EXPECT_FLOAT_EQ(Value(s, 0, ILTH), 0.0f);
    // A line that ends before its pressure has a pressure of 0 hPa, which no air has.
    TRY2004Climate noPressure(WriteText("t2004p.try", std::string(20, ' ') + "5\n"));
    EXPECT_EQ(noPressure.readFile(), ClimatePressureOutOfRange);
    // This format has no header, so lines are counted from the first record.
    EXPECT_EQ(noPressure.faultyLine, 1);
}

// ---- TRY 2011 -----------------------------------------------------------------------------------------

std::string Try2011File(const std::string& records, bool withStars = true)
{
    std::string t = "Testreferenzjahr 2011\n";
    t += "Station: Hamburg-Fuhlsbuettel   Klimaregion 3\n";
    // The degree sign is the single byte B0. The literal is split behind it because a hex escape
    // takes in every hex digit that follows, and the minutes 38 would become part of it.
    t += "Lage 53\xB0"
         "38'N geogr. B. 10\xB0"
         "00'O geogr. L. Hoehe 11 Meter\n";
    t += "weitere Angaben\n";
    t += "RG IS MM DD HH N WR WG T P X RF W B D IK A E IL\n";
    if (withStars)
        t += "***\n";
    return t + records;
}

std::string Try2011Record(int month, int day, int hour, double t)
{
    // Gives 19 values in the order of the heading line. The cloud cover is 4 eighths, the humidity
    // 75 percent, and the temperature is the caller's.
    std::ostringstream s;
    s << "3 1 " << month << " " << day << " " << hour << " 4 180 2.5 " << t
      << " 1013 4.2 75 0 10 20 3 300 -350 0\n";
    return s.str();
}

TEST(Try2011Climate, HeadingPositionsAndTime)
{
    // The rows run over the turn of the year: 31 December hours 23 and 24, then 1 January hour 1.
    // The time must go on counting and not fall back to the start of a year.
    const std::string f = WriteText("t2011.try",
        Try2011File(
            Try2011Record(12, 31, 23, 1.5) + Try2011Record(12, 31, 24, 1.0) + Try2011Record(1, 1, 1, 0.5)));
    TRY2011Climate c(f);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_EQ(*c.stationName, "Hamburg-Fuhlsbuettel");
    // Degrees and minutes are joined: 53 + 38 / 60 = 53.633.
    EXPECT_NEAR(c.latitude, 53.0 + 38.0 / 60.0, 1e-12);
    EXPECT_NEAR(c.longitude, 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(c.height, 11.0);
    // The heading has 19 names. MM, DD and HH are merged into the one TIME column at the place of
    // MM, which leaves 19 - 3 + 1 = 17 columns; TIME is at index 2 and the names behind it move up
    // by two.
    EXPECT_EQ(c.rowWidth, 17);
    EXPECT_EQ(c.columnIndex[TIME], 2);
    EXPECT_EQ(c.columnIndex[CI], 3);
    EXPECT_EQ(c.columnIndex[IL], 16);
    ASSERT_EQ(c.rowCount, 3);
    EXPECT_FLOAT_EQ(Value(c, 0, TIME), 1.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, TIME), 2.0f);
    EXPECT_FLOAT_EQ(Value(c, 2, TIME), 3.0f); // January after December: the next year
    EXPECT_FLOAT_EQ(Value(c, 0, CI), 0.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.75f);
    EXPECT_FLOAT_EQ(Value(c, 2, TA), 0.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, ILTH), -350.0f);
}

TEST(Try2011Climate, HeadingWithoutStarsIsLine150AndMissingTemperature)
{
    std::string t = Try2011File("", false);
    for (int i = 5; i < 149; ++i)
        t += "filler " + std::to_string(i) + "\n";
    t += "MM DD HH N RF\n"; // line 150
    t += "1 1 1 4 80\n";
    TRY2011Climate c(WriteText("t2011b.try", t));
    EXPECT_EQ(c.readFile(), 11); // no "T" in the heading
    // The heading was understood before the file was refused: one TIME column plus N and RF makes
    // three.
    EXPECT_EQ(c.rowWidth, 3);
}

// ---- EPW ----------------------------------------------------------------------------------------------

struct EpwLine {
    // The fields of one data line by their index, counted from 0. Tests overwrite single entries,
    // for example f[6] for the temperature, f[9] for the pressure in Pa and f[33] and f[34] for
    // precipitation depth and hours. The constructor fills in 35 plausible values.
    std::vector<std::string> f;
    EpwLine(int month, int day, int hour, int minute = 0)
        : f { "2001", std::to_string(month), std::to_string(day), std::to_string(hour),
            std::to_string(minute), "?9?9", "10.5", "5.0", "80", "101300", "0", "0", "310", "400", "500",
            "150", "0", "0", "0", "0", "180", "3.5", "5", "4", "20", "1000", "9", "999999999", "0", "0.1",
            "0", "88", "0.2", "2.0", "2" }
    {
    }
    // Joins the first `fields` entries with commas. A smaller number gives a line that is cut at a
    // field border, with a proper line end.
    std::string Text(size_t fields = 35) const
    {
        std::string s;
        for (size_t i = 0; i < fields && i < f.size(); ++i)
            s += (i ? "," : "") + f[i];
        return s + "\n";
    }
};

std::string EpwHeader(const std::string& groundLine
    = "GROUND TEMPERATURES,3,.5,,,,1,2,3,4,5,6,7,8,9,10,11,12,"
      "2,,,,2,2,2,2,2,2,2,2,2,2,2,2,4,,,,4,4,4,4,4,4,4,4,4,4,4,4",
    const std::string& periods = "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31")
{
    return "LOCATION,Teststadt,ST,DEU,src,123456,48.15,11.55,1.0,520.0\n"
           "DESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\n"
        + groundLine + "\nHOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,x\nCOMMENTS 2,y\n" + periods + "\n";
}

TEST(EpwClimate, HeaderSiteGroundTemperaturesAndPeriods)
{
    const std::string f = WriteText("h.epw", EpwHeader() + EpwLine(1, 1, 1).Text());
    // The constructor alone reads the header: the checks below hold before readFile has been
    // called.
    EPWClimate c(f);
    EXPECT_TRUE(c.headerAccepted);
    EXPECT_EQ(*c.stationName, "Teststadt");
    EXPECT_DOUBLE_EQ(c.latitude, 48.15);
    EXPECT_DOUBLE_EQ(c.longitude, 11.55);
    EXPECT_DOUBLE_EQ(c.timeZone, 1.0);
    EXPECT_DOUBLE_EQ(c.height, 520.0);
    ASSERT_EQ(c.groundTempCount, 3);
    EXPECT_FLOAT_EQ(c.groundTemps[0].depth, 0.5f);
    // Depth 0.5 has the monthly values 1 to 12, so December gives 12. This shows that the three
    // empty fields behind each depth are passed over but counted.
    EXPECT_FLOAT_EQ(c.groundTemps[0].monthly[11], 12.0f);
    EXPECT_FLOAT_EQ(c.groundTemps[2].depth, 4.0f);
    EXPECT_FLOAT_EQ(c.groundTemps[2].monthly[0], 4.0f);

    EPWClimate rejected(WriteText("h4.epw",
        EpwHeader("GROUND TEMPERATURES,0", "DATA PERIODS,1,4,Data,Sunday, 1/ 1,12/31")
            + EpwLine(1, 1, 1).Text()));
    // A refused data period does not throw at construction. It is kept in headerAccepted and is
    // returned by the later readFile.
    EXPECT_FALSE(rejected.headerAccepted);
    EXPECT_EQ(rejected.groundTempCount, 0);
    // Four records an hour, or ten days: no climate year of hourly records, a rejected header (-99)
    // named at the period's line.
    EXPECT_EQ(rejected.readFile(), -99);
    EXPECT_EQ(rejected.faultyLine, 8);
    EPWClimate part(WriteText("hp.epw",
        EpwHeader("GROUND TEMPERATURES,0", "DATA PERIODS,1,1,Data,Sunday,01/01,01/10")
            + EpwLine(1, 1, 1).Text()));
    EXPECT_EQ(part.readFile(), -99);
    EXPECT_EQ(part.faultyLine, 8);
    // A ground line that declares more depths than it lists gives the complete ones it lists.
    EPWClimate many(WriteText("hm.epw",
        EpwHeader("GROUND TEMPERATURES,1000000,.5,,,,1,2,3,4,5,6,7,8,9,10,11,12,3,,,,1,2")
            + EpwLine(1, 1, 1).Text()));
    // The line announces a million depths but holds one full set of twelve; the second, at 3 m,
    // has two values and is dropped. The count must follow the complete sets and not the number
    // announced.
    EXPECT_EQ(many.groundTempCount, 1);
}

TEST(EpwClimate, FieldConversions)
{
    // Three lines, one for each group of rules: ordinary values, missing-value codes, and a
    // precipitation period of 0 hours.
    EpwLine a(1, 1, 1);
    EpwLine b(1, 1, 2);
    // Missing global and direct radiation (9999) and a negative diffuse one all become 0, while
    // the missing cloud cover 99 becomes -1. The precipitation depth 999 gives no rain, although
    // its two hours are valid.
    b.f[13] = "9999";
    b.f[14] = "9999";
    b.f[15] = "-3";
    b.f[23] = "99";
    b.f[33] = "999";
    EpwLine c3(1, 1, 3);
    c3.f[34] = "0";
    c3.f[33] = "0.5";
    const std::string f = WriteText("conv.epw", EpwHeader() + a.Text() + b.Text() + c3.Text());
    EPWClimate c(f);
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, 3);
    EXPECT_FLOAT_EQ(Value(c, 0, TA), 10.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.8f);
    // The file has Pa and the row hPa: 101300 becomes 1013.
    EXPECT_FLOAT_EQ(Value(c, 0, PSTA), 1013.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ILAH), 310.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISGH), 400.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISDN), 500.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISD), 150.0f);
    // The direct radiation on the horizontal is global minus diffuse, 400 - 150 = 250; the file's
    // 500 is the value normal to the beam and goes to ISDN.
    EXPECT_FLOAT_EQ(Value(c, 0, ISDH), 250.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WD), 180.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WS), 3.5f);
    // Cover is in tenths here and is taken from field 23, which holds 4, and not from field 22,
    // which holds 5.
    EXPECT_FLOAT_EQ(Value(c, 0, CI), 0.4f);
    EXPECT_FLOAT_EQ(Value(c, 0, RN), 1.0f); // 2.0 mm over 2 h
    EXPECT_FLOAT_EQ(Value(c, 0, TIME), 1.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, ISGH), 0.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, ISDN), 0.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, ISD), 0.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, CI), -1.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, RN), 0.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, TIME), 2.0f);
    EXPECT_FLOAT_EQ(Value(c, 2, RN), 0.5f); // quantity 0: the depth as it stands
    EXPECT_EQ(c.faultyLine, 0);
}

TEST(EpwClimate, ThirtyFourFieldsHaveNoRain)
{
    // Without the 35th field the length of the precipitation period is unknown, so no rain column
    // is made, although the depth in field 33 is present.
    const std::string f
        = WriteText("f34.epw", EpwHeader() + EpwLine(1, 1, 1).Text(34) + EpwLine(1, 1, 2).Text(34));
    EPWClimate c(f);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_FALSE(c.hasColumn(RN));
    EXPECT_EQ(c.rowCount, 2);
}

TEST(EpwClimate, EmptyFieldsDoNotShiftLaterFields)
{
    EpwLine a(1, 1, 1);
    // Each of the three empty fields stands in front of others that are checked below. A splitter
    // that merges neighbouring commas would move the wind direction and everything behind it to
    // the wrong place.
    a.f[5] = ""; // data source flags
    a.f[16] = ""; // illuminance
    a.f[7] = ""; // dew point
    const std::string f = WriteText("empty.epw", EpwHeader() + a.Text());
    EPWClimate c(f);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_FLOAT_EQ(Value(c, 0, TA), 10.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.8f);
    EXPECT_FLOAT_EQ(Value(c, 0, WD), 180.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WS), 3.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, CI), 0.4f);
}

TEST(EpwClimate, LeapDayIsPassedOverAndHour24Minute60IsNextDay)
{
    // Writes a leap year of 8784 hours with the number of the month as its temperature. Without
    // the 24 hours of 29 February 8760 rows are left, and the temperature tells which month a row
    // came from.
    std::string data;
    static const int kDays[13] = { 0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= kDays[m]; ++d)
            for (int h = 1; h <= 24; ++h) {
                EpwLine l(m, d, h);
                l.f[0] = "2000";
                l.f[6] = std::to_string(m);
                data += l.Text();
            }
    EPWClimate c(WriteText("leap.epw", EpwHeader() + data));
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_EQ(c.rowCount, 8760);
    // January and February have 31 + 28 = 59 days, so row 59 * 24 = 1416 is the first of March and
    // must be 3, not the 2 of a leap day.
    EXPECT_FLOAT_EQ(Value(c, 59 * 24, TA), 3.0f); // 1 March follows 28 February
    EXPECT_FLOAT_EQ(Value(c, 8759, TIME), 8760.0f);

    // Hour 24 with minute 60 is one hour past midnight. The first row, at 23:00, has time 1, so
    // this one has 3 and the line for 2:00 on the next day has 4.
    EpwLine late(1, 1, 24, 60);
    EpwLine next(1, 2, 2, 0);
    EPWClimate m(WriteText("m60.epw", EpwHeader() + EpwLine(1, 1, 23).Text() + late.Text() + next.Text()));
    ASSERT_EQ(m.readFile(), 0);
    EXPECT_FLOAT_EQ(Value(m, 1, TIME), 3.0f); // 2 January 1:00 is two hours after 1 January 23:00
    EXPECT_FLOAT_EQ(Value(m, 2, TIME), 4.0f);
}

// Rows out of time order and lines with fewer fields than the others are refused at their line (9 is the
// first data line); a last line without a line end that has all its fields, a repeated hour and a left-out
// hour are read.
TEST(EpwClimate, RowsOutOfOrderAndShortLinesAreRefusedAtTheirLine)
{
    // Builds data lines of 1 January, one for each hour in the list and in its order.
    auto hours = [](std::initializer_list<int> list) {
        std::string text;
        for (int h : list)
            text += EpwLine(1, 1, h).Text();
        return text;
    };
    // The same line without its line end: cut nowhere, it is complete; cut to 40 characters, it
    // has too few fields.
    const std::string full = EpwLine(1, 1, 4).Text();
    const std::string noEnd = full.substr(0, full.size() - 1);
    // Expected code, faulty line and row count for one sequence of data lines. When a file is
    // refused the row count is 0, even if good lines came before the bad one.
    struct Case {
        const char* what;
        std::string data;
        int code;
        int line;
        int rows;
    };
    // The faulty line is the one that steps back in time: for hours 1, 3, 2, 4 the reader fails at
    // the third line of the file's data only if it looks at the 2, yet the expected line is 10,
    // that of the 3.
    const Case cases[] = {
        { "in order", hours({ 1, 2, 3, 4 }), 0, 0, 4 },
        { "hours 2 and 3 swapped", hours({ 1, 3, 2, 4 }), ClimateInvalidDate, 10, 0 },
        { "the first two swapped", hours({ 2, 1, 3, 4 }), ClimateInvalidDate, 10, 0 },
        { "hour 25 among 1 .. 4", hours({ 1, 25, 3, 4 }), ClimateInvalidDate, 10, 0 },
        { "hour 1 after 3", hours({ 2, 3, 1 }), ClimateInvalidDate, 11, 0 },
        { "hour 2 repeated", hours({ 1, 2, 2, 3 }), 0, 0, 4 },
        { "hour 2 left out", hours({ 1, 3, 4 }), 0, 0, 3 },
        { "last line complete, no line end", hours({ 1, 2, 3 }) + noEnd, 0, 0, 4 },
        { "last line cut, no line end", hours({ 1, 2, 3 }) + noEnd.substr(0, 40), ClimateColumnsDoNotMatch,
            12, 0 },
        { "a short line inside", hours({ 1 }) + full.substr(0, 60) + "\n" + hours({ 3 }),
            ClimateColumnsDoNotMatch, 10, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EPWClimate c(WriteText("order.epw", EpwHeader() + k.data));
        EXPECT_EQ(c.readFile(), k.code);
        EXPECT_EQ(c.faultyLine, k.line);
        EXPECT_EQ(c.rowCount, k.rows);
    }
}

// The header is read when the climate is set up, the rows at its first start: a file renamed over the
// name in between is refused, so that the site of one file is never joined to the rows of another.
TEST(EpwClimate, AFileRenamedOverBetweenHeaderAndRowsIsRefused)
{
    const std::string name = WriteText("swapped.epw", EpwHeader() + EpwLine(1, 1, 1).Text());
    EPWClimate c(name);
    ASSERT_TRUE(c.headerAccepted);
    EpwLine other(1, 1, 1);
    other.f[6] = "-3.5";
    // The replacement is a valid file with another station name and temperature. The first 18
    // characters, "LOCATION,Teststadt", are exchanged, so nothing but a check of the file's
    // identity can refuse it.
    const std::string replacement = WriteText("replacement.epw",
        EpwHeader("GROUND TEMPERATURES,0").replace(0, 18, "LOCATION,Elsewhere") + other.Text());
    // Renaming puts a different file under the known name, after the reader has taken the site
    // values from the old one.
    fs::rename(replacement, name);
    EXPECT_EQ(c.readFile(), ClimateFileChanged);
    EXPECT_EQ(c.rowCount, 0);

    // The same file read again is read.
    EPWClimate same(WriteText("kept.epw", EpwHeader() + EpwLine(1, 1, 1).Text()));
    ASSERT_EQ(same.readFile(), 0);
    EXPECT_EQ(same.rowCount, 1);
}

// A spoilt field of an EPW line: its index from 0, the text put into it and the code that the
// reader must return.
struct EpwGap {
    const char* what;
    size_t field;
    const char* value;
    int code;
};

class EpwMissingValues : public ::testing::TestWithParam<EpwGap> { };

// Two good lines come first, so the test also shows that rows already read are given up when a
// later line fails.
TEST_P(EpwMissingValues, AreRefusedWithTheirLine)
{
    EpwLine bad(1, 1, 3);
    bad.f[GetParam().field] = GetParam().value;
    const std::string f
        = WriteText("gap.epw", EpwHeader() + EpwLine(1, 1, 1).Text() + EpwLine(1, 1, 2).Text() + bad.Text());
    EPWClimate c(f);
    EXPECT_EQ(c.readFile(), GetParam().code) << GetParam().what;
    EXPECT_EQ(c.faultyLine, 11) << GetParam().what; // third data line after 8 header lines
    EXPECT_EQ(c.rowCount, 0);
}

// Missing temperature gives 11 and missing humidity 12, whether as the format's missing-value
// number, as an empty field or as text. Pressure and wind give the general -99. A month of 13
// gives 103, the code that the date conversion has for it.
INSTANTIATE_TEST_SUITE_P(Cases, EpwMissingValues,
    ::testing::Values(EpwGap { "temperature 99.9", 6, "99.9", 11 }, EpwGap { "temperature empty", 6, "", 11 },
        EpwGap { "temperature text", 6, "warm", 11 }, EpwGap { "humidity 999", 8, "999", 12 },
        EpwGap { "humidity empty", 8, "", 12 }, EpwGap { "pressure 999999", 9, "999999", -99 },
        EpwGap { "wind direction 999", 20, "999", -99 }, EpwGap { "wind speed 999", 21, "999", -99 },
        EpwGap { "month 13", 1, "13", 103 }));

TEST(EpwClimate, MalformedHeaders)
{
    // A header line with one bad site value and the code that the constructor must throw.
    struct Case {
        const char* what;
        std::string text;
        int code;
    };
    // Each text ends after its LOCATION line. The site values are tested before the rest of the
    // header is missed, so the code names the value and not the absent lines.
    const Case cases[] = {
        { "latitude missing", "LOCATION,X,ST,DEU,src,1,,11,1,520\n", -32 },
        { "longitude not a number", "LOCATION,X,ST,DEU,src,1,48,abc,1,520\n", -33 },
        { "height missing", "LOCATION,X,ST,DEU,src,1,48,11,1\n", -35 },
        { "time zone nan", "LOCATION,X,ST,DEU,src,1,48,11,nan,520\n", -34 },
    };
    for (const Case& k : cases) {
        const std::string f = WriteText("badh.epw", k.text);
        int code = 0;
        // These faults throw, unlike a refused data period, so there is no reader left to ask for
        // the code.
        try {
            EPWClimate c(f);
        } catch (const ClimateError& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, k.code) << k.what;
    }
    // An empty file has no site: its first check fails.
    const std::string empty = WriteText("empty0.epw", "");
    try {
        EPWClimate c(empty);
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const ClimateError& e) {
        EXPECT_EQ(e.Code(), -33);
    }
}

TEST(EpwClimate, ExportsListTheGroundDepths)
{
    const std::string f = WriteText("depths.epw", EpwHeader() + EpwLine(1, 1, 1).Text());
    int count = 0;
    // Large enough for the identifiers that a climate type reports; the function gets no length to
    // check against.
    int ids[36];
    getParamInfo(f.c_str(), &count, ids);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(ids[6], 34);
    EXPECT_EQ(ids[7], 35);
    // The first call has no usable size: it returns -99 but writes the needed count of 3. The
    // second call, with that count, fills the depths.
    count = -1;
    double depths[3] = {};
    EXPECT_EQ(getInfoToParam(f.c_str(), 35, &count, depths), -99);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(getInfoToParam(f.c_str(), 35, &count, depths), 0);
    EXPECT_DOUBLE_EQ(depths[0], 0.5);
    EXPECT_DOUBLE_EQ(depths[1], 2.0);
    EXPECT_DOUBLE_EQ(depths[2], 4.0);
    // Parameter 34 has no list of values, a vbc file has no ground depths, and neither has an EPW
    // file with an empty ground line; all three give 25.
    EXPECT_EQ(getInfoToParam(f.c_str(), 34, &count, depths), 25);
    EXPECT_EQ(getInfoToParam("x.vbc", 35, &count, depths), 25);
    const std::string none
        = WriteText("nodepth.epw", EpwHeader("GROUND TEMPERATURES,0") + EpwLine(1, 1, 1).Text());
    getParamInfo(none.c_str(), &count, ids);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(getInfoToParam(none.c_str(), 35, &count, depths), 25);
    // With a bad latitude the list of depths returns the header's own code, -32, while the
    // parameter list falls back to the seven entries without depths.
    const std::string badHeader = WriteText("nolat.epw", "LOCATION,X,ST,DEU,src,1,,11,1,520\n");
    EXPECT_EQ(getInfoToParam(badHeader.c_str(), 35, &count, depths), -32);
    getParamInfo(badHeader.c_str(), &count, ids);
    EXPECT_EQ(count, 7);
    const double params[7] = { 0, 0, 0, 0, 0, 0, 0 };
    // A value different from the one expected after success shows that a failed registration
    // leaves the caller's identifier as it was.
    ClimateId id = 3;
    EXPECT_EQ(setClimateFile(&id, badHeader.c_str(), 7, params), -32);
    EXPECT_EQ(id, 3);
}

// ---- IWEC ---------------------------------------------------------------------------------------------

std::string IwecHeader(char ns, char ew)
{
    // Writes the header at fixed places, here counted from 0: the mark, the time zone in hours and
    // minutes, latitude and longitude in degrees and minutes with their letters, and the height.
    std::string line(80, ' ');
    line.replace(1, 4, "IWEC");
    line.replace(45, 4, "  -3");
    line.replace(50, 2, "30");
    line[53] = ns;
    line.replace(55, 2, "33");
    line.replace(58, 2, "30");
    line[61] = ew;
    line.replace(63, 3, " 70");
    line.replace(67, 2, "45");
    line.replace(72, 4, " 520");
    return line + "\n";
}

std::string IwecRecord(int month, int day, int hour, int ta10)
{
    std::string line(100, ' ');
    // Writes a number right-aligned into the columns first to last, both counted from 1 and both
    // included. For example put(62, 63, 7) writes a blank and a 7.
    auto put = [&line](int first, int last, int value) {
        std::string v = std::to_string(value);
        const size_t width = static_cast<size_t>(last - first + 1);
        v = std::string(width > v.size() ? width - v.size() : 0, ' ') + v;
        line.replace(static_cast<size_t>(first - 1), width, v);
    };
    put(6, 7, month);
    put(8, 9, day);
    put(10, 11, hour);
    put(20, 23, 400);
    put(32, 35, 150);
    put(62, 63, 7);
    // Temperature is in tenths of a degree and so is wind speed below in tenths of m/s: -55 stands
    // for -5.5 and 45 for 4.5.
    put(70, 73, ta10);
    put(82, 84, 65);
    put(87, 90, 1013);
    put(93, 95, 270);
    put(98, 100, 45);
    return line + "\n";
}

TEST(IwecClimate, HeaderAndFixedColumns)
{
    std::string data;
    // A full 28 February at 1.0 degrees, a full 29 February at 2.0 and a single hour of 1 March at
    // -5.5. With the leap day passed over 25 rows are left, and row 24 is the hour of March.
    for (int h = 1; h <= 24; ++h)
        data += IwecRecord(2, 28, h, 10);
    for (int h = 1; h <= 24; ++h)
        data += IwecRecord(2, 29, h, 20);
    data += IwecRecord(3, 1, 1, -55);
    IWECClimate c(WriteText("s.iwc", IwecHeader('S', 'W') + data));
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_DOUBLE_EQ(c.timeZone, -3.0 + 0.5);
    // Minutes are added to the degrees before the letter sets the sign: S with 33 and 30 is -33.5,
    // and W with 70 and 45 is -70.75.
    EXPECT_DOUBLE_EQ(c.latitude, -(33.0 + 0.5));
    EXPECT_DOUBLE_EQ(c.longitude, -(70.0 + 0.75));
    EXPECT_DOUBLE_EQ(c.height, 520.0);
    ASSERT_EQ(c.rowCount, 25);
    EXPECT_FLOAT_EQ(Value(c, 24, TA), -5.5f); // 29 February passed over
    EXPECT_FLOAT_EQ(Value(c, 0, TA), 1.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISD), 150.0f);
    // As in the EPW reader, this is global minus diffuse: 400 - 150.
    EXPECT_FLOAT_EQ(Value(c, 0, ISDH), 250.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, CI), 0.7f);
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.65f);
    EXPECT_FLOAT_EQ(Value(c, 0, PSTA), 1013.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WD), 270.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, WS), 4.5f);

    IWECClimate n(WriteText("n.iwc", IwecHeader('N', 'E') + IwecRecord(1, 1, 1, 0)));
    ASSERT_EQ(n.readFile(), 0);
    EXPECT_GT(n.latitude, 0.0);
    EXPECT_GT(n.longitude, 0.0);
    IWECClimate bad(WriteText("bad.iwc", "XIWEX\n" + IwecRecord(1, 1, 1, 0)));
    EXPECT_EQ(bad.readFile(), -99);
    // A short record reads blanks beyond its end: its pressure is then 0 hPa, which no air has.
    IWECClimate shortRec(
        WriteText("short.iwc", IwecHeader('N', 'E') + IwecRecord(1, 1, 1, 0).substr(0, 50) + "\n"));
    EXPECT_EQ(shortRec.readFile(), ClimatePressureOutOfRange);
    EXPECT_EQ(shortRec.faultyLine, 2);
}

// ---- WET ----------------------------------------------------------------------------------------------

std::string WetRecord(const std::vector<int>& shares, double ta = 5.0)
{
    // Twenty values separated by blanks, followed by 17 wind shares; the list may be shorter and
    // is filled up with zeros, so `{ 30 }` puts all the wind into the first direction.
    std::ostringstream s;
    s << "1 1 1 1 " << ta << " 1 2 3 4 5 400 150 500 0.8 1013 3.5 0.5 0.6 0.1 0.2";
    for (int i = 0; i < 17; ++i)
        s << " " << (i < static_cast<int>(shares.size()) ? shares[static_cast<size_t>(i)] : 0);
    return s.str() + "\n";
}

std::string WetFile(const std::string& records)
{
    std::string t;
    for (int i = 0; i < 21; ++i)
        t += "header " + std::to_string(i) + "\n";
    return t + records;
}

TEST(WetClimate, ColumnsAndRadiationSource)
{
    // The two readers below load the same file and differ in the last argument but one of their
    // set-up. With 0 there is no ISM column; with 1 there is one, and it equals ISDN.
    const std::string f = WriteText("a.wet", WetFile(WetRecord({ 30 })));
    QORClimate c(f);
    ASSERT_EQ(c.setWetParameters(0, 0, 0, 0, 0, 0, 100, 48, 11, 1, 0, false, 0.5, 0, 0), 0);
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_FALSE(c.hasColumn(ISM));
    EXPECT_FLOAT_EQ(Value(c, 0, TA), 5.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, TG1), 5.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, ISGH), 400.0f);
    EXPECT_FLOAT_EQ(Value(c, 0, HREL), 0.8f);
    EXPECT_FLOAT_EQ(Value(c, 0, WV), 3.5f);
    EXPECT_FLOAT_EQ(Value(c, 0, RN), 0.6f); // the second of the pair
    EXPECT_FLOAT_EQ(Value(c, 0, RM), 0.2f);
    // Wind shares are numbered from 1: the 30 is the first number of the list.
    EXPECT_EQ(c.windShare(1), 30);
    EXPECT_EQ(c.windShare(2), 0);

    QORClimate m(f);
    ASSERT_EQ(m.setWetParameters(0, 0, 0, 0, 0, 0, 100, 48, 11, 1, 0, false, 0.5, 1, 0), 0);
    ASSERT_EQ(m.readFile(), 0);
    ASSERT_TRUE(m.hasColumn(ISM));
    EXPECT_FLOAT_EQ(Value(m, 0, ISM), Value(m, 0, ISDN));
}

// Share number n stands for the direction n * 22.5 degrees, and the 16th, at 360, must come out as
// 0. Equal shares of 15 at 247.5 and 270 give 258.75 between them. With no wind in any direction
// the result is 0 and not a division by zero.
TEST(WetClimate, WindDirectionCoversTheFullCircle)
{
    struct Case {
        std::vector<int> shares;
        float degrees;
    };
    std::vector<Case> cases
        = { { { 30 }, 22.5f }, { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30 }, 0.0f },
              { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30 }, 270.0f }, { { 0, 0, 0, 30 }, 90.0f },
              { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15 }, 258.75f }, { {}, 0.0f } };
    std::string records;
    for (const Case& c : cases)
        records += WetRecord(c.shares);
    QORClimate c(WriteText("wd.wet", WetFile(records)));
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(Value(c, static_cast<int>(i), WD), cases[i].degrees, 1e-3) << i;
}

TEST(WetClimate, TruncatedRecordIsRejected)
{
    // Here again the good first record does not make up for the cut one.
    const std::string rec = WetRecord({ 30 });
    QORClimate c(WriteText("cut.wet", WetFile(rec + rec.substr(0, 40))));
    EXPECT_EQ(c.readFile(), -31);
}

// ---- KLI ----------------------------------------------------------------------------------------------

std::string KliFile(const std::string& records, const std::string& stamp = "1.1.2000_0.0")
{
    std::string line2(149, 'x');
    line2 += " 47.5 8.25 410";
    return "$VELM$ " + stamp + "\n" + line2 + "\n96500 further\n" + records;
}

TEST(KliClimate, LayoutsAndEndOfPeriod)
{
    // The columns are time in hours, RM, ISM, TA and HREL, and two more that are not checked. The
    // last time, 8760 h, decides the end of the period.
    const std::string records = "1 0.1 200 5 0.8 7 8\n2 0.2 300 6 0.7 7 8\n8760 0.3 400 7 0.6 7 8\n";
    Sorvane c(WriteText("a.kli", KliFile(records)));
    c.setKliParameters(1.5, 0);
    // The end is counted from this start, so it must be set before the file is read.
    c.startSeconds = 730000LL * 86400;
    ASSERT_EQ(c.readFile(), 0);
    EXPECT_FALSE(c.isOuter());
    EXPECT_DOUBLE_EQ(c.temperatureShift, 1.5);
    int64_t expected = 0;
    ASSERT_EQ(dateToSeconds(1, 1, 2000, 0.0, false, &expected), 0);
    // The start of the data comes from the stamp "1.1.2000_0.0" in the first line, read in the
    // climate calendar.
    EXPECT_EQ(c.dataStartSeconds, expected);
    EXPECT_FLOAT_EQ(static_cast<float>(c.latitude), 47.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(c.longitude), 8.25f);
    EXPECT_DOUBLE_EQ(c.height, 410.0);
    EXPECT_DOUBLE_EQ(c.current.stationPressure, 96500.0);
    ASSERT_EQ(c.rowCount, 3);
    EXPECT_FLOAT_EQ(Value(c, 1, RM), 0.2f);
    EXPECT_FLOAT_EQ(Value(c, 1, ISM), 300.0f);
    // The row holds the file's 6.0: the shift of 1.5 is kept beside the rows and is not added
    // while reading.
    EXPECT_FLOAT_EQ(Value(c, 1, TA), 6.0f);
    EXPECT_FLOAT_EQ(Value(c, 1, HREL), 0.7f);
    // 8760 h * 3600 = 31536000 s, which is 365 days.
    EXPECT_EQ(c.endSeconds, c.startSeconds + 8760LL * 3600);

    // In the second layout temperature and humidity are the sixth and seventh columns. The letters
    // show that the columns before them are skipped as text, and rain and radiation are 0. A stamp
    // that cannot be read is no error; the start of the data stays at the not-set mark.
    Sorvane t(WriteText("b.kli", KliFile("1 a b c d 5 0.8\n2 a b c d 6 0.7\n", "bad stamp")));
    t.setKliParameters(0, 1);
    ASSERT_EQ(t.readFile(), 0);
    EXPECT_EQ(t.dataStartSeconds, kNotSetSeconds);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(Value(t, i, RM), 0.0f);
        EXPECT_FLOAT_EQ(Value(t, i, ISM), 0.0f);
    }
    EXPECT_FLOAT_EQ(Value(t, 1, TA), 6.0f);
    EXPECT_FLOAT_EQ(Value(t, 1, HREL), 0.7f);

    Sorvane bad(WriteText("c.kli", "VELM\n"));
    EXPECT_EQ(bad.readFile(), -99);
    Sorvane cut(WriteText("d.kli", KliFile("1 0.1 200 5 0.8 7 8\n2 0.2")));
    EXPECT_EQ(cut.readFile(), -31);
}

// Puts a carriage return in front of each line feed, so the generators above can be used for both
// kinds of line end.
std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out.push_back(c);
    }
    return out;
}

// Files written with CR LF line ends read as those with LF.
TEST(AllReaders, CarriageReturnLineEnds)
{
    EpwLine gap(1, 1, 2);
    gap.f[6] = "99.9";
    EPWClimate epw(
        WriteText("crlf.epw", CrLf(EpwHeader() + EpwLine(1, 1, 1).Text() + EpwLine(1, 1, 2).Text())));
    ASSERT_TRUE(epw.headerAccepted);
    ASSERT_EQ(epw.readFile(), 0);
    EXPECT_EQ(epw.rowCount, 2);
    EXPECT_FLOAT_EQ(Value(epw, 1, CI), 0.4f);
    // The precipitation hours are the last field and have the carriage return right behind them.
    // They must still be read as 2, so that 2.0 mm over 2 h gives 1.0.
    EXPECT_FLOAT_EQ(Value(epw, 1, RN), 1.0f);
    EPWClimate epwGap(WriteText("crlfgap.epw", CrLf(EpwHeader() + EpwLine(1, 1, 1).Text() + gap.Text())));
    EXPECT_EQ(epwGap.readFile(), 11);
    // CR LF counts as one line end, so the number is the same as with LF alone.
    EXPECT_EQ(epwGap.faultyLine, 10);

    TRY2011Climate t(
        WriteText("crlf.try", CrLf(Try2011File(Try2011Record(1, 1, 1, 2.5) + Try2011Record(1, 1, 2, 3.5)))));
    ASSERT_EQ(t.readFile(), 0);
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_FLOAT_EQ(Value(t, 1, TA), 3.5f);

    Sorvane k(WriteText("crlf.kli", CrLf(KliFile("1 0.1 200 5 0.8 7 8\n2 0.2 300 6 0.7 7 8\n"))));
    ASSERT_EQ(k.readFile(), 0);
    EXPECT_EQ(k.rowCount, 2);
    EXPECT_DOUBLE_EQ(k.current.stationPressure, 96500.0);

    QORClimate w(WriteText("crlf.wet", CrLf(WetFile(WetRecord({ 30 }) + WetRecord({ 0, 30 })))));
    ASSERT_EQ(w.readFile(), 0);
    EXPECT_EQ(w.rowCount, 2);
    // The second wind share is 2 * 22.5 = 45 degrees.
    EXPECT_NEAR(Value(w, 1, WD), 45.0f, 1e-3);

    IWECClimate i(WriteText(
        "crlf.iwc", CrLf(IwecHeader('N', 'E') + IwecRecord(1, 1, 1, 25) + IwecRecord(1, 1, 2, 35))));
    ASSERT_EQ(i.readFile(), 0);
    EXPECT_EQ(i.rowCount, 2);
    EXPECT_FLOAT_EQ(Value(i, 1, TA), 3.5f);
}

// ---- malformed files of every reader --------------------------------------------------------------------

std::unique_ptr<Outer> MakeReader(const std::string& kind, const std::string& file)
{
    // Makes the reader for a short name. "try1990" covers the 1991 layout too, since the class
    // tells them apart by the header. The constructor may throw, as that of the EPW reader does
    // for bad site values.
    if (kind == "try1990")
        return std::make_unique<TRYClimate>(file);
    if (kind == "try2004")
        return std::make_unique<TRY2004Climate>(file);
    if (kind == "try2011")
        return std::make_unique<TRY2011Climate>(file);
    if (kind == "epw")
        return std::make_unique<EPWClimate>(file);
    if (kind == "iwc")
        return std::make_unique<IWECClimate>(file);
    if (kind == "wet")
        return std::make_unique<QORClimate>(file);
    // Each other name ends here, so a misspelt kind in a case table would be tested with the KLI
    // reader.
    return std::make_unique<Sorvane>(file);
}

// One file that cannot be read and the expected code; the kind is a name that MakeReader knows.
struct BadReaderFile {
    const char* what;
    const char* kind;
    std::string text; // empty: the file does not exist
    int code;
};

class ReaderMalformed : public ::testing::TestWithParam<BadReaderFile> { };

TEST_P(ReaderMalformed, GivesItsCodeAndNoRows)
{
    const BadReaderFile& b = GetParam();
    const std::string file
        = b.text.empty() ? (TempDir() / "absent.file").string() : WriteText("bad.file", b.text);
    // Stays empty if the constructor throws, so the checks on the reader are made only when there
    // is one.
    std::unique_ptr<Outer> reader;
    int code = 0;
    try {
        reader = MakeReader(b.kind, file);
        code = reader->readFile();
    } catch (const ClimateError& e) {
        code = e.Code(); // a header that the construction rejects
    }
    EXPECT_EQ(code, b.code) << b.what;
    if (reader) {
        EXPECT_EQ(reader->rowCount, 0) << b.what;
        // After a failed reading the row store must not be usable either: asking for a row gives
        // -99.
        EXPECT_EQ(reader->seekRow(1, 1), -99) << b.what;
    }
}

std::vector<BadReaderFile> BadReaderFiles()
{
    const std::string tryRecord = Try1990Record();
    EpwLine shortLine(1, 1, 2);
    // Leaves the date, the flags and the fields up to the pressure, so the line has 10 fields
    // where the one before has 35.
    shortLine.f.resize(10);
    // The code shows the kind of fault: 20 for no file, -31 for a cut record, -32 to -35 for a
    // site value, -99 for a missing mark or header part, and from 101 on for a date. A leap day in
    // a 2011 file is refused with 107, whereas the EPW and IWEC readers pass over it.
    std::vector<BadReaderFile> cases = {
        { "TRY 1990 missing", "try1990", "", 20 },
        { "TRY 2004 missing", "try2004", "", 20 },
        { "TRY 2011 missing", "try2011", "", 20 },
        { "EPW missing", "epw", "", 20 },
        { "IWEC missing", "iwc", "", 20 },
        { "WET missing", "wet", "", 20 },
        { "KLI missing", "kli", "", 20 },
        { "TRY 1990 record cut short", "try1990",
            TryFile("53 GRAD N 10 GRAD O 12 METER", "x", tryRecord + tryRecord.substr(0, 30), 1), -31 },
        { "TRY 1990 GRAD without a number before it", "try1990",
            TryFile("GRAD N 10 GRAD O 12 METER", "x", tryRecord, 1), -32 },
        { "TRY 1991 height not a number", "try1990",
            TryFile("Region", "STATIONSHOEHE hoch", tryRecord.substr(1), 1), -35 },
        { "TRY 2011 record cut short", "try2011", Try2011File(Try2011Record(1, 1, 1, 2.5) + "3 1 1 1 2 4"),
            -31 },
        { "TRY 2011 leap day", "try2011",
            Try2011File(Try2011Record(2, 28, 24, 2.5) + Try2011Record(2, 29, 1, 2.5)), 107 },
        { "TRY 2011 hour 25", "try2011", Try2011File(Try2011Record(1, 1, 25, 2.5)), 101 },
        { "EPW without a data period line", "epw", "LOCATION,X,ST,DEU,src,1,48,11,1,520\n", -99 },
        // The cut line is refused as a line with fewer fields than the file's, also as the last line.
        { "EPW data line cut after ten fields", "epw",
            EpwHeader() + EpwLine(1, 1, 1).Text() + shortLine.Text(10), -31 },
        { "EPW time zone infinite", "epw", "LOCATION,X,ST,DEU,src,1,48,11,inf,520\n", -34 },
        { "IWEC without its mark", "iwc", "IWC header\n" + IwecRecord(1, 1, 1, 0), -99 },
        { "WET record cut short", "wet", WetFile(WetRecord({ 30 }) + "1 1 1 1 5 1 2"), -31 },
        { "KLI without its mark", "kli", "$VELN$ 1.1.2000_0.0\n\n1013\n1 0 0 5 0.8 0 0\n", -99 },
        { "KLI record cut short", "kli", KliFile("1 0.1 200 5 0.8 7 8\n2 0.2 300"), -31 },
        { "KLI latitude not a number", "kli", "$VELM$ x\n" + std::string(149, ' ') + " nan 8 400\n1013\n",
            -32 },
    };
    return cases;
}

// The table is built by a function because its texts come from the generators above.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderMalformed, ::testing::ValuesIn(BadReaderFiles()));

// ---- values that are not finite numbers -----------------------------------------------------------------

// The text with the first occurrence of `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Reports a pattern that the text lacks. Otherwise the file would stay valid, and the case
    // that uses it would fail for a reason hard to find.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A file with one value that is not a finite number, and the line at which the reader must report
// it.
struct NonFiniteFile {
    const char* what;
    const char* kind;
    std::string text;
    int faultyLine; // line of the file; -1: refused while the header is read at construction
};

// GoogleTest finds this function by its name and prints a case by its description; without it the
// raw bytes of the struct would be shown.
void PrintTo(const NonFiniteFile& b, std::ostream* os)
{
    *os << b.what;
}

class ReaderNonFinite : public ::testing::TestWithParam<NonFiniteFile> { };

// "nan", "inf" and numbers beyond the float range are refused with -99 and the line they stand on, as
// the ASCII climate reader does; none of them may reach the rows.
TEST_P(ReaderNonFinite, IsRefusedWithItsLine)
{
    const NonFiniteFile& b = GetParam();
    const std::string file = WriteText("nonfinite.file", b.text);
    // The fault may show in the constructor or in readFile, so both are called inside the try
    // block and give one code.
    std::unique_ptr<Outer> reader;
    int code = 0;
    try {
        reader = MakeReader(b.kind, file);
        code = reader->readFile();
    } catch (const ClimateError& e) {
        code = e.Code();
    }
    EXPECT_EQ(code, -99) << b.what;
    if (b.faultyLine >= 0) {
        ASSERT_TRUE(reader) << b.what;
        EXPECT_EQ(reader->faultyLine, b.faultyLine) << b.what;
    } else {
        // When the header is refused at construction the exception leaves no reader, and so there
        // is no faulty line to ask for.
        EXPECT_FALSE(reader) << b.what;
    }
    if (reader) {
        EXPECT_EQ(reader->rowCount, 0) << b.what;
    }
}

std::vector<NonFiniteFile> NonFiniteFiles()
{
    const std::string tryRecord = Try1990Record();
    const std::string tryHeader = "53 GRAD N 10 GRAD O 12 METER";
    const std::string try2004 = Fixed({ { 38, "   12.0" }, { 46, "  1013.0" }, { 63, "  80" } });
    EpwLine epwIlah(1, 1, 2);
    // Field 12 is the long-wave radiation. The records that are spoilt have hour 2, so that they
    // follow a good hour 1 in time order.
    epwIlah.f[12] = "nan";
    EpwLine epwHours(1, 1, 2);
    epwHours.f[34] = "inf";
    EpwLine epwYear(1, 1, 1);
    epwYear.f[0] = "nan";
    EpwLine epwHuge(1, 1, 2);
    // Beyond the range of double as well, so its conversion cannot give a finite number.
    epwHuge.f[13] = "1e999";
    std::string iwecBad = IwecRecord(1, 1, 2, 35);
    // Offset 69 with four characters is columns 70 to 73, the temperature.
    iwecBad.replace(69, 4, " nan");
    const std::string kliRecord = "1 0.1 200 5 0.8 7 8\n";
    // Faulty lines are header lines plus record number: 24 + 2 = 26 for TRY 1990, 6 + 2 = 8 for
    // TRY 2011, 8 + 2 = 10 for EPW, 21 + 2 = 23 for WET and 3 + 2 = 5 for KLI. TRY 2004 has no
    // header. The value 1e+50 fits a double but not the float of a row. Values such as 7.5, 7.25
    // and 77 occur once in their record, so the replacement hits the intended field.
    return {
        { "TRY 1990 temperature nan", "try1990",
            TryFile(tryHeader, "x", tryRecord, 1) + Replaced(tryRecord, "12.3", "nan"), 26 },
        { "TRY 1991 radiation inf", "try1990",
            TryFile("Region", "BREITE: 48 LAENGE: 11 STATIONSHOEHE 520", tryRecord.substr(1), 2)
                + Replaced(tryRecord.substr(1), " 100 ", " inf "),
            27 },
        { "TRY 2004 temperature nan", "try2004", try2004 + Replaced(try2004, "   12.0", "    nan"), 2 },
        { "TRY 2004 pressure beyond the float range", "try2004", Fixed({ { 46, "  1e+50" } }) + try2004, 1 },
        { "TRY 2011 temperature inf", "try2011",
            Try2011File(Try2011Record(1, 1, 1, 2.5) + Replaced(Try2011Record(1, 1, 2, 7.5), "7.5", "inf")),
            8 },
        { "EPW long-wave radiation nan", "epw", EpwHeader() + EpwLine(1, 1, 1).Text() + epwIlah.Text(), 10 },
        { "EPW precipitation hours inf", "epw", EpwHeader() + EpwLine(1, 1, 1).Text() + epwHours.Text(), 10 },
        { "EPW year nan", "epw", EpwHeader() + epwYear.Text(), 9 },
        { "EPW global radiation beyond the range", "epw",
            EpwHeader() + EpwLine(1, 1, 1).Text() + epwHuge.Text(), 10 },
        { "EPW ground temperature nan", "epw",
            EpwHeader("GROUND TEMPERATURES,1,.5,,,,1,2,nan,4,5,6,7,8,9,10,11,12") + EpwLine(1, 1, 1).Text(),
            -1 },
        { "IWEC temperature nan", "iwc", IwecHeader('N', 'E') + IwecRecord(1, 1, 1, 25) + iwecBad, 3 },
        { "WET temperature nan", "wet",
            WetFile(WetRecord({ 30 }) + Replaced(WetRecord({ 30 }, 7.25), "7.25", "nan")), 23 },
        { "WET wind share inf", "wet", WetFile(Replaced(WetRecord({ 77 }), " 77", " inf")), 22 },
        { "KLI temperature nan", "kli", KliFile(kliRecord + "2 0.2 300 nan 0.7 7 8\n"), 5 },
        { "KLI time inf", "kli", KliFile(kliRecord + kliRecord + "inf 0.2 300 6 0.7 7 8\n"), 6 },
        { "KLI station pressure inf", "kli", Replaced(KliFile(kliRecord), "96500", "inf"), 3 },
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderNonFinite, ::testing::ValuesIn(NonFiniteFiles()));

// ---- values outside the physical range of their quantity ----------------------------------------------

struct OutOfRangeFile {
    // One file with a finite value that its quantity cannot have, with the expected code and line.
    const char* what;
    const char* kind; // as MakeReader, or "vac" for the library's own ASCII format
    std::string text;
    int code;
    int faultyLine;
};

// Prints a case by its description in GoogleTest's output, as for the cases above.
void PrintTo(const OutOfRangeFile& b, std::ostream* os)
{
    *os << b.what;
}

class ReaderOutOfRange : public ::testing::TestWithParam<OutOfRangeFile> { };

// A value in a wrong unit (pressure in Pa where hPa belongs, humidity in percent where a fraction belongs,
// temperature in kelvin) lies outside the physical range of its quantity: the file is refused with the
// code that names the quantity and the line it stands on, and no row is kept.
TEST_P(ReaderOutOfRange, IsRefusedWithItsQuantityAndLine)
{
    const OutOfRangeFile& b = GetParam();
    const std::string file = WriteText("range.file", b.text);
    // The ASCII reader is made here because MakeReader does not know it. There is no try block:
    // each of these faults has to be returned by readFile, and an exception from a constructor
    // would fail the test.
    std::unique_ptr<Outer> reader
        = std::string(b.kind) == "vac" ? std::make_unique<VAClimate>(file) : MakeReader(b.kind, file);
    EXPECT_EQ(reader->readFile(), b.code) << b.what;
    EXPECT_EQ(reader->faultyLine, b.faultyLine) << b.what;
    EXPECT_EQ(reader->rowCount, 0) << b.what;
}

std::string VacFile(const std::string& columns, const std::string& rows, int rowCount)
{
    // Ten header lines (version, header line count, station, a free line, longitude, latitude, height,
    // time zone, time step [h], row count), then the column count and names.
    const int n = static_cast<int>(tokenize(columns).size());
    return "VELMCLIMATE2\n10\nStation\n-\n11\n48\n500\n1\n1\n" + std::to_string(rowCount) + "\n"
        + std::to_string(n) + "\n" + columns + "\n" + rows;
}

std::vector<OutOfRangeFile> OutOfRangeFiles()
{
    const std::string tryRecord = Try1990Record();
    const std::string tryHeader = "53 GRAD N 10 GRAD O 12 METER";
    const std::string try2004 = Fixed({ { 38, "   12.0" }, { 46, "  1013.0" }, { 63, "  80" } });
    EpwLine epwPressure(1, 1, 2);
    // Read as Pa this is 10.13 hPa, far below any pressure of the air at a station.
    epwPressure.f[9] = "1013"; // hPa where the format wants Pa
    EpwLine epwHumidity(1, 1, 2);
    epwHumidity.f[8] = "180";
    EpwLine epwRadiation(1, 1, 2);
    // For the global radiation 9999 is read as 0, as shown above. In the long-wave field it is not
    // replaced, and so it is refused as a radiation out of range.
    epwRadiation.f[12] = "9999"; // the missing-value code of the long-wave field
    std::string iwecPressure = IwecRecord(1, 1, 2, 25);
    // Offset 86 is column 87, the start of the pressure.
    iwecPressure.replace(86, 4, "  10"); // 10 hPa
    const std::string kliRecord = "1 0.1 200 5 0.8 7 8\n";
    // The codes name the quantity: -42 radiation, -43 pressure, -44 humidity, -45 temperature, and
    // -32 to -35 the site values. In the ASCII format a data fault is counted from the first data
    // row, so the second row is 2 and not 14, while a header fault has its line in the file, for
    // example 6 for the latitude. The pattern of the last case covers time zone and time step
    // together, since a single 1 would not be unique.
    return {
        { "TRY 1990 pressure in Pa", "try1990",
            TryFile(tryHeader, "x", tryRecord, 1) + Replaced(tryRecord, " 1013 ", " 101325 "), -43, 26 },
        { "TRY 2004 temperature in kelvin", "try2004", try2004 + Replaced(try2004, "   12.0", "  285.1"), -45,
            2 },
        { "TRY 2004 humidity over 110 %", "try2004", Replaced(try2004, "  80", " 120") + try2004, -44, 1 },
        { "TRY 2011 pressure in Pa", "try2011",
            Try2011File(
                Try2011Record(1, 1, 1, 2.5) + Replaced(Try2011Record(1, 1, 2, 7.5), " 1013 ", " 101325 ")),
            -43, 8 },
        { "EPW pressure in hPa", "epw", EpwHeader() + EpwLine(1, 1, 1).Text() + epwPressure.Text(), -43, 10 },
        { "EPW humidity 180 %", "epw", EpwHeader() + epwHumidity.Text(), -44, 9 },
        { "EPW long-wave radiation missing", "epw", EpwHeader() + epwRadiation.Text(), -42, 9 },
        { "IWEC pressure 10 hPa", "iwc", IwecHeader('N', 'E') + IwecRecord(1, 1, 1, 25) + iwecPressure, -43,
            3 },
        { "WET global radiation beyond the solar constant", "wet",
            WetFile(WetRecord({ 30 }) + Replaced(WetRecord({ 30 }), " 400 ", " 4000 ")), -42, 23 },
        { "WET pressure in Pa", "wet", WetFile(Replaced(WetRecord({ 30 }), " 1013 ", " 101325 ")), -43, 22 },
        { "KLI humidity in percent", "kli", KliFile(kliRecord + "2 0.2 300 6 70 7 8\n"), -44, 5 },
        { "KLI station pressure in hPa", "kli", Replaced(KliFile(kliRecord), "96500", "965"), -43, 3 },
        { "ASCII pressure in Pa", "vac", VacFile("TA HREL PSTA", "20 0.5 1013\n30 0.95 101325\n", 2), -43,
            2 },
        { "ASCII humidity in percent", "vac", VacFile("TA HREL", "30 95\n", 1), -44, 1 },
        { "ASCII temperature in kelvin", "vac", VacFile("TA HREL", "20 0.5\n303.15 0.95\n", 2), -45, 2 },
        // Site values of a header are taken in the ranges of the set-up's site values, each refused with
        // its own code at the line it stands on.
        { "TRY 1990 latitude 95", "try1990", TryFile("95 GRAD N 10 GRAD O 12 METER", "x", tryRecord, 1), -32,
            3 },
        { "TRY 1990 longitude 400", "try1990", TryFile("53 GRAD N 400 GRAD O 12 METER", "x", tryRecord, 1),
            -33, 3 },
        { "TRY 1991 height 20000 m", "try1990",
            TryFile("Region", "BREITE: 48 LAENGE: 11 STATIONSHOEHE 20000", tryRecord.substr(1), 1), -35, 4 },
        { "TRY 2011 latitude 95", "try2011", Replaced(Try2011File(Try2011Record(1, 1, 1, 2.5)), "53", "95"),
            -32, 3 },
        { "IWEC latitude 99", "iwc",
            Replaced(IwecHeader('N', 'E'), " 33 30", " 99 30") + IwecRecord(1, 1, 1, 25), -32, 1 },
        { "IWEC time zone -30 h", "iwc",
            Replaced(IwecHeader('N', 'E'), "  -3 30", " -30 30") + IwecRecord(1, 1, 1, 25), -34, 1 },
        { "KLI latitude 91", "kli", Replaced(KliFile(kliRecord), " 47.5 ", " 91 "), -32, 2 },
        { "KLI height 1e30 m", "kli", Replaced(KliFile(kliRecord), " 410", " 1e30"), -35, 2 },
        { "ASCII latitude 91", "vac", Replaced(VacFile("TA HREL", "20 0.5\n", 1), "\n48\n", "\n91\n"), -32,
            6 },
        { "ASCII longitude 1e308", "vac", Replaced(VacFile("TA HREL", "20 0.5\n", 1), "\n11\n", "\n1e308\n"),
            -33, 5 },
        { "ASCII time zone 15 h", "vac", Replaced(VacFile("TA HREL", "20 0.5\n", 1), "\n1\n1\n", "\n15\n1\n"),
            -34, 8 },
    };
}

// The texts are generated, so the cases come from the function and not from a fixed list.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderOutOfRange, ::testing::ValuesIn(OutOfRangeFiles()));

// ---- shared real files --------------------------------------------------------------------------------

// Monthly mean dry-bulb temperatures computed straight from the file's text, 29 February left out.
std::map<int, double> EpwMonthlyMeans(const fs::path& file, int* records)
{
    // Splits the lines by itself, so an error in the reader's treatment of fields cannot appear on
    // both sides of the comparison.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::map<int, std::pair<double, int>> sums;
    int n = 0;
    for (int i = 0; std::getline(in, line); ++i) {
        // Passes over the eight header lines.
        if (i < 8 || line.empty())
            continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ','))
            f.push_back(cell);
        const int month = std::stoi(f.at(1));
        if (month == 2 && std::stoi(f.at(2)) == 29)
            continue;
        // Field 6 is the dry-bulb temperature; sum and count are kept for each month.
        sums[month].first += parseLeadingDouble(f.at(6));
        sums[month].second += 1;
        ++n;
    }
    *records = n;
    std::map<int, double> means;
    // Months without records have no entry, and asking for one with at() then throws.
    for (const auto& [m, s] : sums)
        means[m] = s.first / s.second;
    return means;
}

class SharedEpw : public ::testing::TestWithParam<const char*> { };

TEST_P(SharedEpw, LoadsAYearWhoseMonthlyMeansMatchTheFile)
{
    const fs::path file = SharedClimateDir() / GetParam();
    // The shared data may be absent; the test is then skipped and does not fail.
    if (!fs::exists(file))
        GTEST_SKIP() << "shared climate file not found: " << file;
    int records = 0;
    const auto expected = EpwMonthlyMeans(file, &records);
    // Checks the file itself first: with 29 February left out it must hold 365 * 24 hours,
    // otherwise the row numbers below would not match the months.
    ASSERT_EQ(records, 8760);
    EPWClimate c(file.string());
    ASSERT_TRUE(c.headerAccepted);
    ASSERT_EQ(c.readFile(), 0);
    ASSERT_EQ(c.rowCount, 8760);
    static const int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Runs on through all the months, so the means also show that the rows are in the order of the
    // year: a shift of the rows would move hours into the neighbouring month.
    int row = 0;
    for (int m = 1; m <= 12; ++m) {
        double sum = 0.0;
        const int n = kDays[m - 1] * 24;
        for (int i = 0; i < n; ++i)
            sum += Value(c, row++, TA);
        const double mean = sum / n;
        // The rows hold floats while the expected mean is computed in double, so a small relative
        // and absolute difference is allowed.
        EXPECT_NEAR(mean, expected.at(m), 1e-4 * std::fabs(expected.at(m)) + 1e-4) << "month " << m;
    }
    // Hours follow each other without gaps.
    for (int i = 1; i < 8760; ++i)
        ASSERT_FLOAT_EQ(Value(c, i, TIME) - Value(c, i - 1, TIME), 1.0f) << i;
    EXPECT_GT(c.groundTempCount, 0);
}

// Two files from different stations, named relative to the shared directory.
INSTANTIATE_TEST_SUITE_P(
    Files, SharedEpw, ::testing::Values("USA_CA_San_Francisco_TMY3.epw", "DEU_NW_Aachen.105010_TMYx.epw"));

TEST(SharedFiles, SanFranciscoThroughTheExports)
{
    const fs::path file = SharedClimateDir() / "USA_CA_San_Francisco_TMY3.epw";
    if (!fs::exists(file))
        GTEST_SKIP() << "shared climate file not found: " << file;
    int count = 0;
    int ids[36];
    getParamInfo(file.c_str(), &count, ids);
    // Seven parameters plus the one for the ground depth, which the file offers because its header
    // lists depths.
    ASSERT_EQ(count, 8);
    double depths[3] = {};
    // Tells the function that the array has room for three depths; it holds the count on entry as
    // well as on return.
    count = 3;
    ASSERT_EQ(getInfoToParam(file.c_str(), 35, &count, depths), 0);
    EXPECT_DOUBLE_EQ(depths[0], 0.5);
    EXPECT_DOUBLE_EQ(depths[2], 4.0);
    const double params[8] = { 0, 0.9, 0.2, 0.1, 0, 0, 0, 0 };
    ClimateId id = -1;
    // Registration already reads the header, so position and station name can be asked for without
    // a start of the calculation.
    ASSERT_EQ(setClimateFile(&id, file.c_str(), 8, params), 0);
    double lon = 0.0, lat = 0.0;
    EXPECT_EQ(getLongitudeLatitude(id, &lon, &lat), 0);
    EXPECT_DOUBLE_EQ(lat, 37.62);
    EXPECT_DOUBLE_EQ(lon, -122.40);
    EXPECT_STREQ(getStationNameJ(id), "New_location");
    EXPECT_EQ(getFaultyLineNumber(id), 0);
    // Gives the registered climate back, so that the test leaves none behind.
    EXPECT_EQ(finalizeClimateS(id), 0);
}

// The ten observed days cover 1 to 10 January only: the file is refused, not read as a year, as a header
// the reader rejects (-99) at its DATA PERIODS line.
TEST(SharedFiles, TenDayEpwIsRefused)
{
    const fs::path file = SharedClimateDir() / "Aachen-Orsbach_2022-01-01_10days.epw";
    if (!fs::exists(file))
        GTEST_SKIP() << "shared climate file not found: " << file;
    EPWClimate c(file.string());
    EXPECT_FALSE(c.headerAccepted);
    EXPECT_EQ(c.groundTempCount, 1); // its ground line lists one value per depth, not twelve
    EXPECT_EQ(c.readFile(), -99);
    EXPECT_EQ(c.faultyLine, 8);
    // The records of the ten days are well formed, yet none is kept: the decision falls with the
    // header.
    EXPECT_EQ(c.rowCount, 0);
}

TEST(SharedFiles, Try2015LayoutIsRefused)
{
    const fs::path file = SharedClimateDir() / "TRY2015_507931060546_Jahr.dat";
    if (!fs::exists(file))
        GTEST_SKIP() << "shared climate file not found: " << file;
    // The year test recognises this layout by its own number, and the exports then treat the file
    // as unsupported: type 0 and a first parameter of -1.
    EXPECT_EQ(tryFileYear(file.c_str()), 2015);
    EXPECT_EQ(getClimateType(file.c_str()), 0);
    EXPECT_EQ(supports(file.c_str()), 0);
    int count = 0;
    int ids[36];
    getParamInfo(file.c_str(), &count, ids);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(ids[0], -1);
    double params[10] = { 0, 0.9, 0.2, 0.1, 0, 0, 186, 50.8, 6.0, 1 };
    ClimateId id = 9;
    // Refused with the ten parameters that include the site as well as with six, so the number of
    // parameters is not the reason. The identifier keeps its 9.
    EXPECT_EQ(setClimateFile(&id, file.c_str(), 10, params), -99);
    EXPECT_EQ(setClimateFile(&id, file.c_str(), 6, params), -99);
    EXPECT_EQ(id, 9);
    // Handed to the 2011 reader directly, it is refused too.
    TRY2011Climate c(file.string());
    EXPECT_EQ(c.readFile(), -99);
    EXPECT_EQ(c.rowCount, 0);
}

} // namespace
