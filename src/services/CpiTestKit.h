#pragma once
// Cost-per-install test reporting: a few events (first open, each run's start,
// engagement, level events, the install referrer) posted as JSON to the maker's event
// gateway under a random user id kept in the stored settings. It also takes, by name,
// the analytics events the app analytics SDK does not take. With the app analytics
// SDK in the build it sends nothing: the SDK's data replaces it.
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "services/InstallReferrerWrapper.h"

namespace Ovelto::HyperCasual {

class CpiTestKit : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CpiTestKit)

    /// Stored-settings key of the kit's user record.
    static constexpr const char* saveDataKey = "Ovelto.HyperCasual.CpiTestKit.SaveData";
    /// Path of the gateway's event endpoint.
    static constexpr const char* EventServerPath = "/send-event";
    /// Header that carries the API key.
    static constexpr const char* ApiKeyHeader = "x-api-key";
    /// Resource name of the gateway settings.
    static constexpr const char* GatewaySettingsName = "Ovelto/HyperCasual/EventGateway";
    /// Set to "1" to run as a build without the app analytics SDK (a CPI test build).
    static constexpr const char* WithoutAnalyticsSdkVariable = "WOBBLE_WITHOUT_ANALYTICS_SDK";

    /// The user record.
    struct SaveData {
        std::string appNamePostfix;
        std::string userId;
        bool sentInstallReferrer = false;
        std::string ToJson() const;
        /// Throws on text that is no JSON object.
        static SaveData FromJson(const std::string& text);
    };

    std::string appNamePostfix;            ///< appended to the application name of new users
    float engagementEventInterval = 30.0f; ///< s of play between "engagement" events

    /// Once per run: loads or makes the user record, sends "first_open" for a new user,
    /// starts the referrer request when it has not been delivered, sends "session_start".
    void EnsureStarted();
    /// EnsureStarted(), then key with no parameters.
    void SendEvent(const std::string& key);
    /// EnsureStarted(), then "level_start".
    void OnLevelStart();
    /// EnsureStarted(), then "level_end", and "level_loop" when justLooped.
    void OnLevelEnd(bool justLooped);
    /// Stores the user record under saveDataKey and flushes the stored settings.
    void Save();
    /// Posts the event to the gateway (asynchronous; a failure is logged, not retried).
    /// Nothing with the app analytics SDK in the build or without a gateway.
    void SendEventToServer(const std::string& userId, const std::string& key, const std::string& parameterJson);

    /// The request body: userId, applicationName, eventName, parameters.
    std::string BuildEventBody(const std::string& userId, const std::string& key, const std::string& parameterJson) const;
    /// The gateway's endpoint ("https://<host>/send-event"); empty without a host.
    std::string EventServerUrl() const;
    /// Points the kit at another endpoint and key (tests, a test build). Plain http is
    /// accepted only to a loopback host, so the key never travels in the clear.
    void SetEventServer(std::string url, std::string apiKey);

    /// A new random user id: 32 hexadecimal digits as 8-4-4-4-12.
    static std::string NewGuidText();
    /// Whether the app analytics SDK is part of this build.
    static bool AnalyticsSdkInBuild();

    bool Started() const { return _started; }
    bool MustUseAnalyticsSdk() const { return _mustUseAnalyticsSdk; }
    const SaveData& Data() const { return _saveData; }
    bool ReferrerPending() const { return _installReferrerWrapper != nullptr; }
    /// The client the next referrer request uses (tests; the desktop stand-in otherwise).
    void SetNextReferrerClient(std::unique_ptr<InstallReferrerClient> client) { _nextReferrerClient = std::move(client); }
    /// Requests sent to the gateway in this run.
    int RequestsSent() const { return _requestsSent; }
    /// Names of the latest requests, in the order they were sent (the gateway may
    /// receive concurrent requests in another order); at most 32 are kept.
    const std::deque<std::string>& SentEventNames() const { return _sentEventNames; }

    void Start() override;
    void Update() override;

private:
    void LoadGateway();
    static bool UrlIsSafe(const std::string& url);

    bool _started = false;
    float _time = 0.0f;
    int _lastUpdateFrame = std::numeric_limits<int>::min();
    SaveData _saveData;
    bool _mustUseAnalyticsSdk = false;
    std::unique_ptr<InstallReferrerWrapper> _installReferrerWrapper;
    std::unique_ptr<InstallReferrerClient> _nextReferrerClient;
    std::optional<std::string> _urlOverride;
    std::string _apiKey;
    std::string _host;
    bool _gatewayLoaded = false;
    bool _warnedNoGateway = false;
    int _requestsSent = 0;
    std::deque<std::string> _sentEventNames;
};

}  // namespace Ovelto::HyperCasual
