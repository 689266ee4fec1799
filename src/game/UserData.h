#pragma once
// The game's own saved record: the level the player is on, the best time of each
// level, which control hints the player no longer needs, and the player's settings
// that the service hub's record has no field for. The service hub keeps its JSON text
// inside its saved data; the driver reads it once at start and writes it back each
// time something in it changes.
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Reflect.h"

/// The control hints shown on the first levels, in the order they are taught.
enum class ControlHint { Steer = 0, Push = 1, Jump = 2 };
constexpr int ControlHintCount = 3;
/// "steer", "push", "jump": the hint's key in the saved record.
const char* ControlHintKey(ControlHint hint);

/// The player's rendering quality: Auto leaves it to the resolution tuning; the others
/// fix a render scale and an anti-aliasing sample count.
enum class QualitySetting { Auto = 0, Low = 1, Medium = 2, High = 3 };
constexpr int QualitySettingCount = 4;
/// "auto", "low", "medium", "high".
const char* QualitySettingKey(QualitySetting quality);

struct UserData {
    ENGINE_RECORD(UserData)

    int levelIndex = 0;  ///< index into the level cycle; not bounded, may be negative
    /// s, the fastest clear of each level, by level template name ("Level0").
    std::map<std::string, float> bestTimes;
    /// Hints the player has shown they know (each true stops that hint for good).
    bool steerHintDone = false;
    bool pushHintDone = false;
    bool jumpHintDone = false;
    float soundVolume = 1.0f;                       ///< 0..1, linear gain of everything heard
    QualitySetting quality = QualitySetting::Auto;  ///< the player's quality choice

    int LevelIndex() const { return levelIndex; }
    void SetLevelIndex(int value) { levelIndex = value; }

    /// The best time of a level (s), or a negative value when it was never cleared.
    float BestTime(const std::string& levelName) const;
    /// Records a clear in seconds; true when it is a new best (the first clear is one).
    /// Times that are not finite and above 0 are ignored (false).
    bool RecordClear(const std::string& levelName, float seconds);

    bool HintDone(ControlHint hint) const;
    void SetHintDone(ControlHint hint, bool done = true);
};

/// JSON object of the fields: {"levelIndex": n, "bestTimes": {"Level0": 12.5}, "hintsDone":
/// ["steer"], "soundVolume": 1, "quality": "auto"}.
void to_json(nlohmann::json& j, const UserData& data);
/// Reads the fields that are present; a missing key keeps its default. A levelIndex of
/// the wrong type throws (the caller treats the text as unreadable); any other field
/// that cannot be read (a wrong type, a time that is no positive number, an unknown
/// quality) keeps its default with a warning, so one bad value loses nothing else.
void from_json(const nlohmann::json& j, UserData& data);
