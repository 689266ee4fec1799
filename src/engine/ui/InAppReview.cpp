/*
 * Keeps the outcome of each review step in a shared state that callers poll through copies of the
 * operation. The result is settled as soon as a step starts, but the accessors hide it until the
 * frame counter has moved on. A launch that shows a notice also waits for a flag set by the
 * notice's close callback, so the notice and the operation meet only in that state.
 */
#include "engine/ui/InAppReview.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/ReviewNotice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

struct ReviewOperation::State {
    int startFrame = 0;
    bool waitsForNotice = false;
    bool noticeClosed = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;
};

namespace {
int launches = 0;
int64_t nextToken = 1;

std::shared_ptr<ReviewOperation::State> Started() {
    auto s = std::make_shared<ReviewOperation::State>();
    s->startFrame = Time::FrameCount();
    return s;
}
}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::NoActiveNetwork: return "NoActiveNetwork";
        case ReviewErrorCode::ErrorOperationNotAllowed: return "ErrorOperationNotAllowed";
    }
    return "Unknown";
}

// An operation without state counts as done, so a loop polling it ends.
bool ReviewOperation::IsDone() const {
    if (!_state) return true;
    if (Time::FrameCount() <= _state->startFrame) return false;  // never in the frame that started it
    return !_state->waitsForNotice || _state->noticeClosed;
}

ReviewErrorCode ReviewOperation::Error() const {
    return IsDone() && _state ? _state->error : ReviewErrorCode::NoError;
}

ReviewInfo ReviewOperation::Info() const { return IsDone() && _state ? _state->info : ReviewInfo{}; }

ReviewOperation InAppReview::RequestReviewFlow() {
    auto s = Started();
    // A failed request leaves the token at 0, which LaunchReviewFlow refuses; successful requests
    // get 1, 2, 3 and so on.
    if (DeviceInfo::InternetReachability() == NetworkReachability::NotReachable)
        s->error = ReviewErrorCode::NoActiveNetwork;
    else
        s->info.token = nextToken++;
    return ReviewOperation(s);
}

ReviewOperation InAppReview::LaunchReviewFlow(const ReviewInfo& info) {
    auto s = Started();
    Scene* scene = Scene::Active();
    if (info.token == 0 || !scene) {
        s->error = ReviewErrorCode::ErrorOperationNotAllowed;
        return ReviewOperation(s);
    }
    // Set only past the refusal above: a refused launch has no notice to wait for and finishes by
    // frame count alone.
    s->waitsForNotice = true;
    ++launches;
    GameObject* go = scene->CreateGameObject("ReviewNotice");
    ReviewNotice* notice = go->AddComponent<ReviewNotice>();
    notice->seconds = NoticeSeconds;
    // Held weakly so the notice does not keep the state alive; once the caller has dropped every
    // copy of the operation, lock() gives null and the close changes nothing.
    std::weak_ptr<ReviewOperation::State> weak = s;
    notice->onClosed = [weak] {
        if (auto state = weak.lock()) state->noticeClosed = true;
    };
    Log::Info("InAppReview: the review notice is shown (desktop stand-in for the store's dialog)");
    return ReviewOperation(s);
}

int InAppReview::LaunchCount() { return launches; }

}  // namespace engine
