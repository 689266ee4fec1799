#pragma once
// Owns the ad network: initialises it, keeps the interstitial and the rewarded ad
// loaded (each with its own retry timer and back-off), shows them, tracks whether an
// ad is on screen, offers an emergency "next" button when an ad seems stuck, and
// reports clicks, revenue and failures to analytics. Driven by the service hub.
//
// Load timers, one float per format (R = 1e10): above R ready; in (0, R) waiting
// (seconds to the next request); in (-R, 0] loading; at most -R idle.
#include <cfloat>
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "services/AdKeys.h"
#include "services/LocalAdNetwork.h"

namespace engine {
class Button;
}

namespace Ovelto::HyperCasual {

class Analytics;
class SystemService;

class AdService : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AdService)

    static constexpr float R = 10000000000.0f;
    static constexpr float ReadyTimer = FLT_MAX;
    static constexpr float IdleTimer = -FLT_MAX;
    static constexpr float RequestSoon = 0.001f;

    float emergencyNextButtonWaitTime = 5.0f;   ///< s a full-screen ad may run before the emergency button shows
    float checkLoadStateInterval = 1.0f;        ///< s between readiness polls
    engine::Ref<engine::Button> emergencyNextButton;  ///< on the hub's canvas; drawn on the overlay when unset

    /// Staged start: initialises the SDK (waiting for it), sets up the formats, reads
    /// the country, asks the attribution for news, then sets ready. analytics may be
    /// null (nothing is reported).
    engine::Routine CoStart(SystemService* systemService, std::shared_ptr<Analytics> analytics, std::shared_ptr<AdKeys> adKeys);
    /// Per-frame load handling (nothing before ready).
    void ManualUpdate();

    /// The emergency button is shown (the hub keeps its canvas drawn).
    bool AnyVisible() const { return _emergencyVisible; }
    bool Playing() const { return _playing; }
    bool LastAdShown() const { return _lastAdShown; }
    bool LastRewardedReceived() const { return _lastRewardedReceived; }
    bool IsInChina() const { return _isInChina; }
    bool Ready() const { return _ready; }
    bool RewardedReady() const { return _rewardedLoadTimer > R; }
    bool InterstitialReady() const { return _interstitialLoadTimer > R; }
    float InterstitialLoadTimer() const { return _interstitialLoadTimer; }
    float RewardedLoadTimer() const { return _rewardedLoadTimer; }
    int InterstitialLoadFailCount() const { return _interstitialLoadFailCount; }
    int RewardedLoadFailCount() const { return _rewardedLoadFailCount; }

    /// Asks for a rewarded ad: nothing when ready or loading; otherwise it is requested on the next update.
    void LoadRewarded();
    /// Asks for the banner to be hidden (on the next update).
    void HideBanner() { _bannerDisableRequested = true; }
    /// Shows an interstitial when one is ready ("ov_interstitial_not_ready" otherwise); ends when it is over.
    engine::Routine CoShowInterstitial(std::string placement);
    /// Shows a rewarded ad when one is ready; ends when it is over (read LastRewardedReceived).
    engine::Routine CoShowRewarded();
    void ShowMediationDebugger();
    void ShowCreativeDebugger();
    /// The emergency button's click: the ad counts as shown and is left.
    void OnClickEmergencyNextButton();

    /// A country code that names China ("CN", "CHN" or "CHINA" in any case).
    static bool CountryIsChina(const std::string& countryCode);

    /// The ad network (the desktop stand-in); tests tune its behaviour.
    LocalAdNetwork& Network() { return _network; }

    void Update() override;
    void OnGUI() override;

private:
    bool RewardedQueued() const { return _rewardedLoadTimer > -R && _rewardedLoadTimer < R; }
    bool InterstitialQueued() const { return _interstitialLoadTimer > -R && _interstitialLoadTimer < R; }
    void SetUpFormats();
    void RequestInterstitialLoad();
    void RequestRewardedLoad();
    void OnInterstitialLoadFailed();
    void OnRewardedLoadFailed();
    void OnRevenuePaid(const char* placement, const LocalAdNetwork::AdInfo& info);
    void SetEmergencyVisible(bool visible);
    engine::Routine CoWaitWhilePlaying();
    std::string Unit(std::optional<std::string> (AdKeys::*getter)() const) const;

    bool _playing = false;
    bool _lastAdShown = false;
    bool _lastRewardedReceived = false;
    bool _isInChina = false;
    engine::Ref<SystemService> _systemService;
    std::weak_ptr<Analytics> _analytics;
    std::shared_ptr<AdKeys> _adKeys;
    bool _ready = false;
    int _interstitialLoadFailCount = 0;
    int _rewardedLoadFailCount = 0;
    float _interstitialLoadTimer = IdleTimer;
    float _rewardedLoadTimer = IdleTimer;
    float _loadStateCheckTimer = 0.0f;
    bool _bannerDisableRequested = false;
    bool _currentBannerClicked = false;
    bool _currentFullScreenAdClicked = false;
    bool _emergencyVisible = false;
    bool _emergencyClickWired = false;
    std::string _interstitialUnit, _rewardedUnit, _bannerUnit;
    bool _firstBannerLoaded = false;
    LocalAdNetwork _network;
};

}  // namespace Ovelto::HyperCasual
