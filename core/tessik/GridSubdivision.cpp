// SPDX-License-Identifier: MIT
// Grid classes, library and internal subdivisions, and first element sizes.
#include "GridSubdivision.h"

#include "GridLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

int GridClassElementCount(int gridId, int numberOfGridElements)
{
    switch (gridId) {
    case 0:
        return 40;
    case 1:
        return 70;
    case 2:
        return 100;
    default:
        return numberOfGridElements;
    }
}

double RoundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double rest = x - lower;
    if (rest < 0.5)
        return lower;
    if (rest > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

namespace {

// Sum of the n elements a·q^j, j = 0 … n − 1.
double RunLength(double first, double q, int n)
{
    double sum = 0, size = first;
    for (int j = 0; j < n; ++j) {
        sum += size;
        size *= q;
    }
    return sum;
}

// The fixed element count of a thin layer by grid class; 0 when the class fixes none.
int ThinLayerCount(int gridId, int n0)
{
    switch (gridId) {
    case 0:
        return 3;
    case 1:
        return 4;
    case 2:
        return 5;
    case 3: {
        // Between the classes: the count of the class whose element count lies nearest.
        int count = 5;
        if ((70 + 100) / 2.0 >= n0)
            count = 4;
        if ((40 + 70) / 2.0 >= n0)
            count = 3;
        return count;
    }
    default:
        return 0;
    }
}

} // namespace

LibraryGrid GenerateLibraryGrid(const std::vector<double>& widths, int gridId, int n0)
{
    LibraryGrid result;
    const int n = int(widths.size());
    std::vector<double> dmj(size_t(2 * n), 0.0), ej(size_t(2 * n), 0.0);
    std::vector<int32_t> nj(size_t(n), 0), kj(size_t(n), 0);
    std::vector<double> grid(size_t(std::max(n0, 1)), 0.0);
    if (n >= 2) {
        const int thin = ThinLayerCount(gridId, n0);
        for (int i = 0; i < n && thin > 0; ++i) {
            if (widths[size_t(i)] < 0.00101) {
                ej[size_t(2 * i)] = ej[size_t(2 * i + 1)] = 1.0;
                nj[size_t(i)] = thin;
            }
        }
    }
    int32_t status = -1;
    try {
        status = CallGridGenerate(
            n, widths.data(), n0, 0, dmj.data(), nj.data(), ej.data(), kj.data(), grid.data());
    } catch (...) {
        status = -1;
    }
    if (status != 0) {
        result.error = CallGridErrorString();
        return result;
    }
    result.ok = true;
    result.elementCount = n0;
    result.layers.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double width = widths[size_t(i)];
        const int m = nj[size_t(i)];
        const int k = kj[size_t(i)];
        const double leftFactor = ej[size_t(2 * i)];
        const double rightFactor = ej[size_t(2 * i + 1)];
        // Outer sizes may come back negative for an adiabatic side; the size is the magnitude.
        const double leftSize = std::fabs(dmj[size_t(2 * i)]);
        const double rightSize = std::fabs(dmj[size_t(2 * i + 1)]);
        LayerRuns& runs = result.layers[size_t(i)];
        if (k >= m) {
            runs.push_back({ width, m, leftFactor });
        } else if (k <= -m) {
            runs.push_back({ width, m, 1.0 / rightFactor });
        } else {
            const int left = (m + k) / 2;
            const int right = (m - k) / 2;
            runs.push_back({ RunLength(leftSize, leftFactor, left), left, leftFactor });
            runs.push_back({ RunLength(rightSize, rightFactor, right), right, 1.0 / rightFactor });
        }
    }
    return result;
}

namespace {

// The first of the factors 1.0001, 1.0002, ... (each the one before plus 0.0001, summed as they always
// were) at which n elements starting at f fill the half, f·(q^n − 1)/(q − 1) ≥ d·f, or which reaches d.
// q^n − d·q + d − 1 is convex in q and 0 at q = 1, so once it is no longer negative it stays so: the
// factor is found by doubling the step count and then halving the interval, with a few powers instead of
// one per step, and is the same factor as that of stepping through them one by one.
double FirstFillingFactor(double d, int n)
{
    const auto fills = [&](double q) { return !(std::pow(q, n) - d * q + d - 1 < 0 && q < d); };
    const auto advance = [](double q, std::size_t steps) {
        for (std::size_t i = 0; i < steps; ++i)
            q += 0.0001;
        return q;
    };
    // Step `low` does not fill (q at it: qLow), step `high` does; step 0 is 1.0001.
    std::size_t low = 0;
    double qLow = 1.0 + 0.0001;
    if (fills(qLow))
        return qLow;
    std::size_t high = 1;
    double qHigh = advance(qLow, 1);
    while (!fills(qHigh)) {
        low = high;
        qLow = qHigh;
        qHigh = advance(qHigh, high);
        high *= 2;
    }
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        const double qMiddle = advance(qLow, middle - low);
        if (fills(qMiddle)) {
            high = middle;
            qHigh = qMiddle;
        } else {
            low = middle;
            qLow = qMiddle;
        }
    }
    return qHigh;
}

} // namespace

SideFit FitSideInternal(double w, int n, double f, double m, double qMax, bool touchesSurface)
{
    const double d = touchesSurface ? (w + f / 2) / f : w / f;
    SideFit fit { n, 1.0 };
    if (std::floor(d) < n)
        return fit; // room for fewer than n base elements: equal elements
    for (;;) {
        // The factor at which n elements starting at f fill the half: f·(q^n − 1)/(q − 1) = d·f.
        const double q = FirstFillingFactor(d, fit.count);
        fit.factor = q;
        if (q * m > qMax && std::floor(d) > fit.count - 1) {
            ++fit.count;
            continue;
        }
        return fit;
    }
}

InternalGrid GenerateInternalGrid(const std::vector<double>& thicknesses, int n0)
{
    InternalGrid result;
    if (thicknesses.empty())
        return result;
    double total = 0, tMin = std::numeric_limits<double>::max(), tMax = 0;
    size_t thickest = 0;
    for (size_t i = 0; i < thicknesses.size(); ++i) {
        const double t = thicknesses[i];
        if (!(t > 0))
            return result;
        total += t;
        tMin = std::min(tMin, t);
        if (t > tMax) {
            tMax = t;
            thickest = i;
        }
    }
    const size_t last = thicknesses.size() - 1;
    const double target = RoundHalfEven(n0);
    // The search starts from its initial values and only then narrows: divisor D, element budget J and
    // factor scale M each make their first trial before they are lowered, so a component that fits at
    // the start values keeps the finest base size.
    double divisor = RoundHalfEven(2.2 * n0);
    double budget = n0;
    int scaleSteps = 0; // M = 1 − 0.02·steps, down to 0.82
    auto scale = [&] { return 1.0 - 0.02 * scaleSteps; };
    int p = 0;

    auto trial = [&] {
        double f = total / divisor;
        // A thin layer needs at least three elements: the base size must not exceed a third of it.
        if (tMin / 3 > f / 2 && tMin / 3 < f)
            f = tMin / 3;
        const double m = scale();
        auto startCount = [&](double w) { return std::max(int(RoundHalfEven(w * budget / total)), 2); };
        const double halfMax = tMax / 2;
        const double qMax = FitSideInternal(
            halfMax, startCount(halfMax), f, m, std::numeric_limits<double>::infinity(), thickest == 0)
                                .factor;
        result.layers.assign(thicknesses.size(), {});
        p = 0;
        for (size_t i = 0; i < thicknesses.size(); ++i) {
            const double t = thicknesses[i];
            LayerRuns& runs = result.layers[i];
            if (0.99 * t / 3 >= f) {
                const double w = t / 2;
                const SideFit left = FitSideInternal(w, startCount(w), f, m, qMax, i == 0);
                const SideFit right = FitSideInternal(w, left.count, f, m, qMax, i == last);
                runs.push_back({ w, left.count, left.factor });
                runs.push_back({ w, right.count, 1.0 / right.factor });
                p += left.count + right.count;
            } else {
                runs.push_back({ t, 3, 1.0 });
                p += 3;
            }
        }
    };

    bool firstOuter = true;
    do {
        if (!firstOuter) {
            divisor = std::max(divisor - 10, 50.0);
            scaleSteps = 0;
        }
        firstOuter = false;
        bool firstMiddle = true;
        do {
            if (!firstMiddle) {
                budget = std::max(budget - 10, 30.0);
                scaleSteps = 0;
            }
            firstMiddle = false;
            bool firstInner = true;
            do {
                if (!firstInner)
                    scaleSteps = std::min(scaleSteps + 1, 9);
                firstInner = false;
                trial();
            } while (p > target && scaleSteps < 9);
        } while (p > target && budget > 30);
    } while (p > target && divisor > 50);
    result.elementCount = p;
    return result;
}

bool FirstElementSize(const SubdivisionRun& run, RunPlace place, double& first)
{
    const double t = run.thickness;
    const int n = run.count;
    const double q = run.factor;
    if (n < 1 || !(t > 0) || !(q > 0))
        return false;
    double denominator = 0;
    if (q == 1.0) {
        switch (place) {
        case RunPlace::FirstOfComponent:
        case RunPlace::LastOfComponent:
            denominator = n - 0.5;
            break;
        case RunPlace::Both:
            denominator = n - 1;
            break;
        case RunPlace::Inner:
            denominator = n;
            break;
        }
    } else {
        const double qn1 = std::pow(q, n - 1);
        const double s = (std::pow(q, n) - 1) / (q - 1); // S = Σ q^j, j = 0 … n − 1
        switch (place) {
        case RunPlace::FirstOfComponent:
            denominator = s - 0.5;
            break;
        case RunPlace::LastOfComponent:
            denominator = s - 0.5 * qn1;
            break;
        case RunPlace::Both:
            denominator = s - 0.5 * (qn1 + 1);
            break;
        case RunPlace::Inner:
            denominator = s;
            break;
        }
    }
    // A single element carrying both surfaces has nothing inside the component to size it by.
    if (!(denominator > 1e-12))
        return false;
    first = t / denominator;
    return std::isfinite(first);
}
