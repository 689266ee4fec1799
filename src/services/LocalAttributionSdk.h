#pragma once
// The attribution SDK of this desktop build: a small SDK of our own with the calls
// the attribution wrapper makes. Its start, purchase events and ad-revenue records are
// appended as JSON lines to "attribution.jsonl" in the data folder and echoed to the
// log (tokens appear only as their length). A desktop install has no ad network
// behind it, so asked for the attribution it answers, on the next Poll(), with an
// organic record.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/RotatingLineFile.h"

namespace Ovelto::HyperCasual {

class LocalAttributionSdk {
public:
    /// The SDK's attribution record.
    struct Attribution {
        std::string network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken, costType;
        std::optional<double> costAmount;
        std::string costCurrency, fbInstallReferrer;
    };
    /// An event as the SDK takes it: the event's token, optionally a revenue in a
    /// currency, a deduplication id and callback parameters (name and value, in order).
    struct Event {
        std::string token;
        std::optional<double> revenue;
        std::string currency;
        std::string deduplicationId;
        std::vector<std::pair<std::string, std::string>> callbackParameters;
    };
    struct Config {
        std::string appToken;
        std::string environment = "production";
        bool allowSuppressLogLevel = true;
        std::function<void(const Attribution&)> attributionChanged;
    };

    static constexpr const char* FileName = "attribution.jsonl";
    /// The file is moved aside ("attribution.1.jsonl") before a line would pass this size.
    static constexpr uintmax_t MaxFileBytes = 1u * 1024u * 1024u;
    /// Source name of ad revenue reported from the ad mediation SDK in use (the
    /// desktop ad stand-in).
    static constexpr const char* AdRevenueSourceLocalAds = "local_ads";

    /// An SDK writing into the current default data folder.
    LocalAttributionSdk();
    /// An SDK writing into folder (tests).
    explicit LocalAttributionSdk(std::filesystem::path folder);

    /// Starts the SDK with the configuration.
    void Start(Config config);
    bool Started() const { return _started; }
    /// Asks for the current attribution; the answer goes to callback on the next Poll().
    void GetAttribution(std::function<void(const Attribution&)> callback);
    /// Delivers pending answers (main thread, once per frame).
    void Poll();
    /// Records an event.
    void TrackEvent(const Event& event);
    /// An ad-revenue record.
    void TrackAdRevenue(const std::string& source, double revenue, const std::string& currency,
                        const std::string& network, const std::string& adUnit, const std::string& placement);

    /// The answer this SDK gives: network and tracker "Organic", the rest empty.
    static Attribution OrganicAttribution();
    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Append(const std::string& kind, nlohmann::ordered_json fields, const std::string& logText);

    std::filesystem::path _file;
    engine::RotatingLineFile _out;
    Config _config;
    bool _started = false;
    std::function<void(const Attribution&)> _pendingAnswer;
};

}  // namespace Ovelto::HyperCasual
