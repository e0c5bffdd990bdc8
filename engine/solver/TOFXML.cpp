// SPDX-License-Identifier: MIT
// Writer of the XML result document: the run's input followed by one "key" element per written step.
#include "TOFXML.h"

#include "DayNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// printf-style "%W.Pf" without the process locale.
std::string Fixed(double value, int width, int precision)
{
    // The largest finite double has 309 digits before the point; with sign, point and the few
    // decimals used here it fits into 400 characters.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    // The width only pads on the left and never cuts: with width 8 and precision 2, 1234.5 gets
    // one leading blank, while 123456.789 becomes the nine characters 123456.79.
    std::string text = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// "%W.Pe": mantissa with P decimals, exponent with sign and at least two digits.
std::string Scientific(double value, int width, int precision)
{
    char buffer[64];
    // With precision 4 the value 1.5e-7 becomes 1.5000e-07. That is already ten characters, so a
    // width of 8 adds no blank.
    const auto r
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
    std::string text = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// "%g": six significant digits, trailing zeros removed.
std::string General(double value)
{
    char buffer[64];
    // 0.1234567 becomes 0.123457, and 8.0 becomes 8.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("nan");
}

// Pads on the left like Fixed: 3 with width 2 gets one blank. The default width adds none.
std::string Integer(long long value, int width = 0)
{
    const std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) >= width)
        return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string Hex8(int32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Unsigned, so that the shift brings in zeros and a negative value shows its bit pattern: -1
    // gives FFFFFFFF, 255 gives 000000FF.
    auto bits = static_cast<uint32_t>(value);
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, bits >>= 4)
        text[static_cast<std::size_t>(i)] = digits[bits & 0xF];
    return text;
}

// An attribute value or text: markup characters escaped, every non-ASCII character as a character reference.
std::string Escape(const std::string& utf8)
{
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Where char is signed, bytes from 0x80 up would be negative and fall into the ASCII
        // branch.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // Attr delimits values with double quotes, so the apostrophe needs no escape.
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters other than tab, line feed and carriage return are not allowed in XML.
                out += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence; 0 stands for a continuation byte or an
        // impossible lead byte, which the check below rejects.
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        // The whole sequence must lie within the text before its bytes are read, so a text cut in
        // the middle of a character ends in question marks.
        bool ok = length > 0 && i + length <= utf8.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            ok = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: for the bytes C3 A9 the lead gives 3, then 3 ×
            // 64 + 0x29 = 233, which is written as character reference 233.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Besides broken sequences this refuses ASCII characters spelled with several bytes,
        // surrogates and values beyond the Unicode range.
        if (!ok || cp < 0x80 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += '?';
            // Skips just one byte, so that a valid character right behind a broken lead byte is
            // kept.
            ++i;
            continue;
        }
        out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        i += length;
    }
    return out;
}

// Only the value is escaped, so the name must already be valid XML. The leading blank lets calls
// be chained behind a tag name.
std::string Attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + Escape(value) + "\"";
}

// The date of a day number (climate-year calendar) as "yyyy/mm/dd hh:nn", to the nearest minute.
std::string DateText(long double dayNumber)
{
    // Written as a negation so that a NaN takes this branch too.
    if (!(dayNumber >= 0.0L))
        return "0000/00/00 00:00";
    // Rounding comes before the split into day and time, so that it carries over midnight: 10.9998
    // days are 15839.7 minutes, rounded to 15840, which is day 11 at 00:00 and not day 10 at
    // 24:00.
    const auto minutes = static_cast<long long>(std::llround(static_cast<double>(dayNumber * 1440.0L)));
    int day = 0, month = 0, year = 0;
    double hour = 0.0;
    uint8_t error = 0;
    // Only the whole day is converted; the time of day comes from minuteOfDay, and the returned
    // hour is not used.
    JulianToDate(false, static_cast<long double>(minutes / 1440), day, month, year, hour, error);
    const long long minuteOfDay = minutes % 1440;
    auto two = [](long long v) {
        std::string text(v < 10 ? 1 : 0, '0');
        return text += std::to_string(v);
    };
    std::string y = std::to_string(year);
    y.insert(0, y.size() < 4 ? 4 - y.size() : 0, '0');
    return y + "/" + two(month) + "/" + two(day) + " " + two(minuteOfDay / 60) + ":" + two(minuteOfDay % 60);
}

// The kind is the number that TablePointCount and TablePoint take; the order of the array is the
// order of the functions in the document.
struct FunctionInfo {
    int kind;
    const char* name;
    const char* xunit;
    const char* yunit;
};
constexpr FunctionInfo Functions[] = {
    { 1, "moisture storage", "-", "kg/m^3" },
    { 2, "liquid transport suction", "kg/m^3", "m^2/s" },
    { 3, "liquid transport redistribution", "kg/m^3", "m^2/s" },
    { 4, "thermal conductivity", "kg/m^3", "W/mK" },
    { 5, "diffusion resistance", "-", "-" },
};

} // namespace

TOFXML::TOFXML(WriterSolverAccess& solver, std::ostream* stream)
    : TWRITER1D(solver, stream)
{
}

TOFXML::TOFXML(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream)
    : TWRITER1D(solver, std::move(stream))
{
}

TOFXML::~TOFXML()
{
    // Has to happen while this object is still a TOFXML: in the base destructor the overrides are
    // out of reach and m_text no longer exists.
    FinishQuietly();
}

void TOFXML::Line(const std::string& text)
{
    // The indent follows the number of open elements, so an opening tag is written before its name
    // is pushed and a closing tag after its name is popped. The text goes out as given; escaping
    // is up to the caller.
    m_text.append(2 * m_elementNames.size(), ' ');
    m_text += text;
    m_text += '\n';
}

void TOFXML::Flush(const char* what)
{
    if (m_text.empty())
        return;
    LittleEndianBytes bytes;
    bytes.AppendRaw(m_text);
    // Emptied before the write, so that lines whose write throws are not sent again by a later
    // Flush.
    m_text.clear();
    Write(bytes, what);
}

// Serves elements without attributes. One with attributes is opened by Line and a push onto
// m_elementNames; EndElement closes both kinds.
void TOFXML::BeginElement(const std::string& name)
{
    if (!Stream())
        return;
    Line("<" + name + ">");
    m_elementNames.push_back(name);
}

void TOFXML::EndElement()
{
    // With no element open, a surplus call adds no stray closing tag.
    if (!Stream() || m_elementNames.empty())
        return;
    const std::string name = m_elementNames.back();
    m_elementNames.pop_back();
    Line("</" + name + ">");
    Flush("the end of an XML element");
}

// The name is escaped but the values are not, which suits the number lists passed in.
void TOFXML::Vector(const std::string& name, const std::string& values)
{
    Line("<vector" + Attr("name", name) + ">" + values + "</vector>");
}

void TOFXML::Pval(const std::string& name, const std::string& unit, const std::string& value)
{
    Line("<pval" + Attr("name", name) + Attr("unit", unit) + Attr("value", value) + "/>");
}

// Leaves "results" open, so that the elements and steps that follow lie inside it until
// WriteFooter closes it.
void TOFXML::WriteHeader()
{
    if (!Stream())
        return;
    Line("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    Line("<?xml-stylesheet href=\"VELMPROPS.xsl\" type=\"text/xsl\"?>");
    BeginElement("results");
    WriteParameters();
    // Pending lines must reach the stream first, or the position taken next would not include
    // them.
    Flush("the XML header");
    m_headerEnd = Position("the end of the XML header");
}

void TOFXML::WriteFooter()
{
    // Also keeps the loop below finite: without a stream EndElement returns before it removes a
    // name.
    if (!Stream())
        return;
    // Closes whatever the run left open, "results" last.
    while (!m_elementNames.empty())
        EndElement();
    Flush("the XML footer");
}

void TOFXML::WriteParameters()
{
    if (!Stream())
        return;
    WriterSolverAccess& solver = Solver();
    const int32_t n = solver.NodeCount();
    const int32_t m = solver.MaterialCount();
    BeginElement("input");

    Line("<construction" + Attr("nx", Integer(n)) + Attr("nmaterials", Integer(m)) + ">");
    m_elementNames.push_back("construction");
    std::string grid;
    const auto x = solver.Coordinates();
    for (int32_t i = 1; i <= n; ++i)
        grid += Fixed(x[i], 8, 5);
    Vector("grid", grid);
    std::string materials;
    const auto mat = solver.NodeMaterials();
    // Node 1 has a coordinate but no material entry: with N = 10 the grid lists ten values and
    // this vector nine.
    for (int32_t i = 2; i <= n; ++i)
        materials += Integer(mat[i]) + " ";
    Vector("matatt", materials);
    EndElement();

    BeginElement("materials");
    for (int32_t k = 1; k <= m; ++k) {
        const WriterMaterial material = solver.Material(k);
        Line("<material" + Attr("id", Integer(k)) + Attr("name", MaterialDisplayName(material, k))
            + Attr("color", Hex8(material.colour)) + ">");
        m_elementNames.push_back("material");
        Pval("bulkdensity", "kg/m^3", Fixed(material.bulkDensity, 8, 2));
        Pval("porosity", "-", Fixed(material.porosity, 8, 4));
        Pval("heatcapacity", "J/kgK", Fixed(material.heatCapacity, 8, 2));
        Pval("uf", "kg/m^3", Fixed(material.freeWaterSaturation, 8, 2));
        BeginElement("functions");
        for (const FunctionInfo& f : Functions) {
            Line("<function" + Attr("name", f.name) + Attr("xunit", f.xunit) + Attr("yunit", f.yunit) + ">");
            m_elementNames.push_back("function");
            // A negative count is shown as 0 and gives an "items" element without items.
            const int32_t count = std::max(solver.TablePointCount(k, f.kind), 0);
            Line("<items" + Attr("n", Integer(count)) + ">");
            m_elementNames.push_back("items");
            for (int32_t p = 1; p <= count; ++p) {
                const auto point = solver.TablePoint(k, f.kind, p);
                // Only kind 1 has a third column, the slope, so point[2] is read in this branch
                // alone. The other kinds print y with an exponent, as two decimals would turn
                // 1.5e-7 into 0.00.
                if (f.kind == 1)
                    Line("<item" + Attr("i", Integer(p, 2)) + Attr("x", Fixed(point[0], 8, 6))
                        + Attr("y", Fixed(point[1], 7, 2)) + Attr("dydx", Fixed(point[2], 9, 2)) + "/>");
                else
                    Line("<item" + Attr("i", Integer(p, 2)) + Attr("x", Fixed(point[0], 7, 2))
                        + Attr("y", Scientific(point[1], 8, 4)) + "/>");
            }
            // Closes "items", then "function"; with one call fewer the next function would be
            // nested in this one.
            EndElement();
            EndElement();
        }
        EndElement(); // functions
        EndElement(); // material
    }
    EndElement(); // materials

    BeginElement("control");
    const WriterSwitches s = solver.Switches();
    // The same order as the eight switch bytes of the binary film. Each element closes itself in
    // its own tag, so no name is pushed.
    const std::pair<const char*, bool> switches[] = {
        { "calte", s.heatTransport },
        { "calfi", s.moistureTransport },
        { "calcap", s.capillaryTransport },
        { "hiacc", s.increasedAccuracy },
        { "conv", s.adaptedConvergence },
        { "hiconv", s.clearedSwitch },
        { "latheatev", s.latentHeatOfEvaporation },
        { "latheatfus", s.latentHeatOfFusion },
    };
    for (const auto& [name, on] : switches)
        Line("<" + std::string(name) + Attr("value", on ? "1" : "0") + "/>");
    EndElement();

    BeginElement("surfacecondition");
    // Side 0, the exterior, is named west and side 1, the interior, east.
    for (int side = 0; side < 2; ++side) {
        const WriterSurface surface = solver.Surface(side);
        Line("<surface" + Attr("name", side == 0 ? "west" : "east") + ">");
        m_elementNames.push_back("surface");
        Pval("alfa", "W/m^2K", General(surface.heatTransferCoefficient));
        Pval("sd", "m", General(surface.sdValue));
        Pval("radabs", "-", General(surface.shortWaveAbsorptivity));
        Pval("rademi", "-", General(surface.longWaveEmissivity));
        Pval("rainabs", "-", General(surface.rainAbsorptionFactor));
        Pval("terremi (not used)", "-", General(surface.rainAbsorptionFactor));
        Pval("UseT4", "-", surface.explicitRadiationBalance ? "1" : "0");
        EndElement();
    }
    EndElement();

    BeginElement("initialcondition");
    const auto theta = solver.Temperatures();
    const auto phi = solver.RelativeHumidities();
    std::string thetaText, phiText;
    // State arrays that are too short shorten both lists here, whereas WriteStep throws.
    for (int32_t i = 2; i <= n && static_cast<std::size_t>(i) < std::min(theta.size(), phi.size()); ++i) {
        thetaText += Fixed(theta[i], 7, 3);
        // The initial humidity is an uncapped fraction, unlike the capped percentages of the
        // steps.
        phiText += General(phi[i]) + " ";
    }
    Vector("theta", thetaText);
    Vector("phi", phiText);
    EndElement();

    EndElement(); // input
}

void TOFXML::WriteStep()
{
    if (!Stream())
        return;
    WriterSolverAccess& solver = Solver();
    const int32_t n = solver.NodeCount();
    const auto theta = solver.Temperatures();
    const auto phi = solver.RelativeHumidities();
    // Checked before the elapsed time advances, so a refused step leaves both the clock and the
    // document unchanged.
    if (theta.size() < static_cast<std::size_t>(n) + 2 || phi.size() < static_cast<std::size_t>(n) + 2)
        throw WriterError("result file: the solver's state arrays are shorter than N + 2");
    // Must precede the date, which is computed from m_elapsedHours.
    AdvanceElapsedTime(solver.StepValues().dt);
    // With 36 elapsed hours the key is dated 1.5 days after the numerics' start date.
    const long double date = static_cast<long double>(solver.NumericsStartDate()) + m_elapsedHours / 24.0L;
    Line("<key" + Attr("date", DateText(date)) + ">");
    m_elementNames.push_back("key");
    std::string thetaText, phiText;
    for (int32_t i = 2; i <= n; ++i) {
        thetaText += Fixed(theta[i], 8, 3);
        // The cap keeps a value within six characters: 1.03 gives 100.00, and 0.8 gives 80.00 with
        // one leading blank.
        phiText += Fixed(std::min(phi[i], 1.0) * 100.0, 6, 2);
    }
    Vector("theta", thetaText);
    Vector("phi", phiText);
    // Popped by hand because EndElement would flush under its own label; this way the Flush below
    // sends the whole step, closing tag included.
    m_elementNames.pop_back();
    Line("</key>");
    // Whole steps go to the stream; the stream itself buffers.
    Flush("an XML step");
}
