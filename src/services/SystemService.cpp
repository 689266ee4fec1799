/*
 * Runs the game's services from one component: saved record, AB-test groups, resolution tuning,
 * ads, attribution, analytics and level figures. ManualStart must come first; it loads the record,
 * applies the stored resolution, hooks up the listeners and starts CoStart, which brings up the
 * services that have to wait for the ads. ManualUpdate then advances play time, tuning and event
 * sending once per frame, and the level methods report and reset the figures gathered in _level.
 * Most state goes through the live record behind Data(), and changes to it reach storage when Save
 * is called.
 */
#include "services/SystemService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "common/GameInput.h"
#include "feedback/SoundManager.h"
#include "services/AbTestDraw.h"
#include "services/AdService.h"
#include "services/AppAnalyticsWrapper.h"
#include "services/AttributionWrapper.h"
#include "services/LocalAnalyticsSdk.h"
#include "services/ServiceText.h"
#include "services/Vibrator.h"

namespace Ovelto::HyperCasual {

namespace {

// A folder path without a trailing separator, so that its parent is the folder above.
std::filesystem::path Trimmed(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    // "/a/game/" has an empty file name after normalising, and parent_path then just drops the
    // separator, giving "/a/game". Without this the caller's own parent_path would return the
    // folder itself and not the one above. A bare root is left alone.
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

// ---- start-up ------------------------------------------------------------------

void SystemService::ManualStart(AbTestEntries abTestEntries, std::function<void()> onTestGroupAssign,
                                CpiTestKit* cpiTestKit) {
    // A second run would subscribe the listeners and add the button callbacks twice.
    if (_started) {
        engine::Log::Error("SystemService.ManualStart: already started; the call is ignored", this);
        return;
    }
    _started = true;
    // Kept beyond this call because ResetSaveData draws the groups again from the same entries.
    _lastSetAbTestEntries = std::move(abTestEntries);
    // Made before LoadSaveData, which adds the first-open event to it; CoStart connects it to the
    // analytics and attribution wrappers later.
    _analytics = std::make_shared<Analytics>(cpiTestKit);

    // Rounded half up: 59.94 Hz gives 60, 60.5 Hz gives 61.
    const double refresh = engine::DeviceInfo::DisplayRefreshRate().Value();
    engine::Time::SetTargetFrameRate(static_cast<int>(refresh + 0.5));
    engine::Log::Info("SystemService.ManualStart: refreshRate=" + std::to_string(engine::Time::TargetFrameRate()), this);

    // The screen before any resolution change; never updated afterwards.
    _physicalWidth = engine::Screen::Width();
    _physicalHeight = engine::Screen::Height();
    _physicalDpi = engine::DeviceInfo::ScreenDpi();
    _tuner.reset();  // the tuning works from these
    StartDebugTools();  // the hidden command opens the debug menu

    LoadSaveData();

    try {
        const float dpi = ApplyResolution(Data()->urpDpi, Data()->msaa, Data()->shadowCascadeEnabled);
        // ApplyResolution returns the density that was really set, which may differ from the one
        // asked for. The record takes that value, since TryApplyResolution later compares new
        // choices with it to see whether anything changes.
        if (dpi != Data()->urpDpi) {
            Data()->urpDpi = dpi;
            Save();
        }
    } catch (const std::exception& e) {
        // Without render-pipeline settings the game renders with the engine's defaults.
        engine::Log::Error(std::string("SystemService.ManualStart: ") + e.what(), this);
    }

    // Groups are drawn once per record: InitializeAbTests sets and saves the flag, so later starts
    // keep the stored groups. The callback runs after the draw, when the new values can already be
    // read.
    if (!Data()->testGroupAssigned) {
        InitializeAbTests(*_lastSetAbTestEntries);
        if (onTestGroupAssign) onTestGroupAssign();
    }

    const engine::Ref<SystemService> self(this);
    // Listening begins after the record is loaded and the resolution applied, so entries logged by
    // the steps above do not reach OnLogReceived. The callbacks here hold a reference and test it
    // before use, as they may be called when this component is gone.
    _logListener.Start([self](const engine::LogEntry& entry) {
        if (self) self->OnLogReceived(entry.message, entry.stackTrace, entry.type);
    });
    _pauseListener = engine::AppEvents::SubscribePause([self](bool paused) {
        if (self) self->OnApplicationPause(paused);
    });
    _lowMemoryListener = engine::AppEvents::SubscribeLowMemory([self] {
        if (self) self->OnLowMemory();
    });

    if (engine::Button* prev = prevLevelButton.Get())
        prev->onClick.Add([self] {
            if (self && self->OnPrevLevelButton) self->OnPrevLevelButton();
        });
    if (engine::Button* next = nextLevelButton.Get())
        next->onClick.Add([self] {
            if (self && self->OnNextLevelButton) self->OnNextLevelButton();
        });
    if (engine::GameObject* root = levelButtonsRoot.Get()) root->SetActive(false);

    if (Ovelto::SoundManager* sound = soundManager.Get()) {
        sound->ManualStart();
        // Full-screen ads mute the game through the sound manager (unless a caller set
        // its own muting first).
        const engine::Ref<Ovelto::SoundManager> sm(sound);
        // The lambdas hold a reference to the sound manager and not a plain pointer, so an ad that
        // ends after the manager is gone falls back to a volume of 0 dB and a silence level of -80
        // dB.
        if (!adSound.stopAllSe) adSound.stopAllSe = [sm] { if (sm) sm->StopAllSe(); };
        if (!adSound.masterVolume) adSound.masterVolume = [sm] { return sm ? sm->MasterVolume() : 0.0f; };
        if (!adSound.silenceDb) adSound.silenceDb = [sm] { return sm ? sm->SilenceThresholdDb() : -80.0f; };
        if (!adSound.fadeMasterVolume)
            adSound.fadeMasterVolume = [sm](float db, float seconds) { if (sm) sm->FadeMasterVolume(db, seconds); };
    }
    StartRoutine(CoStart());
    _level.Start(SpikeSettings());
}

engine::Routine SystemService::CoStart() {
    // A service already placed in the scene is used as it is; otherwise one is added to this
    // object and remembered in the field.
    AdService* ads = GetAdService();
    if (!ads) ads = gameObject()->AddComponent<AdService>();
    adService = ads;
    // The rest of the routine waits here, because IsInChina is read from the ad service below and
    // decides how the analytics wrapper is built.
    co_await ads->CoStart(this, _analytics, AdKeys::Instantiate());

    AttributionWrapper* attribution = GetAttributionWrapper();
    if (!attribution) attribution = gameObject()->AddComponent<AttributionWrapper>();
    attributionWrapper = attribution;
    attribution->ManualStart();

    _appAnalyticsWrapper = std::make_shared<AppAnalyticsWrapper>(ads->IsInChina());
    _analytics->Start(_appAnalyticsWrapper, attribution);

    // The number in the name is the position in testGroupValues, so the second test's value goes
    // out as "test_group_1". AB groups are drawn in ManualStart before this routine is started, so
    // the list is already filled.
    UserProperty groups;
    const std::vector<std::string>& values = Data()->testGroupValues;
    for (size_t i = 0; i < values.size(); ++i) groups.Pairs.emplace_back("test_group_" + std::to_string(i), values[i]);
    _analytics->SetUserProperty(std::move(groups));

    LoadBuildVersion();
    _startRoutineDone = true;
}

void SystemService::LoadBuildVersion() {
    std::optional<std::string> text;
    try {
        text = engine::Resources::LoadText("Ovelto/buildVersion");
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    // With no text the build version keeps the value it had; text that is present but malformed
    // sets it to 0.
    if (!text) return;
    // A decimal build number; anything else reads as 0.
    const auto first = text->find_first_not_of(" \t\r\n");
    const auto last = text->find_last_not_of(" \t\r\n");
    int value = 0;
    // from_chars skips no white space, hence the trimming. It also stops quietly at the first
    // character that is no digit: "412\n" gives 412, while "412b" would parse as 412 with ptr
    // short of the end, so the check on ptr turns it into 0. A number too large for an int is
    // caught by ec. Once first is found, last is valid too.
    if (first != std::string::npos) {
        const char* b = text->data() + first;
        const char* e = text->data() + last + 1;
        const auto [ptr, ec] = std::from_chars(b, e, value);
        if (ec != std::errc() || ptr != e) value = 0;
    }
    _buildVersion = value;
}

void SystemService::OnDestroy() {
    // Events still waiting on the analytics check (a short run ends before it reports)
    // leave now rather than vanish with the queue.
    if (_analytics) _analytics->Flush(QuitFlushTimeout);
    // Stopped after the flush, so errors logged while the last events leave are still heard.
    _logListener.Stop();
    if (_pauseListener) engine::AppEvents::Unsubscribe(_pauseListener);
    if (_lowMemoryListener) engine::AppEvents::Unsubscribe(_lowMemoryListener);
    // Zero stands for no subscription, so a repeated call does not unsubscribe the same ids again.
    _pauseListener = _lowMemoryListener = 0;
}

void SystemService::LoadSaveData() {
    if (_record.Load(resolutionSettings.defaultUrpDpi) == SavedRecord::Found::Stored) return;
    // First start (or unreadable data): the fresh record is reported as a first open.
    Data()->firstOpenTime = UtcText(std::chrono::system_clock::now());
    // The record is not written here. A fresh one has testGroupAssigned false, so ManualStart goes
    // on to InitializeAbTests, whose Save stores it together with the first-open time.
    _installTimestamp = GetInstallTimestamp(InstallTimestampCandidates());
    if (_analytics) _analytics->AddEvent("ov_first_open", {Param("install_time", *_installTimestamp)});
}

// ---- frame update ----------------------------------------------------------------

void SystemService::ManualUpdate(float /*dt*/) {
    // Before ManualStart there is no analytics object, and the code below uses it without a check.
    if (!_started) return;
    // Errors from other threads are handled first, so the events they cause can be offered for
    // sending by TrySend in this same frame.
    _logListener.Drain();

    const float unscaled = engine::Time::UnscaledDeltaTime();
    // The spike measure gets the uncapped frame time, so a long stall counts in full. The clocks
    // below use the capped dt: with a maximum of 0.1 s, a stall of 3 s adds just 0.1 s of play
    // time.
    const float b = _level.MeasureFrame(SpikeSettings(), unscaled, engine::Time::TargetFrameRate());

    const float dt = std::min(unscaled, engine::Time::MaximumDeltaTime());
    if (Ovelto::SoundManager* sound = soundManager.Get()) sound->ManualUpdate(dt);

    // While an ad is showing, play time, level time, tuning and pacing all stand still; ads, event
    // sending and the canvas below carry on.
    if (!AdPlaying()) {
        if (SaveData* d = Data()) {
            // Saved with the next save of any kind (each level start saves).
            d->totalPlayTime += static_cast<double>(dt);
            // The baseline also moves when a level start, end or fail is reported, as those events
            // carry the play time themselves. With an interval of 60 and a level start sent at
            // 130, this event is due at 190, and another level event at 170 would put it off to
            // 230.
            if (d->totalPlayTime >= _lastSendTotalPlayTime + engagementIntervalSeconds) {
                _analytics->AddEvent("ov_engagement", {Param("total_play_time", d->totalPlayTime)});
                _lastSendTotalPlayTime = d->totalPlayTime;
            }
        }
        // Asked before AddPlayedFrame adds this frame, with dt passed in. In mid-level the tuning
        // may only lower the quality (downOnly true); raising it is left to OnLevelStart.
        if (_level.ReachesTime(resolutionSettings.resolutionUpdateTimeThreshold, dt))
            TryChangeResolution(_level.AverageFrameTimeMs(), true);
        _level.AddPlayedFrame(dt, b);
        _pacing.Tick(dt);
    }

    if (AdService* ads = GetAdService()) ads->ManualUpdate();
    // Comes after the play-time and ad updates, so events they add can leave in the same frame; an
    // attribution event added below waits for the next.
    _analytics->TrySend();
    UpdateCanvasVisibility(dt);
    ReportAttributionOnce();
}

void SystemService::ReportAttributionOnce() {
    if (_attributionSent) return;
    const AttributionWrapper* wrapper = GetAttributionWrapper();
    // Attribution data arrives some time after the wrapper starts, so this is polled from
    // ManualUpdate until there is something to report. The flag then holds it to one event per
    // run, and a missing cost amount goes out as 0.
    if (!wrapper || !wrapper->Attribution()) return;
    _attributionSent = true;
    const AttributionInfo& a = *wrapper->Attribution();
    _analytics->AddEvent("ov_attribution", {Param("attr_ad_id", a.AdId),
                                            Param("attr_network", a.Network),
                                            Param("attr_ad_group", a.AdGroup),
                                            Param("attr_campaign", a.Campaign),
                                            Param("attr_creative", a.Creative),
                                            Param("attr_click_label", a.ClickLabel),
                                            Param("attr_tracker_name", a.TrackerName),
                                            Param("attr_tracker_token", a.TrackerToken),
                                            Param("attr_cost_type", a.CostType),
                                            Param("attr_cost_amount", a.CostAmount.value_or(0.0)),
                                            Param("attr_cost_currency", a.CostCurrency),
                                            Param("attr_fb_install_referrer", a.FbInstallReferrer)});
    engine::Log::Info(a.ToString(), this);
}

// ---- level bookkeeping -----------------------------------------------------------

float SystemService::CalcFrameSpike() const { return _level.CalcFrameSpike(SpikeSettings()); }

// Closes the books on the previous level and opens the new one. The order matters: tuning reads
// the old level's average, ClearLevel wipes it, and the save at the end also stores what the
// tuning learned. A level shorter than the time threshold is not judged, as its average rests on
// too few frames. Between levels the tuning may go up as well as down.
void SystemService::OnLevelStart(const std::string& levelName, bool sendEvent, bool enableOpaqueTexture,
                                 bool enableDepthTexture) {
    // The finished level is judged before its counters are cleared.
    if (_level.LevelTime() >= resolutionSettings.resolutionUpdateTimeThreshold)
        TryChangeResolution(_level.AverageFrameTimeMs(), false);
    _level.ClearLevel();
    if (sendEvent && _analytics && Data()) {
        std::vector<Param> params;
        if (!levelName.empty()) params.emplace_back("level_name", levelName);
        params.emplace_back("total_play_time", Data()->totalPlayTime);
        _analytics->AddEvent(EventType::LevelStart, std::move(params));
        // The event just carried the play time, so the engagement interval counts from here.
        _lastSendTotalPlayTime = Data()->totalPlayTime;
    }
    // Play time and the rest of the record reach storage here, once per level.
    Save();
    const auto& pipeline = engine::RenderPipelineSettings::Active();
    // Both flags are overwritten on each level start, so neither carries over from the level
    // before.
    pipeline->supportsCameraOpaqueTexture = enableOpaqueTexture;
    pipeline->supportsCameraDepthTexture = enableDepthTexture;
}

std::vector<Param> SystemService::LevelFigures() {
    const double levelTime = _level.LevelTime();
    // The average has the same unit as level_time: 30 over 1500 frames gives 0.02. It is narrowed
    // to float and widened again, so it is reported with float precision. The figures are read
    // live from _level, so they must be taken before the next OnLevelStart clears them.
    return {Param("level_time", levelTime),
            Param("avg_frame_time",
                  static_cast<double>(static_cast<float>(levelTime / static_cast<double>(_level.LevelFrames())))),
            Param("total_play_time", Data() ? Data()->totalPlayTime : 0.0),
            Param("frame_spike", static_cast<double>(CalcFrameSpike()))};
}

void SystemService::OnLevelEnd(const std::string& levelName, bool sendEvent) {
    // With sendEvent false nothing happens at all; the level counters stay until the next
    // OnLevelStart.
    if (!sendEvent || !_analytics) return;
    std::vector<Param> params;
    if (!levelName.empty()) params.emplace_back("level_name", levelName);
    for (Param& p : LevelFigures()) params.push_back(std::move(p));
    // Constant here, since a failed level is reported by OnLevelFail under its own event name.
    params.emplace_back("success", 1);
    _analytics->AddEvent(EventType::LevelEnd, std::move(params));
    if (Data()) _lastSendTotalPlayTime = Data()->totalPlayTime;
}

void SystemService::OnLevelFail(bool sendEvent) {
    if (!sendEvent || !_analytics) return;
    // Carries the same figures as a level end but no level name.
    _analytics->AddEvent("ov_level_fail", LevelFigures());
    if (Data()) _lastSendTotalPlayTime = Data()->totalPlayTime;
}

void SystemService::OnPastLevelEnd(bool sendEvent) {
    if (!sendEvent || !_analytics) return;
    _analytics->AddEvent("ov_past_level_end", LevelFigures());
    if (Data()) _lastSendTotalPlayTime = Data()->totalPlayTime;
}

void SystemService::OnPastLevelFail(bool sendEvent) {
    if (!sendEvent || !_analytics) return;
    _analytics->AddEvent("ov_past_level_fail", LevelFigures());  // the engagement baseline stays
}

// ---- AB tests --------------------------------------------------------------------

AbTestValueList SystemService::GetAbTestValueList() const {
    return AbTestValueList(Data() ? &Data()->testGroupValues : nullptr);
}

void SystemService::InitializeAbTests(const AbTestEntries& entries) {
    if (!Data()) return;
    // Fills the record's own list in place. The groups and the flag below go out in one Save, so a
    // stored record marked as assigned holds its groups too.
    AbTestDraw::DrawGroups(entries, Data()->testGroupValues, Vibrator::Instance().Enabled, this);
    Data()->testGroupAssigned = true;
    Save();
}

bool SystemService::RerollAbTestValueIfDeprecated(const AbTestEntry* entry, const std::string& deprecatedValueBody) {
    if (!entry || !Data()) return false;
    // The reroll writes the new value into the record's list and returns the old one; an empty
    // result means nothing was replaced, so there is nothing to save. After a replacement the
    // entry's index points at the new value, which the log line reads back.
    const std::string old = AbTestDraw::RerollIfDeprecated(*entry, deprecatedValueBody, Data()->testGroupValues);
    if (old.empty()) return false;
    Save();
    engine::Log::Info("SystemService.RerollAbTestValueIfDeprecated: " + old + " -> " +
                          Data()->testGroupValues[static_cast<size_t>(entry->index)],
                      this);
    return true;
}

// ---- debug switches ---------------------------------------------------------------

void SystemService::SetEnableAutoPlay(bool enabled) {
    // The hub's own flag and the input layer are set together so that they agree.
    _isAutoPlay = enabled;
    GameInput::SetAutoPlay(enabled);
}

void SystemService::SetEnableLevelMoveDebug(bool enabled) {
    if (engine::GameObject* root = levelButtonsRoot.Get()) root->SetActive(enabled);
}

// ---- vibration -------------------------------------------------------------------

bool SystemService::HasVibrator() const { return Vibrator::Instance().Enabled; }

// Without a record vibration counts as off, whereas SoundEnabled counts as on.
bool SystemService::VibrationEnabled() const { return Data() && Data()->vibrationEnabled; }

void SystemService::SetEnableVibration(bool enabled) {
    // An unchanged value returns early, because a save writes the whole record and flushes the
    // storage.
    if (!Data() || Data()->vibrationEnabled == enabled) return;
    Data()->vibrationEnabled = enabled;
    Save();
}

// Before a record is loaded this gives true, the same as the record's default.
bool SystemService::SoundEnabled() const { return !Data() || Data()->soundEnabled; }

void SystemService::SetEnableSound(bool enabled) {
    if (!Data() || Data()->soundEnabled == enabled) return;
    Data()->soundEnabled = enabled;
    Save();
}

void SystemService::VibrateWeak() {
    // The player's setting is checked at this point, so callers need not ask first; whether the
    // device can vibrate is a separate question, answered by HasVibrator.
    if (VibrationEnabled()) Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
    if (VibrationEnabled()) Vibrator::Instance().VibrateStrong();
}

// ---- resolution tuning -----------------------------------------------------------

ResolutionTuner& SystemService::Tuner() {
    // Built on first use from the screen figures taken in ManualStart, which drops an earlier
    // tuner so that none keeps working from older figures. The figures describe the physical
    // screen and must not be replaced by the size after a resolution change, or scaling would
    // build on scaling.
    if (!_tuner) _tuner = std::make_unique<ResolutionTuner>(resolutionSettings, _physicalWidth, _physicalHeight, _physicalDpi);
    return *_tuner;
}

float SystemService::ApplyResolution(float dpi, int msaa, bool shadowCascadeEnabled) {
    // The stored shadow-distance override goes along with each change, so a new resolution does
    // not lose it.
    return Tuner().ApplyResolution(dpi, msaa, shadowCascadeEnabled, _shadowDistanceOverride).dpi;
}

void SystemService::UpResolution(float& dpi, int& msaa, bool& cascade) { Tuner().UpResolution(dpi, msaa, cascade); }

void SystemService::DownResolution(float& dpi, int& msaa, bool& cascade) { Tuner().DownResolution(dpi, msaa, cascade); }

float SystemService::CalcDpiScore(float dpi, int msaa, bool cascaded) { return Tuner().CalcDpiScore(dpi, msaa, cascaded); }

float SystemService::CalcResoScore(float fps, float dpi, int msaa, bool cascaded, float maxFps) {
    return Tuner().CalcResoScore(fps, dpi, msaa, cascaded, maxFps);
}

// Turns the measured average into a frame rate, lets the tuner decide, records what was learned
// and applies the choice. 20 ms gives 50 fps. The test is written as !(x > 0) so that NaN is
// turned away along with zero and negative values, before the division.
void SystemService::TryChangeResolution(double avgFrameTime, bool downOnly) {
    // A quality the player fixed is not tuned away.
    if (!(avgFrameTime > 0.0) || !Data() || !_autoResolution) return;
    SaveData& d = *Data();
    const float fps = static_cast<float>(1000.0 / avgFrameTime);
    const float maxFps = static_cast<float>(engine::DeviceInfo::DisplayRefreshRate().Value());
    // A working copy of the learned figures. Decide updates the fps change per score unit in it,
    // and that one value is copied back below; the prev fields are filled from the current state
    // instead.
    ResolutionLearning learning{d.prevFps, d.prevUrpDpi, d.prevMsaa, d.prevShadowCascadeEnabled, d.dFpsPerReso};
    const ResolutionState current{d.urpDpi, d.msaa, d.shadowCascadeEnabled};
    // A caller can supply the random number and so make decisions repeatable.
    const float r = resolutionRandom ? resolutionRandom() : engine::Random::Value();
    const ResolutionDecision decision = Tuner().Decide(current, learning, fps, maxFps, downOnly, r);
    d.dFpsPerReso = learning.dFpsPerReso;
    // The state under which fps was measured.
    d.prevFps = fps;
    // Filled in before the choice is applied, because TryApplyResolution overwrites the live
    // settings and saves, so both land in one write. If the choice changes nothing there is no
    // save, and these values stay in memory until the next one, such as the one in OnLevelStart.
    d.prevUrpDpi = current.dpi;
    d.prevMsaa = current.msaa;
    d.prevShadowCascadeEnabled = current.cascade;
    try {
        TryApplyResolution(decision.chosen.dpi, decision.chosen.msaa, decision.chosen.cascade, fps);
    } catch (const std::exception& e) {
        // When applying throws, the record still names the old resolution, as its fields are
        // assigned after ApplyResolution has returned.
        engine::Log::Error(std::string("SystemService.TryChangeResolution: ") + e.what(), this);
    }
}

void SystemService::TryApplyResolution(float newDpi, int newMsaa, bool newShadowCascadeEnabled, float fps) {
    if (!Data()) return;
    SaveData& d = *Data();
    // Nothing to do when all three match. Exact comparison of the densities works because the
    // record holds the very value applied last.
    if (newDpi == d.urpDpi && newMsaa == d.msaa && newShadowCascadeEnabled == d.shadowCascadeEnabled) return;
    // The old values are copied for the log line, since the record is overwritten next.
    const float oldDpi = d.urpDpi;
    const int oldMsaa = d.msaa;
    const bool oldCascade = d.shadowCascadeEnabled;
    // The density that was set is stored, not the one requested, so the record agrees with what is
    // on screen.
    d.urpDpi = ApplyResolution(newDpi, newMsaa, newShadowCascadeEnabled);
    engine::Log::Info("TryApplyResolution: fps=" + F2(fps) + " dpi: " + FloatText(oldDpi) + " -> " + FloatText(d.urpDpi) +
                          " aa: " + std::to_string(oldMsaa) + " -> " + std::to_string(newMsaa) + " shadow: " +
                          (oldCascade ? "True" : "False") + " -> " + (newShadowCascadeEnabled ? "True" : "False"),
                      this);
    d.msaa = newMsaa;
    d.shadowCascadeEnabled = newShadowCascadeEnabled;
    Save();
}

void SystemService::SetShadowDistanceOverride(float value) {
    _shadowDistanceOverride = value;
    // Takes effect at once with the current cascade setting; without a record cascades count as
    // off. The value is also kept for later resolution changes.
    Tuner().ApplyShadowDistance(_shadowDistanceOverride, Data() && Data()->shadowCascadeEnabled);
}

// ---- notifications ---------------------------------------------------------------

void SystemService::OnLogReceived(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    // The report in OnException is itself logged as an error and comes straight back here on the
    // same thread. Skipping it keeps _lastError on the original message and not on the report
    // text.
    if (_reportingException) return;  // the hub's own report of an exception
    if (type == engine::LogType::Error) {
        _lastError = logString;
    } else if (type == engine::LogType::Exception) {
        _lastError = logString;
        OnException(logString, stackTrace);
    }
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
    std::vector<Param> params{Param("message", logString)};
    std::string text = std::string("Send Error to ") + LocalAnalyticsSdk::ProductName + ": " + logString + "\n";
    size_t from = 0;
    int n = 0;
    // Splits the stack trace into lines, each sent as its own parameter. Blank lines are skipped
    // without using up a number: "A\n\nB" gives trace1 = A and trace2 = B. At the last line to
    // equals the size, so from moves past it and the loop ends; an empty trace gives no trace
    // parameters.
    while (from <= stackTrace.size()) {
        size_t to = stackTrace.find('\n', from);
        if (to == std::string::npos) to = stackTrace.size();
        if (to > from) {
            const std::string piece = stackTrace.substr(from, to - from);
            const std::string name = "trace" + std::to_string(++n);
            text += "\t" + name + ": " + piece + "\n";
            params.emplace_back(name, piece);
        }
        from = to + 1;
    }
    // Raised around this one log call, so that errors logged before or after it are still noted.
    _reportingException = true;
    engine::Log::Error(text, this);
    _reportingException = false;
    if (_analytics) _analytics->AddEvent("ov_exception", std::move(params));
}

void SystemService::OnApplicationPause(bool paused) {
    // Just the pause is passed on to the level figures; coming back does nothing here.
    if (paused) _level.MarkAppPaused();
}

void SystemService::OnLowMemory() { engine::Resources::UnloadUnusedAssets(); }

// ---- saved data ------------------------------------------------------------------

void SystemService::Save() { _record.Save(); }

void SystemService::ResetSaveData() {
    // Without entries no groups could be drawn, so the old record is kept rather than replaced by
    // one without groups.
    if (!_lastSetAbTestEntries) {
        engine::Log::Error("No AB TestEntries Set. ResetSaveData() is ignored.", this);
        return;
    }
    _record.BeginReset(resolutionSettings.defaultUrpDpi);
    InitializeAbTests(*_lastSetAbTestEntries);  // saves the new record
    engine::Log::Warning("SaveData has been reseted. REBOOT APPLICATION.", this);
    // Must come last: refusing saves any earlier would also refuse the one in InitializeAbTests,
    // and the old record would remain in storage. From here on, changes such as a sound switch
    // affect the live record but are not stored until the restart.
    _record.FinishReset();
}

void SystemService::DeleteSaveData() { _record.Delete(); }

// ---- install time ----------------------------------------------------------------

std::vector<std::filesystem::path> SystemService::InstallTimestampCandidates() {
    const std::filesystem::path data = Trimmed(engine::DataFolder::Default().Path());
    const std::vector<std::filesystem::path> roots = engine::Resources::Roots();
    const std::filesystem::path resources = Trimmed(roots.empty() ? engine::Resources::DefaultRoot() : roots.front());
    // The two folders and the ones above them. Their order has no effect on the result, because
    // GetInstallTimestamp takes the oldest.
    return {data.parent_path(), resources.parent_path(), data, resources};
}

int64_t SystemService::GetInstallTimestamp(const std::vector<std::filesystem::path>& candidates) {
    // Result in microseconds since the epoch. The largest int64 serves as the starting point for
    // the minimum and is also what callers get when no folder yields a time.
    int64_t oldest = std::numeric_limits<int64_t>::max();
    try {
        for (const std::filesystem::path& path : candidates) {
            engine::Log::Info("GetDirectoryCreateTimestamp : " + path.string());
            int64_t value = 0;
            std::error_code ec;
            // The error_code form makes a missing or unreadable folder count as no folder instead
            // of throwing, so the search goes on with the next one.
            if (std::filesystem::is_directory(path, ec)) {
                std::string error;
                if (const auto created = engine::DataFolder::CreationTimeOf(path, &error)) {
                    const int64_t seconds =
                        std::chrono::duration_cast<std::chrono::seconds>(created->time_since_epoch()).count();
                    // A span that does not fit in microseconds counts as none.
                    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 1'000'000;
                    // 1,700,000,000 s becomes 1,700,000,000,000,000. The limit is tested before
                    // multiplying, since signed overflow is undefined. Zero means no usable time
                    // and is left out of the minimum below; otherwise it would pass for the
                    // oldest.
                    value = (seconds > limit || seconds < -limit) ? 0 : seconds * 1'000'000;
                    std::string line = "\t";
                    line.append(UtcText(*created, "%Y-%m-%d %H:%M:%S UTC")).append(" -> ").append(std::to_string(value));
                    engine::Log::Info(line);
                } else {
                    engine::Log::Error("GetDirectoryCreateTimestamp: " + error);
                }
            }
            if (value != 0 && value < oldest) oldest = value;
        }
    } catch (const std::exception& e) {
        // An exception ends the search, and the oldest time found so far is still returned.
        engine::Log::Exception(e);
    }
    return oldest;
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::SystemService;

// Names the fields for the engine's reflection. The debug fields are added by ReflectDebugFields,
// so a new one of those belongs there and not in this list.
ENGINE_REGISTER_COMPONENT(SystemService) {
    t.Field("soundManager", &SystemService::soundManager);
    t.Field("reviewRequestTimeInSeconds", &SystemService::reviewRequestTimeInSeconds);
    t.Field("spikeInitialValue", &SystemService::spikeInitialValue);
    t.Field("spikeDecay", &SystemService::spikeDecay);
    t.Field("spikePowK", &SystemService::spikePowK);
    t.Field("engagementIntervalSeconds", &SystemService::engagementIntervalSeconds);
    t.Field("resolutionSettings", &SystemService::resolutionSettings);
    t.Field("canvas", &SystemService::canvas);
    t.Field("adService", &SystemService::adService);
    t.Field("levelButtonsRoot", &SystemService::levelButtonsRoot);
    t.Field("prevLevelButton", &SystemService::prevLevelButton);
    t.Field("nextLevelButton", &SystemService::nextLevelButton);
    t.Field("attributionWrapper", &SystemService::attributionWrapper);
    SystemService::ReflectDebugFields(t);
}
