// SPDX-License-Identifier: MIT
// Work record of one grid library call: input checks, element distribution and element widths.
#ifndef TESSIK_GRIDPROBLEM_H
#define TESSIK_GRIDPROBLEM_H

#include "Tessik.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

// A failure found by a check (TessikArgumentError) or by the computation (TessikComputeError); the
// message names the layer or array concerned.
class GridError : public std::runtime_error {
public:
    GridError(TessikResult code, const std::string& message)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    TessikResult Code() const { return m_code; }

private:
    TessikResult m_code;
};

// One argument of a message text: "%d" takes an integer, "%f" a double (six decimals), "%g" a double in
// six significant digits, exponent form where that is shorter (4.2e-11); all in the C locale.
class MessageArg {
public:
    MessageArg(int32_t value)
        : m_isInteger(true)
        , m_integer(value)
    {
    }
    MessageArg(int64_t value)
        : m_isInteger(true)
        , m_integer(value)
    {
    }
    MessageArg(double value)
        : m_isInteger(false)
        , m_real(value)
    {
    }
    std::string Text(char conversion) const;

private:
    bool m_isInteger;
    int64_t m_integer = 0;
    double m_real = 0.0;
};

// Fills the "%d", "%f" and "%g" places of pattern in order; independent of the process locale.
std::string FormatMessage(std::string_view pattern, std::initializer_list<MessageArg> args = {});

// Tuning constants of one profile.
struct TuningConstants {
    int64_t minChosenCount; // smallest count of a chosen layer; donor limit when balancing
    double baseShare; // share of the free elements spread evenly over chosen layers
    double proportionalShare; // share spread in proportion to the layer widths
    double boundaryShrink; // outer sizes at the component's surfaces are multiplied by this
    double chosenCountFraction; // default outer size = fraction * width / count, chosen count
    double givenCountFraction; // the same for a layer whose count is given
    double sizeGrowthStep; // growth of the free outer sizes per factor step
    double startFactor; // first growth factor tried when choosing factors
    double factorStep; // multiplicative step of the growth factor
    double maxFactor; // largest growth factor chosen by the library
    double factorResolution; // resolution of the fitted growth factor
};

// Constants of profile 0 or 1.
const TuningConstants& ProfileConstants(int32_t profile);

// A factor below this counts as uniform: its progression is treated as equal elements.
inline constexpr double kUniformThreshold = 1.0000000001;

// e^j by repeated squaring; a negative exponent gives the reciprocal.
double IntPow(double e, int64_t j);

// Width spanned by the progressions of a layer of m elements with asymmetry k: the left progression starts
// at dL and grows by eL, the right one starts at dR and grows by eR (both counted from their outer side).
double LayerSpan(double dL, double dR, double eL, double eR, int64_t m, int64_t k);

// Asymmetry t rounded to the nearest value of the parity of m (halves up), limited to [-m, m].
int64_t RoundAsymmetry(double t, int64_t m);

// Asymmetry for which the innermost elements of both progressions come out about equal.
int64_t AsymmetryFromSizes(double dL, double dR, double eL, double eR, int64_t m);

// The work record of one generate or regenerate call. It copies the caller's arrays, owns every working
// array and writes to the caller only in WriteResults, so a failing call leaves the caller's data alone.
// Lengths: sizes and factors 2n (left, right side per layer), counts and asymmetries n, elements n0.
class GridProblem {
public:
    // Checks the layer count, the target count, the widths and the profile; throws GridError.
    GridProblem(int32_t n, const double* wj, int32_t n0, int32_t profile);

    // Each Take copies one caller array (a null pointer counts as an array of length 0) and checks it.
    void TakeOuterSizes(const double* dmj);
    void TakeCounts(const int32_t* nj);
    void TakeFactors(const double* ej);
    void TakeAsymmetries(const int32_t* kj);
    // Output arrays that are not read: only checked to be present.
    void RequireOutput(const void* array, std::string_view name, int64_t length) const;

    // Automatic distribution: chooses whatever is not given, then the element widths, whose elements meet
    // the element floor of Tessik.h where the layers allow.
    void Generate();
    // The grid as the distribution first builds it, before the element floor is looked at: what Generate
    // returns whenever that grid meets the floor.
    void GenerateWithoutFloor();
    // Completion of layers with given counts and asymmetries, then the element widths.
    void Regenerate();

    // Copies the results to the caller; nj is written only when it is not null.
    void WriteResults(double* dmj, int32_t* nj, double* ej, int32_t* kj, double* grid) const;

private:
    enum class FitOutcome { AdjustSizes, Finished };
    // Which chosen outer sizes a build of the grid raises toward the element floor.
    enum class FloorRaise { None, ChosenSides, FreeLayers };

    // Automatic distribution, in calling order: Distribute runs the four steps up to the balanced counts.
    void Distribute();
    void AssignInitialCounts();
    void MatchInterfaces();
    void ChooseGrowthFactors();
    void BalanceCounts();
    void FitLayers();
    void FitLayer(int32_t i);
    FitOutcome SolveFactor(int32_t i);
    void AdjustSizes(int32_t i);
    // Stretches the chosen progressions of a fitted layer over the width the fit left unfilled, where that
    // rest is more than round-off.
    void FillRest(int32_t i);
    // The element floor of the layers whose outer sizes and factors are all chosen: met by the elements
    // built, and the raise of their outer sizes that makes it so.
    bool NothingGiven(int32_t i) const;
    double MeanElement(int32_t i) const;
    double ElementFloor(int32_t i) const;
    bool MeetsElementFloor() const;
    void RaiseToElementFloor(FloorRaise raise);
    // Why an outer size failed the final check, for its message.
    std::string SmallSizeCause(int64_t side) const;
    // Completion of given layers.
    void PrepareGivenLayers();
    void SizesFromFactors(int32_t i);
    // Element widths of every layer, after the final checks.
    void BuildWidths();

    bool SizeGiven(int64_t side) const { return m_givenSize[side] != 0.0; }
    bool CountGiven(int32_t i) const { return m_givenCount[i] > 0; }
    bool FactorGiven(int64_t side) const { return m_givenFactor[side] != 0.0; }
    // The caller's size of the side that touches this side across an interface; 0 at the component's
    // surfaces.
    double NeighbourGivenSize(int64_t side) const;
    // Multiplies a free outer size by growth, but not beyond a positive given size of its neighbour.
    void GrowOuterSize(int64_t side, double growth);
    bool Capped(int64_t side, double growth) const;
    double Span(int32_t i) const;
    double LargestElement(int32_t i) const;

    int32_t m_n; // number of layers
    std::vector<double> m_width; // layer widths [length unit]
    int32_t m_n0; // target total number of elements
    int32_t m_profile;
    const TuningConstants* m_tc; // constants of m_profile (static storage)

    // The caller's values, as taken.
    std::vector<double> m_givenSize; // 2n [length unit]; 0 free, > 0 given, < 0 adiabatic side
    std::vector<int64_t> m_givenCount; // n; 0 free
    std::vector<double> m_givenFactor; // 2n [-]; 0 free
    std::vector<int64_t> m_givenAsym; // n

    // Working values and results; counts are 64-bit so that no intermediate sum can overflow.
    std::vector<double> m_size; // 2n outer element sizes [length unit]
    std::vector<int64_t> m_count; // n element counts
    std::vector<double> m_factor; // 2n growth factors [-]
    std::vector<int64_t> m_asym; // n asymmetries
    std::vector<double> m_elements; // n0 element widths [length unit]
};

} // namespace tessik

#endif // TESSIK_GRIDPROBLEM_H
