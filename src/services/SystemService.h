#pragma once
// The service hub: the one object through which the game reaches the maker's
// services. This build carries the saved data (one JSON record under one key of the
// device's stored settings, flushed on every save, with the game's own record inside
// it) and the calls the game driver makes; the hub's other duties (AB-test drawing,
// analytics, advertising, resolution tuning, sound start-up) arrive with their own
// services.
#include <cstdint>
#include <filesystem>
#include <functional>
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
#include "feedback/SoundManager.h"
#include "services/AbTestEntry.h"
#include "services/AbTestValueList.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Template;
class Transform;
}  // namespace engine
namespace Ovelto {
class DebugMenuBase;
class FullScreenInputHandler;
class HiddenCommand;
class NoConnectionWindow;
}  // namespace Ovelto

namespace Ovelto::HyperCasual {

class CpiTestKit;
class FpsView;

class SystemService : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SystemService)

    /// Stored-settings key of the saved record.
    static constexpr const char* SaveDataKey = "Ovelto.HyperCasual.SystemService.SaveData";
    /// Rendering resolution a fresh record starts with (dots per inch).
    static constexpr float DefaultUrpDpi = 250.0f;

    /// Everything the services remember between runs. Stored as one JSON object whose
    /// keys are the field names, in this order.
    class SaveData {
    public:
        double totalPlayTime = 0.0;               ///< s of play, ad time excluded
        bool vibrationEnabled = true;             ///< the player allows vibration
        bool soundEnabled = true;                 ///< sound switch (stored with its default)
        bool testGroupAssigned = false;           ///< AB-test groups have been drawn
        bool reviewRequested = false;             ///< the store review has been asked for
        std::vector<std::string> testGroupValues; ///< per test index: prefix + "_" + value
        float urpDpi = 0.0f;                      ///< rendering resolution, dots per inch
        int msaa = 1;                             ///< multisample count (1, 2 or 4)
        bool shadowCascadeEnabled = false;        ///< two shadow cascades instead of one
        std::string firstOpenTime;                ///< UTC date and time of the first start
        std::string userData;                     ///< JSON text of the game's own record
        float prevFps = 0.0f;                     ///< frame rate at the previous resolution decision
        float prevUrpDpi = 0.0f;                  ///< dots per inch at the previous decision
        int prevMsaa = 0;                         ///< multisample count at the previous decision
        bool prevShadowCascadeEnabled = false;    ///< cascade flag at the previous decision
        float dFpsPerReso = 0.0f;                 ///< smoothed fps change per resolution-score unit

        /// The record as read from JSON before any key is applied.
        SaveData() = default;
        /// A fresh record: the defaults, then Verify(urpDpi) and the cascade flag.
        SaveData(float urpDpi, bool shadowCascadeEnabled);
        /// msaa 0 becomes 1; urpDpi 0 becomes the given value.
        void Verify(float defaultUrpDpi);

        /// The JSON text of the record, keys in field order.
        std::string ToJson() const;
        /// Reads a record from JSON text. Empty text gives none; text that is no JSON
        /// object throws (nlohmann::json::exception or std::invalid_argument). Missing
        /// keys keep their defaults, unknown keys are ignored, and a key whose value
        /// has the wrong type keeps its default with a warning.
        static std::optional<SaveData> FromJson(const std::string& text);
    };

    /// The scene's sound manager, started and updated by the hub; may be unset (no sound).
    engine::Ref<Ovelto::SoundManager> soundManager;

    // ---- the calls of the game driver ----

    /// Start-up, once, before the first frame: keeps the AB-test entries and loads the
    /// saved record (a fresh one on the first start or when the stored one is
    /// unreadable). onTestGroupAssign is invoked only when groups were drawn in this
    /// start; cpiTestKit may be null.
    void ManualStart(AbTestEntries abTestEntries, std::function<void()> onTestGroupAssign, CpiTestKit* cpiTestKit);
    /// A view of the saved AB-test groups (empty before ManualStart).
    AbTestValueList GetAbTestValueList() const;
    /// A level has been loaded and started; saves the record. An empty name is none.
    void OnLevelStart(const std::string& levelName, bool sendEvent, bool enableOpaqueTexture, bool enableDepthTexture);
    /// The run ended cleared. An empty name is none.
    void OnLevelEnd(const std::string& levelName, bool sendEvent);
    /// The run ended without a clear.
    void OnLevelFail(bool sendEvent);
    /// Tries to show an interstitial (at most one per intervalSeconds); the routine
    /// ends when the attempt is over. With no advertising service it ends at once.
    engine::Routine CoTryShowInterstitial(float intervalSeconds, std::string placement = {});
    /// Frame update, after the level's. dt is ignored: the hub reads the frame time
    /// itself (unscaled, capped at the maximum frame time).
    void ManualUpdate(float dt);
    /// Automatic play switched on from the debug menu.
    bool IsAutoPlay() const { return _isAutoPlay; }
    void SetIsAutoPlay(bool value) { _isAutoPlay = value; }
    /// Invoked by the hub's own previous/next level debug buttons (set by the driver).
    std::function<void()> OnPrevLevelButton;
    std::function<void()> OnNextLevelButton;


    // ---- debug menu, FPS view, no-connection window and the hub's canvas ----
    // (implemented in SystemServiceDebug.cpp)

    /// Template of the FPS view.
    static constexpr const char* FpsViewTemplateName = "Ovelto/Prefabs/FpsView";

    engine::Ref<Ovelto::HiddenCommand> hiddenCommand;           ///< opens the debug menu; may be null
    engine::Ref<engine::Transform> canvasTransform;             ///< parent of the menu, FPS view, window
    std::shared_ptr<const engine::Template> debugMenuTemplate;  ///< root holds a DebugMenuBase
    engine::Ref<engine::Canvas> canvas;                         ///< drawn only while something on it shows
    engine::Ref<engine::GameObject> levelButtonsRoot;           ///< level-move buttons; inactive after start
    engine::Ref<engine::Button> prevLevelButton;
    engine::Ref<engine::Button> nextLevelButton;

    /// Raised after the debug menu was shown (game input is blocked by then).
    engine::Event<> OnDebugMenuOpened;
    /// Raised after the debug menu was closed (game input is unblocked by then).
    engine::Event<> OnDebugMenuClosed;

    /// Creates the menu on first call (from debugMenuTemplate under canvasTransform);
    /// every call shows it, blocks game input and raises OnDebugMenuOpened. Logs an error
    /// and does nothing when there is no template or it holds no DebugMenuBase.
    void ShowDebugMenu();
    /// Replaces the hidden command's match action (ShowDebugMenu by default).
    void OverrideOnHiddenCommandEnter(std::function<void()> action);
    /// Passes the pointer handler (may be null) to the menu while it exists and is visible.
    void UpdateInputStateOnDebugMenu(Ovelto::FullScreenInputHandler* inputHandler);
    /// true: creates the FPS view from FpsViewTemplateName on first use and shows it;
    /// false: hides it (nothing when it was never made).
    void SetEnableFpsView(bool enabled);
    /// Shows or hides levelButtonsRoot (nothing without it).
    void SetEnableLevelMoveDebug(bool enabled);
    /// Sets IsAutoPlay and GameInput's automatic play.
    void SetEnableAutoPlay(bool enabled);
    /// Creates the no-connection window under canvasTransform (once) and starts it with
    /// the tolerance in seconds.
    void InitNoConnectionWindow(float torrelanceSeconds);
    /// Runs the store review request now (the outcome is only logged).
    void RequestInAppReviewForDebug();
    /// The advertising SDK's debuggers; forwarded to the advertising service when there is one.
    void ShowMediationDebugger();
    void ShowCreativeDebugger();

    /// A debug control lives on the canvas permanently, so the canvas stays drawn.
    bool HasPersistentDebugUI() const { return _hasPersistentDebugUI; }
    void SetHasPersistentDebugUI(bool value) { _hasPersistentDebugUI = value; }
    /// Whether the canvas was drawn at the last frame update.
    bool CanvasVisible() const { return _canvasVisible; }
    /// canvasTransform (may be null).
    engine::Transform* CanvasTransform() const { return canvasTransform.Get(); }
    /// The debug menu, null until first opened; the FPS view, null until first enabled;
    /// the no-connection window, null unless InitNoConnectionWindow made it.
    Ovelto::DebugMenuBase* DebugMenu() const { return debugMenu.Get(); }
    FpsView* GetFpsView() const { return fpsView.Get(); }
    Ovelto::NoConnectionWindow* GetNoConnectionWindow() const { return noConnectionWindow.Get(); }
    /// Text of the last error or exception logged anywhere (empty when none).
    const std::string& LastError() const { return _lastError; }
    void SetLastError(std::string text) { _lastError = std::move(text); }
    /// Build number of the packaged "Ovelto/buildVersion" text (0 when absent).
    int BuildVersion() const { return _buildVersion; }
    void SetBuildVersion(int value) { _buildVersion = value; }
    /// Seconds since the last interstitial.
    float InterstitialTimer() const { return _interstitialTimer; }

    // ---- saved data ----

    /// Writes the live record under SaveDataKey and flushes the stored settings. Refused
    /// (with an error log) after ResetSaveData until the app restarts, and when no
    /// record has been loaded yet.
    void Save();
    /// Debug reset: a fresh record replaces the live one and is saved; every later
    /// Save() of this run is refused. Refused when ManualStart has not been given
    /// AB-test entries.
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
    bool HasUserData() const { return _saveData && !_saveData->userData.empty(); }
    /// The live record; null before ManualStart.
    const SaveData* GetSaveData() const { return _saveData ? &*_saveData : nullptr; }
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

private:
    // Debug tools: the hidden command's action and the level buttons (start-up), the
    // canvas visibility (frame update), the serialised references.
    void StartDebugTools();
    void UpdateCanvasVisibility(float dt);
    static void ReflectDebugFields(engine::TypeBuilder<SystemService>& t);
    engine::Ref<Ovelto::DebugMenuBase> debugMenu;
    engine::Ref<FpsView> fpsView;
    engine::Ref<Ovelto::NoConnectionWindow> noConnectionWindow;
    std::string _lastError;
    int _buildVersion = 0;
    float _interstitialTimer = 0.0f;
    bool _hasPersistentDebugUI = false;
    bool _canvasVisible = false;

    void LoadSaveData();
    /// Keeps unreadable stored text under a new key so that it can be recovered.
    void KeepUnreadable(const std::string& text, const std::string& reason);

    std::optional<SaveData> _saveData;
    std::optional<AbTestEntries> _lastSetAbTestEntries;
    bool _onceSaveDataReseted = false;
    bool _started = false;
    bool _isAutoPlay = false;
    std::optional<int64_t> _installTimestamp;
};

template <class T> bool SystemService::SaveUserData(const T& data) {
    if (!_saveData) {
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
    _saveData->userData = std::move(text);
    Save();
    return true;
}

template <class T> T SystemService::LoadUserData() const {
    if (!_saveData || _saveData->userData.empty()) return T();
    try {
        const nlohmann::json j = nlohmann::json::parse(_saveData->userData);
        if (j.is_object()) return j.get<T>();
        engine::Log::Error("SystemService.LoadUserData: stored user data is no JSON object: " + _saveData->userData,
                           this);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    return T();
}

}  // namespace Ovelto::HyperCasual
