#pragma once
// What a body part tells about itself: the ragdoll it belongs to.
class IRagdoll;

class IRagdollPart {
public:
    virtual ~IRagdollPart() = default;
    /// The owning ragdoll, or the null ragdoll when the part has none above it; never null.
    virtual IRagdoll* Ragdoll() const = 0;
};
