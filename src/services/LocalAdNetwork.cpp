/*
 * Simulates an ad network in process, with timers in place of a server. Load, Show and the banner
 * calls only record state; Tick advances the timers and raises most of the resulting events, so
 * nothing finishes loading or closes by itself unless it is called regularly. A full-screen ad
 * goes from loading to ready to showing, and each showing uses up the ready state, so the unit
 * must be loaded again. Draw paints the current state and feeds button presses back into Click.
 * Events are invoked directly from these calls, so handlers run in the middle of them.
 */
#include "services/LocalAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Gui.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

void LocalAdNetwork::Initialize() {
    // Repeated calls neither restart the timer nor initialise again; Tick completes the
    // initialisation once initializeSeconds have passed.
    if (_initialized || _initializing) return;
    _initializing = true;
    _initElapsed = 0.0f;
    engine::Log::Info("[LocalAds] initialising");
}

std::string LocalAdNetwork::ConfigurationCountryCode() const {
    if (!countryCode.empty()) return countryCode;
    // "ja_JP.UTF-8" -> "JP"
    const std::string locale = engine::DeviceInfo::LocaleName();
    // A set countryCode wins over the locale. Otherwise the two characters after the underscore
    // are taken in upper case; a locale such as "C", with no underscore, gives an empty code.
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos) return {};
    std::string code = locale.substr(underscore + 1, 2);
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code;
}

// Units are keyed by id alone: rewarded is used only when the unit is created, and a later call
// with the other kind gets the existing unit unchanged.
LocalAdNetwork::Unit& LocalAdNetwork::UnitFor(const std::string& id, bool rewarded) {
    for (Unit& u : _units)
        if (u.id == id) return u;
    _units.push_back(Unit{id, rewarded});
    return _units.back();
}

// Unlike UnitFor, a lookup here adds nothing, so asking about an unknown id leaves the list as it
// was.
const LocalAdNetwork::Unit* LocalAdNetwork::FindUnit(const std::string& id) const {
    for (const Unit& u : _units)
        if (u.id == id) return &u;
    return nullptr;
}

void LocalAdNetwork::Load(const std::string& id, bool rewarded) {
    Unit& u = UnitFor(id, rewarded);
    // A unit already loaded or on its way ignores further requests, so its timer is not restarted.
    if (u.ready || u.loading) return;
    u.loading = true;
    u.elapsed = 0.0f;
    // The outcome is fixed when loading starts, not when it ends. With failNextLoads at 1 and two
    // units loaded in turn, the first fails and the second succeeds, whichever call comes next.
    u.fail = failNextLoads > 0;
    if (u.fail) --failNextLoads;
    engine::Log::Info(std::string("[LocalAds] loading ") + (rewarded ? "rewarded" : "interstitial") + " ad");
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnit) { Load(adUnit, false); }
void LocalAdNetwork::LoadRewardedAd(const std::string& adUnit) { Load(adUnit, true); }

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnit) const {
    const Unit* u = FindUnit(adUnit);
    return u && u->ready;
}

// Both kinds share one unit list, so the same lookup answers for either.
bool LocalAdNetwork::IsRewardedAdReady(const std::string& adUnit) const { return IsInterstitialReady(adUnit); }

LocalAdNetwork::AdInfo LocalAdNetwork::Info(const std::string& unit, const std::string& placement) const {
    return AdInfo{revenuePerAd, NetworkName, unit, placement};
}

void LocalAdNetwork::Show(const std::string& id, bool rewarded, const std::string& placement) {
    Unit& u = UnitFor(id, rewarded);
    // A refused show only reports the failure: the ad on screen goes on, and a unit that was ready
    // stays ready for a later attempt.
    if (!u.ready || _showing.active) {
        const ErrorInfo error{-23, _showing.active ? "another ad is on screen" : "no ad is loaded"};
        engine::Log::Warning("[LocalAds] cannot show: " + error.Message);
        if (rewarded) OnRewardedDisplayFailed.Invoke(id, error, Info(id, placement));
        else OnInterstitialDisplayFailed.Invoke(id, error, Info(id, placement));
        return;
    }
    u.ready = false;  // an ad is shown once
    _showing = Showing{true, rewarded, id, placement, 0.0f};
    engine::Log::Info(std::string("[LocalAds] showing ") + (rewarded ? "rewarded" : "interstitial") + " ad for " +
                      FloatText(adSeconds) + " s");
    // Revenue is reported as soon as the ad appears, not when it closes. The showing state is
    // already set, so a handler that tries to show another ad is refused.
    const AdInfo info = Info(id, placement);
    if (rewarded) OnRewardedRevenuePaid.Invoke(id, info);
    else OnInterstitialRevenuePaid.Invoke(id, info);
}

void LocalAdNetwork::ShowInterstitial(const std::string& adUnit, const std::string& placement) { Show(adUnit, false, placement); }
void LocalAdNetwork::ShowRewardedAd(const std::string& adUnit) { Show(adUnit, true, {}); }

// Any earlier banner is replaced along with its colour, visibility and load progress, so colour
// and ShowBanner must be set after this call. The position is ignored; Draw places the banner at
// the bottom.
void LocalAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition) {
    _banner = Banner{};
    _banner.unit = adUnit;
    _banner.created = true;
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string&, engine::Color color) { _banner.color = color; }

void LocalAdNetwork::ShowBanner(const std::string& adUnit) {
    // Calls for a unit other than the current banner are ignored, and a repeated call logs
    // nothing.
    if (_banner.unit == adUnit && !_banner.shown) {
        _banner.shown = true;
        engine::Log::Info("[LocalAds] banner shown");
    }
}

void LocalAdNetwork::HideBanner(const std::string& adUnit) {
    if (_banner.unit == adUnit && _banner.shown) {
        _banner.shown = false;
        engine::Log::Info("[LocalAds] banner hidden");
    }
}

void LocalAdNetwork::ShowMediationDebugger() {
    _debuggerPanel = 1;
    engine::Log::Info("[LocalAds] mediation debugger opened");
}

void LocalAdNetwork::ShowCreativeDebugger() {
    _debuggerPanel = 2;
    engine::Log::Info("[LocalAds] creative debugger opened");
}

// A full-screen ad takes the click before the banner does. Clicking only raises the event; the ad
// stays open.
void LocalAdNetwork::Click() {
    if (_showing.active) {
        engine::Log::Info("[LocalAds] ad clicked");
        const AdInfo info = Info(_showing.unit, _showing.placement);
        if (_showing.rewarded) OnRewardedClicked.Invoke(_showing.unit, info);
        else OnInterstitialClicked.Invoke(_showing.unit, info);
    } else if (BannerShowing()) {
        engine::Log::Info("[LocalAds] banner clicked");
        OnBannerClicked.Invoke(_banner.unit, Info(_banner.unit, {}));
    }
}

void LocalAdNetwork::Close() {
    if (_showing.active) Finish(true);
}

void LocalAdNetwork::Finish(bool closedByPlayer) {
    // The state is copied and cleared before any event goes out, so a handler of the hidden event
    // can show the next ad at once; the events use the copy.
    const Showing s = _showing;
    _showing = Showing{};
    engine::Log::Info(std::string("[LocalAds] ") + (s.rewarded ? "rewarded" : "interstitial") + " ad closed" +
                      (closedByPlayer ? " by the player" : ""));
    const AdInfo info = Info(s.unit, s.placement);
    if (s.rewarded) {
        // Watched to the end: the reward is granted.
        if (!closedByPlayer || s.elapsed >= adSeconds) OnRewardedReceivedReward.Invoke(s.unit, Reward{}, info);
        OnRewardedHidden.Invoke(s.unit, info);
    } else {
        OnInterstitialHidden.Invoke(s.unit, info);
    }
}

void LocalAdNetwork::Tick(float dt) {
    if (_initializing) {
        _initElapsed += dt;
        if (_initElapsed >= initializeSeconds) {
            _initializing = false;
            _initialized = true;
            engine::Log::Info("[LocalAds] initialised");
        }
    }
    for (Unit& u : _units) {
        if (!u.loading) continue;
        u.elapsed += dt;
        if (u.elapsed < loadSeconds) continue;
        // Cleared before the failure event, because Load ignores a unit that is still loading; a
        // handler can therefore retry the same unit immediately.
        u.loading = false;
        if (u.fail) {
            const ErrorInfo error{204, "no fill"};
            engine::Log::Info("[LocalAds] load failed: no fill");
            if (u.rewarded) OnRewardedLoadFailed.Invoke(u.id, error);
            else OnInterstitialLoadFailed.Invoke(u.id, error);
        } else {
            u.ready = true;
        }
    }
    // The banner's timer runs from its creation, whether or not it is shown, and the loaded flag
    // makes both events fire once per created banner.
    if (_banner.created && !_banner.loaded) {
        _banner.elapsed += dt;
        if (_banner.elapsed >= loadSeconds) {
            _banner.loaded = true;
            OnBannerLoaded.Invoke(_banner.unit, Info(_banner.unit, {}));
            OnBannerRevenuePaid.Invoke(_banner.unit, Info(_banner.unit, {}));
        }
    }
    if (_showing.active) {
        _showing.elapsed += dt;
        // With closeByItself off, the ad stays up past adSeconds until Close is called.
        if (closeByItself && _showing.elapsed >= adSeconds) Finish(false);
    }
}

void LocalAdNetwork::Draw() {
    if (!engine::Gui::Active()) return;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // Sizes are laid out for a short side of 540 pixels: a 1080 x 1920 screen gives a unit of 2,
    // so the 40-point heading is drawn at 80.
    const float unit = std::min(w, h) / 540.0f;
    engine::GuiStyle big;
    big.fontSize = 40.0f * unit;
    big.bold = true;
    big.alignment = engine::TextAnchor::MiddleCenter;
    engine::GuiStyle small = big;
    small.fontSize = 20.0f * unit;
    small.bold = false;

    if (BannerShowing() && !_showing.active) {
        const float bh = 50.0f * unit;
        engine::Gui::DrawRect({0, h - bh, w, bh}, _banner.color);
        engine::GuiStyle dark = small;
        dark.color = engine::Color(0.1f, 0.1f, 0.12f, 1.0f);
        engine::Gui::Label({0, h - bh, w * 0.75f, bh}, "LocalAds banner", dark);
        if (engine::Gui::Button({w * 0.76f, h - bh + 6.0f * unit, w * 0.2f, bh - 12.0f * unit}, "Visit", small)) Click();
    }
    if (_showing.active) {
        engine::Gui::DrawRect({0, 0, w, h}, engine::Color(0.08f, 0.1f, 0.16f, 1.0f));
        engine::Gui::Label({0, h * 0.35f, w, 60.0f * unit}, _showing.rewarded ? "Rewarded ad" : "Advertisement", big);
        // Rounded up, so 4.2 s left reads as 5 and 0 appears only once the time has run out.
        const int left = static_cast<int>(std::ceil(FullScreenAdSecondsLeft()));
        engine::Gui::Label({0, h * 0.45f, w, 40.0f * unit},
                           closeByItself ? "closes in " + std::to_string(left) + " s" : "(the ad does not close)", small);
        engine::Gui::Label({0, h * 0.52f, w, 40.0f * unit}, "LocalAds, the desktop stand-in of the ad network", small);
        if (engine::Gui::Button({w * 0.2f, h * 0.62f, w * 0.6f, 70.0f * unit}, "Visit the advertiser", small)) Click();
    }
    // Drawn last so that the panel lies over a full-screen ad as well.
    if (_debuggerPanel != 0) {
        // The height allows one row for the status line and one per unit: two units at scale 1
        // give 80 + 28 * 3 = 164.
        const float pw = std::min(w - 20.0f, 420.0f * unit), ph = 80.0f * unit + 28.0f * unit * static_cast<float>(_units.size() + 1);
        engine::Gui::Box({10, 10, pw, ph}, _debuggerPanel == 1 ? "LocalAds mediation debugger" : "LocalAds creative debugger", small);
        float y = 10.0f + 34.0f * unit;
        engine::GuiStyle line = small;
        line.alignment = engine::TextAnchor::UpperLeft;
        engine::Gui::Label({20, y, pw - 20, 28.0f * unit}, std::string("initialised: ") + (_initialized ? "yes" : "no") +
                                                               "  country: " + ConfigurationCountryCode(), line);
        for (const Unit& u : _units) {
            y += 28.0f * unit;
            engine::Gui::Label({20, y, pw - 20, 28.0f * unit},
                               std::string(u.rewarded ? "rewarded " : "interstitial ") + u.id +
                                   (u.ready ? ": ready" : u.loading ? ": loading" : ": idle"),
                               line);
        }
        if (engine::Gui::Button({20, 10 + ph - 40.0f * unit, 120.0f * unit, 32.0f * unit}, "Close", small)) _debuggerPanel = 0;
    }
}

}  // namespace Ovelto::HyperCasual
