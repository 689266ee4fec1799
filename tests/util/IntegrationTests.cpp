/*
 * Exercises numerical integration that splits an interval in halves until Simpson's rule agrees
 * closely enough, and checks the leaves it leaves behind. Fn turns a lambda into an integrand and
 * records where it was sampled; Normal builds a bell curve whose hint is its mean. Most checks
 * pass explicit limits a and b, while the last ones use the overload that finds the domain from
 * the integrand itself. A CdfEntry list, when supplied, receives the right end and running
 * integral of the leaves, so its size shows how the interval was split.
 */
#include "util/Integration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using Ovelto::Statistics::CdfEntry;
using Ovelto::Statistics::IFunction;
using Ovelto::Statistics::Integration;

// A function from a lambda, with its hint and domain flag.
class Fn : public IFunction {
public:
    explicit Fn(std::function<double(double)> f, double hint = 0.0, bool positive = false)
        : _f(std::move(f)), _hint(hint), _positive(positive) {}
    double Evaluate(double x) const override {
        calls.push_back(x);
        return _f(x);
    }
    double NonZeroHintX() const override { return _hint; }
    bool DomainPositive() const override { return _positive; }
    // Mutable because Evaluate is const in the interface. Entries stay in call order, which lets a
    // test compare the exact sampling sequence.
    mutable std::vector<double> calls;

private:
    std::function<double(double)> _f;
    double _hint;
    bool _positive;
};

Fn Normal(double mean, double sigma) {
    // The lambda captures mean and sigma by value, since it lives on inside the returned Fn after
    // these parameters are gone. The mean doubles as the hint, a point where the density is at its
    // peak and surely not zero.
    return Fn(
        [=](double x) {
            const double z = (x - mean) / sigma;
            return std::exp(-0.5 * z * z) / (sigma * std::sqrt(2.0 * std::numbers::pi));
        },
        mean);
}

TEST(Integration, SimpsonRule) {
    // The first three arguments are the x positions, the last three the values there. The width 2
    // times the weighted sum 1 + 4*2 + 3 over 6 gives 4.
    EXPECT_DOUBLE_EQ(Integration::IntegrateSimpson(0, 1, 2, 1, 2, 3), 2.0 * (1 + 8 + 3) / 6.0);
    EXPECT_DOUBLE_EQ(Integration::IntegrateSimpson(-1, 0, 1, 1, 0, 1), 2.0 / 3.0);  // x^2
}

TEST(Integration, IntervalSamplesThreePointsInOrderAndPrints) {
    Fn f([](double x) { return 2.0 * x; });
    const Integration::Interval iv(0.0, 2.0, f);
    // The constructor itself samples left end, middle and right end, once each. The area then
    // follows as 2 * (0 + 4*2 + 4) / 6 = 4.
    EXPECT_EQ(f.calls, (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_DOUBLE_EQ(iv.area, 4.0);
    EXPECT_EQ(iv.leftIndex, -1);
    EXPECT_EQ(iv.rightIndex, -1);
    EXPECT_EQ(iv.ToString(), "Interval(0,1,2) y(0,2,4) area=4 left=-1 right=-1");
    // The temporary Fn is destroyed at the end of this declaration, so ToString below has to work
    // from the values stored during construction.
    const Integration::Interval third(0.0, 1.0, Fn([](double) { return 1.0 / 3.0; }));
    EXPECT_EQ(third.ToString(),
              "Interval(0,0.5,1) y(0.3333333333333333,0.3333333333333333,0.3333333333333333) area=0.3333333333333333 "
              "left=-1 right=-1");
}

TEST(Integration, SimpsonExactFunctionStaysOneLeaf) {
    Fn square([](double x) { return x * x; });
    for (int maxIteration : {1, 5, 30}) {
        std::vector<CdfEntry> cdf;
        // Simpson's rule is exact for a parabola: (0 + 4*0.25 + 1) / 6 is already 1/3. Splitting
        // changes nothing, so with a minimum level of 0 the root is accepted whatever the upper
        // limit is.
        EXPECT_DOUBLE_EQ(Integration::IntegrateAdaptive(square, 0.0, 1.0, 0, maxIteration, 1e-9, &cdf), 1.0 / 3.0);
        ASSERT_EQ(cdf.size(), 1u) << "maxIteration " << maxIteration;
        EXPECT_DOUBLE_EQ(cdf[0].x, 1.0);
    }
}

TEST(Integration, KnownIntegralsToTolerance) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double a, b, expected;
    };
    const double e = std::numbers::e, pi = std::numbers::pi;
    // Expected values are differences of antiderivatives. For x^3 - 2x that is x^4/4 - x^2, giving
    // 11.25 at 3 and -0.75 at -1, hence 12.
    const Case cases[] = {
        {"x^3 - 2x", [](double x) { return x * x * x - 2 * x; }, -1.0, 3.0, 20.0 - 8.0},
        {"x^4", [](double x) { return x * x * x * x; }, 0.0, 2.0, 32.0 / 5.0},
        {"5x^6 + 1", [](double x) { return 5 * std::pow(x, 6) + 1; }, -1.0, 1.0, 10.0 / 7.0 + 2.0},
        {"sin", [](double x) { return std::sin(x); }, 0.0, pi, 2.0},
        {"exp", [](double x) { return std::exp(x); }, 0.0, 1.0, e - 1.0},
        {"1/x", [](double x) { return 1.0 / x; }, 1.0, e, 1.0},
        {"-exp (negative area)", [](double x) { return -std::exp(x); }, 0.0, 3.0, 1.0 - std::exp(3.0)},
        {"-3x^4 (below -1)", [](double x) { return -3 * x * x * x * x; }, 0.0, 2.0, -96.0 / 5.0},
    };
    for (const Case& c : cases) {
        Fn f(c.f);
        std::vector<CdfEntry> cdf;
        const double result = Integration::IntegrateAdaptive(f, c.a, c.b, 2, 30, 1e-10, &cdf);
        // The tolerance grows with the size of the result, so large integrals are not held to a
        // purely absolute error: for 12 it is 1.3e-6.
        EXPECT_NEAR(result, c.expected, 1e-7 * (1.0 + std::fabs(c.expected))) << c.name;
        ASSERT_FALSE(cdf.empty());
        EXPECT_NEAR(cdf.back().cdf, result, 1e-12 * (1.0 + std::fabs(result))) << c.name;
        EXPECT_DOUBLE_EQ(cdf.back().x, c.b) << c.name;
    }
}

TEST(Integration, IterationLimitsShapeTheTree) {
    Fn f([](double x) { return std::exp(x); });
    struct Case {
        int minIteration, maxIteration;
        size_t leaves;
    };
    // Level 3 everywhere gives 8 leaves; maxIteration 1 splits the root once; 0 keeps it whole.
    const Case cases[] = {{3, 3, 8}, {3, 1, 2}, {3, 0, 1}, {1, 1, 2}};
    for (const Case& c : cases) {
        std::vector<CdfEntry> cdf;
        // An epsilon of 1e30 accepts every estimate, so just the two level limits decide the
        // leaves. Where they conflict the maximum wins: 3/1 yields 2 leaves, not 8.
        Integration::IntegrateAdaptive(f, 0.0, 1.0, c.minIteration, c.maxIteration, 1e30, &cdf);
        EXPECT_EQ(cdf.size(), c.leaves) << c.minIteration << "/" << c.maxIteration;
    }
    std::vector<CdfEntry> deep;
    Integration::IntegrateAdaptive(f, 0.0, 1.0, 3, 10, 1e-30, &deep);
    EXPECT_EQ(deep.size(), 1024u);  // epsilon never met: full depth 10

    // With a maximum level of 0 the result is one plain Simpson step, 2 * (0 + 4 + 16) / 6 = 6.67,
    // although the true integral is 6.4.
    Fn plain([](double x) { return x * x * x * x; });
    EXPECT_DOUBLE_EQ(Integration::IntegrateAdaptive(plain, 0.0, 2.0, 5, 0, 1e-9),
                     Integration::IntegrateSimpson(0, 1, 2, 0, 1, 16));
}

TEST(Integration, CdfRunsOverLeavesLeftToRight) {
    Fn one([](double) { return 1.0; });
    std::vector<CdfEntry> cdf{{9, 9}};  // cleared first
    EXPECT_DOUBLE_EQ(Integration::IntegrateAdaptive(one, 0.0, 2.0, 1, 4, 1e-6, &cdf), 2.0);
    ASSERT_EQ(cdf.size(), 2u);
    EXPECT_DOUBLE_EQ(cdf[0].x, 1.0);
    EXPECT_DOUBLE_EQ(cdf[0].cdf, 1.0);
    EXPECT_DOUBLE_EQ(cdf[1].x, 2.0);
    EXPECT_DOUBLE_EQ(cdf[1].cdf, 2.0);

    // Uneven refinement still yields increasing x and a non-decreasing running integral.
    Fn n = Normal(0.0, 0.3);
    // The tails are almost flat and the peak is narrow, so leaves differ in width. Far out the
    // density is near 2e-22 and may add nothing to the sum, which is why equal neighbours are
    // allowed for cdf but not for x.
    Integration::IntegrateAdaptive(n, -3.0, 3.0, 0, 20, 1e-8, &cdf);
    for (size_t i = 1; i < cdf.size(); ++i) {
        ASSERT_GT(cdf[i].x, cdf[i - 1].x);
        ASSERT_GE(cdf[i].cdf, cdf[i - 1].cdf);
    }
}

TEST(Integration, NormalDensityOverItsEstimatedDomain) {
    struct Case {
        double mean, sigma;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{3.0, 0.5}, Case{-20.0, 4.0}}) {
        Fn n = Normal(c.mean, c.sigma);
        std::vector<CdfEntry> cdf;
        const double total = Integration::IntegrateAdaptive(n, 40, 1e-7, 2, 30, &cdf);
        EXPECT_NEAR(total, 1.0, 1e-6) << c.mean << " " << c.sigma;
        // The running integral passes one half at the mean.
        double atMean = 0.0, best = 1e300;
        // Leaf ends need not fall on the mean, so the entry closest to it stands in for it.
        for (const CdfEntry& entry : cdf)
            if (std::fabs(entry.x - c.mean) < best) best = std::fabs(entry.x - c.mean), atMean = entry.cdf;
        EXPECT_LT(best, 0.05 * c.sigma);
        // The peak density is about 0.4 / sigma and the distance at most 0.05 * sigma. Sigma
        // cancels, so one bound of 0.02 serves all three cases.
        EXPECT_NEAR(atMean, 0.5, 0.05 * 0.4);  // within the density times the distance
    }
}

TEST(Integration, NanDuringIntegrationPropagates) {
    Fn f([](double x) { return x > 0.7 ? std::numeric_limits<double>::quiet_NaN() : x; });
    // The right end 1.0 lies above 0.7, so the very first estimate is already NaN. It comes back
    // as the result instead of raising an error.
    EXPECT_TRUE(std::isnan(Integration::IntegrateAdaptive(f, 0.0, 1.0, 0, 10, 1e-9)));
}

TEST(Integration, DomainSearchNanAbortsIntegration) {
    Fn f([](double x) { return x < 1.0 ? std::numeric_limits<double>::quiet_NaN() : 1.0; }, 1.0);
    // The hint 1.0 itself gives a valid value, but points to its left give NaN. While the domain
    // is being searched this throws, unlike a NaN met between given limits.
    EXPECT_THROW(Integration::IntegrateAdaptive(f, 10, 0.001, 0, 10), std::runtime_error);
}

}  // namespace
