// SPDX-License-Identifier: MIT
// Failures of generate and regenerate: code, exact text, untouched arrays, and the last-error buffer.
#include "GridTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using tessik_test::GridCall;

// Runs generate and regenerate on calls spoiled on purpose and checks the code, the text and that
// the arrays stay as they were. A row of the table names an export, a change to a valid base call
// and the expected outcome; the parameterized test builds the base, applies the change, makes the
// call and compares. The separate tests after it show that the base calls succeed, that 0 and 1
// pass as factors, and how the last-error text is cut and emptied. That text is shared between
// calls, so it has to be read before the next call.
enum class Export { Generate, Regenerate };

// The message is compared as a whole, so a change of wording, spacing or number format in the
// library needs the same change here.
struct FailureCase {
    const char* label;
    Export function;
    std::function<void(GridCall&)> setup; // changes the base call of two layers (0.1, 0.2) and n0 = 20
    int32_t code;
    std::string message;
};

// GoogleTest finds this function through the namespace of its argument and prints the label for a
// failing row; without it the struct would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

// For generate the call leaves every size, count and factor at 0, to be chosen. For regenerate, kj
// is an input, so the sentinel -777 that Layers puts there has to be replaced. The counts 10 + 10
// meet n0 = 20, and 10 - 0 is even, as the asymmetry rule asks.
GridCall BaseCall(Export function)
{
    GridCall call = GridCall::Layers({ 0.1, 0.2 }, 20);
    if (function == Export::Regenerate) {
        // A valid regenerate call: counts and asymmetries given, factors given, sizes to be computed.
        call.nj = { 10, 10 };
        call.kj = { 0, 0 };
        call.ej = { 1.2, 1.2, 1.2, 1.2 };
    }
    return call;
}

// NaN is unequal even to itself, so arrays that hold it cannot be compared with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Rows that spoil two things at once pin the order of the checks: the expected text belongs to the
// check that must run first. Keep the other values of a row valid, or it may fail for a different
// reason than its label says.
const FailureCase kFailures[] = {
    // Argument checks, in the order in which they run.
    { "n zero", Export::Generate, [](GridCall& c) { c.n = 0; }, 1, "n may not be smaller than 1" },
    { "n negative, n0 too small too", Export::Regenerate,
        [](GridCall& c) {
            // Here n0 = -4 is also smaller than n = -3, so the text proves that n is checked
            // first.
            c.n = -3;
            c.n0 = -4;
        },
        1, "n may not be smaller than 1" },
    { "n0 = n - 1", Export::Generate, [](GridCall& c) { c.n0 = 1; }, 1, "n0 may not be smaller than n" },
    { "n0 = n - 1 (regenerate)", Export::Regenerate, [](GridCall& c) { c.n0 = 1; }, 1,
        "n0 may not be smaller than n" },
    // Counts beyond the stated limit are refused before anything is allocated (the grid array of the
    // fixture stays short: it is never reached).
    { "n0 = INT_MAX", Export::Generate, [](GridCall& c) { c.n0 = INT32_MAX; }, 1,
        "n0 may not be larger than 1000000" },
    { "n0 = INT_MAX (regenerate)", Export::Regenerate, [](GridCall& c) { c.n0 = INT32_MAX; }, 1,
        "n0 may not be larger than 1000000" },
    { "n0 one past the limit", Export::Generate, [](GridCall& c) { c.n0 = TessikMaxElements + 1; }, 1,
        "n0 may not be larger than 1000000" },
    { "width exactly 1e-10", Export::Generate, [](GridCall& c) { c.wj[0] = 1e-10; }, 1,
        "Width of layer 0  may not 0.0 or less" },
    { "negative width of the second layer", Export::Regenerate, [](GridCall& c) { c.wj[1] = -0.1; }, 1,
        "Width of layer 1  may not 0.0 or less" },
    // A width that is no number or infinite is named as such, not as a width of 0 or less.
    { "NaN width", Export::Generate, [](GridCall& c) { c.wj[1] = kNaN; }, 1,
        "Width of layer 1 is not a finite number" },
    { "infinite width", Export::Generate, [](GridCall& c) { c.wj[0] = kInf; }, 1,
        "Width of layer 0 is not a finite number" },
    { "negative infinite width (regenerate)", Export::Regenerate, [](GridCall& c) { c.wj[1] = -kInf; }, 1,
        "Width of layer 1 is not a finite number" },
    // Widths and sizes are multiplied by element counts: a product beyond the double range is refused
    // before it could become an infinite count.
    { "width whose product with n0 overflows", Export::Generate, [](GridCall& c) { c.wj[0] = 1e308; }, 1,
        "Width of layer 0 is too large for 20 elements" },
    { "widths whose sum with n0 overflows", Export::Generate,
        [](GridCall& c) {
            // Each product alone is finite, 1e306 * 100 = 1e308, but the two wide layers together
            // give 2e308, beyond the double range of about 1.8e308. The text therefore names layer
            // 2, where the sum gets too large. The whole call is replaced so that all arrays fit
            // three layers.
            c = GridCall::Layers({ 1e306, 0.1, 1e306 }, 100);
        },
        1, "Width of layer 2 is too large for 100 elements" },
    { "huge width (regenerate)", Export::Regenerate, [](GridCall& c) { c.wj[1] = 1e307; }, 1,
        "Width of layer 1 is too large for 20 elements" },
    { "profile -1", Export::Generate, [](GridCall& c) { c.profile = -1; }, 1, "No such profile: -1" },
    { "profile 2", Export::Regenerate, [](GridCall& c) { c.profile = 2; }, 1, "No such profile: 2" },
    { "width checked before profile", Export::Generate,
        [](GridCall& c) {
            c.wj[0] = 0.0;
            c.profile = 5;
        },
        1, "Width of layer 0  may not 0.0 or less" },
    { "dmj missing", Export::Generate, [](GridCall& c) { c.nullDmj = true; }, 1,
        "The length of the dmj array is 0, must be 4" },
    { "infinite outer size", Export::Regenerate, [](GridCall& c) { c.dmj[3] = -kInf; }, 1,
        "Illegal outer element size for layer 1: -inf" },
    { "outer size whose product with n0 overflows", Export::Generate, [](GridCall& c) { c.dmj[2] = 1e308; },
        1, "Outer element size for layer 1 is too large for 20 elements" },
    { "huge outer size (regenerate)", Export::Regenerate, [](GridCall& c) { c.dmj[1] = 1e307; }, 1,
        "Outer element size for layer 0 is too large for 20 elements" },
    { "nj missing", Export::Generate, [](GridCall& c) { c.nullNj = true; }, 1,
        "The length of the nj array is 0, must be 2" },
    { "count -1 in the first layer", Export::Generate, [](GridCall& c) { c.nj[0] = -1; }, 1,
        "Illegal number of elements for layer 0: -1" },
    { "count -1 (regenerate)", Export::Regenerate, [](GridCall& c) { c.nj[1] = -1; }, 1,
        "Illegal number of elements for layer 1: -1" },
    { "ej missing", Export::Generate, [](GridCall& c) { c.nullEj = true; }, 1,
        "The length of the ej array is 0, must be 4" },
    { "left factor 0.5", Export::Generate, [](GridCall& c) { c.ej[0] = 0.5; }, 1,
        "Illegal expansion factor for layer 0: 0.500000" },
    { "right factor 0.999", Export::Regenerate, [](GridCall& c) { c.ej[3] = 0.999; }, 1,
        "Illegal contraction factor for layer 1: 0.999000" },
    { "right side of layer 0 before left side of layer 1", Export::Generate,
        [](GridCall& c) {
            // Factors lie in pairs, left then right: index 1 is the right side of layer 0, index 2
            // the left side of layer 1. Both are wrong, and the text shows that the check goes
            // layer by layer, not all left sides first.
            c.ej[1] = 0.25;
            c.ej[2] = 0.5;
        },
        1, "Illegal contraction factor for layer 0: 0.250000" },
    { "negative factor", Export::Generate, [](GridCall& c) { c.ej[2] = -1.5; }, 1,
        "Illegal expansion factor for layer 1: -1.500000" },
    { "NaN factor", Export::Generate, [](GridCall& c) { c.ej[0] = kNaN; }, 1,
        "Illegal expansion factor for layer 0: nan" },
    { "infinite factor", Export::Regenerate, [](GridCall& c) { c.ej[1] = kInf; }, 1,
        "Illegal contraction factor for layer 0: inf" },
    { "generate takes counts before factors", Export::Generate,
        [](GridCall& c) {
            // The same two errors are set in the regenerate row that follows; generate must report
            // the count, regenerate the factor.
            c.nj[0] = -2;
            c.ej[0] = 0.5;
        },
        1, "Illegal number of elements for layer 0: -2" },
    { "regenerate takes factors before counts", Export::Regenerate,
        [](GridCall& c) {
            c.nj[0] = -2;
            c.ej[0] = 0.5;
        },
        1, "Illegal expansion factor for layer 0: 0.500000" },
    { "kj missing (regenerate)", Export::Regenerate, [](GridCall& c) { c.nullKj = true; }, 1,
        "The length of the kj array is 0, must be 2" },
    { "kj missing (generate)", Export::Generate, [](GridCall& c) { c.nullKj = true; }, 1,
        "The length of the kj array is 0, must be 2" },
    { "grid missing", Export::Generate, [](GridCall& c) { c.nullGrid = true; }, 1,
        "The length of the grid array is 0, must be 20" },

    // Failures of the automatic distribution.
    { "every count given, too few", Export::Generate,
        [](GridCall& c) {
            // 5 + 5 leaves 10 of the 20 elements over, and no layer with count 0 is there to take
            // them.
            c.nj = { 5, 5 };
        },
        2, "The target number of elements is too large." },
    { "given counts exceed n0", Export::Generate,
        [](GridCall& c) {
            // 15 + 10 = 25 is more than n0 = 20.
            c.nj = { 15, 10 };
        },
        2, "The target number of elements is too small." },
    { "fewer than three per chosen layer", Export::Generate,
        [](GridCall& c) {
            // Three layers need at least 3 * 3 = 9 elements, one more than the 8 given.
            c = GridCall::Layers({ 0.1, 0.2, 0.3 }, 8);
        },
        2, "The target number of elements is too small." },
    { "given count leaves too few", Export::Generate,
        [](GridCall& c) {
            // 18 of 20 elements are taken, which leaves 2 for the other layer, below the least
            // count of 3.
            c.nj = { 18, 0 };
        },
        2, "The target number of elements is too small." },
    { "both sides adiabatic (generate)", Export::Generate,
        [](GridCall& c) {
            // A size of -1 marks an adiabatic side, while 0 leaves the size to be chosen. Indices
            // 2 and 3 are the two sides of layer 1.
            c.dmj = { 0, 0, -1, -1 };
        },
        2, "Layer 1  may not have both interfaces adiabatic" },

    // Failures of the completion of given layers.
    { "count 0 (regenerate)", Export::Regenerate,
        [](GridCall& c) {
            // The counts still sum to 20, so the zero count is the only thing wrong and not the
            // total.
            c.nj = { 0, 20 };
        },
        2, "Illegal number of elements for layer 0" },
    { "counts miss n0", Export::Regenerate,
        [](GridCall& c) {
            c.nj = { 5, 10 };
        },
        2, "The total number of elements is 15, must be 20" },
    { "asymmetry beyond the count", Export::Regenerate,
        [](GridCall& c) {
            // 10 - (-12) = 22 is even, so the row breaks the range rule |k| <= m and not the
            // parity rule.
            c.kj = { 0, -12 };
        },
        2, "Illegal asymmetry parameter for layer 1: -12" },
    { "odd count minus asymmetry", Export::Regenerate,
        [](GridCall& c) {
            // Layer 0 gives 5 - 2 = 3, which is odd; layer 1 gives 5 - 1 = 4 and is valid. n0 is
            // lowered to 10 so that the total fits. The code is 1 here, but 2 for the odd value
            // found when all sizes are given.
            c.n0 = 10;
            c.nj = { 5, 5 };
            c.kj = { 2, 1 };
        },
        1, "Illegal asymmetry parameter for layer 0: 5 - 2 is odd" },
    { "both sides adiabatic (regenerate)", Export::Regenerate,
        [](GridCall& c) {
            // The zero factors leave layer 0 free on both sides, and layer 1 keeps the base
            // values. Unlike the text of generate for this case, this one ends with a full stop.
            c.ej = { 0, 0, 1.2, 1.2 };
            c.dmj = { -1, -1, 0, 0 };
        },
        2, "Layer 0  may not have both interfaces adiabatic." },
    { "free factor with a missing size", Export::Regenerate,
        [](GridCall& c) {
            // Only the left factor is free, yet the missing right size is enough to refuse the
            // layer.
            c.ej = { 0, 1.2, 1.2, 1.2 };
            c.dmj = { 0.001, 0, 0, 0 };
        },
        2, "Layer 0: when either ej[..] is not fixed, both dmj[..] must be non-null." },
    { "adiabatic side beside a missing size", Export::Regenerate,
        [](GridCall& c) {
            // The factors stay given at 1.2 here, so the failure comes from the pair of sizes -1
            // and 0 alone.
            c.dmj = { -1, 0, 0, 0 };
        },
        2, "Layer 0: when both dmj[..] are to be adjusted, both must be non-null." },

    // Final checks before the widths are written.
    { "given sizes keep an asymmetry beyond the count", Export::Regenerate,
        [](GridCall& c) {
            // With all sizes and factors given, the asymmetry must still be refused before any
            // width is written. 10 - 12 = -2 is even, so the range rule is what fails.
            c.dmj = { 0.005, 0.005, 0.005, 0.005 };
            c.kj = { 12, 0 };
        },
        2, "Illegal asymmetry parameter for layer 0: 12" },
    { "leftmost element too small", Export::Regenerate,
        [](GridCall& c) {
            c.dmj = { 1e-11, 0.005, 0.005, 0.005 };
        },
        2, "Illegal leftmost element for layer 0: 1e-11, not above 1e-10: the given size is too small" },
    { "rightmost element too small", Export::Regenerate,
        [](GridCall& c) {
            c.dmj = { 0.005, 0.005, 0.005, 1e-12 };
        },
        2, "Illegal rightmost element for layer 1: 1e-12, not above 1e-10: the given size is too small" },
    { "odd count minus asymmetry with given sizes", Export::Regenerate,
        [](GridCall& c) {
            // 10 - 1 = 9 is odd in layer 1 only, and the index in the text is that layer.
            c.dmj = { 0.005, 0.005, 0.005, 0.005 };
            c.kj = { 0, 1 };
        },
        2, "Illegal odd value of (nj-kj)[1]" },
    // Given sizes that overfill the layer: left 5 elements 0.05 * 1.2^j (0.37208), right 4 (0.2684),
    // leaving -0.54048 for the element next to the middle.
    { "given sizes overfill the layer", Export::Regenerate,
        [](GridCall& c) {
            // Layer 1 stays valid: its sides take 0.037208 and 0.02684 of 0.2, which leaves
            // 0.135952 for the element next to the middle.
            c.dmj = { 0.05, 0.05, 0.005, 0.005 };
        },
        2, "Illegal element width in layer 0: -0.540480" },
};

class ExportFailure : public testing::TestWithParam<FailureCase> { };

// The arrays of a failed call must hold what the caller put in, so a caller can correct one value
// and call again. For the rows with a missing array the vector itself still exists and is compared
// like the others.
TEST_P(ExportFailure, ReturnsCodeAndTextAndLeavesArraysUntouched)
{
    const FailureCase& c = GetParam();
    GridCall call = BaseCall(c.function);
    c.setup(call);
    // Copied after the setup, so that the row's own changes do not count as writes by the library.
    const GridCall before = call;
    const int32_t rc = c.function == Export::Generate ? call.Generate() : call.Regenerate();
    EXPECT_EQ(rc, c.code);
    EXPECT_EQ(std::string(getErrorString()), c.message);
    EXPECT_LE(std::string(getErrorString()).size(), 255U);

    // Compared bit for bit (NaN inputs included).
    auto same = [](const auto& a, const auto& b) {
        // The sizes are compared first, so memcmp never reads past the shorter array. The
        // sentinels in kj and grid make a stray write visible.
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    EXPECT_TRUE(same(call.dmj, before.dmj));
    EXPECT_TRUE(same(call.nj, before.nj));
    EXPECT_TRUE(same(call.ej, before.ej));
    EXPECT_TRUE(same(call.kj, before.kj));
    EXPECT_TRUE(same(call.grid, before.grid));
}

// The tests are numbered by row, because labels with spaces are not valid GoogleTest names;
// inserting a row shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Table, ExportFailure, testing::ValuesIn(kFailures));

// Guards the table: if a base call failed by itself, a row could no longer show that its own
// change caused the failure.
TEST(ExportArguments, BaseCallsSucceed)
{
    GridCall g = BaseCall(Export::Generate);
    EXPECT_EQ(g.Generate(), 0) << getErrorString();
    GridCall r = BaseCall(Export::Regenerate);
    EXPECT_EQ(r.Regenerate(), 0) << getErrorString();
}

// The length in the text, 2, is n; a null pointer counts as length 0. The bad factor set as well
// proves that the widths are looked at first.
TEST(ExportArguments, MissingWidthsGiveCodeOneWithItsText)
{
    for (Export function : { Export::Generate, Export::Regenerate }) {
        GridCall call = BaseCall(function);
        call.ej[0] = 0.5; // would fail later with another text
        call.nullWj = true;
        const GridCall before = call;
        const int32_t rc = function == Export::Generate ? call.Generate() : call.Regenerate();
        EXPECT_EQ(rc, 1);
        EXPECT_STREQ(getErrorString(), "The length of the wj array is 0, must be 2");
        EXPECT_EQ(call.grid, before.grid);
        EXPECT_EQ(call.dmj, before.dmj);
    }
}

// A factor may be 0, to be chosen, or at least 1; values between, such as 0.5, are refused in the
// table. The given 1.0 must come back exactly, hence the comparison without tolerance.
TEST(ExportArguments, FactorsZeroOrOneAndCountZeroPass)
{
    GridCall call = BaseCall(Export::Generate);
    call.ej = { 0.0, 1.0, 1.0, 0.0 };
    call.nj = { 0, 0 };
    EXPECT_EQ(call.Generate(), 0) << getErrorString();
    EXPECT_EQ(call.ej[1], 1.0);
    EXPECT_EQ(call.ej[2], 1.0);
}

// The full text would have 38 characters of lead, a sign, 301 digits, a point and 6 decimals, 347
// in all, so the cut falls within the digits.
TEST(ExportArguments, LongMessageIsCutTo255Characters)
{
    GridCall call = BaseCall(Export::Generate);
    call.ej[0] = -1e300; // printed with all its 301 digits before the decimals
    ASSERT_EQ(call.Generate(), 1);
    const std::string text = getErrorString();
    EXPECT_EQ(text.size(), 255U);
    // rfind with position 0 can match only at the start, so this tests the prefix: the cut must
    // drop the end of the text, not its beginning.
    EXPECT_EQ(text.rfind("Illegal expansion factor for layer 0: -1000000000", 0), 0U) << text;
}

// Each success follows a failure, since an empty text after it proves nothing unless the buffer
// was filled before. The second round swaps the two exports, so both are shown to empty a text
// that the other one left.
TEST(ExportArguments, SuccessEmptiesTheLastErrorText)
{
    GridCall bad = BaseCall(Export::Generate);
    bad.profile = 7;
    ASSERT_EQ(bad.Generate(), 1);
    ASSERT_STREQ(getErrorString(), "No such profile: 7");

    GridCall good = BaseCall(Export::Regenerate);
    ASSERT_EQ(good.Regenerate(), 0);
    EXPECT_STREQ(getErrorString(), "");

    // The failed call left its arguments as they were, so the same object can be used again, now
    // with the other export.
    ASSERT_EQ(bad.Regenerate(), 1);
    GridCall good2 = BaseCall(Export::Generate);
    ASSERT_EQ(good2.Generate(), 0);
    EXPECT_STREQ(getErrorString(), "");
}

} // namespace
