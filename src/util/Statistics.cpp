#include "util/Statistics.h"

#include <cmath>
#include <stdexcept>

#include "util/NumberText.h"

namespace Ovelto::Statistics {

namespace {

double EvaluateChecked(const IFunction& func, double x) {
    const double y = func.Evaluate(x);
    if (std::isnan(y)) throw std::runtime_error("func.Evaluate(" + NumberText(x) + ") is NaN");
    return y;
}

}  // namespace

void Statistics::EstimateDistributionDomain(double& outMinX, double& outMaxX, const IFunction& func, int maxIteration,
                                            double epsilon) {
    // Lower bound. epsilon is at once the first step, the level below which the function
    // counts as negligible and the smallest lower bound of a positive-only domain.
    double minX = func.NonZeroHintX();
    if (maxIteration >= 1) {
        double step = epsilon;
        for (int i = 0; i < maxIteration; ++i) {
            minX -= step;
            if (func.DomainPositive() && minX < epsilon) {
                minX = epsilon;
                break;
            }
            // An infinite value is not NaN and keeps the search going.
            if (std::fabs(EvaluateChecked(func, minX)) < epsilon) break;
            step *= 2.0;
        }
    }

    double maxX = func.NonZeroHintX();
    if (maxIteration >= 1) {
        double step = epsilon;
        for (int i = 0; i < maxIteration; ++i) {
            maxX += step;
            if (std::fabs(EvaluateChecked(func, maxX)) < epsilon) break;
            step *= 2.0;
        }
    }
    outMinX = minX;
    outMaxX = maxX;
}

}  // namespace Ovelto::Statistics
