/*
 * Reports game events by HTTP POST to an event gateway, in builds where the app analytics SDK is
 * switched off. Start and the event methods go through EnsureStarted, which loads or creates the
 * stored user record, and then SendEventToServer, which finds the gateway on first use and posts.
 * Update adds the periodic engagement event and, once per user, the install referrer. The user id
 * in the record ties the posts together across launches.
 */
#include "services/CpiTestKit.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StoredSettings.h"
#include "services/EventGatewaySettings.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

namespace {

std::string Lower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// ---- user record -----------------------------------------------------------------------

std::string CpiTestKit::SaveData::ToJson() const {
    nlohmann::ordered_json j;
    j["appNamePostfix"] = appNamePostfix;
    j["userId"] = userId;
    j["sentInstallReferrer"] = sentInstallReferrer;
    return JsonLine(j);
}

CpiTestKit::SaveData CpiTestKit::SaveData::FromJson(const std::string& text) {
    // Malformed text makes parse throw, and EnsureStarted catches that. A missing field or one of
    // the wrong type is no error: it keeps its default.
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("CpiTestKit: the stored user record is no JSON object");
    SaveData d;
    if (auto it = j.find("appNamePostfix"); it != j.end() && it->is_string()) d.appNamePostfix = it->get<std::string>();
    if (auto it = j.find("userId"); it != j.end() && it->is_string()) d.userId = it->get<std::string>();
    if (auto it = j.find("sentInstallReferrer"); it != j.end() && it->is_boolean()) d.sentInstallReferrer = it->get<bool>();
    return d;
}

// ---- start ------------------------------------------------------------------------------

void CpiTestKit::Start() { EnsureStarted(); }

bool CpiTestKit::AnalyticsSdkInBuild() {
    // The app analytics SDK (LocalAnalyticsSdk) is linked into every build of this
    // game; a CPI test build is emulated by switching it off from the environment.
    const char* without = std::getenv(WithoutAnalyticsSdkVariable);
    // Only the exact value "1" switches the SDK off; an unset variable or other text leaves it on.
    return !(without && std::string(without) == "1");
}

void CpiTestKit::EnsureStarted() {
    // Every event method calls this first, so an event sent before Start still finds a user id,
    // and the opening events are sent once per component.
    if (_started) return;
    _started = true;
    // Must be set before the first SendEventToServer below, which reads it to decide whether to
    // post.
    _mustUseAnalyticsSdk = AnalyticsSdkInBuild();
    engine::Log::Info(std::string("CpiTestKit: mustUseAnalyticsSdk=") + (_mustUseAnalyticsSdk ? "True" : "False"), this);

    const std::string text = engine::StoredSettings::Default().GetString(saveDataKey);
    bool isNew = text.empty();
    if (!isNew) {
        try {
            _saveData = SaveData::FromJson(text);
            // FromJson accepts a record without an id, so that case is caught here and treated
            // like unreadable text.
            if (_saveData.userId.empty()) throw std::invalid_argument("CpiTestKit: the stored user record has no user id");
        } catch (const std::exception& e) {
            // An unreadable record is a new user: the old text is logged so that it is not lost.
            engine::Log::Error(std::string(e.what()) + "; stored text: " + text, this);
            isNew = true;
        }
    }
    if (isNew) {
        // Starts from a blank record, because a failed load may have left some stored fields in
        // it.
        _saveData = SaveData{};
        // The postfix is copied when the user is created. Later launches use the stored one, so
        // changing the component's field does not move existing users.
        _saveData.appNamePostfix = appNamePostfix;
        _saveData.userId = NewGuidText();
        SendEventToServer(_saveData.userId, "first_open", "");
    }
    // The referrer is fetched only until it has been recorded as sent. The wrapper's result is
    // collected in Update.
    if (!_saveData.sentInstallReferrer) _installReferrerWrapper = std::make_unique<InstallReferrerWrapper>(std::move(_nextReferrerClient));
    SendEventToServer(_saveData.userId, "session_start", "");
    // A loaded record is unchanged at this point, so only a new one needs writing.
    if (isNew) Save();
}

// ---- events -----------------------------------------------------------------------------

void CpiTestKit::SendEvent(const std::string& key) {
    EnsureStarted();
    SendEventToServer(_saveData.userId, key, "");
}

void CpiTestKit::OnLevelStart() {
    EnsureStarted();
    SendEventToServer(_saveData.userId, "level_start", "");
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
    EnsureStarted();
    SendEventToServer(_saveData.userId, "level_end", "");
    // The loop event comes in addition to level_end, after it.
    if (justLooped) SendEventToServer(_saveData.userId, "level_loop", "");
}

void CpiTestKit::Save() {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    // The store is written out only when SetString returns true.
    if (store.SetString(saveDataKey, _saveData.ToJson())) store.Save();
}

std::string CpiTestKit::BuildEventBody(const std::string& userId, const std::string& key,
                                       const std::string& parameterJson) const {
    std::string applicationName = engine::BuildInfo::ProductName;
    // With postfix "b" the name becomes the product name followed by "_b"; without one, no
    // underscore is added.
    if (!_saveData.appNamePostfix.empty()) applicationName += "_" + _saveData.appNamePostfix;
    nlohmann::ordered_json body;
    body["userId"] = userId;
    body["applicationName"] = applicationName;
    body["eventName"] = key;
    // The parameters travel as a string holding JSON, not as a nested object, so {"a":1} appears
    // in the body with its quotes escaped.
    body["parameters"] = parameterJson;
    return JsonLine(body);
}

// ---- gateway ----------------------------------------------------------------------------

void CpiTestKit::LoadGateway() {
    if (_gatewayLoaded) return;
    // Set before loading, so a failed load is not repeated for every event.
    _gatewayLoaded = true;
    try {
        if (auto settings = engine::Resources::Load<EventGatewaySettings>(GatewaySettingsName)) {
            _host = settings->host;
            _apiKey = settings->apiKey;
        }
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    // Runs after the asset is read, and outside the try, so a non-empty variable replaces the
    // asset's key and also works when loading failed.
    if (const char* key = std::getenv(EventGatewaySettings::ApiKeyVariable); key && *key) _apiKey = key;
}

std::string CpiTestKit::EventServerUrl() const {
    // An override wins even when it is empty, and an empty one stops sending.
    if (_urlOverride) return *_urlOverride;
    if (_host.empty()) return {};
    return "https://" + _host + EventServerPath;
}

void CpiTestKit::SetEventServer(std::string url, std::string apiKey) {
    // Marks the gateway as loaded so that LoadGateway does not replace the key given here.
    _gatewayLoaded = true;
    _urlOverride = std::move(url);
    _apiKey = std::move(apiKey);
}

bool CpiTestKit::UrlIsSafe(const std::string& url) {
    // Scheme and host ignore case, so the prefixes are compared with a lower-case copy.
    const std::string u = Lower(url);
    if (u.rfind("https://", 0) == 0) return true;
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:"})
        if (u.rfind(loopback, 0) == 0) return true;
    return false;
}

void CpiTestKit::SendEventToServer(const std::string& userId, const std::string& key, const std::string& parameterJson) {
    if (_mustUseAnalyticsSdk) return;
    // Must precede EventServerUrl and the key test, since it fills in the host and the key.
    LoadGateway();
    const std::string url = EventServerUrl();
    if (url.empty() || _apiKey.empty() || !UrlIsSafe(url)) {
        // Warns once per component; otherwise each event would repeat the message.
        if (!_warnedNoGateway) {
            _warnedNoGateway = true;
            engine::Log::Warning(url.empty()       ? "CpiTestKit: no event gateway is set in this build; events are not sent"
                                 : _apiKey.empty() ? std::string("CpiTestKit: no API key (") +
                                                         EventGatewaySettings::ApiKeyVariable + "); events are not sent"
                                                   : "CpiTestKit: the event gateway is not https; events are not sent",
                                 this);
        }
        return;
    }
    // Counts posts handed to the client, whether or not they succeed. Events turned away above are
    // not included.
    ++_requestsSent;
    _sentEventNames.push_back(key);
    // Keeps the latest 32 names: adding the 33rd removes the oldest.
    if (_sentEventNames.size() > 32) _sentEventNames.pop_front();
    // The callback captures nothing, so it does not depend on this component still existing when
    // the response arrives. A failed post is logged and not repeated.
    engine::HttpClient::Default().Post(url, BuildEventBody(userId, key, parameterJson),
                                       {{"Content-Type", "application/json"}, {ApiKeyHeader, _apiKey}},
                                       [](const engine::HttpResponse& response) {
                                           if (!response.Succeeded()) engine::Log::Error("Error: " + response.error);
                                       });
}

// ---- every frame ------------------------------------------------------------------------

void CpiTestKit::Update() {
    const int frame = engine::Time::FrameCount();
    // A second call within the same frame is ignored, so its time is not counted twice.
    if (frame == _lastUpdateFrame) return;
    _lastUpdateFrame = frame;
    if (!_started) return;

    // A long frame counts as at most 0.05 s, so a two-second stall does not bring the engagement
    // event two seconds nearer.
    _time += std::min(engine::Time::UnscaledDeltaTime(), 0.05f);
    if (_time >= engagementEventInterval) {
        SendEventToServer(_saveData.userId, "engagement", "");
        // Subtracting keeps the remainder: with an interval of 10, a time of 9.99 plus 0.04 gives
        // 10.03, sends once and leaves 0.03. Resetting to zero would make the events drift later.
        _time -= engagementEventInterval;
    }

    if (_installReferrerWrapper) {
        if (std::optional<InstallReferrerWrapper::Result> result = _installReferrerWrapper->TryGetResult()) {
            // On an error the flag stays false, so the next launch tries again.
            if (result->Error.empty()) {
                SendEventToServer(_saveData.userId, "install_referrer", result->ToJson());
                _saveData.sentInstallReferrer = true;
                Save();
            }
            // Dropped after either outcome, which ends the polling for this run.
            _installReferrerWrapper.reset();
        }
    }
}

std::string CpiTestKit::NewGuidText() {
    // Two random_device draws of 32 bits fill the 64-bit seed, and each thread has its own
    // generator, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<uint64_t>(std::random_device{}()) << 32)};
    uint64_t hi = rng(), lo = rng();
    // Replaces the top digit of the third group: 0xABCD becomes 0x4BCD.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b; 0xFFFF becomes
    // 0xBFFF.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // Holds 32 hex digits, 4 hyphens and the terminating zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::CpiTestKit;

ENGINE_REGISTER_COMPONENT(CpiTestKit) {
    // The postfix must be set before EnsureStarted runs, as it is read only there, whereas the
    // interval is read in Update.
    t.Field("appNamePostfix", &CpiTestKit::appNamePostfix);
    t.Field("engagementEventInterval", &CpiTestKit::engagementEventInterval);
}
