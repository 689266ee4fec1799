#pragma once
// The game driver: the one component of the game scene that owns the run. It starts
// the service hub and the AB tests, loads one level at a time by name, steps the
// physics itself once per physics step, hands each frame to the level and to the hub,
// watches the level for its end, shows the clear banner, advances and saves the level
// index, and carries out level-move requests (retry, next, previous).
//
// One run is one CoLevel routine:
//   loading -> releasing (unused assets) -> playing (until End or a move request) ->
//   moving (index += step, saved) | cleared (banner, 3 s, interstitial, index + 1,
//   saved) | failed (reported; the same level is loaded again) -> finished.
// A new routine starts on the next frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/EventData.h"
#include "game/ILevelSource.h"
#include "game/UserData.h"
#include "services/WobblejackAbTests.h"

namespace engine {
class Button;
}
namespace Ovelto {
class FullScreenInputHandler;
class WarningBanner;
namespace HyperCasual {
class CpiTestKit;
class LevelComplete;
class SystemService;
}  // namespace HyperCasual
}  // namespace Ovelto

class DeathImpactDebugDisplay;
class Level;
class PlayerVariantSwitcher;

class Main : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    ENGINE_COMPONENT(Main)

    /// Warning logged when a level placed under the driver is played instead of a loaded one.
    static constexpr const char* PlacedLevelWarning =
        "シーンに置いてあるレベルを使います。Resourcesからロードしません。";
    /// Start of the error message for a level name without a template (the name follows).
    static constexpr const char* MissingLevelError = "レベルがないよ!! ファイル名=";
    /// Game seconds between a clear and the interstitial attempt.
    static constexpr float ClearWaitSeconds = 3.0f;
    /// Shown (and logged) when the level index could not be saved; the reason follows.
    static constexpr const char* SaveFailedWarning = "Progress could not be saved; it will be tried again: ";
    /// Shown (and logged) when a level of the cycle cannot be played; name and reason follow.
    static constexpr const char* BrokenLevelWarning = "A level cannot be played and is skipped: ";

    // ---- serialised fields ----
    /// Level template names in play order.
    std::vector<std::string> levelNames{"Level0"};
    /// The clear banner; may be null (no banner).
    engine::Ref<Ovelto::HyperCasual::LevelComplete> levelComplete;
    /// Full-screen pointer input; may be null (the level then sees no pointer).
    engine::Ref<Ovelto::FullScreenInputHandler> inputHandler;
    /// Handed to the hub's start; may be null.
    engine::Ref<Ovelto::HyperCasual::CpiTestKit> cpiTestKit;
    /// Cleared at each level start; may be null.
    engine::Ref<::DeathImpactDebugDisplay> deathImpactDebugDisplay;
    /// On-screen level-move buttons (retry: step 0, next: +1, previous: -1); may be null.
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Button> nextStageButton;
    engine::Ref<engine::Button> prevStageButton;
    /// The service hub (required).
    engine::Ref<Ovelto::HyperCasual::SystemService> systemService;
    /// Rider variant chosen when the driver is first enabled.
    int initialPlayerVariantIndex = 0;
    /// Development (command line --variant): when >= 0, every run starts with this variant
    /// instead of the AB tests' one. Not part of the scene's data.
    int forcedPlayerVariantIndex = -1;

    /// Raised each time a variant has been applied to a level.
    engine::Event<> OnPlayerVariantChanged;
    /// Raised at the start of every level load, before the old level goes and the new one
    /// is made: where a run begins (run recordings take their start here, replays put the
    /// recorded random state back here).
    engine::Event<> OnLevelLoading;

    // ---- state (read by tools and tests) ----
    /// Pending level step: empty, 0 (retry), +1 (next) or -1 (previous).
    std::optional<int> levelMoveRequest;

    /// The assigned death-impact debug display, or null.
    ::DeathImpactDebugDisplay* GetDeathImpactDebugDisplay() const { return deathImpactDebugDisplay.Get(); }
    /// The level now running, or null.
    Level* CurrentLevel() const { return _level.Get(); }
    /// The current level index; not bounded, may be negative.
    int LevelIndex() const { return _levelIndex; }
    /// The saved record as the driver last wrote or read it.
    const UserData& GetUserData() const { return _userData; }
    /// The record to change in place (settings, hints); SaveUserData writes it.
    UserData& MutableUserData() { return _userData; }
    /// Writes the record through the hub; false when it could not be saved (no hub, or
    /// the hub refused).
    bool SaveUserData();

    /// The last clear of this run: which level, its time and whether it beat the best.
    struct ClearRecord {
        std::string levelName;
        float seconds = 0.0f;
        bool newBest = false;
        float previousBest = -1.0f;  ///< s; negative when the level had never been cleared
        int levelIndex = 0;
        int run = 0;  ///< RunNumber() of the run that was cleared
    };
    /// Counts the levels loaded so far (1 for the first run).
    int RunNumber() const { return _runNumber; }
    /// The last clear, or none before the first clear of the run.
    const std::optional<ClearRecord>& LastClear() const { return _lastClear; }
    /// The game's AB-test values (made at start).
    const WobblejackAbTests& AbTests() const { return _abTests; }
    /// A CoLevel routine is running.
    bool IsLevelRoutineRunning() const { return _coLevelRunning; }
    /// The name the current level was loaded by (its object name when it was placed).
    const std::string& CurrentLevelName() const { return _levelName; }
    /// Levels that could not be loaded in a row; when it reaches the cycle's length no
    /// level is tried any more (every one is broken).
    int FailedLoadsInARow() const { return _failedLoadsInARow; }
    /// The banner that shows warnings on screen (made at start when the object has none).
    Ovelto::WarningBanner* Warnings() const { return _warnings.Get(); }

    // ---- operations ----
    /// Sets the pending level step (last write wins); the running routine carries it out.
    void RequestLevelMove(int step);
    /// Index of the active rider variant.
    int CurrentPlayerVariantIndex() const { return _currentPlayerVariantIndex; }
    /// Number of variants of the current level's switcher (0 without one).
    int PlayerVariantCount() const;
    /// Moves to the next variant and reloads the level; nothing without variants.
    void CyclePlayerVariant();
    /// The switcher's label for index, or empty without a switcher.
    std::string GetPlayerVariantLabel(int index) const;
    /// Pointer events of the UI event system that reach the driver's object, passed on
    /// unchanged to the input handler.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    /// Where levels come from; set before the first frame (default: the packaged resources).
    void SetLevelSource(std::shared_ptr<ILevelSource> source) { _levelSource = std::move(source); }
    /// What advances the physics by dt seconds; called only by the driver's physics step
    /// (default: the physics world of the active scene).
    void SetPhysicsSimulation(std::function<void(float)> simulate) { _simulatePhysics = std::move(simulate); }

    /// The target frame rate for a display refresh rate given as an exact ratio: the
    /// quotient narrowed to single precision and rounded to nearest, ties to even.
    static int TargetFrameRateFor(uint32_t numerator, uint32_t denominator);
    /// index + step without overflow: at the ends of the int range the index is first
    /// brought into 0..count-1 (the same level of a cycle of count levels), so stepping
    /// never wraps to a far-away negative index.
    static int StepLevelIndex(int index, int step, int count);

    // ---- hooks ----
    int ExecutionOrder() const override { return 10000; }  // steps the physics after every rider
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    engine::Routine CoLevel();
    void LoadLevel();
    /// LoadLevel, with a failure (no such level, a broken template, an empty cycle) shown,
    /// logged and reported instead of ending the routine: false when no level runs.
    bool TryLoadLevel();
    /// The name in levelNames for the current index (levelNames not empty).
    std::string NameForIndex() const;
    void ApplyPlayerVariant();
    bool LevelIsRunnable() const;
    void SaveLevelIndex();
    void RecordClear(const Level& level);

    std::shared_ptr<ILevelSource> _levelSource;
    std::function<void(float)> _simulatePhysics;
    engine::Ref<Level> _level;
    engine::Ref<PlayerVariantSwitcher> _playerVariantSwitcher;
    WobblejackAbTests _abTests;
    UserData _userData;
    std::optional<ClearRecord> _lastClear;
    std::string _levelName;
    engine::Ref<Ovelto::WarningBanner> _warnings;
    int _levelIndex = 0;
    int _failedLoadsInARow = 0;
    int _runNumber = 0;
    int _currentPlayerVariantIndex = 0;
    bool _coLevelRunning = false;
    bool _enabledOnce = false;
};
