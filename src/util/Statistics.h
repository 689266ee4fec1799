#pragma once
// Helpers of the statistics library shared by its distributions and fitted densities.
#include "util/IFunction.h"

namespace Ovelto::Statistics {

class Statistics {
public:
    /// Finds an interval outside which func is negligible. From func.NonZeroHintX() each bound
    /// steps outwards by epsilon, 2 epsilon, 4 epsilon, ... (hint - eps, hint - 3 eps, ...) until
    /// |func| < epsilon there or maxIteration steps are taken (maxIteration < 1: both bounds stay
    /// at the hint). A positive-only domain clamps the lower bound to epsilon and stops it.
    /// Throws std::runtime_error "func.Evaluate(x) is NaN" when the function is NaN at a step.
    static void EstimateDistributionDomain(double& outMinX, double& outMaxX, const IFunction& func, int maxIteration,
                                           double epsilon);
};

}  // namespace Ovelto::Statistics
