/*
 * Records attribution calls as JSON lines and answers attribution requests from Poll. Start,
 * TrackEvent and TrackAdRevenue each build their fields and a short log text, and the private
 * Append adds time and kind before writing. GetAttribution just stores the callback, which Poll
 * then runs with a fixed record.
 */
#include "services/LocalAttributionSdk.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "services/ServiceText.h"
#include "util/NumberText.h"

namespace Ovelto::HyperCasual {

LocalAttributionSdk::LocalAttributionSdk() : LocalAttributionSdk(engine::DataFolder::Default().Path()) {}

// _out takes its path from _file, so _file has to be declared first.
LocalAttributionSdk::LocalAttributionSdk(std::filesystem::path folder)
    : _file(std::move(folder) / FileName), _out(_file, MaxFileBytes) {}

void LocalAttributionSdk::Start(Config config) {
    _config = std::move(config);
    _started = true;
    nlohmann::ordered_json f;
    f["environment"] = _config.environment;
    // The token's length stands in for the token, here and in the log text, so neither output
    // reveals it.
    f["appTokenLength"] = _config.appToken.size();
    Append("start", std::move(f),
           "started (" + _config.environment + ", app token of " + std::to_string(_config.appToken.size()) + " characters)");
}

void LocalAttributionSdk::GetAttribution(std::function<void(const Attribution&)> callback) {
    // There is one slot: a second request before the next Poll replaces the first, whose callback
    // is then not run.
    _pendingAnswer = std::move(callback);
}

void LocalAttributionSdk::Poll() {
    if (!_pendingAnswer) return;
    // The slot is emptied before the call, so a callback that asks again is kept for the following
    // Poll instead of being wiped.
    auto answer = std::move(_pendingAnswer);
    _pendingAnswer = nullptr;
    answer(OrganicAttribution());
}

LocalAttributionSdk::Attribution LocalAttributionSdk::OrganicAttribution() {
    Attribution a;
    a.network = "Organic";
    a.trackerName = "Organic";
    return a;
}

void LocalAttributionSdk::TrackEvent(const Event& event) {
    nlohmann::ordered_json f;
    f["tokenLength"] = event.token.size();
    // Tests presence, not amount: a revenue of 0 is still written, with its currency.
    if (event.revenue) {
        f["revenue"] = *event.revenue;
        f["currency"] = event.currency;
    }
    if (!event.deduplicationId.empty()) f["deduplicationId"] = event.deduplicationId;
    if (!event.callbackParameters.empty()) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (const auto& [name, value] : event.callbackParameters) parameters[name] = value;
        f["callbackParameters"] = std::move(parameters);
    }
    Append("event", std::move(f),
           "event" + (event.revenue ? " revenue " + Ovelto::Statistics::NumberText(*event.revenue) + " " + event.currency
                                    : std::string()));
}

void LocalAttributionSdk::TrackAdRevenue(const std::string& source, double revenue, const std::string& currency,
                                         const std::string& network, const std::string& adUnit,
                                         const std::string& placement) {
    nlohmann::ordered_json f;
    f["source"] = source;
    f["revenue"] = revenue;
    f["currency"] = currency;
    f["network"] = network;
    f["adUnit"] = adUnit;
    f["placement"] = placement;
    Append("adRevenue", std::move(f), "ad revenue " + Ovelto::Statistics::NumberText(revenue) + " " + currency + " from " + network);
}

void LocalAttributionSdk::Append(const std::string& kind, nlohmann::ordered_json fields, const std::string& logText) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["kind"] = kind;
    line["fields"] = std::move(fields);
    std::string error;
    // A failed write is logged and not thrown, so the caller carries on; the log text below
    // appears either way.
    if (!_out.Append(JsonLine(line), &error)) engine::Log::Error("[LocalAttribution] " + error);
    engine::Log::Info("[LocalAttribution] " + logText);
}

}  // namespace Ovelto::HyperCasual
