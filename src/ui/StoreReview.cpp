/*
 * Walks the platform's review service through two frame-polled steps, a request that yields review
 * info and a launch that uses it. A failed request skips the launch, and both outcomes run on to
 * the completion callback, so a caller can carry on from there.
 */
#include "ui/StoreReview.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/InAppReview.h"
#include "engine/scene/Component.h"

namespace Ovelto {

engine::Routine StoreReview::CoRequestReview(std::function<void()> onComplete) {
    const engine::ReviewOperation request = engine::InAppReview::RequestReviewFlow();
    while (!request.IsDone()) co_await engine::NextFrame{};
    engine::Log::Info("CoAndroidReview: RequestReviewFlow()");
    if (request.Error() != engine::ReviewErrorCode::NoError) {
        engine::Log::Error(std::string("RequestReviewFlow Error: ") + engine::ToString(request.Error()));
    } else {
        // The launch needs the info from the finished request, so it comes after the error check.
        const engine::ReviewOperation launch = engine::InAppReview::LaunchReviewFlow(request.Info());
        engine::Log::Info("CoAndroidReview: LauncheReviewFlow()");
        while (!launch.IsDone()) co_await engine::NextFrame{};
        if (launch.Error() != engine::ReviewErrorCode::NoError)
            engine::Log::Error(std::string("LaunchReviewFlow Error: ") + engine::ToString(launch.Error()));
        engine::Log::Info(std::string("CoAndroidReview end : ") + engine::ToString(launch.Error()));
    }
    if (onComplete) onComplete();
}

void StoreReview::RequestReview(engine::Component* owner, std::function<void()> onComplete) {
    // Without an owner no routine starts, so onComplete is not called either.
    if (!owner) return;
    owner->StartRoutine(CoRequestReview(std::move(onComplete)));
}

}  // namespace Ovelto
