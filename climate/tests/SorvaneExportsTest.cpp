// SPDX-License-Identifier: MIT
// Loads the built libSorvane.so with dlopen and checks its exports by name: ids, registry, helpers.
#include "../../core/base/tests/PipeGuard.h"
#include "Sorvane.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The shared library, loaded once for all tests of this file.
class Library {
public:
    static Library& Get()
    {
        static Library lib;
        return lib;
    }
    void* Handle() const { return m_handle; }
    template <typename F> F Fn(const char* name) const { return reinterpret_cast<F>(dlsym(m_handle, name)); }

private:
    Library() { m_handle = dlopen(SORVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL); }
    void* m_handle = nullptr;
};

const char* const kExportNames[]
    = { "setDebug", "getClimateType", "supports", "getParamInfo", "_Z14getParamNumberPc", "getInfoToParam",
          "getParamInfoDerivated", "setClimateFile", "setClimateDerivated", "startCalcS", "startCalc",
          "getNumberOfTimeStepsS", "nextTimeStepS", "nextTimeStep", "setManualMonth", "getClimateData",
          "getClimateDataExt", "getClimateDataExt2", "getOrientedClimateData", "getOrientedClimateData2",
          "getValue", "getValueExt", "getSunAngles", "getStationNameJ", "getFileNameJ",
          "getLongitudeLatitude", "getFaultyLineNumber", "finalizeClimateS", "finalizeClimate", "decodeError",
          "average", "getMGR", "getHL", "DateToVJD", "VJDToDate", "printCDate", "_Z11printCDate1d" };

class SorvaneExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Library::Get().Handle(), nullptr) << dlerror();
        m_dir = std::filesystem::temp_directory_path() / ("sorvane_exports_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        Library::Get().Fn<int (*)()>("finalizeClimate")();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    template <typename F> F Fn(const char* name)
    {
        F f = Library::Get().Fn<F>(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    std::string WriteFile(const std::string& name, const std::string& content)
    {
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Registers `file` with as many set-up values, all 0, as the library asks of it; -1 when refused.
    ClimateId RegisterWithZeros(const std::string& file)
    {
        auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
        auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
        int count = 0;
        int ids[36] = {};
        paramInfo(file.c_str(), &count, ids);
        const std::vector<double> params(static_cast<size_t>(count), 0.0);
        ClimateId id = -1;
        return setFile(&id, file.c_str(), count, params.data()) == 0 ? id : -1;
    }
    std::filesystem::path m_dir;
};

TEST_F(SorvaneExports, EveryExportResolvesByName)
{
    EXPECT_EQ(std::size(kExportNames), 37u);
    for (const char* name : kExportNames)
        EXPECT_NE(dlsym(Library::Get().Handle(), name), nullptr) << name;
    // Internal classes and helpers stay hidden, also what the C++ standard library's headers mark for
    // export.
    EXPECT_EQ(dlsym(Library::Get().Handle(), "_Z14tryFileYearPKc"), nullptr);
    for (const char* internal : { "_ZZNSt8__detail18__to_chars_10_implIjEEvPcjT_E8__digits",
             "_ZZNSt8__detail18__to_chars_10_implImEEvPcjT_E8__digits" })
        EXPECT_EQ(dlsym(Library::Get().Handle(), internal), nullptr) << internal;
}

TEST_F(SorvaneExports, UnknownIdsAreRejected)
{
    auto getValueFn = Fn<int (*)(ClimateId, int, double*)>("getValue");
    auto startCalcSFn = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto stationFn = Fn<const char* (*)(ClimateId)>("getStationNameJ");
    auto fileFn = Fn<const char* (*)(ClimateId)>("getFileNameJ");
    auto finalizeS = Fn<int (*)(ClimateId)>("finalizeClimateS");
    auto faulty = Fn<int (*)(ClimateId)>("getFaultyLineNumber");
    double v = 0.0;
    for (ClimateId id : { 0, -1, 12345 }) {
        EXPECT_EQ(getValueFn(id, 129, &v), -98);
        EXPECT_EQ(startCalcSFn(id, 2000, 1, 1, 0.0), -98);
        EXPECT_STREQ(stationFn(id), "ID NOT VALID");
        EXPECT_STREQ(fileFn(id), "ID NOT VALID");
        EXPECT_EQ(finalizeS(id), 0);
        EXPECT_EQ(faulty(id), -98);
    }
}

TEST_F(SorvaneExports, EmptyRegistryRunsAndStepsToZero)
{
    EXPECT_EQ(Fn<int (*)(int, int, int, double)>("startCalc")(2000, 1, 1, 0.0), 0);
    EXPECT_EQ(Fn<int (*)(double, int)>("nextTimeStep")(1.0, 0), 0);
    EXPECT_EQ(Fn<int (*)()>("finalizeClimate")(), 0);
}

TEST_F(SorvaneExports, DecodeErrorTexts)
{
    auto decode = Fn<const char* (*)(int)>("decodeError");
    EXPECT_STREQ(decode(-101), "");
    EXPECT_STREQ(decode(112), "");
    EXPECT_STREQ(decode(0), "");
    EXPECT_STREQ(decode(-50), "");
    EXPECT_STREQ(decode(110), decode(109));
    EXPECT_STREQ(decode(109), "29. Feb, but not in leap year");
    EXPECT_STREQ(decode(-100), "Not implemented yet");
    EXPECT_STREQ(decode(-98), "Index out of bounds");
    EXPECT_STREQ(decode(11), "Missing temperature");
    EXPECT_STREQ(decode(104), "Invalid day (<1 oder >31)");
    EXPECT_STREQ(decode(111), "Invalid date");
    // The codes a caller gets besides those of the table above: the start before the data, no information
    // for a set-up value, the site values of a header or of the set-up.
    struct Row {
        int code;
        const char* text;
    };
    const Row rows[] = {
        { ClimateStartBeforeData, "Start before the first date of the data" },
        { ClimateNoParamInfo, "No information for this parameter" },
        { ClimateLatitudeNotFinite, "Latitude not a number or outside -90 to 90 degrees" },
        { ClimateLongitudeNotFinite, "Longitude not a number or outside -360 to 360 degrees" },
        { ClimateTimeZoneNotFinite, "Time zone not a number or outside -12 to 14 h" },
        { ClimateHeightNotFinite, "Height not a number or outside -1000 to 10000 m" },
    };
    for (const Row& row : rows)
        EXPECT_STREQ(decode(row.code), row.text) << row.code;
    // Every code the header lists in ClimateErrorCode has a text, also one added to it later.
    std::ifstream header(SORVANE_HEADER_PATH);
    ASSERT_TRUE(header) << SORVANE_HEADER_PATH;
    const std::regex entry(R"(^\s*(Climate\w+)\s*=\s*(-?[0-9]+))");
    bool inEnum = false;
    int listed = 0;
    for (std::string line; std::getline(header, line);) {
        if (line.find("enum ClimateErrorCode") != std::string::npos)
            inEnum = true;
        else if (inEnum && line.find("};") != std::string::npos)
            break;
        std::smatch m;
        if (!inEnum || !std::regex_search(line, m, entry) || m[1] == "ClimateOk")
            continue;
        ++listed;
        EXPECT_STRNE(decode(std::stoi(m[2])), "") << m[1];
    }
    EXPECT_GT(listed, 40) << "the header's codes were not found";
}

TEST_F(SorvaneExports, AverageIsACentredCyclicMean)
{
    auto avg = Fn<void (*)(const double*, double*, int, int)>("average");
    const double in[5] = { 1, 2, 3, 4, 5 };
    double out[5] = { 0, 0, 0, 0, 0 };
    avg(in, out, 5, 3);
    EXPECT_DOUBLE_EQ(out[0], (5.0 + 1 + 2) / 3);
    EXPECT_DOUBLE_EQ(out[1], (1.0 + 2 + 3) / 3);
    EXPECT_DOUBLE_EQ(out[4], (4.0 + 5 + 1) / 3);
    // The mean of a cycle is kept by any window.
    double sum = 0.0;
    for (double o : out)
        sum += o;
    EXPECT_NEAR(sum, 15.0, 1e-12);
    double untouched[5] = { -7, -7, -7, -7, -7 };
    avg(in, untouched, 5, 6);
    for (double u : untouched)
        EXPECT_EQ(u, -7.0);
    // Even window: h = 2, out[0] = mean of in[-2..1].
    double even[5] = {};
    avg(in, even, 5, 4);
    EXPECT_DOUBLE_EQ(even[0], (4.0 + 5 + 1 + 2) / 4);
}

TEST_F(SorvaneExports, MoistureGenerationAndVapourExcess)
{
    auto mgr = Fn<double (*)(int, int, int, double)>("getMGR");
    auto hl = Fn<double (*)(double, int, double, double)>("getHL");
    EXPECT_DOUBLE_EQ(
        mgr(0, 6, 1, 0.5), 0.000125997880555555 + 2 * 1.25997880555555e-05 + 1.51197456666667e-05);
    EXPECT_DOUBLE_EQ(mgr(0, 0, 0, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(mgr(1, 3, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(mgr(0, 2, 0, 0.5), 0.000104578240861111);
    EXPECT_DOUBLE_EQ(hl(1, 1, 0, 1), 136000 / 0.2 * 3600);
    EXPECT_DOUBLE_EQ(hl(1, 2, 0, 1), 136000 / 0.1 * 3600);
    EXPECT_DOUBLE_EQ(hl(2, 3, 0.5, 4), 2 * 136000 / 0.5 / 4 * 3600);
}

TEST_F(SorvaneExports, ParamInfoByExtension)
{
    auto info = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto number = Fn<int (*)(char*)>("_Z14getParamNumberPc");
    auto type = Fn<int (*)(const char*)>("getClimateType");
    auto supportsFn = Fn<int (*)(const char*)>("supports");
    int count = 0;
    int ids[36];
    info("station.xyz", &count, ids);
    EXPECT_EQ(count, 6);
    for (int id : ids)
        EXPECT_EQ(id, -1);
    info("a.kli", &count, ids);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 33);
    for (int i = 2; i < 36; ++i)
        EXPECT_EQ(ids[i], -1);
    info("x.wet", &count, ids);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(ids[14], 14);
    info("x.vbc", &count, ids);
    EXPECT_EQ(count, 6);
    char name[] = "x.WET";
    EXPECT_EQ(number(name), 15);
    EXPECT_EQ(type("x.vbc"), 1);
    EXPECT_EQ(type("X.VAC"), 2);
    EXPECT_EQ(type("x.epw"), 6);
    EXPECT_EQ(type("x.iwc"), 7);
    EXPECT_EQ(type("x.wet"), 8);
    EXPECT_EQ(type("x.kli"), 9);
    EXPECT_EQ(type("vbc"), 1);
    EXPECT_EQ(type("bc"), 0);
    EXPECT_EQ(type("missing.try"), 0); // the year test cannot open it
    EXPECT_EQ(supportsFn("x.vac"), 1);
    EXPECT_EQ(supportsFn("x.txt"), 0);
}

TEST_F(SorvaneExports, DerivedParamInfo)
{
    auto info = Fn<void (*)(int, int*, int*)>("getParamInfoDerivated");
    int count = -5;
    int ids[7] = {};
    info(1, &count, ids);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(ids[1], 22);
    EXPECT_EQ(ids[6], 24);
    info(3, &count, ids);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(ids[0], 27);
    count = -5;
    info(9, &count, ids);
    EXPECT_EQ(count, -5);
}

TEST_F(SorvaneExports, SetClimateFileChecksParameterCount)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto fileName = Fn<const char* (*)(ClimateId)>("getFileNameJ");
    auto finalizeS = Fn<int (*)(ClimateId)>("finalizeClimateS");
    auto getValueFn = Fn<int (*)(ClimateId, int, double*)>("getValue");
    const double params[7] = { 0, 0.9, 0.2, 0.1, 0, 0, 0 };
    ClimateId id = 77;
    EXPECT_EQ(setFile(&id, "nothing.vbc", 7, params), -99);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(setFile(&id, "nothing.xyz", 6, params), -99);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(setFile(&id, "missing.try", 6, params), -99);
    EXPECT_EQ(id, 77);
    // A vbc file is registered before it is read; reading waits for the first start.
    ASSERT_EQ(setFile(&id, "nothing.vbc", 6, params), 0);
    EXPECT_GT(id, 0);
    EXPECT_STREQ(fileName(id), "nothing.vbc");
    ClimateId second = -1;
    ASSERT_EQ(setFile(&second, "other.vbc", 6, params), 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, id);
    EXPECT_EQ(finalizeS(id), 0);
    double v = 0.0;
    EXPECT_EQ(getValueFn(id, 129, &v), -98);
    EXPECT_EQ(finalizeS(second), 0);
}

TEST_F(SorvaneExports, WetSetupRejectsNonFiniteSite)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    double params[15] = { 0, 0.9, 0.2, 0.1, 0, 0, 100, 48, 11, 1, 0, 0, 0.5, 0, 0 };
    ClimateId id = 5;
    params[7] = NAN;
    EXPECT_EQ(setFile(&id, "site.wet", 15, params), -32);
    params[7] = 48;
    params[6] = INFINITY;
    EXPECT_EQ(setFile(&id, "site.wet", 15, params), -35);
    params[6] = 100;
    params[9] = NAN;
    EXPECT_EQ(setFile(&id, "site.wet", 15, params), -34);
    EXPECT_EQ(id, 5);
}

TEST_F(SorvaneExports, GetValueExtStopsAtTheFirstUndefinedValue)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto valueExt = Fn<int (*)(ClimateId, const int*, double*, int)>("getValueExt");
    const double params[6] = { 0.5, 0.9, 0.2, 0.1, 0, 1.5 };
    ClimateId id = -1;
    ASSERT_EQ(setFile(&id, "unread.vbc", 6, params), 0);
    const int which[3] = { 140, 999, 146 };
    double values[3] = { -1, -2, -3 };
    EXPECT_EQ(valueExt(id, which, values, 3), 21);
    EXPECT_DOUBLE_EQ(values[0], 1.5); // the temperature shift of the set-up
    EXPECT_EQ(values[1], -2.0);
    EXPECT_EQ(values[2], -3.0);
    EXPECT_EQ(valueExt(-7, which, values, 3), -98);
}

TEST_F(SorvaneExports, SetClimateDerivatedChecks)
{
    auto derived = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    const double params[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    ClimateId id = 42;
    EXPECT_EQ(derived(&id, 1, 0, 0, params), -95);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(derived(&id, 999, 1, 3, params), -97); // no such parent
    EXPECT_EQ(id, -1);
    ClimateId parent = -1;
    const std::string kli = WriteFile("k.kli", "$VELM$ 1.1.2000_0.0\n\n1013\n");
    const double kliParams[2] = { 0, 0 };
    ASSERT_EQ(setFile(&parent, kli.c_str(), 2, kliParams), 0);
    id = 42;
    EXPECT_EQ(derived(&id, parent, 2, 3, params), -97); // a KLI climate cannot be a parent
    EXPECT_EQ(id, -1);
    id = 42;
    EXPECT_EQ(derived(&id, parent, 7, 3, params), -100);
    EXPECT_EQ(id, -1);

    // A count past the values a type takes (type 0: 7, type 1: 7, type 2: 5 without a table of the caller,
    // type 3: 6) is refused with the code for invalid values before the array is read beyond them: the
    // caller's 8 values here end where the memory that may be read ends.
    const long page = ::sysconf(_SC_PAGESIZE);
    void* const pages
        = ::mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, size_t(page), PROT_NONE), 0);
    double* const eight = reinterpret_cast<double*>(static_cast<char*>(pages) + page) - 8;
    std::copy(params, params + 8, eight);
    ClimateId outdoor = -1;
    const double vbcParams[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
    ASSERT_EQ(setFile(&outdoor, "unread.vbc", 6, vbcParams), 0);
    struct Count {
        int type;
        int count;
        int code;
    };
    const Count counts[] = {
        { DerivedWTA, INT_MAX, ClimateInvalidParameter },
        { DerivedWTA, 8, ClimateInvalidParameter },
        { DerivedTC89, INT_MAX, ClimateInvalidParameter },
        { DerivedCEN, INT_MAX, ClimateInvalidParameter },
        { DerivedCEN, 6, ClimateInvalidParameter },
        { DerivedAshrae160P, INT_MAX, ClimateInvalidParameter },
        { DerivedAshrae160P, 7, ClimateInvalidParameter },
        { 9, INT_MAX, ClimateNotImplemented },
        { DerivedWTA, 7, 0 },
        { DerivedCEN, 5, 0 },
        { DerivedAshrae160P, 6, 0 },
    };
    for (const Count& c : counts) {
        id = 42;
        EXPECT_EQ(derived(&id, outdoor, c.type, c.count, eight), c.code)
            << "type " << c.type << ", " << c.count;
        EXPECT_EQ(id > 0, c.code == 0) << "type " << c.type << ", " << c.count;
    }

    // The count of a table of the caller's is held against nParams, and against the longest table, before
    // the values after it are read. With nParams INT_MAX over the same eight values, tables of 100 pairs
    // and more announced (counts whose 2n + 3 passes INT_MAX among them) and a second table of 1e12 pairs
    // are refused without a read past the eight.
    struct Announced {
        const char* what;
        int type;
        double values[8];
    };
    const Announced announced[] = {
        { "EN 15026 variant 4 announcing a table of 100 pairs", DerivedTC89,
            { 4, 100, 0, 0.3, 20, 0.6, 1, 10 } },
        { "EN 15026 variant 4, 2^30 - 1 pairs", DerivedTC89, { 4, 1073741823.0, 0, 0.3, 20, 0.6, 1, 10 } },
        { "EN 15026 variant 4, 1e12 pairs", DerivedTC89, { 4, 1e12, 0, 0.3, 20, 0.6, 1, 10 } },
        { "EN 15026 variant 4, 2^32 pairs", DerivedTC89, { 4, 4294967296.0, 0, 0.3, 20, 0.6, 1, 10 } },
        { "EN 15026 variant 4, a second table of 1e12 pairs", DerivedTC89,
            { 4, 1, 0, 0.3, 1e12, 10, 20, 0 } },
        { "EN 13788 class 4 announcing a table of 1.2e9 pairs", DerivedCEN,
            { 4, 20, 1.2e9, 0, 2, 20, 0, 0 } },
        { "EN 13788 class 4, 2^30 - 1 pairs", DerivedCEN, { 4, 20, 1073741823.0, 0, 2, 20, 0, 0 } },
        { "EN 13788 class 4, 1e12 pairs", DerivedCEN, { 4, 20, 1e12, 0, 2, 20, 0, 0 } },
        { "EN 13788 class 4, 2^32 pairs", DerivedCEN, { 4, 20, 4294967296.0, 0, 2, 20, 0, 0 } },
        { "EN 13788 class 4 announcing a table of 100 pairs", DerivedCEN, { 4, 20, 100, 0, 2, 20, 0, 0 } },
    };
    for (const Announced& a : announced) {
        std::copy(std::begin(a.values), std::end(a.values), eight);
        id = 42;
        EXPECT_EQ(derived(&id, outdoor, a.type, INT_MAX, eight), ClimateInvalidParameter) << a.what;
        EXPECT_EQ(id, -1) << a.what;
    }
    ::munmap(pages, size_t(2 * page));
}

// A table of the caller's holds 1 to 1000000 pairs; every value the caller counts is read and checked, also
// where the variant does not use it.
TEST_F(SorvaneExports, DerivedTablesUpToTheLongestAreTaken)
{
    auto derived = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    ClimateId outdoor = -1;
    const double vbcParams[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
    ASSERT_EQ(setFile(&outdoor, "unread.vbc", 6, vbcParams), 0);
    // n pairs rising over the outdoor temperature from -20 °C, with `value` for each.
    auto pairs = [](std::vector<double>& to, int n, double value) {
        to.push_back(n);
        for (int i = 0; i < n; ++i) {
            to.push_back(-20.0 + 40.0 * i / n);
            to.push_back(value);
        }
    };
    struct Row {
        const char* what;
        int type;
        int n; // pairs of the (first) table
        int m; // pairs of the second table (EN 15026)
        int code;
    };
    const Row rows[] = {
        { "EN 13788, 1000000 pairs", DerivedCEN, 1000000, 0, 0 },
        { "EN 13788, 1000001 pairs", DerivedCEN, 1000001, 0, ClimateInvalidParameter },
        { "EN 15026, 1000000 and 1000000 pairs", DerivedTC89, 1000000, 1000000, 0 },
        { "EN 15026, 1000001 and 2 pairs", DerivedTC89, 1000001, 2, ClimateInvalidParameter },
        { "EN 15026, 2 and 1000001 pairs", DerivedTC89, 2, 1000001, ClimateInvalidParameter },
    };
    for (const Row& row : rows) {
        std::vector<double> values { 4 };
        if (row.type == DerivedCEN) {
            values.push_back(20); // indoor temperature [°C]
            pairs(values, row.n, 2.0); // excess [g/m³]
        } else {
            pairs(values, row.n, 0.5); // relative humidity
            pairs(values, row.m, 21.0); // indoor temperature [°C]
        }
        ClimateId id = 42;
        EXPECT_EQ(derived(&id, outdoor, row.type, int(values.size()), values.data()), row.code) << row.what;
        EXPECT_EQ(id > 0, row.code == 0) << row.what;
    }
    // The fixed variants use p0 only, yet a value after it that is no number is refused.
    for (const int type : { int(DerivedTC89), int(DerivedWTA), int(DerivedCEN) }) {
        const double values[3] = { 1, type == DerivedCEN ? 20.0 : 0.0, NAN };
        ClimateId id = 42;
        EXPECT_EQ(derived(&id, outdoor, type, 3, values), ClimateInvalidParameter) << "type " << type;
    }
}

TEST_F(SorvaneExports, DateExportsAndDiagnostics)
{
    auto toVjd = Fn<int (*)(int, int, int, double, int, double*)>("DateToVJD");
    auto fromVjd = Fn<int (*)(double, int, int*, int*, int*, double*)>("VJDToDate");
    double vjd = 0.0;
    EXPECT_EQ(toVjd(1, 1, 2000, 0, 0, &vjd), 0);
    EXPECT_DOUBLE_EQ(vjd, 730000.0);
    int d = 0, m = 0, y = 0;
    double h = 0.0;
    EXPECT_EQ(fromVjd(730487.25, 1, &d, &m, &y, &h), 0);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(y, 2000);
    EXPECT_DOUBLE_EQ(h, 6.0);
    // A null output is refused as by every other export, for a valid date as for an invalid one, and
    // nothing is written.
    for (const int day : { 1, 31 }) {
        EXPECT_EQ(toVjd(day, 4, 2000, 0, 0, nullptr), ClimateUnspecifiedError) << day << " April";
        for (int missing = 0; missing < 4; ++missing) {
            int outs[3] = { -7, -7, -7 };
            double hour = -7.0;
            int* ptr[3] = { &outs[0], &outs[1], &outs[2] };
            if (missing < 3)
                ptr[missing] = nullptr;
            const double dayNumber = day == 1 ? 730000.5 : -1.0;
            EXPECT_EQ(fromVjd(dayNumber, 0, ptr[0], ptr[1], ptr[2], missing == 3 ? nullptr : &hour),
                ClimateUnspecifiedError)
                << "day number " << dayNumber << ", output " << missing << " null";
            EXPECT_EQ(outs[0], -7);
            EXPECT_EQ(outs[1], -7);
            EXPECT_EQ(outs[2], -7);
            EXPECT_EQ(hour, -7.0);
        }
    }
    // The diagnostics print nothing to standard output and return the current date-time.
    const double now = Fn<double (*)(double)>("_Z11printCDate1d")(45000.0);
    EXPECT_GT(now, 40000.0);
    EXPECT_GT(Fn<double (*)(double, int32_t)>("printCDate")(45000.0, 0), 40000.0);
}

} // namespace

namespace {

// The stock climate files of the repository.
std::string StockClimate(const char* name)
{
    return std::string(VELM_TEST_SOURCE_DIR) + "/../data/climate/" + name;
}

// What a caller reads at the current time: the clock, the sun and the beam and diffuse radiation on
// an east and a west wall and on a roof.
struct Reading {
    double hourOfYear = 0.0;
    double temperature = 0.0;
    double sunHeight = 0.0;
    double sunAzimuth = 0.0;
    double loads[3][2] = {}; // east, west, roof: direct, diffuse [W/m2]
};

} // namespace

// A caller that starts a climate and steps it by whole hours from the start (no zero-length first step)
// reads at every clock time what a caller reads that starts the climate at that time: the weather row
// and the clock stay together, so the beam on an east or a west wall is taken with the sun of its hour.
// (The first step after a start keeps the time and the row, whatever its length.)
TEST_F(SorvaneExports, SteppingFromTheStartKeepsTheRowWithTheClock)
{
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");
    auto data = Fn<int (*)(ClimateId, double*, double*, double*)>("getClimateData");
    auto sun = Fn<int (*)(ClimateId, double*, double*)>("getSunAngles");
    auto ext = Fn<int (*)(ClimateId, int, double, double, double, double, int, const int*, double*)>(
        "getClimateDataExt");
    auto fromVjd = Fn<int (*)(double, int, int*, int*, int*, double*)>("VJDToDate");
    auto toVjd = Fn<int (*)(int, int, int, double, int, double*)>("DateToVJD");

    auto read = [&](ClimateId id) {
        Reading r;
        EXPECT_EQ(value(id, ValueHourOfYear, &r.hourOfYear), 0);
        double p = 0.0, rh = 0.0;
        EXPECT_EQ(data(id, &p, &r.temperature, &rh), 0);
        EXPECT_EQ(sun(id, &r.sunHeight, &r.sunAzimuth), 0);
        const int which[2] = { SORVANE_Q_DIRECT, SORVANE_Q_DIFFUSE };
        const double surfaces[3][2] = { { -M_PI / 2, M_PI / 2 }, { M_PI / 2, M_PI / 2 }, { 0.0, 0.0 } };
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(ext(id, 0, surfaces[s][0], surfaces[s][1], 0.0, 0.0, 2, which, r.loads[s]), 0);
        return r;
    };

    for (const char* name : { "USA_CA_San_Francisco_TMY3.epw", "DEU_NW_Aachen.105010_TMYx.epw" }) {
        SCOPED_TRACE(name);
        const std::string file = StockClimate(name);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        int count = 0;
        int ids[36] = {};
        paramInfo(file.c_str(), &count, ids);
        ASSERT_GT(count, 0);
        const std::vector<double> params(static_cast<size_t>(count), 0.0);
        ClimateId stepped = -1, started = -1;
        ASSERT_EQ(setFile(&stepped, file.c_str(), count, params.data()), 0);
        ASSERT_EQ(setFile(&started, file.c_str(), count, params.data()), 0);

        double vjd0 = 0.0;
        ASSERT_EQ(toVjd(1, 1, 2010, 0.0, 0, &vjd0), 0);
        ASSERT_EQ(start(stepped, 2010, 1, 1, 0.0), 0);
        double eastBeam = 0.0, westBeam = 0.0, eastBeamStarted = 0.0, westBeamStarted = 0.0;
        int mismatches = 0;
        for (int hour = 0; hour < 8760; ++hour) {
            if (hour > 0) {
                ASSERT_EQ(step(stepped, 1.0, 0), 0) << "hour " << hour;
            }
            // Every seventh hour is compared: over the year that meets every hour of the day on many
            // days of every month.
            if (hour % 7 != 0)
                continue;
            const Reading a = read(stepped);
            // The second climate starts at the clock time of the first (the first step after a start
            // keeps the time, so after k steps of 1 h the clock stands k - 1 hours after the start).
            double dayNumber = 0.0;
            ASSERT_EQ(value(stepped, ValueDayNumber, &dayNumber), 0);
            EXPECT_NEAR(dayNumber, vjd0 + std::max(hour - 1, 0) / 24.0, 1e-9);
            int d = 0, m = 0, y = 0;
            double h = 0.0;
            ASSERT_EQ(fromVjd(dayNumber + 1e-7, 0, &d, &m, &y, &h), 0);
            ASSERT_EQ(start(started, y, m, d, std::round(h)), 0) << "hour " << hour;
            const Reading b = read(started);
            eastBeam += a.loads[0][0];
            westBeam += a.loads[1][0];
            eastBeamStarted += b.loads[0][0];
            westBeamStarted += b.loads[1][0];
            const bool same = a.hourOfYear == b.hourOfYear && a.temperature == b.temperature
                && a.sunHeight == b.sunHeight && a.sunAzimuth == b.sunAzimuth
                && std::equal(&a.loads[0][0], &a.loads[0][0] + 6, &b.loads[0][0]);
            if (!same && mismatches++ < 3)
                ADD_FAILURE() << "hour " << hour << ": stepped reads hour " << a.hourOfYear << ", "
                              << a.temperature << " C, beam east " << a.loads[0][0] << " west "
                              << a.loads[1][0] << "; started reads hour " << b.hourOfYear << ", "
                              << b.temperature << " C, beam east " << b.loads[0][0] << " west "
                              << b.loads[1][0];
        }
        EXPECT_EQ(mismatches, 0);
        // The beam summed over the compared hours is the same on both walls for both callers.
        EXPECT_NEAR(eastBeam, eastBeamStarted, 1e-9 * eastBeamStarted);
        EXPECT_NEAR(westBeam, westBeamStarted, 1e-9 * westBeamStarted);
        EXPECT_GT(eastBeam, 0.0);

        // A zero-length first step (as VELM makes it) reads the same as no such step.
        ASSERT_EQ(start(stepped, 2010, 3, 1, 0.0), 0);
        ASSERT_EQ(step(stepped, 0.0, 0), 0);
        ASSERT_EQ(step(stepped, 1.0, 0), 0);
        ASSERT_EQ(step(stepped, 1.0, 0), 0);
        ASSERT_EQ(start(started, 2010, 3, 1, 2.0), 0);
        const Reading a = read(stepped), b = read(started);
        EXPECT_EQ(a.hourOfYear, b.hourOfYear);
        EXPECT_EQ(a.temperature, b.temperature);
        EXPECT_EQ(a.loads[1][0], b.loads[1][0]);

        Fn<int (*)(ClimateId)>("finalizeClimateS")(stepped);
        Fn<int (*)(ClimateId)>("finalizeClimateS")(started);
    }
}

// Arguments outside their ranges are refused with the library's codes and leave the climate as it was.
TEST_F(SorvaneExports, OutOfRangeStepsMonthsAndDateTimesAreRefused)
{
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto stepAll = Fn<int (*)(double, int)>("nextTimeStep");
    auto manualMonth = Fn<int (*)(ClimateId, int)>("setManualMonth");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");

    const std::string file = StockClimate("DEU_NW_Aachen.105010_TMYx.epw");
    const ClimateId id = RegisterWithZeros(file);
    ASSERT_GE(id, 0);
    ASSERT_EQ(start(id, 2010, 1, 1, 0.0), 0);
    ASSERT_EQ(step(id, 0.0, 0), 0);
    ASSERT_EQ(step(id, 5.0, 0), 0);
    double hour = 0.0;
    ASSERT_EQ(value(id, ValueHourOfYear, &hour), 0);
    ASSERT_EQ(hour, 6.0);

    // Steps back in time or without a number.
    for (double dt : { -1.0, -1e-9, -double(INFINITY), double(NAN) }) {
        EXPECT_EQ(step(id, dt, 0), ClimateInvalidParameter) << dt;
        EXPECT_EQ(step(id, dt, 1), ClimateInvalidParameter) << dt;
        EXPECT_EQ(stepAll(dt, 0), ClimateInvalidParameter) << dt;
        ASSERT_EQ(value(id, ValueHourOfYear, &hour), 0);
        EXPECT_EQ(hour, 6.0) << dt;
    }

    // The manual month of the ground temperatures: 1..12 only; a refused month keeps the last one.
    ASSERT_EQ(manualMonth(id, 7), 0);
    double july = 0.0;
    ASSERT_EQ(value(id, ValueGroundTemperatureManualMonth, &july), 0);
    for (int month : { 0, 13, -1, INT_MAX, INT_MIN }) {
        EXPECT_EQ(manualMonth(id, month), ClimateInvalidMonth) << month;
        double v = 0.0;
        ASSERT_EQ(value(id, ValueGroundTemperatureManualMonth, &v), 0);
        EXPECT_EQ(v, july) << month;
    }
    EXPECT_EQ(manualMonth(12345, 7), ClimateIndexOutOfBounds);
    // Start dates with such months are refused as well.
    for (int month : { 0, 13, -1, INT_MAX })
        EXPECT_EQ(start(id, 2010, month, 1, 0.0), ClimateInvalidMonth) << month;

    // The diagnostic takes any date-time value, also one that is no calendar time.
    auto printDate = Fn<double (*)(double, int32_t)>("printCDate");
    auto printDate1 = Fn<double (*)(double)>("_Z11printCDate1d");
    for (double dateTime : { double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300 }) {
        EXPECT_GT(printDate(dateTime, 0), 40000.0) << dateTime;
        EXPECT_GT(printDate1(dateTime), 40000.0) << dateTime;
    }
    Fn<int (*)(ClimateId)>("finalizeClimateS")(id);
}

// An outdoor climate that is registered but not started, or whose last start failed, has no current
// values: its queries answer 21 as a derived climate in that state does, and nothing is written. The
// site values of the file's header are there from the registration.
TEST_F(SorvaneExports, QueriesBeforeASuccessfulStartAnswerUndefined)
{
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto derive = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");
    auto data = Fn<int (*)(ClimateId, double*, double*, double*)>("getClimateData");
    auto sun = Fn<int (*)(ClimateId, double*, double*)>("getSunAngles");
    auto ext = Fn<int (*)(ClimateId, int, double, double, double, double, int, const int*, double*)>(
        "getClimateDataExt");
    auto oriented = Fn<int (*)(ClimateId, int, double, double, double, double, double*, double*, double*,
        double*, double*, double*, double*, double*, double*, double*, double*, double*)>(
        "getOrientedClimateData");

    const std::string file = StockClimate("USA_CA_San_Francisco_TMY3.epw");
    int count = 0;
    int ids[36] = {};
    paramInfo(file.c_str(), &count, ids);
    const std::vector<double> params(static_cast<size_t>(count), 0.0);
    ClimateId outdoor = -1, indoor = -1;
    ASSERT_EQ(setFile(&outdoor, file.c_str(), count, params.data()), 0);
    const double normal[1] = { 1 };
    ASSERT_EQ(derive(&indoor, outdoor, DerivedTC89, 1, normal), 0);

    auto expectNoValues = [&](ClimateId id, const char* state) {
        SCOPED_TRACE(state);
        double p = -7.0, t = -7.0, rh = -7.0;
        EXPECT_EQ(data(id, &p, &t, &rh), ClimateUndefinedValue);
        EXPECT_EQ(t, -7.0);
        for (int which : { 0, 6, 11, 27, int(ValueHourOfYear), int(ValueEndOfPeriod), int(ValueSunHeight) }) {
            double v = -7.0;
            EXPECT_EQ(value(id, which, &v), ClimateUndefinedValue) << which;
            EXPECT_EQ(v, -7.0) << which;
        }
        double h = 0.0, a = 0.0;
        EXPECT_EQ(sun(id, &h, &a), ClimateUndefinedValue);
        const int which[1] = { SORVANE_Q_TEMPERATURE };
        double v[1] = { -7.0 };
        EXPECT_EQ(ext(id, 0, 0.0, 1.5, 0.0, 0.0, 1, which, v), ClimateUndefinedValue);
        EXPECT_EQ(v[0], -7.0);
        double o[12] = {};
        EXPECT_EQ(oriented(id, 0, 0.0, 1.5, 0.0, 0.0, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7],
                      &o[8], &o[9], &o[10], &o[11]),
            ClimateUndefinedValue);
    };
    expectNoValues(outdoor, "outdoor, registered");
    double p = 0.0, t = 0.0, rh = 0.0;
    EXPECT_EQ(data(indoor, &p, &t, &rh), ClimateUndefinedValue) << "derived, registered";
    // The header's site is known without a start.
    double latitude = 0.0;
    EXPECT_EQ(value(outdoor, ValueLatitude, &latitude), 0);
    EXPECT_NEAR(latitude, 37.62, 0.01);

    ASSERT_EQ(start(outdoor, 2010, 1, 1, 0.0), 0);
    ASSERT_EQ(step(outdoor, 0.0, 0), 0);
    EXPECT_EQ(data(outdoor, &p, &t, &rh), 0);
    EXPECT_GT(rh, 0.0);
    double end = -1.0;
    EXPECT_EQ(value(outdoor, ValueEndOfPeriod, &end), 0);
    EXPECT_EQ(end, 0.0);

    // A start that fails leaves no values to query until the next start succeeds.
    EXPECT_EQ(start(outdoor, 2010, 2, 29, 0.0), ClimateLeapDayNotAllowed);
    expectNoValues(outdoor, "outdoor, after a failed start");
    ASSERT_EQ(start(outdoor, 2010, 1, 1, 0.0), 0);
    EXPECT_EQ(data(outdoor, &p, &t, &rh), 0);
}

// An EPW file whose data period is not one climate year (ten days of observations) is registered, and
// its start refuses it as a header the reader rejects (-99), naming the line of the file that declares
// the period.
TEST_F(SorvaneExports, AnEpwOfAFewDaysIsRefusedAtTheStartWithItsReason)
{
    const std::string file
        = std::string(VELM_SHARED_DATA_DIR) + "/climate/Aachen-Orsbach_2022-01-01_10days.epw";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "shared climate file not found: " << file;
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto faulty = Fn<int (*)(ClimateId)>("getFaultyLineNumber");
    auto decode = Fn<const char* (*)(int)>("decodeError");
    const ClimateId id = RegisterWithZeros(file);
    ASSERT_GE(id, 0);
    const int rc = start(id, 2022, 1, 1, 0.0);
    EXPECT_EQ(rc, -99);
    EXPECT_STREQ(decode(rc), "Unspecified error");
    EXPECT_EQ(faulty(id), 8) << "the DATA PERIODS line";
    // A second start gives the same answer.
    EXPECT_EQ(start(id, 2022, 1, 1, 0.0), -99);
    // 18 is no code of the library: it has no text.
    EXPECT_STREQ(decode(18), "");
}

// The variant of an EN 15026 or WTA climate and the class of an EN 13788 climate are rounded (0.5 added,
// then truncated); only a variant or class that is unknown after rounding is refused.
TEST_F(SorvaneExports, DerivedVariantsAndClassesAreRounded)
{
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto derive = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    const std::string file = StockClimate("DEU_NW_Aachen.105010_TMYx.epw");
    int count = 0;
    int ids[36] = {};
    paramInfo(file.c_str(), &count, ids);
    const std::vector<double> params(static_cast<size_t>(count), 0.0);
    ClimateId outdoor = -1;
    ASSERT_EQ(setFile(&outdoor, file.c_str(), count, params.data()), 0);
    const struct {
        int type;
        double selector;
        int expected;
    } cases[] = {
        { DerivedTC89, 1.0, 0 }, { DerivedTC89, 2.0, 0 }, { DerivedTC89, 1.5, 0 }, // 2
        { DerivedTC89, 1.0000001, 0 }, // 1
        { DerivedTC89, 1.9999999, 0 }, // 2
        { DerivedTC89, 0.4999999, ClimateInvalidMoistureLoad }, // 0
        { DerivedTC89, 2.5, ClimateInvalidMoistureLoad }, // 3
        { DerivedWTA, 2.0, 0 }, { DerivedWTA, 0.5, 0 }, // 1
        { DerivedWTA, 4.5, ClimateInvalidMoistureLoad }, // 5
        { DerivedWTA, 1e300, ClimateInvalidMoistureLoad }, { DerivedCEN, 3.0, 0 },
        { DerivedCEN, 2.5, 0 }, // 3
        { DerivedCEN, 4.7, ClimateInvalidHumidityClass }, // 5
        { DerivedCEN, -1.6, ClimateInvalidHumidityClass }, // -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", value " + std::to_string(c.selector));
        const double values[2] = { c.selector, 20.0 }; // CEN: class and indoor temperature
        ClimateId id = 42;
        EXPECT_EQ(derive(&id, outdoor, c.type, 2, values), c.expected);
        EXPECT_EQ(id > 0, c.expected == 0);
    }
}

// The three ways of reading a year hour by hour that the header and the libraries' page describe, on a
// stock file: with the opening step (query, then step) and stepping before each query every hour is read
// once in its order; querying before each step without the opening step reads 0:00 twice, is one hour late
// from then on and never reads the last hour.
TEST_F(SorvaneExports, TheThreeHourlyLoopsReadWhatTheHeaderSays)
{
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");
    const std::string file = StockClimate("USA_CA_San_Francisco_TMY3.epw");
    const ClimateId id = RegisterWithZeros(file);
    ASSERT_GE(id, 0);

    enum Loop { OpeningStep, StepThenQuery, QueryThenStep };
    for (Loop loop : { OpeningStep, StepThenQuery, QueryThenStep }) {
        SCOPED_TRACE("loop " + std::to_string(int(loop)));
        ASSERT_EQ(start(id, 2010, 1, 1, 0.0), 0);
        if (loop == OpeningStep) {
            ASSERT_EQ(step(id, 0.0, 0), 0);
        }
        // The record read by each query, from the row's TIME column (hours since one hour before the
        // first record, so record k has TIME k + 1).
        std::vector<int> read;
        for (int k = 0; k < 8760; ++k) {
            if (loop == StepThenQuery) {
                ASSERT_EQ(step(id, 1.0, 0), 0);
            }
            double time = 0.0;
            ASSERT_EQ(value(id, 27, &time), 0);
            read.push_back(static_cast<int>(std::lround(time)) - 1);
            if (loop != StepThenQuery) {
                ASSERT_EQ(step(id, 1.0, 0), 0);
            }
        }
        if (loop == QueryThenStep) {
            EXPECT_EQ(read[0], 0);
            EXPECT_EQ(read[1], 0) << "0:00 is read twice";
            int late = 0;
            for (int k = 1; k < 8760; ++k)
                late += read[static_cast<size_t>(k)] == k - 1 ? 1 : 0;
            EXPECT_EQ(late, 8759) << "every later query reads the hour before the caller's count";
            EXPECT_EQ(std::count(read.begin(), read.end(), 8759), 0) << "the last hour is never read";
        } else {
            int inOrder = 0;
            for (int k = 0; k < 8760; ++k)
                inOrder += read[static_cast<size_t>(k)] == k ? 1 : 0;
            EXPECT_EQ(inOrder, 8760) << "each hour once, in its order";
        }
    }
}

// getNumberOfTimeStepsS counts the rows of the climate's file as its start read them, in every state the
// header names; nextTimeStepS before any start steps a derived climate and finds no rows for an outdoor
// one. The year loop of the libraries' example (opening step, then min(n, 8760) times: query, step) reads
// each hour of the year once, also from a file whose count is 8761, where a loop of n hours reads the first
// hour of the next year.
TEST_F(SorvaneExports, TheStepCountIsTheFilesRowsAndTheExampleLoopStaysInTheYear)
{
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto count = Fn<int (*)(ClimateId, int*)>("getNumberOfTimeStepsS");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");
    auto derive = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    std::ifstream in(StockClimate("USA_CA_San_Francisco_TMY3.epw"), std::ios::binary);
    std::vector<std::string> lines; // lines[k] is line k + 1 of the file
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 8768u);
    auto joined = [](const std::vector<std::string>& v) {
        std::string text;
        for (const std::string& line : v)
            text += line + "\n";
        return text;
    };
    auto repeatedExtra = lines;
    repeatedExtra.insert(repeatedExtra.begin() + 209, lines[208]); // 9 January, hour 9 twice
    auto leftOut = lines;
    leftOut.erase(leftOut.begin() + 209); // 9 January, hour 10
    const std::vector<std::string> cut(lines.begin(), lines.begin() + 5000);
    auto tenDays = lines;
    tenDays[7] = "DATA PERIODS,1,1,Data,Sunday, 1/ 1, 1/10";
    auto countOf = [&](ClimateId id) {
        int n = -1;
        EXPECT_EQ(count(id, &n), 0);
        return n;
    };
    struct Row {
        const char* what;
        std::string text;
        int startCode;
        int rows; // getNumberOfTimeStepsS after the start
    };
    const Row rows[] = {
        { "the stock file", joined(lines), 0, 8760 },
        { "an hour repeated as a record of its own", joined(repeatedExtra), 0, 8761 },
        { "an hour left out", joined(leftOut), ClimateUnspecifiedError, 8759 },
        { "cut after line 5000", joined(cut), ClimateUnspecifiedError, 4992 },
        { "a data period of ten days", joined(tenDays), ClimateUnspecifiedError, 0 },
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ClimateId outdoor
            = RegisterWithZeros(WriteFile("rows" + std::to_string(file++) + ".epw", row.text));
        ASSERT_GE(outdoor, 0);
        const double normal[1] = { 1 };
        const double sine[1] = { 1 };
        ClimateId indoor = -1, curves = -1;
        ASSERT_EQ(derive(&indoor, outdoor, DerivedTC89, 1, normal), 0);
        ASSERT_EQ(derive(&curves, outdoor, DerivedWTA, 1, sine), 0);

        // Before any start: no rows; the outdoor climate has none to step through, a derived one steps.
        EXPECT_EQ(countOf(outdoor), 0);
        EXPECT_EQ(countOf(indoor), 0);
        EXPECT_EQ(countOf(curves), 0);
        EXPECT_EQ(step(outdoor, 1.0, 0), ClimateSeekError);
        EXPECT_EQ(step(outdoor, 0.0001, 0), 0) << "shorter than a second";
        EXPECT_EQ(step(indoor, 1.0, 0), 0);
        EXPECT_EQ(step(curves, 1.0, 0), 0);

        // The start reads the file: its rows, whether it succeeds or not, for the derived climates too.
        EXPECT_EQ(start(outdoor, 2010, 1, 1, 0.0), row.startCode);
        EXPECT_EQ(countOf(outdoor), row.rows);
        EXPECT_EQ(countOf(indoor), row.rows);
        EXPECT_EQ(countOf(curves), row.rows);
        EXPECT_EQ(start(curves, 2010, 1, 1, 0.0), 0);
        EXPECT_EQ(countOf(curves), row.rows > 0 ? row.rows : 8760);
        // A later start that fails leaves the count.
        EXPECT_EQ(start(outdoor, 2010, 2, 29, 0.0), ClimateLeapDayNotAllowed);
        EXPECT_EQ(countOf(outdoor), row.rows);
        if (row.startCode != 0) {
            // The first step after a start keeps the clock; without rows the next finds none.
            EXPECT_EQ(step(outdoor, 1.0, 0), 0);
            EXPECT_EQ(step(outdoor, 1.0, 0), row.rows > 0 ? 0 : ClimateSeekError);
            continue;
        }

        // The example's loop over the year, and one of n hours.
        for (const bool bounded : { true, false }) {
            SCOPED_TRACE(bounded ? "min(n, 8760) hours" : "n hours");
            ASSERT_EQ(start(outdoor, 2010, 1, 1, 0.0), 0);
            ASSERT_EQ(step(outdoor, 0.0, 0), 0);
            const int n = countOf(outdoor);
            const int hours = bounded ? std::min(n, 8760) : n;
            std::vector<int> timesRead(8761, 0); // by hour of the year, 1 .. 8760
            for (int hour = 0; hour < hours; ++hour) {
                double hourOfYear = 0.0;
                ASSERT_EQ(value(outdoor, ValueHourOfYear, &hourOfYear), 0);
                const long k = std::lround(hourOfYear);
                ASSERT_TRUE(k >= 1 && k <= 8760) << hourOfYear;
                ++timesRead[static_cast<size_t>(k)];
                if (hour + 1 < hours) {
                    ASSERT_EQ(step(outdoor, 1.0, 0), 0);
                }
            }
            const long once = std::count(timesRead.begin() + 1, timesRead.end(), 1);
            if (bounded || n == 8760) {
                EXPECT_EQ(once, 8760) << "each hour of the year read once";
            } else {
                EXPECT_EQ(timesRead[1], 2) << "the first hour of the next year read as well";
            }
        }
    }
}

// A climate file that is a pipe is no climate file: it is refused at once as a file that cannot be
// opened, at each step that opens it, and never waited on.
TEST_F(SorvaneExports, APipeNamedAsClimateFileIsRefusedWithoutWaiting)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto type = Fn<int (*)(const char*)>("getClimateType");
    const std::string epw = (m_dir / "pipe.epw").string();
    const std::string dat = (m_dir / "pipe.dat").string();
    ASSERT_EQ(::mkfifo(epw.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dat.c_str(), 0600), 0);

    int started = -1;
    int registered = -1;
    EXPECT_FALSE(pipetest::WaitedOnPipe(epw, [&] {
        const double params[7] = { 0, 0.9, 0.2, 0.1, 0, 0, 0 };
        ClimateId id = -1;
        registered = setFile(&id, epw.c_str(), 7, params);
        if (registered == 0)
            started = start(id, 2010, 1, 1, 0.0);
    })) << "the library waited in the pipe's open";
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(started, ClimateFileNotFound);

    int kind = -1;
    EXPECT_FALSE(pipetest::WaitedOnPipe(dat, [&] { kind = type(dat.c_str()); }))
        << "the library waited in the pipe's open";
    EXPECT_EQ(kind, ClimateKindNone);
}

// A climate file past the bound the header states is there: its start says so with a code of its own and
// its text, where a file that is missing or no regular file keeps "File not found".
TEST_F(SorvaneExports, AFileLargerThanTheBoundIsToldApartFromOneThatCannotBeOpened)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto finalize = Fn<int (*)(ClimateId)>("finalizeClimateS");
    auto decode = Fn<const char* (*)(int)>("decodeError");
    const std::string sparse = (m_dir / "sparse.epw").string();
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(SORVANE_MAX_CLIMATE_FILE_BYTES) + 1), 0);
        ::close(fd);
    }
    const double params[7] = { 0, 0.9, 0.2, 0.1, 0, 0, 0 };
    ClimateId id = -1;
    ASSERT_EQ(setFile(&id, sparse.c_str(), 7, params), 0);
    EXPECT_EQ(start(id, 2010, 1, 1, 0.0), ClimateFileTooLarge);
    finalize(id);
    EXPECT_EQ(ClimateFileTooLarge, 23);
    EXPECT_STREQ(decode(ClimateFileTooLarge), "File larger than 1 GiB, more than any climate file holds");
    EXPECT_STREQ(decode(ClimateFileNotFound), "File not found");
}

// A year's EPW file cut after its first 4,992 records (the header, which declares the whole year, kept)
// is refused at its start, not read as a year that repeats its first half.
TEST_F(SorvaneExports, AnEpwFileCutShortOfItsDataPeriodIsRefused)
{
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto faultyLine = Fn<int (*)(ClimateId)>("getFaultyLineNumber");
    std::ifstream whole(StockClimate("USA_CA_San_Francisco_TMY3.epw"), std::ios::binary);
    ASSERT_TRUE(whole) << StockClimate("USA_CA_San_Francisco_TMY3.epw");
    std::string cut;
    std::string line;
    for (int n = 0; n < 5000 && std::getline(whole, line); ++n)
        cut += line + "\n";
    const std::string file = WriteFile("cut.epw", cut);
    int count = 0;
    int ids[36] = {};
    paramInfo(file.c_str(), &count, ids);
    ASSERT_EQ(count, 8);
    const std::vector<double> params(static_cast<size_t>(count), 0.0);
    ClimateId id = -1;
    ASSERT_EQ(setFile(&id, file.c_str(), count, params.data()), 0);
    // Its 8 header lines and 4,992 records: the first record missing stands on line 5,001. The header's
    // period does not hold: -99, as for a period that is no year.
    EXPECT_EQ(start(id, 2010, 1, 1, 0.0), -99);
    EXPECT_EQ(faultyLine(id), 5001);
    // Not on a later start either.
    EXPECT_EQ(start(id, 2010, 7, 1, 0.0), -99);
}

// The San Francisco EPW of the shared data changed in one place, as a damaged or hand-edited copy would be.
// Rows out of order (two rows swapped, an hour of 25, which reads as 0:00 of the next day) and a line cut
// short (a download broken off inside a line, with no final line end, or a short line inside the file)
// are refused at the start, naming the line that is out of place or cut: a climate that read on would
// stand still at that row for the rest of the year. A repeated hour in place of the next, hours counted
// 0..23 and a minute of -60 keep the rows in time and run; their year has the stock file's mean temperature.
TEST_F(SorvaneExports, HostileClimateRowsAreRefusedWithTheirLine)
{
    const std::string stock = std::string(VELM_SHARED_DATA_DIR) + "/climate/USA_CA_San_Francisco_TMY3.epw";
    if (!std::filesystem::exists(stock))
        GTEST_SKIP() << "shared climate file not found: " << stock;
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto data = Fn<int (*)(ClimateId, double*, double*, double*)>("getClimateData");
    auto faulty = Fn<int (*)(ClimateId)>("getFaultyLineNumber");
    auto decode = Fn<const char* (*)(int)>("decodeError");
    std::ifstream in(stock, std::ios::binary);
    std::vector<std::string> lines; // lines[k] is line k + 1 of the file
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 8768u);
    // The file's lines, each followed by a line end.
    auto joined = [](const std::vector<std::string>& v) {
        std::string text;
        for (const std::string& line : v)
            text += line + "\n";
        return text;
    };
    // Field `field` (from 0) of line `number` (from 1) replaced.
    auto withField = [&](int number, size_t field, const std::string& value) {
        std::vector<std::string> v = lines;
        std::string& line = v[static_cast<size_t>(number - 1)];
        size_t at = 0;
        for (size_t f = 0; f < field; ++f)
            at = line.find(',', at) + 1;
        line.replace(at, line.find(',', at) - at, value);
        return joined(v);
    };
    auto swapped = lines;
    std::swap(swapped[208], swapped[209]); // data lines 201 and 202: 9 January, hours 9 and 10
    auto repeated = lines;
    repeated[209] = repeated[208]; // 9 January, hour 9 twice, hour 10 left out
    auto zeroBased = lines;
    for (size_t k = 8; k < zeroBased.size(); ++k) {
        std::string& line = zeroBased[k];
        const size_t a = line.find(',', line.find(',', line.find(',') + 1) + 1) + 1; // the hour field
        const size_t b = line.find(',', a);
        line.replace(a, b - a, std::to_string(std::stoi(line.substr(a, b - a)) - 1));
    }
    // The first 5,008 lines and the first `keep` characters of line 5,009, no final line end.
    auto cutInside = [&](size_t keep) {
        return joined(std::vector<std::string>(lines.begin(), lines.begin() + 5008))
            + lines[5008].substr(0, keep);
    };
    auto shortLine = lines;
    shortLine[5008].resize(60);
    // The whole file with its last line changed, each line followed by a line end.
    auto lastLine = [&](const std::string& last) {
        std::vector<std::string> v = lines;
        v.back() = last;
        return joined(v);
    };
    auto leftOut = lines;
    leftOut.erase(leftOut.begin() + 209); // data line 202: 9 January, hour 10
    auto repeatedExtra = lines;
    repeatedExtra.insert(repeatedExtra.begin() + 209, lines[208]); // 9 January, hour 9 twice
    // 31 December at hour 25, or at hour 24 and minute 60, in place of data line 101.
    auto december = [&](const std::string& hour, const std::string& minute) {
        std::vector<std::string> v = lines;
        std::string& line = v[108];
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t comma = line.find(',', start);
            fields.push_back(
                line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        fields[1] = "12";
        fields[2] = "31";
        fields[3] = hour;
        fields[4] = minute;
        line.clear();
        for (size_t f = 0; f < fields.size(); ++f)
            line += (f > 0 ? "," : "") + fields[f];
        return joined(v);
    };

    struct Row {
        const char* what;
        std::string text;
        int code;
        int line; // named by getFaultyLineNumber when refused
    };
    const Row rows[] = {
        { "data lines 201 and 202 swapped", joined(swapped), ClimateInvalidDate, 209 },
        { "an hour of 25 in data line 101", withField(109, 3, "25"), ClimateInvalidDate, 109 },
        { "cut 40 characters into line 5,009", cutInside(40), ClimateColumnsDoNotMatch, 5009 },
        { "cut 100 characters into line 5,009", cutInside(100), ClimateColumnsDoNotMatch, 5009 },
        { "line 5,009 of 60 characters", joined(shortLine), ClimateColumnsDoNotMatch, 5009 },
        { "hour 9 repeated in place of hour 10", joined(repeated), 0, 0 },
        // One odd last line does not make the count of fields of the whole file: a comma after its last
        // field adds no field, a line of blanks holds no record; a last line cut short is refused wherever
        // the cut falls, also when a line end closes it.
        { "a comma after the last field of the last line", lastLine(lines.back() + ","), 0, 0 },
        { "a final line of blanks", joined(lines) + "   \n", 0, 0 },
        { "a final line of one blank without a line end", joined(lines) + " ", 0, 0 },
        { "the last line cut after 40 characters, closed by a line end", lastLine(lines.back().substr(0, 40)),
            ClimateColumnsDoNotMatch, 8768 },
        { "the last line cut after 150 characters, closed by a line end",
            lastLine(lines.back().substr(0, 150)), ClimateColumnsDoNotMatch, 8768 },
        // A time past the end of 31 December is after the file's period; read on, it would move every later
        // record into the next year, and the climate would stand still from there.
        { "12/31 hour 25 in data line 101", december("25", "0"), ClimateInvalidDate, 109 },
        { "12/31 hour 24 minute 60 in data line 101", december("24", "60"), ClimateInvalidDate, 109 },
        { "hour 25 in the last row", withField(8768, 3, "25"), ClimateInvalidDate, 8768 },
        // A left-out hour leaves the file short of its year: refused, naming the line that stands where
        // the hour is missing. A repeated hour added to the year is read as it stands.
        { "data line 202 left out", joined(leftOut), ClimateUnspecifiedError, 210 },
        { "hour 9 repeated as a line of its own", joined(repeatedExtra), 0, 0 },
        { "hours 0 to 23", joined(zeroBased), 0, 0 },
        { "a minute of -60 in line 300", withField(300, 4, "-60"), 0, 0 },
        { "the stock file", joined(lines), 0, 0 },
    };
    // The mean temperature of a year read hour by hour, the way VELM reads it.
    auto yearMean = [&](ClimateId id) {
        EXPECT_EQ(step(id, 0.0, 0), 0);
        double sum = 0.0;
        for (int k = 0; k < 8760; ++k) {
            double p = 0.0, t = 0.0, rh = 0.0;
            EXPECT_EQ(data(id, &p, &t, &rh), 0);
            sum += t;
            EXPECT_EQ(step(id, 1.0, 0), 0);
        }
        return sum / 8760.0;
    };
    const ClimateId reference = RegisterWithZeros(stock);
    ASSERT_GE(reference, 0);
    ASSERT_EQ(start(reference, 2010, 1, 1, 0.0), 0);
    const double stockMean = yearMean(reference);
    EXPECT_NEAR(stockMean, 14.79, 0.01);
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ClimateId id = RegisterWithZeros(WriteFile("hostile" + std::to_string(n++) + ".epw", row.text));
        ASSERT_GE(id, 0);
        const int rc = start(id, 2010, 1, 1, 0.0);
        EXPECT_EQ(rc, row.code) << decode(rc);
        if (row.code != 0) {
            EXPECT_EQ(faulty(id), row.line);
            // Not on a later start either.
            EXPECT_EQ(start(id, 2010, 7, 1, 0.0), row.code);
        } else if (rc == 0) {
            EXPECT_NEAR(yearMean(id), stockMean, 0.01);
        }
    }
    EXPECT_STREQ(decode(ClimateColumnsDoNotMatch), "Number of columns do not match");
    EXPECT_STREQ(decode(ClimateInvalidDate), "Invalid date");
}

// Site values of an EPW file's LOCATION line are taken in the ranges of the set-up's site values: outside
// them (a latitude of 91 puts the sun where it never stands, a longitude of 1e308 makes it no number) the
// file is refused when it is registered, with the value's own code, and the debug log names line 1 and the
// value. Values at the ends of the ranges are read.
TEST_F(SorvaneExports, SiteValuesOfAnEpwHeaderOutsideTheirRangesAreRefused)
{
    const std::string stock = std::string(VELM_SHARED_DATA_DIR) + "/climate/USA_CA_San_Francisco_TMY3.epw";
    if (!std::filesystem::exists(stock))
        GTEST_SKIP() << "shared climate file not found: " << stock;
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto setDebug = Fn<int (*)(int)>("setDebug");
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    std::ifstream in(stock, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    // The LOCATION line with field `field` (from 0: 6 latitude, 7 longitude, 8 time zone, 9 height) replaced.
    auto withSite = [&](size_t field, const std::string& value) {
        std::string location = text.substr(0, lineEnd);
        size_t at = 0;
        for (size_t f = 0; f < field; ++f)
            at = location.find(',', at) + 1;
        const size_t end = location.find(',', at);
        location.replace(at, (end == std::string::npos ? location.size() : end) - at, value);
        return location + text.substr(lineEnd);
    };
    struct Row {
        size_t field;
        const char* value;
        int code;
        const char* logged; // in the debug log when refused
    };
    const Row rows[] = {
        { 6, "91", ClimateLatitudeNotFinite, "line 1: latitude 91 outside -90..90" },
        { 7, "1e308", ClimateLongitudeNotFinite, "line 1: longitude 1e+308 outside -360..360" },
        { 8, "15", ClimateTimeZoneNotFinite, "line 1: time zone 15 outside -12..14" },
        { 9, "20000", ClimateHeightNotFinite, "line 1: height 20000 outside -1000..10000" },
        { 6, "-90", 0, "" },
        { 7, "-180", 0, "" },
        { 8, "-12", 0, "" },
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_dir); // the debug log is written to the current folder
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("field ") + std::to_string(row.field) + " = " + row.value);
        const std::string file
            = WriteFile("site" + std::to_string(n++) + ".epw", withSite(row.field, row.value));
        // As many set-up values as the library asks of the file (a caller cannot know more of a file whose
        // header is refused).
        int count = 0;
        int ids[36] = {};
        paramInfo(file.c_str(), &count, ids);
        const std::vector<double> params(static_cast<size_t>(count), 0.0);
        ClimateId id = 31;
        setDebug(1);
        const int rc = setFile(&id, file.c_str(), count, params.data());
        setDebug(0);
        EXPECT_EQ(rc, row.code);
        if (row.code != 0) {
            EXPECT_EQ(id, 31);
            std::ifstream logFile(m_dir / "Sorvane.debug");
            const std::string log(
                (std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
            EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        } else if (rc == 0) {
            EXPECT_EQ(start(id, 2010, 1, 1, 0.0), 0);
        }
    }
    std::filesystem::current_path(previous);
}

// An EPW header that lists ground temperatures takes 8 set-up values. When its LOCATION line is refused,
// the library cannot count them (getParamInfo gives 7): the site value's code comes back whether the caller
// passes those 7 values or the 8 of the file as it knows it, and nothing is registered.
TEST_F(SorvaneExports, ARefusedLocationLineGivesItsCodeWithEitherCount)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto paramInfo = Fn<void (*)(const char*, int*, int*)>("getParamInfo");
    // The header of an EPW file with one depth of ground temperatures; the data lines do not matter here.
    auto header = [](const std::string& latitude, const std::string& longitude, const std::string& zone,
                      const std::string& height) {
        return "LOCATION,Testhausen,XX,XXX,own,000000," + latitude + "," + longitude + "," + zone + ","
            + height
            + "\nDESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\n"
              "GROUND TEMPERATURES,1,0.5,,,,3.1,2.2,3.4,6.0,10.5,14.6,17.4,18.1,16.4,12.9,8.7,5.0\n"
              "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,\nCOMMENTS 2,\n"
              "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";
    };
    const std::string sound = WriteFile("sound.epw", header("50.8", "6.1", "1.0", "202"));
    int count = 0;
    int ids[36] = {};
    paramInfo(sound.c_str(), &count, ids);
    ASSERT_EQ(count, 8) << "the header lists ground temperatures";
    EXPECT_EQ(ids[7], SetupEpwGroundDepths);
    struct Row {
        const char* what;
        std::string text;
        int count;
        int code;
    };
    const std::string latitude91 = header("91", "6.1", "1.0", "202");
    const std::string longitude1e308 = header("50.8", "1e308", "1.0", "202");
    const std::string timeZone15 = header("50.8", "6.1", "15", "202");
    const std::string height1e6 = header("50.8", "6.1", "1.0", "1e6");
    const Row rows[] = {
        { "latitude 91, the 7 values the library counts", latitude91, 7, ClimateLatitudeNotFinite },
        { "latitude 91, the 8 values of the file", latitude91, 8, ClimateLatitudeNotFinite },
        { "longitude 1e308, 7 values", longitude1e308, 7, ClimateLongitudeNotFinite },
        { "longitude 1e308, 8 values", longitude1e308, 8, ClimateLongitudeNotFinite },
        { "time zone 15, 7 values", timeZone15, 7, ClimateTimeZoneNotFinite },
        { "time zone 15, 8 values", timeZone15, 8, ClimateTimeZoneNotFinite },
        { "height 1e6, 7 values", height1e6, 7, ClimateHeightNotFinite },
        { "height 1e6, 8 values", height1e6, 8, ClimateHeightNotFinite },
        // Counts that fit neither reading of the header stay wrong; the sound file keeps its one count.
        { "latitude 91, 6 values", latitude91, 6, ClimateUnspecifiedError },
        { "latitude 91, 9 values", latitude91, 9, ClimateUnspecifiedError },
        { "the sound header, 7 values", header("50.8", "6.1", "1.0", "202"), 7, ClimateUnspecifiedError },
        { "the sound header, 8 values", header("50.8", "6.1", "1.0", "202"), 8, 0 },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = WriteFile("location" + std::to_string(n++) + ".epw", row.text);
        const std::vector<double> params(static_cast<size_t>(row.count), 0.0);
        ClimateId id = 31;
        EXPECT_EQ(setFile(&id, file.c_str(), row.count, params.data()), row.code);
        if (row.code != 0)
            EXPECT_EQ(id, 31);
        else
            EXPECT_GT(id, 0);
    }
}

// Set-up values that are no finite numbers are refused with the library's code for invalid values
// instead of giving climates whose every value is not a number.
TEST_F(SorvaneExports, SetUpValuesThatAreNoFiniteNumbersAreRefused)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    auto derived = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    const double bad[] = { NAN, INFINITY, -INFINITY };
    // Cloud index, the three ground values, humidity ratio, temperature shift of a file's set-up.
    for (int position = 0; position < 6; ++position) {
        for (double value : bad) {
            double params[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
            params[position] = value;
            ClimateId id = 31;
            EXPECT_EQ(setFile(&id, "unread.vbc", 6, params), ClimateInvalidParameter)
                << "value " << position << " = " << value;
            EXPECT_EQ(id, 31);
        }
    }
    const double kliParams[2] = { NAN, 0 };
    ClimateId kli = 31;
    EXPECT_EQ(setFile(&kli, WriteFile("k.kli", "$VELM$ 1.1.2000_0.0\n\n1013\n").c_str(), 2, kliParams),
        ClimateInvalidParameter);

    const double good[6] = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
    ClimateId parent = -1;
    ASSERT_EQ(setFile(&parent, "unread.vbc", 6, good), 0);
    struct Derived {
        int type;
        std::vector<double> values;
        size_t bad; // the position given a value that is no number
    };
    const Derived rows[] = {
        { DerivedWTA, { 4, 0.5, 0.1, 200, 20, 1, 180 }, 4 },
        { DerivedTC89, { 1 }, 0 },
        { DerivedCEN, { 3, 20 }, 1 },
        { DerivedAshrae160P, { 0, 1, 21, 24, 0.6, 200 }, 5 },
    };
    for (const Derived& row : rows) {
        for (double value : bad) {
            std::vector<double> values = row.values;
            values[row.bad] = value;
            ClimateId id = 31;
            EXPECT_EQ(
                derived(&id, parent, row.type, int(values.size()), values.data()), ClimateInvalidParameter)
                << "type " << row.type << ", value " << row.bad << " = " << value;
        }
    }
}

// Finite set-up values outside the range of their quantity are refused as values that are no numbers are:
// the site values with their own codes, the others with the code for invalid values; nothing is registered.
// Values at the ends of the ranges, and site values at or below -1e10 ("not given"), are taken.
TEST_F(SorvaneExports, SetUpValuesOutsideTheirPhysicalRangeAreRefused)
{
    auto setFile = Fn<int (*)(ClimateId*, const char*, int, const double*)>("setClimateFile");
    const std::vector<double> vbc = { 0.5, 0.9, 0.2, 0.1, 0, 0 };
    const std::vector<double> wet = { 0, 0.9, 0.2, 0.1, 0, 0, 100, 48, 11, 1, 0, 0, 0.5, 0, 0 };
    const std::string kli = WriteFile("range.kli", "$VELM$ 1.1.2000_0.0\n\n1013\n");
    struct Row {
        const char* what;
        std::string file;
        std::vector<double> base;
        size_t position;
        double value;
        int code;
    };
    const Row rows[] = {
        { "cloud index", "unread.vbc", vbc, 0, 1e308, ClimateInvalidParameter },
        { "cloud index", "unread.vbc", vbc, 0, 1.5, ClimateInvalidParameter },
        { "cloud index not given", "unread.vbc", vbc, 0, -1e308, 0 },
        { "cloud index", "unread.vbc", vbc, 0, 1.0, 0 },
        { "emissivity", "unread.vbc", vbc, 1, -0.1, ClimateInvalidParameter },
        { "emissivity", "unread.vbc", vbc, 1, 1.0, 0 },
        { "short-wave reflectivity", "unread.vbc", vbc, 2, 1e308, ClimateInvalidParameter },
        { "long-wave reflectivity", "unread.vbc", vbc, 3, -1e308, ClimateInvalidParameter },
        { "humidity ratio", "unread.vbc", vbc, 4, 1e308, ClimateInvalidParameter },
        { "humidity ratio computed", "unread.vbc", vbc, 4, -1, 0 },
        { "temperature shift", "unread.vbc", vbc, 5, 1e308, ClimateInvalidParameter },
        { "temperature shift", "unread.vbc", vbc, 5, -1e308, ClimateInvalidParameter },
        { "temperature shift", "unread.vbc", vbc, 5, 100.5, ClimateInvalidParameter },
        { "temperature shift", "unread.vbc", vbc, 5, -100, 0 },
        { "temperature shift of a KLI file", kli, { 0, 0 }, 0, 1e308, ClimateInvalidParameter },
        { "height", "site.wet", wet, 6, 1e308, ClimateHeightNotFinite },
        { "height", "site.wet", wet, 6, 20000, ClimateHeightNotFinite },
        { "height not given", "site.wet", wet, 6, -1e10, 0 },
        { "latitude", "site.wet", wet, 7, 1e308, ClimateLatitudeNotFinite },
        { "latitude", "site.wet", wet, 7, -90.5, ClimateLatitudeNotFinite },
        { "latitude", "site.wet", wet, 7, -90, 0 },
        { "longitude", "site.wet", wet, 8, 1e308, ClimateLongitudeNotFinite },
        { "longitude", "site.wet", wet, 8, -1e9, ClimateLongitudeNotFinite },
        { "longitude", "site.wet", wet, 8, -180, 0 },
        { "longitude", "site.wet", wet, 8, 359, 0 },
        { "time zone", "site.wet", wet, 9, 1e308, ClimateTimeZoneNotFinite },
        { "time zone", "site.wet", wet, 9, -12.5, ClimateTimeZoneNotFinite },
        { "time zone", "site.wet", wet, 9, 14, 0 },
        { "time zone not given", "site.wet", wet, 9, -1e300, 0 },
        { "fixed relative humidity", "site.wet", wet, 12, 1e308, ClimateInvalidParameter },
        { "temperature shift of a WET file", "site.wet", wet, 5, 1e308, ClimateInvalidParameter },
    };
    for (const Row& row : rows) {
        std::vector<double> params = row.base;
        params[row.position] = row.value;
        ClimateId id = 31;
        const int rc = setFile(&id, row.file.c_str(), int(params.size()), params.data());
        EXPECT_EQ(rc, row.code) << row.what << " = " << row.value;
        if (row.code != 0)
            EXPECT_EQ(id, 31) << row.what << " = " << row.value;
        else
            EXPECT_GT(id, 0) << row.what << " = " << row.value;
    }
}

// A derived climate has no sun before it is started, as its outdoor climate has none: the sun queries
// answer 21 ("Querying undefined value") until a start has succeeded, then the sun of its parent.
TEST_F(SorvaneExports, ADerivedClimateAnswersSunQueriesAsItsOutdoorClimate)
{
    auto derived = Fn<int (*)(ClimateId*, ClimateId, int, int, const double*)>("setClimateDerivated");
    auto start = Fn<int (*)(ClimateId, int, int, int, double)>("startCalcS");
    auto step = Fn<int (*)(ClimateId, double, int)>("nextTimeStepS");
    auto sun = Fn<int (*)(ClimateId, double*, double*)>("getSunAngles");
    auto value = Fn<int (*)(ClimateId, int, double*)>("getValue");
    const ClimateId outdoor = RegisterWithZeros(StockClimate("USA_CA_San_Francisco_TMY3.epw"));
    ASSERT_GT(outdoor, 0);
    const double variant[1] = { 1 };
    ClimateId indoor = -1;
    ASSERT_EQ(derived(&indoor, outdoor, DerivedTC89, 1, variant), 0);
    for (const ClimateId id : { outdoor, indoor }) {
        SCOPED_TRACE(id == outdoor ? "outdoor" : "derived");
        double height = -7.0, azimuth = -7.0, v = -7.0;
        EXPECT_EQ(sun(id, &height, &azimuth), ClimateUndefinedValue);
        EXPECT_EQ(value(id, ValueSunHeight, &v), ClimateUndefinedValue);
        EXPECT_EQ(value(id, ValueSunAzimuth, &v), ClimateUndefinedValue);
        EXPECT_EQ(height, -7.0);
        EXPECT_EQ(v, -7.0);
    }
    // Started at noon of 21 June: the derived climate starts its parent with it, and both have its sun.
    ASSERT_EQ(start(indoor, 2010, 6, 21, 12.0), 0);
    ASSERT_EQ(step(indoor, 0.0, 0), 0);
    double outdoorHeight = 0.0, outdoorAzimuth = 0.0, height = 0.0, azimuth = 0.0;
    ASSERT_EQ(sun(outdoor, &outdoorHeight, &outdoorAzimuth), 0);
    ASSERT_EQ(sun(indoor, &height, &azimuth), 0);
    EXPECT_GT(outdoorHeight, 1.0); // San Francisco, 37.6 degrees north: about 75 degrees at noon
    EXPECT_DOUBLE_EQ(height, outdoorHeight);
    EXPECT_DOUBLE_EQ(azimuth, outdoorAzimuth);
}
