#pragma once
// A one-dimensional function of double precision, as the statistics code integrates it.
namespace Ovelto::Statistics {

class IFunction {
public:
    virtual ~IFunction() = default;
    /// The function's value at x.
    virtual double Evaluate(double x) const = 0;
    /// An x at which the function is known to be clearly non-zero (domain searches start there).
    virtual double NonZeroHintX() const = 0;
    /// True when the function is defined for positive x only.
    virtual bool DomainPositive() const = 0;
};

}  // namespace Ovelto::Statistics
