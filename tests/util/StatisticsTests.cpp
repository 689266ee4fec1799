/*
 * Checks how the domain estimate widens from a function's hint point in both directions. Each step
 * is twice the last, starting at epsilon, so n steps reach (2^n - 1) epsilon from the hint. A side
 * ends when the function drops below epsilon, the iteration count runs out or a positive domain
 * would be left, and a NaN raises an error. The test function records the points it is asked for,
 * so the path can be checked as well as the result.
 */
#include "util/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Ovelto::Statistics::IFunction;
using Ovelto::Statistics::Statistics;

// Wraps a lambda as the function under test and keeps every evaluated x in order.
class Fn : public IFunction {
public:
    Fn(std::function<double(double)> f, double hint, bool positive) : _f(std::move(f)), _hint(hint), _positive(positive) {}
    double Evaluate(double x) const override {
        calls.push_back(x);
        return _f(x);
    }
    double NonZeroHintX() const override { return _hint; }
    bool DomainPositive() const override { return _positive; }
    // Mutable because Evaluate is const.
    mutable std::vector<double> calls;

private:
    std::function<double(double)> _f;
    double _hint;
    bool _positive;
};

Fn Exponential() {
    return Fn([](double x) { return x < 0 ? 0.0 : std::exp(-x); }, 1.0, true);
}

TEST(Statistics, PositiveDomainLowerBoundStepsOutAndClampsToEpsilon) {
    Fn f = Exponential();
    double minX = 0, maxX = 0;
    Statistics::EstimateDistributionDomain(minX, maxX, f, 10, 0.001);
    EXPECT_DOUBLE_EQ(minX, 0.001);
    // The lower search evaluates hint - eps, hint - 3 eps, ... and stops before the tenth point.
    const std::vector<double> expected{0.999, 0.997, 0.993, 0.985, 0.969, 0.937, 0.873, 0.745, 0.489};
    // At least, not exactly, since the upper search appends its own points after these nine. The
    // tenth would be 1 - 1.023, below zero, so the bound becomes epsilon.
    ASSERT_GE(f.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(f.calls[i], expected[i], 1e-12) << i;
    // Ten steps up end at 1 + 1023 eps, the function still above eps there.
    EXPECT_NEAR(maxX, 1.0 + 1023 * 0.001, 1e-9);

    // With more steps the upper search stops at the first point where exp(-x) < eps: 1 + 8191 eps.
    Statistics::EstimateDistributionDomain(minX, maxX, f, 40, 0.001);
    EXPECT_DOUBLE_EQ(minX, 0.001);
    EXPECT_NEAR(maxX, 1.0 + 8191 * 0.001, 1e-9);
    EXPECT_LT(std::exp(-maxX), 0.001);
    // The point one step earlier is still above epsilon, which proves the search did not run on
    // too far.
    EXPECT_GT(std::exp(-(1.0 + 4095 * 0.001)), 0.001);
}

TEST(Statistics, IterationCountBoundsTheSearch) {
    Fn constant([](double) { return 1.0; }, 2.0, false);
    struct Case {
        int maxIteration;
        double reach;  // in units of epsilon
    };
    // Five steps add 1 + 2 + 4 + 8 + 16 = 31 epsilon, giving 2 ± 0.31. Zero or negative counts
    // leave both bounds at the hint.
    for (const Case c : {Case{0, 0.0}, Case{-3, 0.0}, Case{1, 1.0}, Case{5, 31.0}}) {
        double minX = 0, maxX = 0;
        Statistics::EstimateDistributionDomain(minX, maxX, constant, c.maxIteration, 0.01);
        EXPECT_NEAR(minX, 2.0 - c.reach * 0.01, 1e-12) << c.maxIteration;
        EXPECT_NEAR(maxX, 2.0 + c.reach * 0.01, 1e-12) << c.maxIteration;
    }
}

TEST(Statistics, NegligibleValueStopsEachSide) {
    // A box of height 1 on [-1, 1]: each side stops at the first step outside it.
    Fn box([](double x) { return std::fabs(x) <= 1.0 ? 1.0 : 0.0; }, 0.0, false);
    double minX = 0, maxX = 0;
    Statistics::EstimateDistributionDomain(minX, maxX, box, 50, 0.125);
    EXPECT_DOUBLE_EQ(minX, -1.875);  // -0.125, -0.375, -0.875, -1.875
    // 0.875 is still inside the box and the next step of 1 lands on 1.875, so the bound overshoots
    // the true edge.
    EXPECT_DOUBLE_EQ(maxX, 1.875);
}

TEST(Statistics, NanRaisesErrorNamingThePoint) {
    // NaN starts just below the hint, so the first lower point, 1 - 0.001, already fails.
    Fn f([](double x) { return x < 1.0 ? std::numeric_limits<double>::quiet_NaN() : 1.0; }, 1.0, false);
    double minX = 7, maxX = 7;
    try {
        Statistics::EstimateDistributionDomain(minX, maxX, f, 10, 0.001);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "func.Evaluate(0.999) is NaN");
    }
    EXPECT_EQ(minX, 7);  // outputs untouched on error
    Fn right([](double x) { return x > 1.5 ? std::numeric_limits<double>::quiet_NaN() : 1.0; }, 1.0, false);
    // The lower side and 1.25 are fine; the second upper point, 1.75, is NaN, so the upper search
    // checks too.
    EXPECT_THROW(Statistics::EstimateDistributionDomain(minX, maxX, right, 20, 0.25), std::runtime_error);
}

TEST(Statistics, InfinityIsNotNanAndKeepsSearching) {
    Fn f([](double) { return std::numeric_limits<double>::infinity(); }, 0.0, false);
    double minX = 0, maxX = 0;
    // Infinity is never below epsilon, so all four steps are used: 1 + 2 + 4 + 8 = 15.
    Statistics::EstimateDistributionDomain(minX, maxX, f, 4, 1.0);
    EXPECT_DOUBLE_EQ(minX, -15.0);
    EXPECT_DOUBLE_EQ(maxX, 15.0);
}

}  // namespace
