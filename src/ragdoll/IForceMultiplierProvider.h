#pragma once
// Lets a struck object scale how hard it blows a body part away (1 when none is found).
class IForceMultiplierProvider {
public:
    virtual ~IForceMultiplierProvider() = default;
    /// Factor on the blow-away impulse of a part that strikes this object.
    virtual float GetForceMultiplier() const = 0;
};
