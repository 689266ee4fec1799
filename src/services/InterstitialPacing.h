#pragma once
// When the hub may show an interstitial after a clear: the ad-free play time since
// the last one (the timer runs on the capped, unscaled frame time and stands still
// while an ad plays), and the one-time store review that takes the place of an ad once
// the total play time has reached its threshold. Plain state; the hub's routine
// CoTryShowInterstitial acts on it.
#include "services/ServiceSaveData.h"

namespace Ovelto::HyperCasual {

class InterstitialPacing {
public:
    /// Seconds of ad-free play since the last interstitial shown.
    float Timer() const { return _timer; }
    void Tick(float dt) { _timer += dt; }
    void ResetTimer() { _timer = 0.0f; }
    /// interval <= Timer() + additionalTime.
    bool WillShow(float interval, float additionalTime) const { return interval <= _timer + additionalTime; }
    /// The store review is due instead of an ad: not asked for yet and the total play
    /// has reached reviewRequestTimeInSeconds.
    static bool ReviewDue(const ServiceSaveData& data, int reviewRequestTimeInSeconds) {
        return !data.reviewRequested && data.totalPlayTime >= reviewRequestTimeInSeconds;
    }
    /// The last attempt showed an ad (cleared at the start of each attempt).
    bool LastShown() const { return _lastShown; }
    void SetLastShown(bool value) { _lastShown = value; }
    /// An ad was shown: the timer starts again.
    void OnShown() {
        _timer = 0.0f;
        _lastShown = true;
    }

private:
    float _timer = 0.0f;
    bool _lastShown = false;
};

}  // namespace Ovelto::HyperCasual
