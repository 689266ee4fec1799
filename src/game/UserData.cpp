/*
 * Keeps the rules of the player's record and converts it to and from JSON. Enum values are stored
 * as text keys taken from two tables, which writing and reading share. Reading changes the given
 * record in place, field by field, and reports an unusable value through Skip, except for
 * levelIndex, which throws.
 */
#include "game/UserData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

// Both tables are indexed by the enum's number, so their order must follow ControlHint and
// QualitySetting. The strings are what saved records contain: after renaming one, from_json no
// longer recognises it in existing saves.
constexpr const char* kHintKeys[ControlHintCount] = {"steer", "push", "jump"};
constexpr const char* kQualityKeys[QualitySettingCount] = {"auto", "low", "medium", "high"};

// Gives a pointer to member, so HintDone and SetHintDone share one mapping and can apply it to a
// const or a mutable record.
bool UserData::* HintFlag(ControlHint hint) {
    switch (hint) {
        case ControlHint::Steer: return &UserData::steerHintDone;
        case ControlHint::Push: return &UserData::pushHintDone;
        case ControlHint::Jump: return &UserData::jumpHintDone;
    }
    return &UserData::steerHintDone;
}

void Skip(const std::string& what, const nlohmann::json& value) {
    engine::Log::Warning("UserData: " + what + " cannot be read and keeps its default: " + value.dump());
}

}  // namespace

const char* ControlHintKey(ControlHint hint) {
    const int i = static_cast<int>(hint);
    return i >= 0 && i < ControlHintCount ? kHintKeys[i] : "";
}

const char* QualitySettingKey(QualitySetting quality) {
    const int i = static_cast<int>(quality);
    return i >= 0 && i < QualitySettingCount ? kQualityKeys[i] : "auto";
}

float UserData::BestTime(const std::string& levelName) const {
    const auto it = bestTimes.find(levelName);
    return it == bestTimes.end() ? -1.0f : it->second;
}

bool UserData::RecordClear(const std::string& levelName, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f || levelName.empty()) return false;
    const float best = BestTime(levelName);
    // BestTime gives -1 for a level without an entry, so a first clear passes this test. With 12.5
    // stored, another 12.5 is no record, while 12.4 replaces it.
    if (best > 0.0f && best <= seconds) return false;
    bestTimes[levelName] = seconds;
    return true;
}

bool UserData::HintDone(ControlHint hint) const { return this->*HintFlag(hint); }

void UserData::SetHintDone(ControlHint hint, bool done) { this->*HintFlag(hint) = done; }

void to_json(nlohmann::json& j, const UserData& data) {
    nlohmann::json hints = nlohmann::json::array();
    for (int i = 0; i < ControlHintCount; ++i)
        if (data.HintDone(static_cast<ControlHint>(i))) hints.push_back(kHintKeys[i]);
    // The volume is widened to double before rounding: 0.8f becomes about 0.80000001, then 80
    // after scaling and rounding, and is written as 0.8.
    j = nlohmann::json{{"levelIndex", data.levelIndex},
                       {"bestTimes", data.bestTimes},
                       {"hintsDone", std::move(hints)},
                       // Hundredths are all a slider sets; no float noise in the text.
                       {"soundVolume", std::round(static_cast<double>(data.soundVolume) * 100.0) / 100.0},
                       {"quality", QualitySettingKey(data.quality)}};
}

void from_json(const nlohmann::json& j, UserData& data) {
    // Read first, so a throw here leaves the whole record as it was passed in.
    if (auto it = j.find("levelIndex"); it != j.end()) {
        if (!it->is_number_integer()) throw std::invalid_argument("UserData.levelIndex is not an integer: " + it->dump());
        data.levelIndex = it->get<int>();
    }
    if (auto it = j.find("bestTimes"); it != j.end()) {
        if (!it->is_object()) {
            Skip("bestTimes", *it);
        } else {
            for (const auto& [name, value] : it->items()) {
                // The type test must come first: get<double> throws on a string, which would abort
                // the read instead of skipping this one entry.
                const bool ok = value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() > 0.0;
                if (ok) data.bestTimes[name] = value.get<float>();
                else Skip("bestTimes." + name, value);
            }
        }
    }
    // This only ever sets flags: a hint that is not listed keeps the value it had, and an entry
    // matching no key is passed over.
    if (auto it = j.find("hintsDone"); it != j.end()) {
        if (!it->is_array()) Skip("hintsDone", *it);
        else
            for (const auto& key : *it)
                for (int i = 0; i < ControlHintCount; ++i)
                    if (key.is_string() && key.get<std::string>() == kHintKeys[i]) data.SetHintDone(static_cast<ControlHint>(i));
    }
    if (auto it = j.find("soundVolume"); it != j.end()) {
        // A finite number outside the range is clamped, not skipped: 1.5 is read as 1.
        if (it->is_number() && std::isfinite(it->get<double>())) data.soundVolume = std::clamp(it->get<float>(), 0.0f, 1.0f);
        else Skip("soundVolume", *it);
    }
    if (auto it = j.find("quality"); it != j.end()) {
        bool found = false;
        // A value that is no string ends the loop before its first pass, so it reaches the same
        // warning as an unknown key.
        for (int i = 0; i < QualitySettingCount && it->is_string(); ++i)
            if (it->get<std::string>() == kQualityKeys[i]) {
                data.quality = static_cast<QualitySetting>(i);
                found = true;
            }
        if (!found) Skip("quality", *it);
    }
}

ENGINE_REGISTER_RECORD(UserData) {
    t.Field("levelIndex", &UserData::levelIndex);
    t.Field("bestTimes", &UserData::bestTimes);
    t.Field("steerHintDone", &UserData::steerHintDone);
    t.Field("pushHintDone", &UserData::pushHintDone);
    t.Field("jumpHintDone", &UserData::jumpHintDone);
    t.Field("soundVolume", &UserData::soundVolume);
}
