#pragma once
// The store review request: asks the platform's in-app review service for a review flow
// and launches it. Whether a dialog actually shows is the platform's decision, and the
// caller learns nothing about it; errors are logged by name and end the routine.
#include <functional>

#include "engine/scene/Routine.h"

namespace engine {
class Component;
}

namespace Ovelto {

class StoreReview {
public:
    /// Staged: the review request, waiting for each step; then onComplete if given (also
    /// after an error).
    static engine::Routine CoRequestReview(std::function<void()> onComplete = {});
    /// Runs CoRequestReview(onComplete) as a routine owned by owner (nothing when owner is null).
    static void RequestReview(engine::Component* owner, std::function<void()> onComplete);
};

}  // namespace Ovelto
