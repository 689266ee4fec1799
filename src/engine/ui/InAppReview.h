#pragma once
// The app store's in-app review service, as a desktop build can have it: the same two
// steps as on a phone (request a review flow, then launch it with the information the
// request returned), each an operation that completes on a later frame. There is no
// store here, so launching shows a notice of our own over the game (a ReviewNotice)
// that asks for a rating; the operation completes when the notice is closed or has
// timed out. As with a real store, the caller is not told what the player did.
//
//   ReviewOperation req = InAppReview::RequestReviewFlow();   // poll req.IsDone()
//   if (req.Error() == ReviewErrorCode::NoError) {
//       ReviewOperation launch = InAppReview::LaunchReviewFlow(req.Info());  // poll IsDone()
//   }
// Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

enum class ReviewErrorCode {
    NoError,
    NoActiveNetwork,            ///< the request needs the network
    ErrorOperationNotAllowed,   ///< launched without a requested flow, or with no scene to show it in
};

/// The member name ("NoActiveNetwork").
const char* ToString(ReviewErrorCode code);

/// What a successful request returns; a launch needs it.
struct ReviewInfo {
    int64_t token = 0;  ///< 0: none
};

/// One step of the review service. Copies share the state.
class ReviewOperation {
public:
    /// Finished (on a later frame than the one that started it).
    bool IsDone() const;
    /// The outcome once done; NoError before.
    ReviewErrorCode Error() const;
    /// The review information (requests only; token 0 otherwise).
    ReviewInfo Info() const;

    struct State;
    explicit ReviewOperation(std::shared_ptr<State> state) : _state(std::move(state)) {}

private:
    std::shared_ptr<State> _state;
};

class InAppReview {
public:
    /// Seconds a launched notice stays up when nobody closes it (unscaled time).
    static constexpr float NoticeSeconds = 6.0f;

    /// Asks for a review flow; done on the next frame, with NoActiveNetwork when the
    /// network is unreachable now.
    static ReviewOperation RequestReviewFlow();
    /// Shows the review notice in the active scene; done when it has gone.
    /// ErrorOperationNotAllowed (done on the next frame) for an empty info or no scene.
    static ReviewOperation LaunchReviewFlow(const ReviewInfo& info);
    /// Number of notices launched since the process started (tools and tests).
    static int LaunchCount();
};

}  // namespace engine
