// SPDX-License-Identifier: MIT
// The XML result document of a synthetic run: structure, indentation, number formats, escaping and step
// dates.
#include "DayNumbers.h"
#include "TOFXML.h"
#include "WriterSyntheticRun.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace writertest;

// A newline at the end of the text adds no empty last line, so back() is the last line written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Callers include the character after the name in the search text: "<function " does not match
// "<functions>".
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

TEST(WriterXml, RunDocument)
{
    // Materials are given for nodes 2 to 4, so the grid has 4 nodes, the nx checked below.
    SyntheticRun run({ 1, 1, 2 });
    uint8_t code = 0;
    long double start = 0;
    // Starting at 23:00 on 31 December makes the first one-hour step end exactly at midnight, in
    // the next year.
    ASSERT_TRUE(DateToJulian(31, 12, 2019, code, start, false, 23.0));
    run.numericsStartDate = static_cast<double>(start);
    std::stringstream out;
    {
        TOFXML writer(run, &out);
        // Differs on purpose from the numerics' start date, so step dates taken from the wrong one
        // would fail.
        writer.SetStartDate(1.0);
        writer.SetTitle("Case");
        writer.SetStamp(2.0);
        writer.WriteHeader();
        // The caller opens and closes this element itself; the steps written in between become its
        // children.
        writer.BeginElement("output");
        writer.Rewind();
        writer.WriteStep();
        // The run must move to its next state before each WriteStep, since the writer reads
        // whatever state the run currently holds.
        run.SetStep(1, 3600.0);
        writer.WriteStep();
        run.SetStep(2, 1800.0);
        writer.WriteStep();
        writer.EndElement();
        writer.Finish();
    }
    // The text is read after the writer is gone, so anything its destructor writes is included.
    const std::string text = out.str();
    const auto lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_EQ(lines[1], "<?xml-stylesheet href=\"VELMPROPS.xsl\" type=\"text/xsl\"?>");
    EXPECT_EQ(lines[2], "<results>");
    EXPECT_EQ(lines[3], "  <input>");
    EXPECT_EQ(lines[4], "    <construction nx=\"4\" nmaterials=\"2\">");
    // Coordinates 0, 0.03, 0.04 and 0.06 m: "%8.5f" each.
    EXPECT_EQ(lines[5], "      <vector name=\"grid\"> 0.00000 0.03000 0.04000 0.06000</vector>");
    // One material number for each of nodes 2 to 4, each followed by a space, the last one too.
    EXPECT_EQ(lines[6], "      <vector name=\"matatt\">1 1 2 </vector>");
    EXPECT_EQ(lines.back(), "</results>");

    // Names escaped, non-ASCII as character references; the unnamed material gets its number.
    EXPECT_NE(text.find("<material id=\"1\" name=\"Kalkm&#246;rtel &#8364;\" color=\"00112233\">"),
        std::string::npos);
    // The colour is eight hexadecimal digits with leading zeros kept: 0x00112233 * 2 gives
    // 00224466.
    EXPECT_NE(text.find("<material id=\"2\" name=\"Material2\" color=\"00224466\">"), std::string::npos);
    EXPECT_NE(
        text.find("<pval name=\"bulkdensity\" unit=\"kg/m^3\" value=\" 1601.00\"/>"), std::string::npos);
    EXPECT_NE(text.find("<pval name=\"porosity\" unit=\"-\" value=\"  0.3000\"/>"), std::string::npos);
    // Material 1, kind 1 has 2 points: x = 1.1, y = 11, slope 0.5.
    EXPECT_NE(
        text.find("<item i=\" 1\" x=\"1.100000\" y=\"  11.00\" dydx=\"     0.50\"/>"), std::string::npos);
    // Material 1, kind 2 has 3 points; "%8.4e" for the coefficient.
    EXPECT_NE(text.find("<item i=\" 1\" x=\"   2.10\" y=\"1.1000e+01\"/>"), std::string::npos);
    // Two materials with five tables each. Tables without points count as well, such as material
    // 1, kind 3, where (1 + 3) % 4 is 0.
    EXPECT_EQ(Count(text, "<function "), 10u);
    EXPECT_NE(text.find("<calte value=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<calcap value=\"0\"/>"), std::string::npos);
    EXPECT_NE(text.find("<surface name=\"west\">"), std::string::npos);
    EXPECT_NE(text.find("<pval name=\"terremi (not used)\" unit=\"-\" value=\"0.7\"/>"), std::string::npos);
    EXPECT_NE(text.find("<pval name=\"UseT4\" unit=\"-\" value=\"1\"/>"), std::string::npos);

    // Steps: dated from the numerics' start date (climate years: 31 December runs into 1 January).
    EXPECT_EQ(Count(text, "<key "), 3u);
    EXPECT_NE(text.find("    <key date=\"2019/12/31 23:00\">"), std::string::npos);
    EXPECT_NE(text.find("    <key date=\"2020/01/01 00:00\">"), std::string::npos);
    EXPECT_NE(text.find("    <key date=\"2020/01/01 00:30\">"), std::string::npos);
    EXPECT_NE(text.find("  <output>"), std::string::npos);
    EXPECT_NE(text.find("  </output>"), std::string::npos);
    // Relative humidity above saturation at step 2 appears as 100.00.
    EXPECT_NE(text.find("100.00"), std::string::npos);

    // Elements balance.
    for (const char* name : { "input", "materials", "material", "functions", "function", "items", "control",
             "surfacecondition", "surface", "initialcondition", "key", "output", "results" })
        EXPECT_EQ(Count(text, std::string("<") + name + ">") + Count(text, std::string("<") + name + " "),
            Count(text, std::string("</") + name + ">"))
            << name;
}

// Destroying the writer without Finish must still give a complete document, with every open
// element closed from the inside out.
TEST(WriterXml, FooterClosesWhatTheRunLeftOpen)
{
    SyntheticRun run({ 1 });
    std::stringstream out;
    {
        TOFXML writer(run, &out);
        writer.WriteHeader();
        // Left open deliberately, so two elements, this one and the root, remain for the
        // destructor to close.
        writer.BeginElement("output");
        writer.WriteStep();
    } // freed without Finish
    const auto lines = Lines(out.str());
    ASSERT_GE(lines.size(), 2u);
    // The inner element closes first and keeps its indentation of two spaces; the root follows as
    // the last line.
    EXPECT_EQ(lines[lines.size() - 2], "  </output>");
    EXPECT_EQ(lines.back(), "</results>");
}

} // namespace
