/*
 * Loads and shows banner, interstitial and rewarded ads, and reports clicks and revenue. CoStart
 * has to finish first: it initialises the network, subscribes the handlers and sets _ready,
 * without which ManualUpdate does nothing. ManualUpdate then runs one load timer per full-screen
 * format: a positive value counts down to a request, zero means the request is out, and ReadyTimer
 * marks a loaded ad. The show routines set _playing and wait until a network handler or the
 * emergency button clears it. Update drives the network separately from these timers.
 */
#include "services/AdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "services/Analytics.h"
#include "services/AttributionWrapper.h"
#include "services/ServiceText.h"
#include "services/SystemService.h"

namespace Ovelto::HyperCasual {

// Matches anywhere in the text and in any case, so "cn" and "CHN" both count. "CHN" needs its own
// test because it does not contain "CN".
bool AdService::CountryIsChina(const std::string& countryCode) {
    std::string code = countryCode;
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
    // plain char may hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code.find("CN") != std::string::npos || code.find("CHN") != std::string::npos ||
           code.find("CHINA") != std::string::npos;
}

// Empty text stands both for missing keys and for an identifier that is not set; the other methods
// just test for empty to see whether a format is off. Calling through the member pointer still
// reaches the game's override.
std::string AdService::Unit(std::optional<std::string> (AdKeys::*getter)() const) const {
    return _adKeys ? ((*_adKeys).*getter)().value_or("") : std::string();
}

// ---- start --------------------------------------------------------------------------

engine::Routine AdService::CoStart(SystemService* systemService, std::shared_ptr<Analytics> analytics,
                                   std::shared_ptr<AdKeys> adKeys) {
    _systemService = systemService;
    _analytics = analytics;
    _adKeys = std::move(adKeys);
    _loadStateCheckTimer = checkLoadStateInterval;
    // Rewarded ads start parked and wait for LoadRewarded, whereas SetUpFormats queues the first
    // interstitial by itself.
    _rewardedLoadTimer = IdleTimer;
    // The flag keeps a second CoStart from adding the click handler again, which would run it
    // twice per click.
    if (engine::Button* button = emergencyNextButton.Get(); button && !_emergencyClickWired) {
        _emergencyClickWired = true;
        // The handler holds a ref and tests it, so a click after this component is gone does
        // nothing.
        const engine::Ref<AdService> self(this);
        button->onClick.Add([self] {
            if (self) self->OnClickEmergencyNextButton();
        });
    }
    SetEmergencyVisible(false);

    try {
        _network.Initialize();
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
        // Readiness is reported even after a failure, so that code waiting for it is not held up.
        // SetUpFormats has not run on this path.
        _ready = true;
        co_return;
    }
    while (!_network.IsInitialized()) co_await engine::NextFrame{};
    // An exception in this block is logged and start-up still completes; the steps after the
    // throwing one are skipped.
    try {
        SetUpFormats();
        const std::string country = _network.ConfigurationCountryCode();
        _isInChina = CountryIsChina(country);
        if (SystemService* hub = _systemService.Get())
            if (AttributionWrapper* attribution = hub->GetAttributionWrapper()) attribution->CheckNewAttStatus();
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    _ready = true;
}

void AdService::SetUpFormats() {
    // Captured by each handler below in place of a bare this, because the network may call back
    // after the component has been destroyed.
    const engine::Ref<AdService> self(this);
    _bannerUnit = Unit(&AdKeys::BannerAdUnitId);
    _interstitialUnit = Unit(&AdKeys::InterstitialAdUnitId);
    _rewardedUnit = Unit(&AdKeys::RewardedAdUnitId);

    if (!_bannerUnit.empty()) {
        _network.OnBannerRevenuePaid.Add([self](const std::string&, LocalAdNetwork::AdInfo info) {
            if (!self) return;
            self->_currentBannerClicked = false;  // a new banner impression
            self->OnRevenuePaid("banner", info);
        });
        _network.OnBannerClicked.Add([self](const std::string&, LocalAdNetwork::AdInfo) {
            // Counts one click per impression: further clicks are ignored until the next revenue
            // event clears the flag.
            if (!self || self->_currentBannerClicked) return;
            self->_currentBannerClicked = true;
            if (auto a = self->_analytics.lock()) a->AddEvent("ov_ad_click", {Param("placement", "banner")});
        });
        _network.OnBannerLoaded.Add([self](const std::string& unit, LocalAdNetwork::AdInfo) {
            if (!self || self->_firstBannerLoaded) return;
            self->_firstBannerLoaded = true;  // the first banner shows; later loads are not listened to
            self->_network.ShowBanner(unit);
        });
        // Created after the handlers are subscribed, so that the load that first shows the banner
        // cannot be missed.
        _network.CreateBanner(_bannerUnit, LocalAdNetwork::BannerPosition::BottomCenter);
        _network.SetBannerBackgroundColor(_bannerUnit, engine::Color(0.75f, 0.75f, 0.75f, 0.75f));
    }
    if (!_interstitialUnit.empty()) {
        // Clearing _playing releases CoWaitWhilePlaying. _lastAdShown stays false here, unlike in
        // the hidden handler, which is how a failed display differs from a finished one.
        _network.OnInterstitialDisplayFailed.Add([self](const std::string&, LocalAdNetwork::ErrorInfo, LocalAdNetwork::AdInfo) {
            if (!self) return;
            if (auto a = self->_analytics.lock()) a->AddErrorEvent("AddService.InterstitialDisplayFailed");
            self->_playing = false;
            self->_interstitialLoadTimer = RequestSoon;
        });
        _network.OnInterstitialHidden.Add([self](const std::string&, LocalAdNetwork::AdInfo) {
            if (!self) return;
            self->_playing = false;
            self->_lastAdShown = true;
            self->_interstitialLoadTimer = RequestSoon;
        });
        _network.OnInterstitialRevenuePaid.Add([self](const std::string&, LocalAdNetwork::AdInfo info) {
            if (self) self->OnRevenuePaid("interstitial", info);
        });
        _network.OnInterstitialLoadFailed.Add([self](const std::string&, LocalAdNetwork::ErrorInfo) {
            if (self) self->OnInterstitialLoadFailed();
        });
        _network.OnInterstitialClicked.Add([self](const std::string&, LocalAdNetwork::AdInfo) {
            // Both full-screen formats share this flag. That works because one plays at a time and
            // each show clears it beforehand.
            if (!self || self->_currentFullScreenAdClicked) return;
            self->_currentFullScreenAdClicked = true;
            if (auto a = self->_analytics.lock()) a->AddEvent("ov_ad_click", {Param("placement", "interstitial")});
        });
        _interstitialLoadTimer = RequestSoon;
    }
    if (!_rewardedUnit.empty()) {
        // Once a reward has been received the next ad waits for LoadRewarded; an ad that ended
        // without one is requested again. The lambda does not test self, so its callers must do so
        // first.
        auto rewardedEnded = [self] {
            self->_playing = false;
            self->_rewardedLoadTimer = self->_lastRewardedReceived ? IdleTimer : RequestSoon;
        };
        _network.OnRewardedDisplayFailed.Add([self, rewardedEnded](const std::string&, LocalAdNetwork::ErrorInfo, LocalAdNetwork::AdInfo) {
            if (!self) return;
            if (auto a = self->_analytics.lock()) a->AddErrorEvent("AddService.RewardedDisplayFailed");
            rewardedEnded();
        });
        _network.OnRewardedHidden.Add([self, rewardedEnded](const std::string&, LocalAdNetwork::AdInfo) {
            if (!self) return;
            self->_lastAdShown = true;
            rewardedEnded();
        });
        _network.OnRewardedRevenuePaid.Add([self](const std::string&, LocalAdNetwork::AdInfo info) {
            if (self) self->OnRevenuePaid("rewarded", info);
        });
        _network.OnRewardedReceivedReward.Add([self](const std::string&, LocalAdNetwork::Reward, LocalAdNetwork::AdInfo) {
            if (self) self->_lastRewardedReceived = true;
        });
        _network.OnRewardedLoadFailed.Add([self](const std::string&, LocalAdNetwork::ErrorInfo) {
            if (self) self->OnRewardedLoadFailed();
        });
        _network.OnRewardedClicked.Add([self](const std::string&, LocalAdNetwork::AdInfo) {
            if (!self || self->_currentFullScreenAdClicked) return;
            self->_currentFullScreenAdClicked = true;
            if (auto a = self->_analytics.lock()) a->AddEvent("ov_ad_click", {Param("placement", "rewarded")});
        });
    }
}

void AdService::OnRevenuePaid(const char* placement, const LocalAdNetwork::AdInfo& info) {
    // Written as a negation so that NaN is dropped too, along with zero and negative revenue.
    if (!(info.Revenue > 0.0)) return;
    if (auto a = _analytics.lock())
        a->AddRevenueEvent(placement, info.Revenue, info.NetworkName, info.AdUnitIdentifier, info.Placement);
}

// ---- loading ------------------------------------------------------------------------

void AdService::ManualUpdate() {
    if (!_ready) return;
    // Unscaled time keeps the load timers running while the game is paused through its time scale.
    const float dt = engine::Time::UnscaledDeltaTime();
    // A queued rewarded ad holds the interstitial countdown still.
    if (RewardedQueued()) {
        // A timer at or below zero is not counted down, so each countdown sends one request.
        if (_rewardedLoadTimer > 0.0f) {
            _rewardedLoadTimer -= dt;
            if (_rewardedLoadTimer <= 0.0f) RequestRewardedLoad();
        }
    } else if (InterstitialQueued() && _interstitialLoadTimer > 0.0f) {
        _interstitialLoadTimer -= dt;
        if (_interstitialLoadTimer <= 0.0f) RequestInterstitialLoad();
    }

    _loadStateCheckTimer -= dt;
    if (_loadStateCheckTimer <= 0.0f) {
        // No handler listens for a finished full-screen load, so this poll moves a waiting timer
        // to ReadyTimer. It also clears the failure count, and the next failure starts again from
        // the shortest wait.
        if (_rewardedLoadTimer > -R && _rewardedLoadTimer <= 0.0f && !_rewardedUnit.empty() &&
            _network.IsRewardedAdReady(_rewardedUnit)) {
            _rewardedLoadFailCount = 0;
            _rewardedLoadTimer = ReadyTimer;
        }
        if (_interstitialLoadTimer > -R && _interstitialLoadTimer <= 0.0f && !_interstitialUnit.empty() &&
            _network.IsInterstitialReady(_interstitialUnit)) {
            _interstitialLoadFailCount = 0;
            _interstitialLoadTimer = ReadyTimer;
        }
        _loadStateCheckTimer = checkLoadStateInterval;
    }

    // The request stays pending while there is no banner unit, so one made before SetUpFormats is
    // still honoured afterwards.
    if (_bannerDisableRequested && !_bannerUnit.empty()) {
        _network.HideBanner(_bannerUnit);
        _bannerDisableRequested = false;
    }
}

void AdService::RequestInterstitialLoad() {
    if (engine::DeviceInfo::InternetReachability() == engine::NetworkReachability::NotReachable) {
        // Being offline is not counted as a growing series of failures: the count goes from 0 to 1
        // each time, so the next try comes after 2 seconds.
        _interstitialLoadFailCount = 0;
        OnInterstitialLoadFailed();
        return;
    }
    _network.LoadInterstitial(_interstitialUnit);
    // Zero stops the countdown while the request is out. The load check or the failure handler
    // moves the timer on.
    _interstitialLoadTimer = 0.0f;
}

void AdService::RequestRewardedLoad() {
    if (engine::DeviceInfo::InternetReachability() == engine::NetworkReachability::NotReachable) {
        _rewardedLoadFailCount = 0;
        OnRewardedLoadFailed();
        return;
    }
    engine::Log::Info("LoadRewarded", this);
    _network.LoadRewardedAd(_rewardedUnit);
    _rewardedLoadTimer = 0.0f;
}

void AdService::OnInterstitialLoadFailed() {
    ++_interstitialLoadFailCount;
    // The wait doubles with each failure, 2, 4, 8 and so on, and stays at 64 seconds from the
    // sixth one.
    _interstitialLoadTimer = std::pow(2.0f, static_cast<float>(std::min(_interstitialLoadFailCount, 6)));
    engine::Log::Info("Interstitial Load Failed: " + std::to_string(_interstitialLoadFailCount) +
                          " t=" + FloatText(_interstitialLoadTimer),
                      this);
}

void AdService::OnRewardedLoadFailed() {
    ++_rewardedLoadFailCount;
    // Follows the interstitial's doubling but with its own count, so trouble with one format does
    // not slow the other.
    _rewardedLoadTimer = std::pow(2.0f, static_cast<float>(std::min(_rewardedLoadFailCount, 6)));
    engine::Log::Info("Rewarded Load Failed: " + std::to_string(_rewardedLoadFailCount) +
                          " t=" + FloatText(_rewardedLoadTimer),
                      this);
}

void AdService::LoadRewarded() {
    // Does nothing when an ad is ready or a request is out. During a wait after a failure it
    // replaces the remaining time, so a call can bring the retry forward.
    if (RewardedReady() || (_rewardedLoadTimer > -R && _rewardedLoadTimer <= 0.0f)) return;
    _rewardedLoadTimer = RequestSoon;
}

// ---- showing ------------------------------------------------------------------------

engine::Routine AdService::CoShowInterstitial(std::string placement) {
    // A call made while an ad is playing must leave before the resets below, which would otherwise
    // end that ad's wait.
    if (_playing) co_return;
    _playing = false;
    _lastAdShown = false;
    if (_interstitialUnit.empty()) {
        SetEmergencyVisible(false);
        co_return;
    }
    if (InterstitialReady()) {
        // Set before the show call: if the display fails during that call, the handler's reset
        // must not be overwritten afterwards.
        _playing = true;
        _currentFullScreenAdClicked = false;
        _network.ShowInterstitial(_interstitialUnit, placement);
        co_await CoWaitWhilePlaying();
        SetEmergencyVisible(false);
    } else {
        if (auto a = _analytics.lock()) a->AddEvent("ov_interstitial_not_ready");
        SetEmergencyVisible(false);
    }
}

engine::Routine AdService::CoShowRewarded() {
    if (_playing) co_return;
    _playing = false;
    _lastAdShown = false;
    // Cleared before the checks, so an ad that is not ready, or not set up, cannot leave the
    // previous reward standing.
    _lastRewardedReceived = false;
    if (_rewardedUnit.empty()) {
        SetEmergencyVisible(false);
        co_return;
    }
    if (RewardedReady()) {
        _playing = true;
        _currentFullScreenAdClicked = false;
        _network.ShowRewardedAd(_rewardedUnit);
        co_await CoWaitWhilePlaying();
    }
    SetEmergencyVisible(false);
}

engine::Routine AdService::CoWaitWhilePlaying() {
    // Measures how long this ad has been up in unscaled time. Past emergencyNextButtonWaitTime the
    // way out appears, in case the network never reports the ad's end.
    float t = 0.0f;
    while (_playing) {
        t += engine::Time::UnscaledDeltaTime();
        if (t >= emergencyNextButtonWaitTime) SetEmergencyVisible(true);
        co_await engine::NextFrame{};
    }
    // The ad may have taken the audio output over: stop and reopen it.
    engine::AudioDevice::Current().Reset();
}

void AdService::OnClickEmergencyNextButton() {
    // Ends the wait in CoWaitWhilePlaying. The ad counts as shown, but _lastRewardedReceived is
    // left alone, so leaving this way grants no reward by itself.
    _playing = false;
    _lastAdShown = true;
    SetEmergencyVisible(false);
    engine::Log::Info("AdService: the emergency next button left the ad", this);
    _network.Close();  // the stand-in's panel goes with it
}

void AdService::SetEmergencyVisible(bool visible) {
    // The flag is kept even when no button is assigned, because OnGUI draws its own button from
    // it.
    _emergencyVisible = visible;
    if (engine::Button* button = emergencyNextButton.Get()) button->gameObject()->SetActive(visible);
}

void AdService::ShowMediationDebugger() { _network.ShowMediationDebugger(); }
void AdService::ShowCreativeDebugger() { _network.ShowCreativeDebugger(); }

// ---- engine hooks -------------------------------------------------------------------

void AdService::Update() {
    // The ad network runs by itself, like a platform SDK.
    _network.Tick(engine::Time::UnscaledDeltaTime());
}

void AdService::OnGUI() {
    _network.Draw();
    // The drawn button replaces the scene button only when that one is unassigned or gone, so the
    // two do not appear together.
    if (_emergencyVisible && !emergencyNextButton && engine::Gui::Active()) {
        const float w = static_cast<float>(engine::Screen::Width());
        const float h = static_cast<float>(engine::Screen::Height());
        engine::GuiStyle style;
        // Scales with the shorter side: 24 at 540 pixels, 48 at 1080, in portrait and landscape
        // alike.
        style.fontSize = 24.0f * std::min(w, h) / 540.0f;
        style.bold = true;
        style.alignment = engine::TextAnchor::MiddleCenter;
        if (engine::Gui::Button({w * 0.6f, h * 0.85f, w * 0.35f, h * 0.07f}, "NEXT >", style)) OnClickEmergencyNextButton();
    }
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::AdService;

ENGINE_REGISTER_COMPONENT(AdService) {
    // A wait time of 0 shows the button from the first frame of an ad, and an interval of 0 polls
    // the load state at each ManualUpdate.
    t.Field("emergencyNextButtonWaitTime", &AdService::emergencyNextButtonWaitTime, engine::FieldRange::AtLeastZero(3600));
    t.Field("checkLoadStateInterval", &AdService::checkLoadStateInterval, engine::FieldRange::AtLeastZero(3600));
    t.Field("emergencyNextButton", &AdService::emergencyNextButton);
}
