#pragma once
// The service hub: the one object through which the game reaches the maker's
// services. It keeps the saved record (one JSON record under one key of the device's
// stored settings, flushed on every save, with the game's own record inside it),
// draws the AB-test groups, owns analytics, drives the ad service with the
// interstitial pacing, tunes the rendering resolution from measured frame times,
// measures play, level and spike figures and reports them, and applies the player's
// vibration switch. Main thread only.
//
// The hub is the facade the game calls; the work sits in its parts: the saved record
// (SavedRecord), the AB-test draw (AbTestDraw), analytics (Analytics), advertising
// (AdService) and its pacing (InterstitialPacing), the resolution tuning
// (ResolutionTuner), the level figures (LevelBookkeeping) and the log listener
// (ServiceLogListener). The debug tools are in SystemServiceDebug.cpp, the advertising
// calls in SystemServiceAds.cpp.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Reflect.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "common/IServiceHub.h"
#include "services/AbTestEntry.h"
#include "services/AbTestValueList.h"
#include "services/Analytics.h"
#include "services/IDebugMenu.h"
#include "services/IFpsView.h"
#include "services/IVibrator.h"
#include "services/InterstitialPacing.h"
#include "services/LevelBookkeeping.h"
#include "services/ResolutionSettings.h"
#include "services/ResolutionTuner.h"
#include "services/SavedRecord.h"
#include "services/ServiceLogListener.h"
#include "services/ServiceSaveData.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Template;
class Transform;
}  // namespace engine
namespace Ovelto {
class FullScreenInputHandler;
class HiddenCommand;
class NoConnectionWindow;
class SoundManager;
}  // namespace Ovelto

namespace Ovelto::HyperCasual {

class AdService;
class AppAnalyticsWrapper;
class AttributionWrapper;
class CpiTestKit;

class SystemService : public engine::Behaviour, public IVibrator, public IServiceHub {
public:
    ENGINE_COMPONENT(SystemService)

    /// Stored-settings key of the saved record.
    static constexpr const char* SaveDataKey = "Ovelto.HyperCasual.SystemService.SaveData";
    /// Rendering resolution a fresh record starts with (dots per inch).
    static constexpr float DefaultUrpDpi = 250.0f;
    /// Longest wait at quit for the analytics check, so that queued events still leave.
    static constexpr std::chrono::milliseconds QuitFlushTimeout{2000};

    /// Everything the services remember between runs (see ServiceSaveData).
    using SaveData = ServiceSaveData;

    /// The scene's sound manager, started and updated by the hub; may be unset (no sound).
    engine::Ref<Ovelto::SoundManager> soundManager;

    // ---- settings (scene fields; the values below are the code defaults) ----

    int reviewRequestTimeInSeconds = 1200;      ///< s of total play after which the store review is asked for once
    float spikeInitialValue = 1.0f;             ///< Spike right after start-up
    float spikeDecay = 0.06666667f;             ///< share by which Spike decays each frame
    float spikePowK = 4.0f;                     ///< exponent of a frame's excess duration
    int engagementIntervalSeconds = 30;         ///< s of play between two "ov_engagement" events
    ResolutionSettings resolutionSettings;      ///< the resolution tuning
    engine::Ref<engine::Canvas> canvas;         ///< the hub's own canvas, drawn only while something on it shows (may be unset)
    engine::Ref<AdService> adService;           ///< the ad service; one is added to this object when unset
    engine::Ref<engine::GameObject> levelButtonsRoot;  ///< holds the level-move debug buttons (may be unset)
    engine::Ref<engine::Button> prevLevelButton;       ///< level-move debug buttons (may be unset)
    engine::Ref<engine::Button> nextLevelButton;
    engine::Ref<AttributionWrapper> attributionWrapper;  ///< one is added to this object when unset

    // ---- the calls of the game driver ----

    /// Start-up, once, before the first frame: analytics, the frame rate, the screen's
    /// physical size, the saved record (a fresh one, reported as a first open, on the
    /// first start or when the stored one is unreadable), the saved resolution, the
    /// AB-test draw on the first start (then onTestGroupAssign, which may be empty),
    /// the log and app notifications, the level buttons, and the staged start routine
    /// that brings up ads, attribution and the analytics sinks over the next frames.
    /// cpiTestKit may be null.
    void ManualStart(AbTestEntries abTestEntries, std::function<void()> onTestGroupAssign, CpiTestKit* cpiTestKit);
    /// The staged start routine (started by ManualStart).
    engine::Routine CoStart();
    /// Frame update, after the level's. dt is ignored: the hub reads the frame time
    /// itself (unscaled, capped at the maximum frame time). Play, level and
    /// interstitial time stand still while an ad plays.
    void ManualUpdate(float dt);
    /// A level has started: judges the finished level's frame rate (when it lasted the
    /// threshold), clears the level counters, reports the start and saves. An empty name is none.
    void OnLevelStart(const std::string& levelName, bool sendEvent, bool enableOpaqueTexture, bool enableDepthTexture);
    /// The run ended cleared. An empty name is none.
    void OnLevelEnd(const std::string& levelName, bool sendEvent);
    /// The run ended without a clear.
    void OnLevelFail(bool sendEvent);
    /// A replayed earlier level was cleared ("ov_past_level_end").
    void OnPastLevelEnd(bool sendEvent);
    /// A replayed earlier level failed ("ov_past_level_fail").
    void OnPastLevelFail(bool sendEvent);
    /// The level's frame spike: 0 without frames, -1 after an app pause, else the
    /// mean spike term to the power 1 / spikePowK.
    float CalcFrameSpike() const;
    /// A view of the saved AB-test groups (empty before ManualStart).
    AbTestValueList GetAbTestValueList() const;
    /// Draws one group per test and saves (testGroupAssigned is set even for no entries).
    void InitializeAbTests(const AbTestEntries& entries);
    /// Redraws a test whose stored group is prefix + "_" + deprecatedValueBody among the
    /// entry's current values, and saves; false when nothing was redrawn.
    bool RerollAbTestValueIfDeprecated(const AbTestEntry* entry, const std::string& deprecatedValueBody);
    /// Automatic play switched on from the debug menu.
    bool IsAutoPlay() const override { return _isAutoPlay; }
    void SetIsAutoPlay(bool value) { _isAutoPlay = value; }
    /// Sets IsAutoPlay and the game input's automatic finger.
    void SetEnableAutoPlay(bool enabled);
    /// Shows or hides the level-move debug buttons.
    void SetEnableLevelMoveDebug(bool enabled);
    /// Invoked by the hub's own previous/next level debug buttons (set by the driver).
    std::function<void()> OnPrevLevelButton;
    std::function<void()> OnNextLevelButton;

    // ---- debug menu, FPS view, no-connection window and the hub's canvas ----
    // (implemented in SystemServiceDebug.cpp)

    /// Template of the FPS view.
    static constexpr const char* FpsViewTemplateName = "Ovelto/Prefabs/FpsView";

    engine::Ref<Ovelto::HiddenCommand> hiddenCommand;           ///< opens the debug menu; may be null
    engine::Ref<engine::Transform> canvasTransform;             ///< parent of the menu, FPS view, window
    std::shared_ptr<const engine::Template> debugMenuTemplate;  ///< root holds the debug menu (an IDebugMenu)

    /// Raised after the debug menu was shown (game input is blocked by then).
    engine::Event<> OnDebugMenuOpened;
    engine::Event<>& DebugMenuOpened() override { return OnDebugMenuOpened; }
    /// Raised after the debug menu was closed (game input is unblocked by then).
    engine::Event<> OnDebugMenuClosed;

    /// Creates the menu on first call (from debugMenuTemplate under canvasTransform);
    /// every call shows it, blocks game input and raises OnDebugMenuOpened. Logs an error
    /// and does nothing when there is no template or it holds no debug menu.
    void ShowDebugMenu();
    /// Replaces the hidden command's match action (ShowDebugMenu by default).
    void OverrideOnHiddenCommandEnter(std::function<void()> action);
    /// Passes the pointer handler (may be null) to the menu while it exists and is visible.
    void UpdateInputStateOnDebugMenu(Ovelto::FullScreenInputHandler* inputHandler);
    /// true: creates the FPS view from FpsViewTemplateName on first use and shows it;
    /// false: hides it (nothing when it was never made).
    void SetEnableFpsView(bool enabled);
    /// Creates the no-connection window under canvasTransform (once) and starts it with
    /// the tolerance in seconds.
    void InitNoConnectionWindow(float torrelanceSeconds);
    /// Runs the store review request now (the outcome is only logged).
    void RequestInAppReviewForDebug();
    /// canvasTransform (may be null).
    engine::Transform* CanvasTransform() const { return canvasTransform.Get(); }
    /// The debug menu, null until first opened; the FPS view, null until first enabled;
    /// the no-connection window, null unless InitNoConnectionWindow made it.
    IDebugMenu* DebugMenu() const { return debugMenu.Get(); }
    IFpsView* GetFpsView() const { return fpsView.Get(); }
    Ovelto::NoConnectionWindow* GetNoConnectionWindow() const { return noConnectionWindow.Get(); }

    // ---- advertising and pacing ----

    /// The interstitial pacing: first the no-connection window, when there is one, shown
    /// and waited for while the network is gone; then the one-time store review in place
    /// of an ad once total play reaches reviewRequestTimeInSeconds; otherwise an
    /// interstitial when at least interval seconds of ad-free play have passed since the
    /// last one (sound faded out around it). Ends when the attempt is over.
    engine::Routine CoTryShowInterstitial(float interval, std::string placement = {});
    /// interval <= InterstitialTimer() + additionalTime.
    bool WillShowInterstitial(float interval, float additionalTime) const;
    void ResetInterstitialTimer() { _pacing.ResetTimer(); }
    /// Fades the sound out, runs a rewarded ad and fades back; then read LastRewardedReceived().
    engine::Routine CoShowRewarded();
    void LoadRewarded();
    void HideBanner();
    void ShowMediationDebugger();
    void ShowCreativeDebugger();
    /// Asks the attribution for news.
    void CheckAttStatus();
    /// Reports a completed purchase.
    void OnPurchase(const PurchasedItem& item);

    /// How the hub mutes the game around a full-screen ad; the owner of the sound
    /// manager fills it in. Unset members are skipped.
    struct FullScreenAdSound {
        std::function<void()> stopAllSe;
        std::function<float()> masterVolume;  ///< dB
        std::function<float()> silenceDb;     ///< dB
        std::function<void(float targetDb, float seconds)> fadeMasterVolume;
    };
    FullScreenAdSound adSound;
    /// Runs the in-app store review request (the review routine of the UI layer); when
    /// unset the request is logged and counts as made.
    std::function<engine::Routine()> requestStoreReview;

    // ---- vibration (IVibrator) ----

    bool HasVibrator() const override;
    bool VibrationEnabled() const override;
    void SetEnableVibration(bool enabled) override;
    void VibrateWeak() override;
    void VibrateStrong() override;
    /// The hub as IVibrator.
    IVibrator& Vibrator() { return *this; }

    // ---- sound switch ----

    /// The saved soundEnabled flag (true without a record).
    bool SoundEnabled() const;
    /// When the value differs from the saved flag: stores it and saves; otherwise nothing.
    /// The game applies the switch to what is heard.
    void SetEnableSound(bool enabled);

    // ---- resolution tuning ----

    /// Applies a rendering state; returns the density obtained. Throws std::runtime_error
    /// without render-pipeline settings.
    float ApplyResolution(float dpi, int msaa, bool shadowCascadeEnabled);
    /// The controller, from a level's average frame time in ms (ignored when not positive,
    /// and while automatic resolution is off).
    void TryChangeResolution(double avgFrameTime, bool downOnly);
    /// Whether the controller may change the resolution (true at start). The game turns
    /// it off while the player has fixed a quality of their own.
    bool AutoResolution() const { return _autoResolution; }
    void SetAutoResolution(bool enabled) { _autoResolution = enabled; }
    /// Applies and stores a state when it differs from the saved one.
    void TryApplyResolution(float newDpi, int newMsaa, bool newShadowCascadeEnabled, float fps);
    /// One notch up or down (see ResolutionTuner); the arguments are changed in place.
    void UpResolution(float& dpi, int& msaa, bool& shadowCascadeEnabled);
    void DownResolution(float& dpi, int& msaa, bool& shadowCascadeEnabled);
    /// Quality and state scores (see ResolutionTuner).
    float CalcDpiScore(float dpi, int msaa, bool shadowCascaded);
    float CalcResoScore(float fps, float dpi, int msaa, bool shadowCascaded, float maxFps);
    static int RoundUp4(int x) { return ResolutionTuner::RoundUp4(x); }
    void SetShadowDistanceOverride(float value);
    void ClearShadowDistanceOverride() { SetShadowDistanceOverride(0.0f); }
    /// The uniform source of the controller's draw (tests fix it); empty: engine::Random.
    std::function<float()> resolutionRandom;

    // ---- notifications ----

    /// The app log: keeps the last error; sends every exception as "ov_exception".
    void OnLogReceived(const std::string& logString, const std::string& stackTrace, engine::LogType type);
    /// Sends an exception with its stack trace, one parameter per line.
    void OnException(const std::string& logString, const std::string& stackTrace);
    /// The app went to the background (true): the current level's spike reads -1.
    void OnApplicationPause(bool paused);
    /// The system is short of memory: unused assets are unloaded.
    void OnLowMemory();

    // ---- read-only views ----

    Analytics* GetAnalytics() const { return _analytics.get(); }
    AdService* GetAdService() const;
    AttributionWrapper* GetAttributionWrapper() const;
    AppAnalyticsWrapper* GetAppAnalyticsWrapper() const { return _appAnalyticsWrapper.get(); }
    float LevelTime() const { return _level.LevelTime(); }
    int LevelFrames() const { return _level.LevelFrames(); }
    float InterstitialTimer() const { return _pacing.Timer(); }
    double LastSendTotalPlayTime() const { return _lastSendTotalPlayTime; }
    float LevelSpikePowKSum() const { return _level.LevelSpikePowKSum(); }
    float Spike() const { return _level.Spike(); }
    void SetSpike(float value) { _level.SetSpike(value); }
    const std::string& LastError() const { return _lastError; }
    void SetLastError(std::string value) { _lastError = std::move(value); }
    int BuildVersion() const { return _buildVersion; }
    void SetBuildVersion(int value) { _buildVersion = value; }
    bool LastInterstitialShown() const { return _pacing.LastShown(); }
    void SetLastInterstitialShown(bool value) { _pacing.SetLastShown(value); }
    bool HasPersistentDebugUI() const { return _hasPersistentDebugUI; }
    void SetHasPersistentDebugUI(bool value) { _hasPersistentDebugUI = value; }
    bool AdPlaying() const;
    bool LastRewardedReceived() const;
    bool RewardedReady() const;
    bool InterstitialReady() const;
    /// The start routine has finished (ads, attribution and analytics sinks are up).
    bool StartRoutineDone() const { return _startRoutineDone; }
    bool AttributionSent() const { return _attributionSent; }
    /// Whether the hub's canvas is drawn (the last visibility decision).
    bool CanvasVisible() const { return _canvasVisible; }
    int PhysicalWidth() const { return _physicalWidth; }
    int PhysicalHeight() const { return _physicalHeight; }
    float PhysicalDpi() const { return _physicalDpi; }
    float ScreenDpi() const { return Data() ? Data()->urpDpi : 0.0f; }
    int MsaaSamples() const { return Data() ? Data()->msaa : 1; }
    bool ShadowCascaded() const { return Data() && Data()->shadowCascadeEnabled; }
    /// Renders at full physical resolution (saved dpi >= physical dpi).
    bool HasHighPerformance() const { return Data() && Data()->urpDpi >= _physicalDpi; }

    // ---- saved data ----

    /// Writes the live record under SaveDataKey and flushes the stored settings. Refused
    /// (with an error log) after ResetSaveData until the app restarts, and when no
    /// record has been loaded yet.
    void Save();
    /// Debug reset: a fresh record replaces the live one and the AB-test groups are
    /// drawn anew (which saves it); every later Save() of this run is refused. Refused
    /// when ManualStart has not been given AB-test entries.
    void ResetSaveData();
    /// Removes the stored key; the live record stays and the next Save() writes it.
    void DeleteSaveData();
    /// Stores the JSON text of data (T must convert to nlohmann::json) as the user
    /// data and saves. False, with the error logged and the previous user data kept,
    /// when the text cannot be made or no record is loaded.
    template <class T> bool SaveUserData(const T& data);
    /// The stored user data read as a T (T converts from nlohmann::json); a fresh T
    /// when none is stored or it cannot be read (the error is logged).
    template <class T> T LoadUserData() const;
    /// Some user data is stored.
    bool HasUserData() const { return Data() && !Data()->userData.empty(); }
    /// The live record; null before ManualStart.
    const SaveData* GetSaveData() const { return Data(); }
    /// ManualStart has run.
    bool IsStarted() const { return _started; }
    /// Install time judged at a first start (for the first-open report); none otherwise.
    std::optional<int64_t> FirstStartInstallTimestamp() const { return _installTimestamp; }

    /// Install time in microseconds since 1970 (whole seconds) of the oldest existing
    /// folder among candidates, logging each look-up; INT64_MAX when none can be read.
    static int64_t GetInstallTimestamp(const std::vector<std::filesystem::path>& candidates);
    /// The four folders the install time is judged from: the parents of the data and
    /// packaged-resources folders, then the folders themselves.
    static std::vector<std::filesystem::path> InstallTimestampCandidates();

    void OnDestroy() override;

private:
    // Debug tools: the hidden command's action (start-up), the serialised references.
    void StartDebugTools();
    static void ReflectDebugFields(engine::TypeBuilder<SystemService>& t);
    engine::Ref<IDebugMenu> debugMenu;
    engine::Ref<IFpsView> fpsView;
    engine::Ref<Ovelto::NoConnectionWindow> noConnectionWindow;

    void LoadSaveData();
    SaveData* Data() { return _record.Get(); }
    const SaveData* Data() const { return _record.Get(); }
    LevelBookkeeping::Settings SpikeSettings() const { return {spikeInitialValue, spikeDecay, spikePowK}; }
    void LoadBuildVersion();
    void ReportAttributionOnce();
    /// Draws the hub's canvas exactly while something on it shows (dt: capped frame time).
    void UpdateCanvasVisibility(float dt);
    /// The level figures of a failure-like report.
    std::vector<Param> LevelFigures();
    void MuteForFullScreenAd(float& savedVolume);
    void RestoreAfterFullScreenAd(float savedVolume);
    ResolutionTuner& Tuner();

    // The parts
    SavedRecord _record{SaveDataKey, this};
    LevelBookkeeping _level;
    InterstitialPacing _pacing;
    ServiceLogListener _logListener;
    std::shared_ptr<Analytics> _analytics;
    std::shared_ptr<AppAnalyticsWrapper> _appAnalyticsWrapper;
    std::unique_ptr<ResolutionTuner> _tuner;

    // Run-time state
    int _buildVersion = 0;
    std::string _lastError;
    bool _hasPersistentDebugUI = false;
    bool _isAutoPlay = false;
    bool _attributionSent = false;
    int _physicalWidth = 0;
    int _physicalHeight = 0;
    float _physicalDpi = 0.0f;
    float _shadowDistanceOverride = 0.0f;
    std::optional<AbTestEntries> _lastSetAbTestEntries;
    double _lastSendTotalPlayTime = 0.0;

    bool _started = false;
    bool _autoResolution = true;
    bool _startRoutineDone = false;
    bool _canvasVisible = false;
    std::optional<int64_t> _installTimestamp;
    int _pauseListener = 0;
    int _lowMemoryListener = 0;
    bool _reportingException = false;
};

template <class T> bool SystemService::SaveUserData(const T& data) {
    if (!Data()) {
        engine::Log::Error("SystemService.SaveUserData: no saved data loaded (call ManualStart first)", this);
        return false;
    }
    std::string text;
    try {
        const nlohmann::json j = data;
        text = j.dump();
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
        return false;
    }
    Data()->userData = std::move(text);
    Save();
    return true;
}

template <class T> T SystemService::LoadUserData() const {
    if (!Data() || Data()->userData.empty()) return T();
    try {
        const nlohmann::json j = nlohmann::json::parse(Data()->userData);
        if (j.is_object()) return j.get<T>();
        engine::Log::Error("SystemService.LoadUserData: stored user data is no JSON object: " + Data()->userData,
                           this);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    return T();
}

}  // namespace Ovelto::HyperCasual
