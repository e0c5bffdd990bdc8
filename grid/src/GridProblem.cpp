// SPDX-License-Identifier: MIT
// Work record of one grid library call: input checks, element distribution and element widths.
#include "GridProblem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace tessik {

namespace {

    // Guard against widths, ratios and residuals that are zero for all practical purposes.
    constexpr double kTiny = 1e-10;
    // Start factor of a layer fit when neither side has a factor at hand.
    constexpr double kDefaultFitFactor = 1.2;
    // Passes of a layer fit; after kNewtonTrustPasses a Newton step must at least halve.
    constexpr int kFitPasses = 100;
    constexpr int kNewtonTrustPasses = 50;
    // A rest of the layer fit within this share of what the factor leaves between neighbours, (e - 1)
    // times the layer's largest element, is round-off and stays with the element next to the middle.
    constexpr double kRestShare = 1e-3;
    // An outer size raised to the element floor lies this factor above it.
    constexpr double kFloorMargin = 1.0 + 1e-6;
    // The smallest raised size where the layer's mean element is larger: twice what the final check allows.
    constexpr double kSmallestRaise = 2.0 * kTiny;

    constexpr std::array<TuningConstants, 2> kProfiles = { {
        { 3, 0.35, 0.25, 0.7, 0.25, 0.25, 1.2, 1.05, 1.05, 1.7, 3e-12 },
        { 3, 0.35, 0.25, 0.7, 0.25, 0.25, 1.2, 1.10, 1.05, 2.1, 3e-12 },
    } };

    [[noreturn]] void Fail(
        TessikResult code, std::string_view pattern, std::initializer_list<MessageArg> args = {})
    {
        throw GridError(code, FormatMessage(pattern, args));
    }

    bool Uniform(double e)
    {
        return e < kUniformThreshold;
    }

    // Width of a progression of j elements that starts at d and grows by e: d (e^j - 1)/(e - 1), or j d when
    // e is uniform (the closed form would divide by almost zero).
    double ProgressionSpan(double d, double e, int64_t j)
    {
        if (j <= 0)
            return 0.0;
        if (Uniform(e))
            return static_cast<double>(j) * d;
        return d * (IntPow(e, j) - 1.0) / (e - 1.0);
    }

    // d/de of ProgressionSpan: (j d e^(j-1) - d (e^j - 1)/(e - 1)) / (e - 1). Only called with e at or above
    // the uniform threshold, so e - 1 >= 1e-10.
    double ProgressionSlope(double d, double e, int64_t j)
    {
        if (j <= 0)
            return 0.0;
        const double em1 = e - 1.0;
        return (static_cast<double>(j) * d * IntPow(e, j - 1) - d * (IntPow(e, j) - 1.0) / em1) / em1;
    }

    // 1 + r + r^2 + ... + r^(j-1) for a ratio r = 1/e with e non-uniform: (r^j - 1)/(r - 1).
    double ReciprocalSeries(double e, int64_t j)
    {
        const double r = 1.0 / e;
        return (IntPow(r, j) - 1.0) / (r - 1.0);
    }

    // Width of a progression of j elements summed as the element widths are formed: d, d e, d e^2, ... by
    // running multiplication.
    double SummedSpan(double d, double e, int64_t j)
    {
        double sum = 0.0;
        for (int64_t n = 0; n < j; ++n) {
            sum += d;
            d *= e;
        }
        return sum;
    }

    // Elements of the left and right progression of a layer of m elements with asymmetry k.
    struct Split {
        int64_t left;
        int64_t right;
    };

    Split SplitCount(int64_t m, int64_t k)
    {
        if (k >= m)
            return { m, 0 };
        if (k <= -m)
            return { 0, m };
        return { (m + k) / 2, (m - k) / 2 };
    }

} // namespace

std::string MessageArg::Text(char conversion) const
{
    std::array<char, 400> buffer {}; // fixed notation of the largest double needs about 316 characters
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    const auto result = m_isInteger ? std::to_chars(first, last, m_integer)
        : conversion == 'g'         ? std::to_chars(first, last, m_real, std::chars_format::general, 6)
                                    : std::to_chars(first, last, m_real, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "?";
    return std::string(buffer.data(), result.ptr);
}

std::string FormatMessage(std::string_view pattern, std::initializer_list<MessageArg> args)
{
    std::string text;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()
            && (pattern[i + 1] == 'd' || pattern[i + 1] == 'f' || pattern[i + 1] == 'g')
            && next != args.end()) {
            text += next->Text(pattern[i + 1]);
            ++next;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

const TuningConstants& ProfileConstants(int32_t profile)
{
    return kProfiles.at(static_cast<size_t>(profile));
}

double IntPow(double e, int64_t j)
{
    // Exponentiation by squaring; the magnitude of j is taken as unsigned so that no negation overflows.
    uint64_t rest = j < 0 ? 0 - static_cast<uint64_t>(j) : static_cast<uint64_t>(j);
    double result = 1.0;
    double power = e;
    while (rest != 0) {
        if (rest & 1U)
            result *= power;
        rest >>= 1U;
        if (rest != 0)
            power *= power;
    }
    return j < 0 ? 1.0 / result : result;
}

double LayerSpan(double dL, double dR, double eL, double eR, int64_t m, int64_t k)
{
    const Split split = SplitCount(m, k);
    return ProgressionSpan(dL, eL, split.left) + ProgressionSpan(dR, eR, split.right);
}

int64_t RoundAsymmetry(double t, int64_t m)
{
    // A NaN (both sizes zero, say) carries no preference: the layer is then split evenly.
    if (std::isnan(t))
        t = 0.0;
    if (t > static_cast<double>(m))
        return m;
    if (t < -static_cast<double>(m))
        return -m;
    // k = 2 floor((t + r)/2 + 1/2) - r with r = m mod 2: the nearest value of the parity of m.
    const int64_t r = m % 2;
    return 2 * static_cast<int64_t>(std::floor((t + static_cast<double>(r)) * 0.5 + 0.5)) - r;
}

int64_t AsymmetryFromSizes(double dL, double dR, double eL, double eR, int64_t m)
{
    if (dR < 0.0)
        return m; // adiabatic right side: one progression from the left
    if (dL < 0.0)
        return -m;
    if (Uniform(eL) && Uniform(eR))
        return dL <= dR ? m : -m;
    // Innermost elements equal: ln dL + (mL - 1/2) ln eL = ln dR + (mR - 1/2) ln eR with mL = (m + k)/2,
    // mR = (m - k)/2, solved for k.
    const double h = static_cast<double>(m - 1) * 0.5;
    const double lnL = std::log(eL);
    const double lnR = std::log(eR);
    const double t = (std::log(dR) - std::log(dL) + h * (lnR - lnL)) / (0.5 * lnL + 0.5 * lnR);
    return RoundAsymmetry(t, m);
}

// ---------------------------------------------------------------------------------------------------------
// Work record and input checks

GridProblem::GridProblem(int32_t n, const double* wj, int32_t n0, int32_t profile)
    : m_n(n)
    , m_n0(n0)
    , m_profile(profile)
    , m_tc(nullptr)
{
    if (n < 1)
        Fail(TessikArgumentError, "n may not be smaller than 1");
    if (n0 < n)
        Fail(TessikArgumentError, "n0 may not be smaller than n");
    // Every element costs working memory and time; a count beyond any component's need is refused
    // before anything is allocated.
    if (n0 > TessikMaxElements)
        Fail(TessikArgumentError, "n0 may not be larger than %d", { int32_t(TessikMaxElements) });
    const int64_t widthCount = wj != nullptr ? n : 0;
    if (widthCount != n)
        Fail(TessikArgumentError, "The length of the wj array is %d, must be %d", { widthCount, n });
    m_width.assign(wj, wj + n);
    for (int32_t i = 0; i < n; ++i) {
        // No grid can fill a width that is no number or infinite; it is named as such.
        if (!std::isfinite(m_width[i]))
            Fail(TessikArgumentError, "Width of layer %d is not a finite number", { i });
        if (!(m_width[i] > kTiny))
            Fail(TessikArgumentError, "Width of layer %d  may not 0.0 or less", { i });
    }
    // The distribution multiplies widths by element counts (up to n0) and adds them up; a width for which
    // those products leave the double range would end as an infinite count, which no integer holds.
    double widthSum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        widthSum += m_width[i];
        if (!std::isfinite(widthSum * static_cast<double>(n0)))
            Fail(TessikArgumentError, "Width of layer %d is too large for %d elements", { i, n0 });
    }
    if (static_cast<uint32_t>(profile) > 1U)
        Fail(TessikArgumentError, "No such profile: %d", { profile });
    m_tc = &ProfileConstants(profile);

    const size_t sides = 2 * static_cast<size_t>(n);
    m_givenSize.assign(sides, 0.0);
    m_givenCount.assign(static_cast<size_t>(n), 0);
    m_givenFactor.assign(sides, 0.0);
    m_givenAsym.assign(static_cast<size_t>(n), 0);
    m_size.assign(sides, 0.0);
    m_count.assign(static_cast<size_t>(n), 0);
    m_factor.assign(sides, 0.0);
    m_asym.assign(static_cast<size_t>(n), 0);
    m_elements.assign(static_cast<size_t>(n0), 0.0);
}

void GridProblem::TakeOuterSizes(const double* dmj)
{
    const int64_t expected = 2 * static_cast<int64_t>(m_n);
    const int64_t length = dmj != nullptr ? expected : 0;
    if (length != expected)
        Fail(TessikArgumentError, "The length of the dmj array is %d, must be %d", { length, expected });
    m_givenSize.assign(dmj, dmj + expected);
    for (int64_t s = 0; s < expected; ++s) {
        // Negative sizes are legal (adiabatic side); an infinite or NaN size would turn every later
        // quantity into NaN and is refused here.
        if (!std::isfinite(m_givenSize[s]))
            Fail(TessikArgumentError, "Illegal outer element size for layer %d: %f",
                { s / 2, m_givenSize[s] });
        // A given size is multiplied by element counts as a width is; only its sign matters on an
        // adiabatic side.
        if (m_givenSize[s] > 0.0 && !std::isfinite(m_givenSize[s] * static_cast<double>(m_n0)))
            Fail(TessikArgumentError, "Outer element size for layer %d is too large for %d elements",
                { s / 2, m_n0 });
    }
    m_size = m_givenSize;
}

void GridProblem::TakeCounts(const int32_t* nj)
{
    const int64_t length = nj != nullptr ? m_n : 0;
    if (length != m_n)
        Fail(TessikArgumentError, "The length of the nj array is %d, must be %d", { length, m_n });
    for (int32_t i = 0; i < m_n; ++i) {
        if (nj[i] < 0)
            Fail(TessikArgumentError, "Illegal number of elements for layer %d: %d", { i, nj[i] });
        m_givenCount[i] = nj[i];
    }
    m_count = m_givenCount;
}

void GridProblem::TakeFactors(const double* ej)
{
    const int64_t expected = 2 * static_cast<int64_t>(m_n);
    const int64_t length = ej != nullptr ? expected : 0;
    if (length != expected)
        Fail(TessikArgumentError, "The length of the ej array is %d, must be %d", { length, expected });
    m_givenFactor.assign(ej, ej + expected);
    // Layers in order, the left side before the right side. A factor must be 0 (free) or at least 1;
    // an infinite or NaN factor fails the same check.
    for (int32_t i = 0; i < m_n; ++i) {
        const double left = m_givenFactor[2 * i];
        const double right = m_givenFactor[2 * i + 1];
        if (!(left == 0.0 || (left >= 1.0 && std::isfinite(left))))
            Fail(TessikArgumentError, "Illegal expansion factor for layer %d: %f", { i, left });
        if (!(right == 0.0 || (right >= 1.0 && std::isfinite(right))))
            Fail(TessikArgumentError, "Illegal contraction factor for layer %d: %f", { i, right });
    }
    m_factor = m_givenFactor;
}

void GridProblem::TakeAsymmetries(const int32_t* kj)
{
    const int64_t length = kj != nullptr ? m_n : 0;
    if (length != m_n)
        Fail(TessikArgumentError, "The length of the kj array is %d, must be %d", { length, m_n });
    m_givenAsym.assign(kj, kj + m_n);
    m_asym = m_givenAsym;
}

void GridProblem::RequireOutput(const void* array, std::string_view name, int64_t length) const
{
    if (array != nullptr)
        return;
    const std::string pattern = "The length of the " + std::string(name) + " array is %d, must be %d";
    Fail(TessikArgumentError, pattern, { int64_t { 0 }, length });
}

void GridProblem::WriteResults(double* dmj, int32_t* nj, double* ej, int32_t* kj, double* grid) const
{
    // BuildWidths has checked that the counts sum to n0 and that |k| <= count, so every count and
    // asymmetry fits 32 bits.
    std::copy(m_size.begin(), m_size.end(), dmj);
    if (nj != nullptr) {
        for (int32_t i = 0; i < m_n; ++i)
            nj[i] = static_cast<int32_t>(m_count[i]);
    }
    std::copy(m_factor.begin(), m_factor.end(), ej);
    for (int32_t i = 0; i < m_n; ++i)
        kj[i] = static_cast<int32_t>(m_asym[i]);
    std::copy(m_elements.begin(), m_elements.end(), grid);
}

// ---------------------------------------------------------------------------------------------------------
// Helpers on the working values

double GridProblem::NeighbourGivenSize(int64_t side) const
{
    const int64_t neighbour = side % 2 == 0 ? side - 1 : side + 1;
    if (neighbour < 0 || neighbour >= 2 * static_cast<int64_t>(m_n))
        return 0.0;
    return m_givenSize[neighbour];
}

bool GridProblem::Capped(int64_t side, double growth) const
{
    const double g = NeighbourGivenSize(side);
    return g > 0.0 && growth * m_size[side] > g;
}

void GridProblem::GrowOuterSize(int64_t side, double growth)
{
    if (Capped(side, growth))
        m_size[side] = NeighbourGivenSize(side);
    else
        m_size[side] *= growth;
}

double GridProblem::Span(int32_t i) const
{
    return LayerSpan(
        m_size[2 * i], m_size[2 * i + 1], m_factor[2 * i], m_factor[2 * i + 1], m_count[i], m_asym[i]);
}

double GridProblem::LargestElement(int32_t i) const
{
    // The innermost element of a progression: d e^(j-1), or d for a uniform factor.
    auto innermost = [](double d, double e, int64_t j) { return Uniform(e) ? d : IntPow(e, j - 1) * d; };
    const Split split = SplitCount(m_count[i], m_asym[i]);
    const double left = innermost(m_size[2 * i], m_factor[2 * i], split.left);
    const double right = innermost(m_size[2 * i + 1], m_factor[2 * i + 1], split.right);
    if (split.right == 0)
        return left;
    if (split.left == 0)
        return right;
    return std::max(left, right);
}

// ---------------------------------------------------------------------------------------------------------
// Automatic distribution

void GridProblem::Distribute()
{
    AssignInitialCounts();
    MatchInterfaces();
    ChooseGrowthFactors();
    BalanceCounts();
}

void GridProblem::GenerateWithoutFloor()
{
    Distribute();
    FitLayers();
    BuildWidths();
}

void GridProblem::Generate()
{
    Distribute();
    // The common factor starts at the profile's start factor and only grows. Where its progressions
    // overfill a layer of many elements, the outer sizes shrink instead, with the count exponentially: a
    // single layer of 0.24 m with 500 elements gets outer elements of 30 nm, with 735 of 1e-10 m and less,
    // which the final check refuses. A grid that meets the element floor is kept as it is built. Otherwise
    // it is built again from outer sizes raised toward the floor, with the factors fitted to them: first
    // every chosen side, then, should given values in a layer keep that from succeeding or from meeting
    // the floor, only the layers with nothing given. Failing those, the first grid built stands, or the
    // failure of the first raise is reported.
    const std::vector<double> sizes = m_size;
    const std::vector<double> factors = m_factor;
    const std::vector<int64_t> asymmetries = m_asym;
    std::vector<std::vector<double>> tried;
    std::optional<GridError> failure;
    bool failureUnraised = false;
    std::optional<GridProblem> firstBuilt;
    for (FloorRaise raise : { FloorRaise::None, FloorRaise::ChosenSides, FloorRaise::FreeLayers }) {
        m_size = sizes;
        m_factor = factors;
        m_asym = asymmetries;
        RaiseToElementFloor(raise);
        if (std::find(tried.begin(), tried.end(), m_size) != tried.end())
            continue; // the same start as an attempt before, and so the same outcome
        tried.push_back(m_size);
        try {
            FitLayers();
            BuildWidths();
        } catch (const GridError& error) {
            if (error.Code() != TessikComputeError)
                throw;
            if (!failure || failureUnraised) {
                failure = error;
                failureUnraised = raise == FloorRaise::None;
            }
            continue;
        }
        if (MeetsElementFloor())
            return;
        if (!firstBuilt)
            firstBuilt = *this;
    }
    if (firstBuilt) {
        *this = std::move(*firstBuilt);
        return;
    }
    throw *failure;
}

void GridProblem::FitLayers()
{
    for (int32_t i = 0; i < m_n; ++i)
        FitLayer(i);
}

bool GridProblem::NothingGiven(int32_t i) const
{
    return !SizeGiven(2 * i) && !SizeGiven(2 * i + 1) && !FactorGiven(2 * i) && !FactorGiven(2 * i + 1);
}

double GridProblem::MeanElement(int32_t i) const
{
    return m_width[i] / static_cast<double>(m_count[i]);
}

double GridProblem::ElementFloor(int32_t i) const
{
    // Across an interface the elements of both layers meet at equal size, so a layer beside a thinner one
    // starts with that layer's elements: the floor follows the smallest mean element of the three.
    double mean = MeanElement(i);
    if (i > 0)
        mean = std::min(mean, MeanElement(i - 1));
    if (i + 1 < m_n)
        mean = std::min(mean, MeanElement(i + 1));
    return mean / static_cast<double>(TessikMinElementRatio);
}

bool GridProblem::MeetsElementFloor() const
{
    int64_t p = 0;
    for (int32_t i = 0; i < m_n; ++i) {
        const int64_t m = m_count[i];
        if (NothingGiven(i)) {
            const double floor = ElementFloor(i);
            const auto first = m_elements.begin() + p;
            if (!(*std::min_element(first, first + m) >= floor))
                return false;
        }
        p += m;
    }
    return true;
}

void GridProblem::RaiseToElementFloor(FloorRaise raise)
{
    if (raise == FloorRaise::None)
        return;
    // ChosenSides: every outer size whose value and factor are both chosen is raised; FreeLayers: only those
    // of the layers with nothing given. A size is raised at the component's surface to
    // 1/100 of its layer's mean element, at an interface to 1/100 of the smaller mean element of the two
    // layers, the same on both sides so that the elements that meet there stay equal. Each lies at or above
    // the floor of its layer; the margin keeps the fit's round-off from taking the outer element below it,
    // and where the mean element leaves room the size stays above the final check's 1e-10. In a layer with
    // given values the raise helps its chosen side, while its given ones stay as they are.
    auto target = [](double mean) {
        return std::max(
            kFloorMargin * mean / static_cast<double>(TessikMinElementRatio), std::min(kSmallestRaise, mean));
    };
    for (int32_t i = 0; i < m_n; ++i) {
        if (raise == FloorRaise::FreeLayers && !NothingGiven(i))
            continue;
        const double left = i > 0 ? std::min(MeanElement(i - 1), MeanElement(i)) : MeanElement(i);
        const double right = i + 1 < m_n ? std::min(MeanElement(i), MeanElement(i + 1)) : MeanElement(i);
        if (!SizeGiven(2 * i) && !FactorGiven(2 * i))
            m_size[2 * i] = std::max(m_size[2 * i], target(left));
        if (!SizeGiven(2 * i + 1) && !FactorGiven(2 * i + 1))
            m_size[2 * i + 1] = std::max(m_size[2 * i + 1], target(right));
    }
}

std::string GridProblem::SmallSizeCause(int64_t side) const
{
    const int32_t i = static_cast<int32_t>(side / 2);
    const int64_t m = m_count[i];
    if (SizeGiven(side) && m_size[side] == m_givenSize[side])
        return "the given size is too small";
    if (m_width[i] / static_cast<double>(m) <= kTiny)
        return FormatMessage("%d elements are too many for a width of %g", { m, m_width[i] });
    if (FactorGiven(side))
        return FormatMessage(
            "the given growth factor %g is too large for %d elements", { m_givenFactor[side], m });
    return FormatMessage(
        "the values given for the layer leave it no larger one (%d elements in a width of %g, "
        "growth factor %g)",
        { m, m_width[i], m_factor[side] });
}

void GridProblem::AssignInitialCounts()
{
    int64_t givenSum = 0;
    int64_t chosen = 0;
    double chosenWidth = 0.0;
    for (int32_t i = 0; i < m_n; ++i) {
        if (CountGiven(i)) {
            givenSum += m_givenCount[i];
        } else {
            ++chosen;
            chosenWidth += m_width[i];
        }
    }
    // R elements are left for the chosen layers, each of which needs at least the minimum count.
    const int64_t rest = m_n0 - givenSum;
    if (rest - m_tc->minChosenCount * chosen < 0)
        Fail(TessikComputeError, "The target number of elements is too small.");

    if (chosen > 0) {
        // Base b = trunc(0.35 R/c) for every chosen layer plus F = 0.25 R shared in proportion to the
        // widths. When the base falls below the minimum count, the extra base elements are paid from F.
        const double restD = static_cast<double>(rest);
        const double chosenD = static_cast<double>(chosen);
        int64_t base = static_cast<int64_t>(m_tc->baseShare * restD / chosenD);
        double shared = m_tc->proportionalShare * restD;
        if (base < m_tc->minChosenCount) {
            shared = m_tc->proportionalShare * restD
                - chosenD * static_cast<double>(m_tc->minChosenCount - base) * m_tc->proportionalShare
                    / (1.0 - m_tc->baseShare);
            base = m_tc->minChosenCount;
        }
        // That payment can exceed F when many layers share few elements; a negative share would push
        // counts below the minimum (down to zero or less), so it ends at zero.
        shared = std::max(shared, 0.0);
        for (int32_t i = 0; i < m_n; ++i) {
            if (!CountGiven(i))
                m_count[i] = static_cast<int64_t>(shared * m_width[i] / chosenWidth) + base;
        }
    }

    for (int32_t i = 0; i < m_n; ++i) {
        const double fraction = CountGiven(i) ? m_tc->givenCountFraction : m_tc->chosenCountFraction;
        for (int64_t side = 2 * i; side <= 2 * i + 1; ++side) {
            m_size[side] = SizeGiven(side) ? m_givenSize[side]
                                           : fraction * m_width[i] / static_cast<double>(m_count[i]);
        }
    }
}

void GridProblem::MatchInterfaces()
{
    // Each chosen layer collects a demand D: the logarithmic size steps it has to grow over.
    std::vector<double> demand(static_cast<size_t>(m_n), 0.0);
    double demandSum = 0.0;
    auto addDemand = [&](int32_t i, double d) {
        if (!CountGiven(i)) {
            demand[i] += d;
            demandSum += d;
        }
    };

    // Across an interface the larger element takes the size of the smaller one, unless it is given. Each
    // interface touches only its own two sides, so the order of the interfaces does not matter.
    for (int32_t i = 0; i + 1 < m_n; ++i) {
        const int64_t left = 2 * i + 1; // right side of layer i
        const int64_t right = 2 * i + 2; // left side of layer i + 1
        if (!(m_size[left] > 0.0 && m_size[right] > 0.0))
            continue;
        const double d = std::log(m_size[right]) - std::log(m_size[left]);
        if (d < 0.0) {
            if (!SizeGiven(left)) {
                m_size[left] = m_size[right];
                addDemand(i, -d);
            }
        } else if (!SizeGiven(right)) {
            m_size[right] = m_size[left];
            addDemand(i + 1, d);
        }
    }

    // The component's surfaces get smaller elements still.
    const double shrink = m_tc->boundaryShrink;
    const int64_t last = 2 * static_cast<int64_t>(m_n) - 1;
    if (m_size[0] > 0.0 && !SizeGiven(0)) {
        m_size[0] *= shrink;
        addDemand(0, std::log(1.0 / shrink));
    }
    if (m_size[last] > 0.0 && !SizeGiven(last)) {
        m_size[last] *= shrink;
        addDemand(m_n - 1, std::log(1.0 / shrink));
    }

    int64_t sum = 0;
    int64_t chosen = 0;
    for (int32_t i = 0; i < m_n; ++i) {
        sum += m_count[i];
        chosen += CountGiven(i) ? 0 : 1;
    }
    const int64_t rest = m_n0 - sum;
    if (rest < 0)
        Fail(TessikComputeError, "The target number of elements is too small.");
    // The remaining elements go to the chosen layers in proportion to their demand (evenly without any).
    for (int32_t i = 0; i < m_n; ++i) {
        if (CountGiven(i))
            continue;
        if (demandSum > 0.0)
            m_count[i] += static_cast<int64_t>(static_cast<double>(rest) * demand[i] / demandSum);
        else
            m_count[i] += rest / chosen;
    }
}

void GridProblem::ChooseGrowthFactors()
{
    // One common factor e for every free factor, raised step by step while the free outer sizes grow with
    // it, until the layers are about filled: P = prod (w/B)^2 <= 1.2^q, with q the free sides. P is kept
    // as its logarithm; the product of many layers would overflow otherwise.
    const double growth = m_tc->sizeGrowthStep;
    double e = m_tc->startFactor;
    double logP = 0.0;
    int64_t freeSides = 0;
    for (;;) {
        logP = 0.0;
        freeSides = 0;
        for (int32_t i = 0; i < m_n; ++i) {
            const int64_t l = 2 * i;
            const int64_t r = 2 * i + 1;
            if (m_size[l] < 0.0 && m_size[r] < 0.0)
                Fail(TessikComputeError, "Layer %d  may not have both interfaces adiabatic", { i });
            m_factor[l] = FactorGiven(l) ? m_givenFactor[l] : e;
            m_factor[r] = FactorGiven(r) ? m_givenFactor[r] : e;
            const int64_t m = m_count[i];
            const int64_t k = AsymmetryFromSizes(m_size[l], m_size[r], m_factor[l], m_factor[r], m);
            double span = LayerSpan(m_size[l], m_size[r], m_factor[l], m_factor[r], m, k);

            const bool freeL = !SizeGiven(l) && !Capped(l, growth);
            const bool freeR = !SizeGiven(r) && !Capped(r, growth);
            if (k >= m)
                freeSides += freeL ? 2 : 0;
            else if (k <= -m)
                freeSides += freeR ? 2 : 0;
            else
                freeSides += (freeL ? 1 : 0) + (freeR ? 1 : 0);

            // Outer sizes far too large for the layer: equal elements are the best it can do. This sets
            // given factors too, for this pass only; the next pass starts from the given ones again.
            if (m_width[i] / span < kTiny) {
                m_factor[l] = 1.0;
                m_factor[r] = 1.0;
                const Split split = SplitCount(m, k);
                span = static_cast<double>(split.right) * m_size[r]
                    + static_cast<double>(split.left) * m_size[l];
            }
            logP += 2.0 * std::log(m_width[i] / span);
        }
        if (e * m_tc->factorStep >= m_tc->maxFactor + kTiny
            || logP <= static_cast<double>(freeSides) * std::log(growth))
            break;
        e *= m_tc->factorStep;
        for (int64_t side = 0; side < 2 * static_cast<int64_t>(m_n); ++side) {
            if (!SizeGiven(side))
                GrowOuterSize(side, growth);
        }
    }
    // The free sizes take the geometric mean of what is still missing: c = P^(1/q).
    if (freeSides > 0) {
        const double c = std::exp(logP / static_cast<double>(freeSides));
        for (int64_t side = 0; side < 2 * static_cast<int64_t>(m_n); ++side) {
            if (!SizeGiven(side))
                GrowOuterSize(side, c);
        }
    }
}

void GridProblem::BalanceCounts()
{
    int64_t sum = 0;
    for (int32_t i = 0; i < m_n; ++i)
        sum += m_count[i];
    int64_t rest = m_n0 - sum;
    if (rest < 0)
        Fail(TessikComputeError, "The target number of elements is too small.");

    // r1 = w/B says how much a layer's progressions fall short of its width; r2 = w/(B - L) is the same
    // after giving away its largest element L.
    std::vector<double> r1(static_cast<size_t>(m_n), 0.0);
    std::vector<double> r2(static_cast<size_t>(m_n), 0.0);
    std::vector<bool> received(static_cast<size_t>(m_n), false);
    // The recomputed asymmetry is kept; the layer fit recomputes it anyway.
    auto refresh = [&](int32_t i) {
        m_asym[i] = AsymmetryFromSizes(
            m_size[2 * i], m_size[2 * i + 1], m_factor[2 * i], m_factor[2 * i + 1], m_count[i]);
        const double span = Span(i);
        const double reduced = span - LargestElement(i);
        r1[i] = m_width[i] / span;
        r2[i] = reduced > 0.0 ? m_width[i] / reduced : std::numeric_limits<double>::infinity();
    };

    // The chosen layers are kept in two orders, so that a move of one element costs a logarithm of the
    // layer count instead of a pass over every layer (a component of thousands of layers and a million
    // elements moves hundreds of thousands of them). Both orders break ties by the layer's position, the
    // first layer first.
    using Entry = std::pair<double, int32_t>; // r1, layer
    auto key = [&](int32_t i) {
        // An r1 that is no number never counts as the neediest nor sorts inside the others.
        return Entry(std::isnan(r1[i]) ? -std::numeric_limits<double>::infinity() : r1[i], i);
    };
    struct NeediestFirst {
        bool operator()(const Entry& a, const Entry& b) const
        {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        }
    };
    std::set<Entry, NeediestFirst> byNeed; // every chosen layer, r1 falling
    std::set<Entry> donors; // chosen layers that may give an element away, r1 rising
    auto isDonor = [&](int32_t i) { return m_count[i] > m_tc->minChosenCount && !received[i]; };
    auto detach = [&](int32_t i) {
        byNeed.erase(key(i));
        donors.erase(key(i));
    };
    auto attach = [&](int32_t i) {
        byNeed.insert(key(i));
        if (isDonor(i))
            donors.insert(key(i));
    };
    for (int32_t i = 0; i < m_n; ++i) {
        if (!CountGiven(i)) {
            refresh(i);
            attach(i);
        }
    }
    // The chosen layer (other than skip) with the largest r1; -1 when none.
    auto neediest = [&](int32_t skip) {
        for (const Entry& entry : byNeed) {
            if (entry.second != skip)
                return entry.second;
        }
        return int32_t { -1 };
    };

    // Elements still free go one by one to the neediest layer.
    while (rest > 0) {
        const int32_t target = neediest(-1);
        if (target < 0)
            break;
        detach(target);
        ++m_count[target];
        --rest;
        received[target] = true;
        refresh(target);
        attach(target);
    }

    // All elements are placed: move one from the layer that needs it least to the one that needs it most,
    // as long as that helps. Each pass tries the donors from the least needy on and strikes off those
    // that cannot help; a move starts a new pass with every donor back in.
    for (;;) {
        bool moved = false;
        for (const Entry& candidate : donors) {
            const int32_t from = candidate.second;
            const int32_t to = neediest(from);
            if (to >= 0 && r1[to] > r2[from]) {
                detach(from);
                detach(to);
                --m_count[from];
                ++m_count[to];
                received[to] = true;
                refresh(from);
                refresh(to);
                attach(from);
                attach(to);
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }
}

void GridProblem::FitLayer(int32_t i)
{
    double& dL = m_size[2 * i];
    double& dR = m_size[2 * i + 1];
    if (dL < 0.0 && dR < 0.0)
        Fail(TessikComputeError, "Layer %d  may not have both interfaces adiabatic.", { i });
    if (m_count[i] == 1) {
        dL = m_width[i];
        dR = m_width[i];
        m_factor[2 * i] = 1.0;
        m_factor[2 * i + 1] = 1.0;
        m_asym[i] = 1;
        return;
    }
    const bool freeL = !FactorGiven(2 * i);
    const bool freeR = !FactorGiven(2 * i + 1);
    bool solve = freeL || freeR;
    // A free factor toward an adiabatic side has no elements to act on: it copies the other one.
    if (freeR && !freeL && dR < 0.0) {
        m_factor[2 * i + 1] = m_factor[2 * i];
        solve = false;
    } else if (freeL && !freeR && dL < 0.0) {
        m_factor[2 * i] = m_factor[2 * i + 1];
        solve = false;
    }
    if (solve) {
        if (dL == 0.0 || dR == 0.0)
            Fail(TessikComputeError,
                "Layer %d: when either ej[..] is not fixed, both dmj[..] must be non-null.", { i });
        if (SolveFactor(i) == FitOutcome::Finished) {
            FillRest(i);
            return;
        }
    }
    AdjustSizes(i);
}

void GridProblem::FillRest(int32_t i)
{
    // The fitted factor lies on a grid of the factor resolution, at the last point where the progressions
    // do not overfill the layer; the width they leave, up to (dB/de) times the resolution, goes to the
    // element next to the middle. In a layer of a few hundred elements that rest is round-off. In one of
    // hundreds of thousands, with a factor a few millionths above 1, it is a good part of an element, and
    // that element would break the factor toward its neighbours. There the progressions whose outer sizes
    // were not given are stretched by s = (w - fixed span) / (stretched span), which leaves every ratio at
    // the factor. The spans are summed element by element, as the widths are built: the closed form
    // d (e^j - 1)/(e - 1) differs from that sum by some 1e-10 of the width at such counts, which is more
    // than a factor of 1 + 2e-6 leaves between neighbours.
    const int64_t m = m_count[i];
    const int64_t k = m_asym[i];
    const Split split = SplitCount(m, k);
    double& dL = m_size[2 * i];
    double& dR = m_size[2 * i + 1];
    const double eL = m_factor[2 * i];
    const double eR = m_factor[2 * i + 1];
    const bool stretchL = split.left > 0 && !SizeGiven(2 * i);
    const bool stretchR = split.right > 0 && !SizeGiven(2 * i + 1);
    const double w = m_width[i];
    const double allowance = kRestShare * (std::max(eL, eR) - 1.0) * LargestElement(i);
    // Two passes: the second takes up the round-off of the stretched products.
    for (int pass = 0; pass < 2; ++pass) {
        const double spanL = SummedSpan(dL, eL, split.left);
        const double spanR = SummedSpan(dR, eR, split.right);
        if (!(std::abs(w - spanL - spanR) > allowance))
            return;
        const double fixed = (stretchL ? 0.0 : spanL) + (stretchR ? 0.0 : spanR);
        const double stretched = (stretchL ? spanL : 0.0) + (stretchR ? spanR : 0.0);
        const double s = (w - fixed) / stretched;
        if (!(stretched > 0.0) || !(s > 0.0) || !std::isfinite(s))
            return;
        if (stretchL)
            dL *= s;
        if (stretchR)
            dR *= s;
        // With one progression, the size on the other side is its innermost element, as the fit left it.
        if (k >= m)
            dR = dL * IntPow(eL, m - 1);
        else if (k <= -m)
            dL = dR * IntPow(eR, m - 1);
    }
}

GridProblem::FitOutcome GridProblem::SolveFactor(int32_t i)
{
    // Finds the free factor(s) e for which the progressions from the current outer sizes span the layer:
    // f(e) = LayerSpan(e) - w = 0. f grows with e. lo is the largest e seen with f <= 0, hi the smallest
    // with f > 0; Newton steps are used while they behave, bisection toward the bracket otherwise.
    // Once the bracket is narrower than the resolution, the final stepping walks down from hi in steps
    // of the resolution to the first e with f <= 0.
    const int64_t m = m_count[i];
    const double w = m_width[i];
    const double dL = m_size[2 * i];
    const double dR = m_size[2 * i + 1];
    double& eL = m_factor[2 * i];
    double& eR = m_factor[2 * i + 1];
    const bool freeL = !FactorGiven(2 * i);
    const bool freeR = !FactorGiven(2 * i + 1);
    const double eMin = kUniformThreshold;
    const double eMax = m_tc->maxFactor;
    const double resolution = m_tc->factorResolution;
    const double eBeforeL = eL;
    const double eBeforeR = eR;
    auto setFree = [&](double value) {
        if (freeL)
            eL = value;
        if (freeR)
            eR = value;
    };

    double e = (freeL && eL != 0.0) ? eL : (freeR && eR != 0.0) ? eR : kDefaultFitFactor;
    std::optional<double> lo;
    std::optional<double> hi;
    double lastStep = 2.0 * eMax;
    bool finalStepping = false;

    for (int pass = 1; pass <= kFitPasses; ++pass) {
        // Clamp e to [eMin, eMax]; a NaN (from an overflowing span) restarts at the lower end.
        if (!(e >= eMin))
            e = eMin;
        if (e > eMax)
            e = eMax;
        const double fL = freeL ? e : eL;
        const double fR = freeR ? e : eR;
        int64_t k = 0;
        if (dR < 0.0)
            k = m;
        else if (dL < 0.0)
            k = -m;
        else if (freeL && freeR)
            k = RoundAsymmetry((std::log(dR) - std::log(dL)) / std::log(e), m);
        else
            k = AsymmetryFromSizes(dL, dR, fL, fR, m);
        const double f = LayerSpan(dL, dR, fL, fR, m, k) - w;
        const Split split = SplitCount(m, k);
        double slope = 0.0;
        if (freeL)
            slope += ProgressionSlope(dL, e, split.left);
        if (freeR)
            slope += ProgressionSlope(dR, e, split.right);

        if (finalStepping) {
            if (f <= 0.0) {
                // The progressions just fit; the element next to the middle takes the rest of the width.
                setFree(e);
                m_asym[i] = k;
                if (k >= m)
                    m_size[2 * i + 1] = dL * IntPow(eL, m - 1);
                else if (k <= -m)
                    m_size[2 * i] = dR * IntPow(eR, m - 1);
                return FitOutcome::Finished;
            }
            e -= resolution;
            if (std::abs(e - eMin) < kTiny) {
                setFree(e);
                return FitOutcome::AdjustSizes;
            }
            continue;
        }

        if (f <= 0.0) {
            if (!lo || *lo < e)
                lo = e;
        } else if (!hi || *hi > e) {
            hi = e;
        }
        if (hi && *hi - eMin < kTiny) {
            setFree(1.0); // even the smallest factor overfills: equal elements, sizes adjusted below
            return FitOutcome::AdjustSizes;
        }
        if (lo && *lo >= eMax) {
            setFree(eMax); // even the largest factor leaves room: sizes adjusted below
            return FitOutcome::AdjustSizes;
        }
        if (lo && hi && *hi - *lo < resolution) {
            e = resolution * std::trunc(*hi / resolution + 1.0);
            if (e >= *hi) {
                e -= resolution;
                if (e - eMin < kTiny) {
                    setFree(e);
                    return FitOutcome::AdjustSizes;
                }
            }
            finalStepping = true;
            continue;
        }

        // Moves toward the bracket: f > 0 needs a smaller e, f <= 0 a larger one.
        auto towardLower = [&]() { e = lo ? (e + *lo) * 0.5 : eMin; };
        auto towardUpper = [&]() { e = hi ? (e + *hi) * 0.5 : eMax; };
        if (f * kTiny > w) {
            towardLower(); // far too wide: Newton would overshoot
        } else if (std::abs(slope) < w * kTiny) {
            if (f > 0.0)
                towardLower();
            else
                towardUpper();
        } else {
            double delta = f / slope;
            if (std::abs(delta) < 0.5 * resolution)
                delta = f > 0.0 ? 0.5 * resolution : -0.5 * resolution;
            // From pass 51 on, a Newton step larger than half the previous one is refused and replaced by
            // the bracket move. Only the jump to the lower end records its length as the previous step;
            // a bisection leaves the previous step as it was.
            if (pass > kNewtonTrustPasses && std::abs(delta) > 0.5 * std::abs(lastStep)) {
                if (f > 0.0) {
                    if (lo) {
                        e = (e + *lo) * 0.5;
                    } else {
                        lastStep = e - 1.0 - kTiny;
                        e = eMin;
                    }
                } else {
                    towardUpper();
                }
            } else {
                e -= delta;
                lastStep = delta;
            }
        }
    }
    // No decision: the free factors keep what they had before the fit.
    eL = eBeforeL;
    eR = eBeforeR;
    return FitOutcome::AdjustSizes;
}

void GridProblem::AdjustSizes(int32_t i)
{
    // Which sizes are adjusted depends on the caller's dmj: a given (positive) size is kept where possible
    // and the other side absorbs the difference.
    const int64_t m = m_count[i];
    const double w = m_width[i];
    double& dL = m_size[2 * i];
    double& dR = m_size[2 * i + 1];
    const double eL = m_factor[2 * i];
    const double eR = m_factor[2 * i + 1];
    int64_t& k = m_asym[i];
    const double givenL = m_givenSize[2 * i];
    const double givenR = m_givenSize[2 * i + 1];

    if (givenL > 0.0 && givenR == 0.0) {
        if (dL == 0.0)
            Fail(TessikComputeError,
                "Layer %d: when dmj[2*i+1] is to be adjusted, dmj[2*i] must be non-null.", { i });
        // All m elements in a right progression whose innermost (leftmost) element is dL.
        k = -m;
        const double s = Uniform(eR) ? static_cast<double>(m) * dL : dL * ReciprocalSeries(eR, m);
        if (s > w) {
            dL = dL * w / s;
            dR = dL / IntPow(eR, m - 1);
        } else {
            // Move elements one by one into the left progression (keeping dL) until the right
            // progression, continuing from the newest left element, would overfill the rest.
            double a = 0.0; // width of the left progression so far
            double rightS = s; // width of the right progression for its current innermost element
            k = -m + 2;
            for (;;) {
                const int64_t mL = (m + k) / 2;
                const int64_t mR = (m - k) / 2;
                const double newest = dL * IntPow(eL, mL - 1);
                a += newest;
                rightS = (rightS - newest) * eR;
                if (eL * rightS > w - a) {
                    const double inner = newest * (w - a) / rightS;
                    dR = inner / IntPow(eR, mR - 1);
                    break;
                }
                k += 2;
                if (k == m) {
                    dL = dL * w / (a + dL * IntPow(eL, m - 1));
                    dR = dL * IntPow(eL, m - 1);
                    break;
                }
                rightS *= eL;
            }
        }
    } else if (givenR > 0.0 && givenL == 0.0) {
        if (dR == 0.0)
            Fail(TessikComputeError,
                "Layer %d: when dmj[2*i] is to be adjusted, dmj[2*i+1] must be non-null.", { i });
        // The mirror image of the left-given case: all m elements in a left progression whose innermost
        // (rightmost) element is dR, then elements move one by one into the right progression.
        k = m;
        const double s = Uniform(eL) ? static_cast<double>(m) * dR : dR * ReciprocalSeries(eL, m);
        if (s > w) {
            dR = dR * w / s;
            dL = dR / IntPow(eL, m - 1);
        } else {
            double a = 0.0; // width of the right progression so far
            double leftS = s; // width of the left progression for its current innermost element
            k = m - 2;
            for (;;) {
                const int64_t mL = (m + k) / 2;
                const int64_t mR = (m - k) / 2;
                const double newest = dR * IntPow(eR, mR - 1);
                a += newest;
                leftS = (leftS - newest) * eL;
                if (eR * leftS > w - a) {
                    const double inner = newest * (w - a) / leftS;
                    dL = inner / IntPow(eL, mL - 1);
                    break;
                }
                k -= 2;
                if (k == -m) {
                    dR = dR * w / (a + dR * IntPow(eR, m - 1));
                    dL = dR * IntPow(eR, m - 1);
                    break;
                }
                leftS *= eR;
            }
        }
    } else {
        if (dL == 0.0 || dR == 0.0)
            Fail(TessikComputeError, "Layer %d: when both dmj[..] are to be adjusted, both must be non-null.",
                { i });
        k = (Uniform(eL) && Uniform(eR)) ? m : AsymmetryFromSizes(dL, dR, eL, eR, m);
    }

    // Scale the sizes to fill the layer. This runs after every branch above; after the two one-sided
    // adjustments the span already equals w, and the scaling only removes round-off.
    if (k >= m) {
        if (Uniform(eL)) {
            dL = w / static_cast<double>(m);
            dR = dL;
        } else {
            dL = dL * w / LayerSpan(dL, dR, eL, eR, m, k);
            dR = IntPow(eL, m - 1) * dL;
        }
    } else if (k <= -m) {
        if (Uniform(eR)) {
            dR = w / static_cast<double>(m);
            dL = dR;
        } else {
            dR = dR * w / LayerSpan(dL, dR, eL, eR, m, k);
            dL = IntPow(eR, m - 1) * dR;
        }
    } else {
        const double scale = w / LayerSpan(dL, dR, eL, eR, m, k);
        dL *= scale;
        dR *= scale;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Completion of given layers

void GridProblem::Regenerate()
{
    PrepareGivenLayers();
    BuildWidths();
}

void GridProblem::PrepareGivenLayers()
{
    int64_t sum = 0;
    for (int32_t i = 0; i < m_n; ++i) {
        if (m_givenCount[i] <= 0)
            Fail(TessikComputeError, "Illegal number of elements for layer %d", { i });
        sum += m_givenCount[i];
    }
    if (sum != m_n0)
        Fail(TessikComputeError, "The total number of elements is %d, must be %d", { sum, m_n0 });

    // Every check runs before any layer is completed.
    auto factorsGiven
        = [&](int32_t i) { return m_givenFactor[2 * i] >= 1.0 && m_givenFactor[2 * i + 1] >= 1.0; };
    for (int32_t i = 0; i < m_n; ++i) {
        if (!factorsGiven(i) || m_givenSize[2 * i] != 0.0 || m_givenSize[2 * i + 1] != 0.0)
            continue;
        const int64_t m = m_givenCount[i];
        const int64_t k = m_givenAsym[i];
        if (k > m || k < -m)
            Fail(TessikComputeError, "Illegal asymmetry parameter for layer %d: %d", { i, k });
        if ((m - k) % 2 != 0)
            Fail(
                TessikArgumentError, "Illegal asymmetry parameter for layer %d: %d - %d is odd", { i, m, k });
    }

    // The working values are the caller's (set when taken).
    for (int32_t i = 0; i < m_n; ++i) {
        const double dL = m_size[2 * i];
        const double dR = m_size[2 * i + 1];
        if (factorsGiven(i) && dL > 0.0 && dR > 0.0)
            continue;
        if (factorsGiven(i) && dL == 0.0 && dR == 0.0)
            SizesFromFactors(i);
        else
            FitLayer(i);
    }
}

void GridProblem::SizesFromFactors(int32_t i)
{
    // Both progressions end in the same innermost size M: with S = 1 + 1/e + ... + 1/e^(j-1) per side,
    // M = w/(SL + SR), and each outer size is M/e^(j-1).
    const int64_t m = m_count[i];
    const int64_t k = m_asym[i];
    const int64_t mL = (m + k) / 2;
    const int64_t mR = (m - k) / 2;
    const double eL = m_factor[2 * i];
    const double eR = m_factor[2 * i + 1];
    const double sL = Uniform(eL) ? static_cast<double>(mL) : ReciprocalSeries(eL, mL);
    const double sR = Uniform(eR) ? static_cast<double>(mR) : ReciprocalSeries(eR, mR);
    const double innermost = m_width[i] / (sL + sR);
    m_size[2 * i] = mL >= 1 ? innermost / IntPow(eL, mL - 1) : innermost;
    m_size[2 * i + 1] = mR >= 1 ? innermost / IntPow(eR, mR - 1) : innermost;
}

// ---------------------------------------------------------------------------------------------------------
// Element widths

void GridProblem::BuildWidths()
{
    // Final checks per layer; written so that a NaN fails them too.
    for (int32_t i = 0; i < m_n; ++i) {
        const int64_t m = m_count[i];
        const int64_t k = m_asym[i];
        if (m < 1)
            Fail(TessikComputeError, "Illegal number of elements for layer %d: %d", { i, m });
        if (k > m || k < -m)
            Fail(TessikComputeError, "Illegal asymmetry parameter for layer %d: %d", { i, k });
        // The size itself, in a form that shows it (4.2e-11, not 0.000000), and why it came out so small.
        if (!(m_size[2 * i] > kTiny))
            Fail(TessikComputeError,
                "Illegal leftmost element for layer %d: %g, not above 1e-10: " + SmallSizeCause(2 * i),
                { i, m_size[2 * i] });
        if (!(m_size[2 * i + 1] > kTiny))
            Fail(TessikComputeError,
                "Illegal rightmost element for layer %d: %g, not above 1e-10: " + SmallSizeCause(2 * i + 1),
                { i, m_size[2 * i + 1] });
        if (!(m_factor[2 * i] >= 1.0))
            Fail(TessikComputeError, "Illegal expansion factor for layer %d: %f", { i, m_factor[2 * i] });
        if (!(m_factor[2 * i + 1] >= 1.0))
            Fail(TessikComputeError, "Illegal contraction factor for layer %d: %f",
                { i, m_factor[2 * i + 1] });
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < m_n; ++i)
        sum += m_count[i];
    if (sum > m_n0)
        Fail(TessikComputeError, "The target number of elements is too small.");
    if (sum < m_n0)
        Fail(TessikComputeError, "The target number of elements is too large.");

    // Each layer: the progressions from both outer sides, and the element next to the middle (the last
    // one written) takes what is left of the width, so the widths of a layer sum exactly to its width.
    // Progression elements are formed by running multiplication d, d e, d e^2, ...
    int64_t p = 0;
    for (int32_t i = 0; i < m_n; ++i) {
        const int64_t m = m_count[i];
        const int64_t k = m_asym[i];
        if ((m - k) % 2 != 0)
            Fail(TessikComputeError, "Illegal odd value of (nj-kj)[%d]", { i });
        double rest = m_width[i];
        double* layer = m_elements.data() + p;
        int64_t absorber = 0;
        if (k >= m) {
            double d = m_size[2 * i];
            for (int64_t j = 0; j + 1 < m; ++j) {
                layer[j] = d;
                rest -= d;
                d *= m_factor[2 * i];
            }
            absorber = m - 1;
        } else if (k <= -m) {
            double d = m_size[2 * i + 1];
            for (int64_t j = m - 1; j >= 1; --j) {
                layer[j] = d;
                rest -= d;
                d *= m_factor[2 * i + 1];
            }
            absorber = 0;
        } else {
            const int64_t mL = (m + k) / 2;
            double d = m_size[2 * i];
            for (int64_t j = 0; j < mL; ++j) {
                layer[j] = d;
                rest -= d;
                d *= m_factor[2 * i];
            }
            d = m_size[2 * i + 1];
            for (int64_t j = m - 1; j > mL; --j) {
                layer[j] = d;
                rest -= d;
                d *= m_factor[2 * i + 1];
            }
            absorber = mL;
        }
        layer[absorber] = rest;
        // Outer sizes that overfill the layer (possible when a caller gives both of them) would leave
        // the absorbing element with no width or a negative one; that is no grid.
        for (int64_t j = 0; j < m; ++j) {
            if (!(layer[j] > 0.0) || !std::isfinite(layer[j]))
                Fail(TessikComputeError, "Illegal element width in layer %d: %f", { i, layer[j] });
        }
        p += m;
    }
}

} // namespace tessik
