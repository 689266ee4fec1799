#pragma once
// Numerical integration of a one-dimensional function by adaptive Simpson subdivision,
// optionally producing the running integral (an unnormalised cumulative distribution)
// at the subdivision points. All arithmetic is in double precision.
#include <string>
#include <vector>

#include "util/IFunction.h"

namespace Ovelto::Statistics {

/// One point of a running integral: the integral from the start of the domain to x.
struct CdfEntry {
    double x = 0.0;
    double cdf = 0.0;
};

class Integration {
public:
    /// One sampled interval [x0, x2] with midpoint x1, its function values and its area.
    /// leftIndex/rightIndex are the indexes of its two halves in the interval list, -1 for a leaf.
    struct Interval {
        double x0 = 0.0, x1 = 0.0, x2 = 0.0;
        double y0 = 0.0, y1 = 0.0, y2 = 0.0;
        double area = 0.0;
        int leftIndex = -1;
        int rightIndex = -1;

        Interval() = default;
        /// Samples func at xBegin, the midpoint and xEnd (in that order); area by Simpson's rule.
        Interval(double xBegin, double xEnd, const IFunction& func);
        /// "Interval(x0,x1,x2) y(y0,y1,y2) area=a left=l right=r".
        std::string ToString() const;
    };

    /// Integral of func over [xMin, xMax]. The interval is halved while depth < minIteration,
    /// or while depth < maxIteration and the halves change the estimate by at least epsilon
    /// relative to (|estimate| + 1); maxIteration <= 0 gives the plain Simpson estimate.
    /// cdfOut (may be null) is cleared and receives the running integral at every leaf's end,
    /// left to right; the last cdf equals the result up to rounding.
    static double IntegrateAdaptive(const IFunction& func, double xMin, double xMax, int minIteration,
                                    int maxIteration, double epsilon, std::vector<CdfEntry>* cdfOut = nullptr);
    /// As above over the domain found by Statistics::EstimateDistributionDomain(func,
    /// domainEstimateIteration, epsilon); throws std::runtime_error when that search meets NaN.
    static double IntegrateAdaptive(const IFunction& func, int domainEstimateIteration, double epsilon,
                                    int minIteration, int maxIteration, std::vector<CdfEntry>* cdfOut = nullptr);
    /// Simpson's rule: (x2 - x0) * (y0 + 4 y1 + y2) / 6.
    static double IntegrateSimpson(double x0, double x1, double x2, double y0, double y1, double y2);
    /// The recursive subdivision of intervals[index] at depth (internal to IntegrateAdaptive):
    /// appends the two halves when the rules above ask for it and refines them depth-first.
    static void TryDivide(std::vector<Interval>& intervals, int index, int minIteration, int maxIteration,
                          double epsilon, const IFunction& func, int depth);
};

}  // namespace Ovelto::Statistics
