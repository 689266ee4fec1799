#pragma once
// The ad mediation SDK of this desktop build: a small ad network of our own with the
// calls and notifications the ad service uses. Loads complete after loadSeconds; a
// shown interstitial or rewarded ad is a full-screen panel with a countdown for
// adSeconds (a click on it reports a click), after which the ad reports itself hidden
// (a rewarded ad grants its reward first). The banner is a strip at the bottom of the
// screen. Every step is logged. The ads are our own, so they earn nothing: revenue
// notifications carry revenue 0 unless revenuePerAd is set.
// Time advances through Tick() with the unscaled frame time; notifications are raised
// from Tick() on the main thread.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Event.h"

namespace Ovelto::HyperCasual {

class LocalAdNetwork {
public:
    struct AdInfo {
        double Revenue = 0.0;
        std::string NetworkName;
        std::string AdUnitIdentifier;
        std::string Placement;
    };
    struct ErrorInfo {
        int Code = 0;
        std::string Message;
    };
    struct Reward {
        std::string Label = "coins";
        int Amount = 1;
    };
    enum class BannerPosition { BottomCenter, TopCenter };

    static constexpr const char* NetworkName = "LocalAds";

    // ---- behaviour of the stand-in ----
    float initializeSeconds = 0.1f;  ///< s until the SDK reports initialised
    float loadSeconds = 0.5f;        ///< s from a load request to ready
    float adSeconds = 2.0f;          ///< s a full-screen ad stays on screen
    double revenuePerAd = 0.0;       ///< revenue reported per impression
    int failNextLoads = 0;           ///< the next n loads fail (then they succeed)
    bool closeByItself = true;       ///< false: a shown ad stays until Close() (a stuck ad)
    std::string countryCode;         ///< configuration country; empty: from the locale

    // ---- notifications (ad unit first) ----
    engine::Event<std::string, AdInfo> OnBannerLoaded, OnBannerClicked, OnBannerRevenuePaid;
    engine::Event<std::string, ErrorInfo, AdInfo> OnInterstitialDisplayFailed, OnRewardedDisplayFailed;
    engine::Event<std::string, AdInfo> OnInterstitialHidden, OnInterstitialRevenuePaid, OnInterstitialClicked;
    engine::Event<std::string, ErrorInfo> OnInterstitialLoadFailed, OnRewardedLoadFailed;
    engine::Event<std::string, AdInfo> OnRewardedHidden, OnRewardedRevenuePaid, OnRewardedClicked;
    engine::Event<std::string, Reward, AdInfo> OnRewardedReceivedReward;

    // ---- SDK calls ----
    void Initialize();
    bool IsInitialized() const { return _initialized; }
    /// The configuration's country code (upper-case ISO letters, or empty).
    std::string ConfigurationCountryCode() const;

    void LoadInterstitial(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    void ShowInterstitial(const std::string& adUnit, const std::string& placement);
    void LoadRewardedAd(const std::string& adUnit);
    bool IsRewardedAdReady(const std::string& adUnit) const;
    void ShowRewardedAd(const std::string& adUnit);

    void CreateBanner(const std::string& adUnit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnit, engine::Color color);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);

    void ShowMediationDebugger();
    void ShowCreativeDebugger();

    // ---- the stand-in's screen ----
    /// Advances loads and the ad on screen by dt (unscaled seconds); raises notifications.
    void Tick(float dt);
    /// The player clicked the ad on screen (the full-screen ad, else the banner).
    void Click();
    /// Closes the full-screen ad now (its close button).
    void Close();
    /// Draws the full-screen ad, the banner and the debugger panel (overlay frame only).
    void Draw();

    bool FullScreenAdShowing() const { return _showing.active; }
    bool BannerShowing() const { return _banner.shown && _banner.loaded; }
    float FullScreenAdSecondsLeft() const { return _showing.active ? std::max(0.0f, adSeconds - _showing.elapsed) : 0.0f; }

private:
    struct Unit {
        std::string id;
        bool rewarded = false;
        bool loading = false;
        bool ready = false;
        bool fail = false;
        float elapsed = 0.0f;
    };
    struct Showing {
        bool active = false;
        bool rewarded = false;
        std::string unit, placement;
        float elapsed = 0.0f;
    };
    struct Banner {
        std::string unit;
        bool created = false, loaded = false, loadedReported = false, shown = false;
        float elapsed = 0.0f;
        engine::Color color{0.75f, 0.75f, 0.75f, 0.75f};
    };

    Unit& UnitFor(const std::string& id, bool rewarded);
    const Unit* FindUnit(const std::string& id) const;
    void Load(const std::string& id, bool rewarded);
    void Show(const std::string& id, bool rewarded, const std::string& placement);
    void Finish(bool closedByPlayer);
    AdInfo Info(const std::string& unit, const std::string& placement) const;

    bool _initializing = false, _initialized = false;
    float _initElapsed = 0.0f;
    std::vector<Unit> _units;
    Showing _showing;
    Banner _banner;
    int _debuggerPanel = 0;  // 0 none, 1 mediation, 2 creative
};

}  // namespace Ovelto::HyperCasual
