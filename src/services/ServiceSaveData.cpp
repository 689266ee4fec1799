// The saved record of the service hub and its JSON form.
#include "services/ServiceSaveData.h"

#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Ovelto::HyperCasual {

namespace {

using OrderedJson = nlohmann::ordered_json;

// A float written through its shortest decimal text, so that 0.1f is stored as 0.1
// and still reads back as the same float.
OrderedJson FloatValue(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return OrderedJson(std::strtod(buf, nullptr));
}

// Reads one key into a field when it is present and of the expected kind; a value of
// the wrong kind keeps the default and is reported, so that one odd key does not cost
// the player the rest of the record.
template <class Check, class Apply>
void ReadKey(const nlohmann::json& j, const char* key, Check check, Apply apply, const char* expected) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (!check(*it)) {
        engine::Log::Warning(std::string("SaveData: key \"") + key + "\" holds " + it->dump() + ", expected " +
                             expected + "; the default is kept");
        return;
    }
    apply(*it);
}

bool IsNumber(const nlohmann::json& v) { return v.is_number(); }
bool IsBool(const nlohmann::json& v) { return v.is_boolean(); }
// A number that fits an int (a whole number written as 2.0 included).
bool IsInt(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(static_cast<int64_t>(d));
}
// Absent text may have been written as null.
bool IsText(const nlohmann::json& v) { return v.is_string() || v.is_null(); }
std::string Text(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

}  // namespace

ServiceSaveData::ServiceSaveData(float urpDpiValue, bool shadowCascade) {
    Verify(urpDpiValue);
    shadowCascadeEnabled = shadowCascade;
}

void ServiceSaveData::Verify(float defaultUrpDpi) {
    if (msaa == 0) msaa = 1;
    if (urpDpi == 0.0f) urpDpi = defaultUrpDpi;
}

std::string ServiceSaveData::ToJson() const {
    OrderedJson j;
    j["totalPlayTime"] = totalPlayTime;
    j["vibrationEnabled"] = vibrationEnabled;
    j["soundEnabled"] = soundEnabled;
    j["testGroupAssigned"] = testGroupAssigned;
    j["reviewRequested"] = reviewRequested;
    j["testGroupValues"] = testGroupValues;
    j["urpDpi"] = FloatValue(urpDpi);
    j["msaa"] = msaa;
    j["shadowCascadeEnabled"] = shadowCascadeEnabled;
    j["firstOpenTime"] = firstOpenTime;
    j["userData"] = userData;
    j["prevFps"] = FloatValue(prevFps);
    j["prevUrpDpi"] = FloatValue(prevUrpDpi);
    j["prevMsaa"] = prevMsaa;
    j["prevShadowCascadeEnabled"] = prevShadowCascadeEnabled;
    j["dFpsPerReso"] = FloatValue(dFpsPerReso);
    return j.dump();
}

std::optional<ServiceSaveData> ServiceSaveData::FromJson(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text);  // throws on text that is no JSON
    if (!j.is_object()) throw std::invalid_argument("saved data is no JSON object: " + text.substr(0, 80));

    ServiceSaveData d;
    auto toFloat = [](float& field) { return [&field](const nlohmann::json& v) { field = v.get<float>(); }; };
    auto toInt = [](int& field) {
        return [&field](const nlohmann::json& v) {
            field = static_cast<int>(v.get<double>());
        };
    };
    auto toBool = [](bool& field) { return [&field](const nlohmann::json& v) { field = v.get<bool>(); }; };
    auto toText = [](std::string& field) { return [&field](const nlohmann::json& v) { field = Text(v); }; };

    ReadKey(j, "totalPlayTime", IsNumber, [&d](const nlohmann::json& v) { d.totalPlayTime = v.get<double>(); },
            "a number");
    ReadKey(j, "vibrationEnabled", IsBool, toBool(d.vibrationEnabled), "true or false");
    ReadKey(j, "soundEnabled", IsBool, toBool(d.soundEnabled), "true or false");
    ReadKey(j, "testGroupAssigned", IsBool, toBool(d.testGroupAssigned), "true or false");
    ReadKey(j, "reviewRequested", IsBool, toBool(d.reviewRequested), "true or false");
    ReadKey(
        j, "testGroupValues",
        [](const nlohmann::json& v) {
            if (!v.is_array()) return false;
            for (const auto& e : v)
                if (!IsText(e)) return false;
            return true;
        },
        [&d](const nlohmann::json& v) {
            d.testGroupValues.clear();
            for (const auto& e : v) d.testGroupValues.push_back(Text(e));
        },
        "a list of strings");
    ReadKey(j, "urpDpi", IsNumber, toFloat(d.urpDpi), "a number");
    ReadKey(j, "msaa", IsInt, toInt(d.msaa), "a whole number");
    ReadKey(j, "shadowCascadeEnabled", IsBool, toBool(d.shadowCascadeEnabled), "true or false");
    ReadKey(j, "firstOpenTime", IsText, toText(d.firstOpenTime), "a string");
    ReadKey(j, "userData", IsText, toText(d.userData), "a string");
    ReadKey(j, "prevFps", IsNumber, toFloat(d.prevFps), "a number");
    ReadKey(j, "prevUrpDpi", IsNumber, toFloat(d.prevUrpDpi), "a number");
    ReadKey(j, "prevMsaa", IsInt, toInt(d.prevMsaa), "a whole number");
    ReadKey(j, "prevShadowCascadeEnabled", IsBool, toBool(d.prevShadowCascadeEnabled), "true or false");
    ReadKey(j, "dFpsPerReso", IsNumber, toFloat(d.dFpsPerReso), "a number");
    return d;
}

}  // namespace Ovelto::HyperCasual
