#include "util/Integration.h"

#include <cmath>

#include "util/NumberText.h"
#include "util/Statistics.h"

namespace Ovelto::Statistics {

Integration::Interval::Interval(double xBegin, double xEnd, const IFunction& func)
    : x0(xBegin), x1((xBegin + xEnd) * 0.5), x2(xEnd) {
    y0 = func.Evaluate(x0);
    y1 = func.Evaluate(x1);
    y2 = func.Evaluate(x2);
    area = IntegrateSimpson(x0, x1, x2, y0, y1, y2);
}

std::string Integration::Interval::ToString() const {
    return "Interval(" + NumberText(x0) + "," + NumberText(x1) + "," + NumberText(x2) + ") y(" + NumberText(y0) + "," +
           NumberText(y1) + "," + NumberText(y2) + ") area=" + NumberText(area) + " left=" + std::to_string(leftIndex) +
           " right=" + std::to_string(rightIndex);
}

double Integration::IntegrateSimpson(double x0, double x1, double x2, double y0, double y1, double y2) {
    (void)x1;  // Simpson's rule assumes x1 is the midpoint
    return (x2 - x0) * (y0 + 4.0 * y1 + y2) / 6.0;
}

void Integration::TryDivide(std::vector<Interval>& intervals, int index, int minIteration, int maxIteration,
                            double epsilon, const IFunction& func, int depth) {
    // Copy: appending the halves may move the list.
    const Interval parent = intervals[static_cast<size_t>(index)];
    const int n = static_cast<int>(intervals.size());
    Interval left(parent.x0, parent.x1, func);
    Interval right(parent.x1, parent.x2, func);

    // Relative change plus an absolute floor of 1, over the area's magnitude. Divided by
    // the signed area + 1, an interval whose area is near -1 would blow the estimate up
    // and refine to the deepest level for nothing, and one below -1 would give a negative
    // estimate that is always under epsilon, so the parts of an integrand under the axis
    // would never be refined. A NaN estimate compares false and leaves the interval a leaf.
    const double err = std::fabs(parent.area - (left.area + right.area)) / (std::fabs(parent.area) + 1.0);
    const bool divide = depth < minIteration || (depth < maxIteration && err >= epsilon);
    if (!divide) return;

    intervals.push_back(left);
    intervals.push_back(right);
    intervals[static_cast<size_t>(index)].leftIndex = n;
    intervals[static_cast<size_t>(index)].rightIndex = n + 1;

    if (depth + 1 < maxIteration) {
        TryDivide(intervals, n, minIteration, maxIteration, epsilon, func, depth + 1);
        TryDivide(intervals, n + 1, minIteration, maxIteration, epsilon, func, depth + 1);
    }
    intervals[static_cast<size_t>(index)].area =
        intervals[static_cast<size_t>(n)].area + intervals[static_cast<size_t>(n + 1)].area;
}

double Integration::IntegrateAdaptive(const IFunction& func, double xMin, double xMax, int minIteration,
                                      int maxIteration, double epsilon, std::vector<CdfEntry>* cdfOut) {
    std::vector<Interval> intervals;
    intervals.emplace_back(xMin, xMax, func);
    if (maxIteration > 0) TryDivide(intervals, 0, minIteration, maxIteration, epsilon, func, 0);
    const double result = intervals[0].area;

    if (cdfOut) {
        // Depth-first over the tree, left half before right, so the leaves come out left to right.
        cdfOut->clear();
        double sum = 0.0;
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const Interval& iv = intervals[static_cast<size_t>(stack.back())];
            stack.pop_back();
            if (iv.leftIndex < 0) {
                sum += iv.area;
                cdfOut->push_back({iv.x2, sum});
            } else {
                stack.push_back(iv.rightIndex);
                stack.push_back(iv.leftIndex);
            }
        }
    }
    return result;
}

double Integration::IntegrateAdaptive(const IFunction& func, int domainEstimateIteration, double epsilon,
                                      int minIteration, int maxIteration, std::vector<CdfEntry>* cdfOut) {
    double minX = 0.0, maxX = 0.0;
    Statistics::EstimateDistributionDomain(minX, maxX, func, domainEstimateIteration, epsilon);
    return IntegrateAdaptive(func, minX, maxX, minIteration, maxIteration, epsilon, cdfOut);
}

}  // namespace Ovelto::Statistics
