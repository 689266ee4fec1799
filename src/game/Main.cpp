#include "game/Main.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "feedback/WobblejackCurveEffect.h"
#include "feedback/WobblejackSoundController.h"
#include "common/DebugGamePause.h"
#include "common/FullScreenInputHandler.h"
#include "level/Level.h"
#include "game/LevelComplete.h"
#include "game/PlayerSettings.h"
#include "level/PlayerVariantSwitcher.h"
#include "game/ResourcesLevelSource.h"
#include "ragdoll/DeathImpactDebugDisplay.h"
#include "services/CpiTestKit.h"
#include "services/SystemService.h"
#include "ui/WarningBanner.h"

using Ovelto::HyperCasual::SystemService;

// ---- start-up ------------------------------------------------------------------

int Main::TargetFrameRateFor(uint32_t numerator, uint32_t denominator) {
    // A zero denominator gives -1 instead of a division by zero. A ratio such as 60000/1001 is
    // about 59.94 and becomes 60.
    if (denominator == 0) return -1;
    const float rate = static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
    // nearbyint rounds in the current mode, which is to-nearest-even: 60.5 -> 60.
    return static_cast<int>(std::nearbyint(rate));
}

int Main::StepLevelIndex(int index, int step, int count) {
    const int64_t next = static_cast<int64_t>(index) + step;
    if (next >= INT_MIN && next <= INT_MAX) return static_cast<int>(next);
    // Same level, small index: ((index rem n) + n) rem n, then the step.
    const int n = count > 0 ? count : 1;
    return ((index % n) + n) % n + step;
}

void Main::OnEnable() {
    // Acts on the first enable only, so switching the driver off and on keeps the variant picked
    // since.
    if (_enabledOnce) return;
    _enabledOnce = true;
    _currentPlayerVariantIndex = initialPlayerVariantIndex;
}

void Main::Start() {
    _warnings = GetComponent<Ovelto::WarningBanner>();
    if (!_warnings) _warnings = gameObject()->AddComponent<Ovelto::WarningBanner>();
    if (!_levelSource) _levelSource = std::make_shared<ResourcesLevelSource>();
    if (!_simulatePhysics) _simulatePhysics = [](float dt) { engine::Physics::Simulate(dt); };
    const engine::RefreshRate refresh = engine::DeviceInfo::DisplayRefreshRate();
    engine::Time::SetTargetFrameRate(TargetFrameRateFor(refresh.numerator, refresh.denominator));

    // The buttons hold a weak handle: a click after the driver is gone does nothing.
    const engine::Ref<Main> self(this);
    const std::pair<engine::Button*, int> buttons[] = {
        {retryButton.Get(), 0}, {nextStageButton.Get(), +1}, {prevStageButton.Get(), -1}};
    for (const auto& [button, step] : buttons)
        if (button) button->onClick.Add([self, step = step] {
                if (self) self->RequestLevelMove(step);
            });

    SystemService* hub = systemService.Get();
    if (!hub) {
        engine::Log::Error("[Main] systemService is not set: nothing is saved and no level is reported", this);
    } else {
        hub->OnPrevLevelButton = [self = engine::Ref<Main>(this)] {
            if (self) self->RequestLevelMove(-1);
        };
        hub->OnNextLevelButton = [self = engine::Ref<Main>(this)] {
            if (self) self->RequestLevelMove(+1);
        };
    }

    _abTests = WobblejackAbTests();
    _abTests.InterstitialIntervalSeconds = 30;
    if (hub) {
        hub->ManualStart(_abTests.CreateEntries(), [] {}, cpiTestKit.Get());
        _abTests.FetchAssigned(hub->GetAbTestValueList());
    }
    // Every run starts with the AB tests' variant (always 0 in this game).
    _currentPlayerVariantIndex = _abTests.PlayerVariantIndex;
    if (forcedPlayerVariantIndex >= 0) _currentPlayerVariantIndex = forcedPlayerVariantIndex;
    _userData = hub ? hub->LoadUserData<UserData>() : UserData();
    _levelIndex = _userData.levelIndex;
    // The player's sound, volume and quality are heard and seen from the first frame.
    PlayerSettings::ApplyAll(*this);
    // The first frame loads the level.
}

// ---- frame hooks -----------------------------------------------------------------

bool Main::LevelIsRunnable() const {
    const Level* level = _level.Get();
    return level && level->gameObject()->ActiveInHierarchy() && !DebugGamePause::IsPaused();
}

void Main::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    if (!LevelIsRunnable()) return;  // no level, or paused: the physics stands still
    bool down = false;
    engine::Vector2 pointer;
    if (Ovelto::FullScreenInputHandler* handler = inputHandler.Get()) {
        const auto& main = handler->MainPointer();
        down = main.Down();
        pointer = main.NormalizedScreenPosition();
    }
    // The level acts before the simulation, so what it applies in this step enters the same step's
    // physics. Without an input handler it is told that the pointer is up.
    _level->ManualFixedUpdate(dt, down, pointer);
    if (_simulatePhysics) _simulatePhysics(dt);
}

void Main::Update() {
    // When every level of the cycle failed to load in a row, none is tried again.
    const int cycle = std::max(1, static_cast<int>(levelNames.size()));
    if (!_coLevelRunning && _failedLoadsInARow < cycle) {
        _coLevelRunning = true;
        StartRoutine(CoLevel());  // the first stage (the load) runs now
    }
    SystemService* hub = systemService.Get();
    if (Ovelto::FullScreenInputHandler* handler = inputHandler.Get()) handler->AutoTap = hub && hub->IsAutoPlay();
    if (LevelIsRunnable()) _level->ManualUpdate(engine::Time::DeltaTime());
    if (hub) hub->ManualUpdate(engine::Time::DeltaTime());
    if (hub) hub->UpdateInputStateOnDebugMenu(inputHandler.Get());  // the menu's live pointer lines
}

// ---- the level routine -------------------------------------------------------------

engine::Routine Main::CoLevel() {
    if (!TryLoadLevel()) {
        // The cycle goes on with the next level on the next frame (the broken one would
        // only fail again); the saved index stays where the player's progress is.
        _levelIndex = StepLevelIndex(_levelIndex, +1, static_cast<int>(levelNames.size()));
        _coLevelRunning = false;
        co_return;
    }

    if (_levelSource) {
        const std::function<bool()> released = _levelSource->ReleaseUnusedAssets();
        while (released && !released()) co_await engine::NextFrame{};
    }

    // Tested before the first wait: a request already pending ends the run at once.
    while (_level && !_level->End && !levelMoveRequest) co_await engine::NextFrame{};

    // The hub is read through its weak handle after every wait: it may be gone by then.
    const int cycle = static_cast<int>(levelNames.size());
    if (levelMoveRequest) {
        const int step = *levelMoveRequest;
        levelMoveRequest.reset();
        _levelIndex = StepLevelIndex(_levelIndex, step, cycle);
        engine::RunReport::Add("levelMove", {{"step", step}, {"levelIndex", _levelIndex}});
        SaveLevelIndex();
    } else if (Level* level = _level.Get(); level && level->Cleared) {
        // A clear's time is the player's: from the start to the goal.
        engine::RunReport::Add("levelEnd", {{"name", _levelName}, {"cleared", true}, {"seconds", level->RunSeconds()}});
        RecordClear(*level);
        if (levelComplete) levelComplete->Show();
        if (SystemService* hub = systemService.Get()) hub->OnLevelEnd({}, true);
        // The cleared level stays loaded and keeps running during the wait.
        co_await engine::WaitForSeconds{ClearWaitSeconds};
        if (SystemService* hub = systemService.Get())
            co_await hub->CoTryShowInterstitial(static_cast<float>(_abTests.InterstitialIntervalSeconds), {});
        _levelIndex = StepLevelIndex(_levelIndex, +1, cycle);
        SaveLevelIndex();
    } else if (level) {
        engine::RunReport::Add("levelEnd",
                               {{"name", _levelName}, {"cleared", false}, {"seconds", level->ElapsedSinceStart()}});
        if (SystemService* hub = systemService.Get()) hub->OnLevelFail(true);
    }
    // A level that vanished from outside ends the run without a report; the next
    // routine loads the same index again.
    _coLevelRunning = false;
}

void Main::SaveLevelIndex() {
    _userData.levelIndex = _levelIndex;
    const bool saved = SaveUserData();
    engine::RunReport::Add("levelIndexSaved", {{"levelIndex", _levelIndex}, {"saved", saved}});
    if (saved) return;
    // The stored progress is the previous one; the next save writes this one too.
    const std::string warning = std::string(SaveFailedWarning) + "level index " + std::to_string(_levelIndex) +
                                (systemService ? " (see the log)" : " (no service hub)");
    engine::Log::Error("[Main] " + warning, this);
    if (Ovelto::WarningBanner* banner = _warnings.Get()) banner->Show(warning);
}

bool Main::TryLoadLevel() {
    const std::string name = levelNames.empty() ? std::string("(none)") : NameForIndex();
    try {
        LoadLevel();
        _failedLoadsInARow = 0;
        return true;
    } catch (const std::exception& e) {
        // Nothing of the broken level stays behind.
        if (Level* broken = _level.Get()) {
            broken->gameObject()->SetActive(false);
            engine::GameObject::Destroy(broken->gameObject());
        }
        _level.Reset();
        ++_failedLoadsInARow;
        const std::string warning = std::string(BrokenLevelWarning) + name + ": " + e.what();
        engine::Log::Error("[Main] " + warning, this);
        if (Ovelto::WarningBanner* banner = _warnings.Get()) banner->Show(warning);
        engine::RunReport::Add("levelError", {{"name", name}, {"levelIndex", _levelIndex}, {"message", e.what()}});
        return false;
    }
}

std::string Main::NameForIndex() const {
    const int n = static_cast<int>(levelNames.size());
    // Truncating remainder made non-negative, so every index maps into 0..n-1.
    return levelNames[static_cast<size_t>(((_levelIndex % n) + n) % n)];
}

bool Main::SaveUserData() {
    SystemService* hub = systemService.Get();
    return hub && hub->SaveUserData(_userData);
}

void Main::RecordClear(const Level& level) {
    // The best time is saved at the clear itself, so that a quit during the wait after
    // it keeps the record.
    ClearRecord clear;
    clear.levelName = _levelName;
    clear.seconds = level.RunSeconds();
    clear.previousBest = _userData.BestTime(_levelName);
    clear.levelIndex = _levelIndex;
    clear.run = _runNumber;
    clear.newBest = _userData.RecordClear(_levelName, clear.seconds);
    _lastClear = clear;
    const bool saved = clear.newBest && SaveUserData();
    engine::RunReport::Add("bestTime", {{"name", _levelName},
                                        {"seconds", clear.seconds},
                                        {"newBest", clear.newBest},
                                        {"previousBest", clear.previousBest},
                                        {"saved", saved}});
}

void Main::LoadLevel() {
    if (OnLevelLoading.HasSubscribers()) OnLevelLoading.Invoke();
    if (levelComplete) levelComplete->Hide();

    if (Level* old = _level.Get()) {
        old->gameObject()->SetActive(false);
        engine::GameObject::Destroy(old->gameObject());  // gone at the end of the frame
    }
    _level.Reset();
    _levelName.clear();

    // A level placed under the driver is played directly; the deactivated old one is
    // skipped because only active objects are searched.
    if (Level* placed = GetComponentInChildren<Level>(false)) {
        engine::Log::Warning(PlacedLevelWarning, this);
        _level = placed;
        _levelName = placed->gameObject()->Name();
    } else {
        if (levelNames.empty()) throw std::out_of_range("levelNames is empty: there is no level to load");
        const std::string name = NameForIndex();
        Level* loaded = _levelSource ? _levelSource->InstantiateLevel(name, transform()) : nullptr;
        if (!loaded) throw std::runtime_error(std::string(MissingLevelError) + name);
        _level = loaded;
        _levelName = name;
    }

    ++_runNumber;
    ApplyPlayerVariant();  // before the level's start, so that it finds the active rider
    _level->ManualStart(this);
    if (DeathImpactDebugDisplay* display = deathImpactDebugDisplay.Get()) display->Clear();
    if (SystemService* hub = systemService.Get()) hub->OnLevelStart({}, true, false, false);
    engine::RunReport::Add("levelStart",
                           {{"name", _levelName}, {"variant", _currentPlayerVariantIndex}, {"levelIndex", _levelIndex}});
}

void Main::ApplyPlayerVariant() {
    PlayerVariantSwitcher* switcher = _level->GetComponentInChildren<PlayerVariantSwitcher>(true);
    _playerVariantSwitcher = switcher;
    if (switcher && switcher->Count() >= 1) {
        const int n = switcher->Count();
        _currentPlayerVariantIndex = _currentPlayerVariantIndex < 0 ? 0
                                     : _currentPlayerVariantIndex >= n ? n - 1
                                                                       : _currentPlayerVariantIndex;
        switcher->Apply(_currentPlayerVariantIndex);
    }
    if (auto* curveEffect = _level->GetComponentInChildren<WobblejackCurveEffect>(true))
        curveEffect->SetAbTestVisible(_abTests.IsCurveEffectVisible);
    if (auto* sound = _level->GetComponentInChildren<WobblejackSoundController>(true))
        sound->SetAbTestEnabled(_abTests.IsSeEnabled);
    if (OnPlayerVariantChanged.HasSubscribers()) OnPlayerVariantChanged.Invoke();
}

// ---- operations --------------------------------------------------------------------

void Main::RequestLevelMove(int step) {
    // Steps do not add up: two presses on next before the routine resumes move by 1, not 2.
    levelMoveRequest = step;
    engine::RunReport::Add("levelMoveRequest", {{"step", step}});
}

int Main::PlayerVariantCount() const {
    const PlayerVariantSwitcher* switcher = _playerVariantSwitcher.Get();
    return switcher ? switcher->Count() : 0;
}

void Main::CyclePlayerVariant() {
    const int count = PlayerVariantCount();
    // Also keeps the modulo below from dividing by zero. With three variants, index 2 wraps to 0;
    // step 0 then reloads the level, and ApplyPlayerVariant switches the rider during that load.
    if (count <= 0) return;
    _currentPlayerVariantIndex = (_currentPlayerVariantIndex + 1) % count;
    RequestLevelMove(0);
}

std::string Main::GetPlayerVariantLabel(int index) const {
    const PlayerVariantSwitcher* switcher = _playerVariantSwitcher.Get();
    return switcher ? switcher->GetLabel(index) : std::string();
}

void Main::OnPointerDown(engine::PointerEventData& eventData) {
    if (Ovelto::FullScreenInputHandler* handler = inputHandler.Get()) handler->OnPointerDown(eventData);
}

void Main::OnPointerUp(engine::PointerEventData& eventData) {
    if (Ovelto::FullScreenInputHandler* handler = inputHandler.Get()) handler->OnPointerUp(eventData);
}

ENGINE_REGISTER_COMPONENT(Main) {
    t.Field("levelNames", &Main::levelNames);
    t.Field("levelComplete", &Main::levelComplete);
    t.Field("inputHandler", &Main::inputHandler);
    t.Field("cpiTestKit", &Main::cpiTestKit);
    t.Field("deathImpactDebugDisplay", &Main::deathImpactDebugDisplay);
    t.Field("retryButton", &Main::retryButton);
    t.Field("nextStageButton", &Main::nextStageButton);
    t.Field("prevStageButton", &Main::prevStageButton);
    t.Field("systemService", &Main::systemService);
    t.Field("initialPlayerVariantIndex", &Main::initialPlayerVariantIndex);
}
