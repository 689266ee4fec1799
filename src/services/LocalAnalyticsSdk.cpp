/*
 * Writes analytics calls as one JSON line each and runs a write check in the background.
 * CheckAndFixDependenciesAsync starts the check and parks the callback; Poll collects the result
 * and runs that callback. LogEvent and SetUserProperty do not wait for the check: they go straight
 * to Append, which throws when the line cannot be written.
 */
#include "services/LocalAnalyticsSdk.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "services/ServiceText.h"
#include "util/NumberText.h"

namespace Ovelto::HyperCasual {

namespace {

// Opening for append creates a missing file and leaves existing content alone. The folder error is
// ignored because a missing folder makes the open fail anyway.
bool CanAppend(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    return static_cast<bool>(out);
}

}  // namespace

const char* ToString(LocalAnalyticsSdk::DependencyStatus status) {
    return status == LocalAnalyticsSdk::DependencyStatus::Available ? "Available" : "UnavailableOther";
}

LocalAnalyticsSdk::LocalAnalyticsSdk() : LocalAnalyticsSdk(engine::DataFolder::Default().Path()) {}

// _file must stay declared before _out, which is built from it.
LocalAnalyticsSdk::LocalAnalyticsSdk(std::filesystem::path folder, uintmax_t maxFileBytes)
    : _file(std::move(folder) / FileName), _out(_file, maxFileBytes) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() {
    if (_check.valid()) _check.wait();
}

bool LocalAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    if (_check.valid()) return false;
    _onCheckDone = std::move(onDone);
    // The worker gets its own copy of the path, so it touches no member.
    _check = std::async(std::launch::async, [file = _file] {
        return CanAppend(file) ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    });
    return true;
}

void LocalAnalyticsSdk::Poll() {
    if (!_check.valid() || _check.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const DependencyStatus status = _check.get();
    // get() has already made _check invalid and the callback is moved out before it runs, so it
    // may start a new check without that check's completion being wiped.
    auto done = std::move(_onCheckDone);
    _onCheckDone = nullptr;
    if (done) done(status);
}

void LocalAnalyticsSdk::PollWaiting(std::chrono::milliseconds timeout) {
    if (_check.valid()) _check.wait_for(timeout);
    // If the timeout ran out first, this does nothing and the check stays pending.
    Poll();
}

void LocalAnalyticsSdk::LogEvent(const std::string& name) { LogEvent(name, {}); }

void LocalAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    std::string text = std::string("[") + ProductName + "] " + name;
    for (const Parameter& p : parameters) {
        std::visit(
            [&](const auto& v) {
                // A repeated name keeps its last value here, while the log text lists each one.
                params[p.name] = v;
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) text += " " + p.name + "=" + v;
                else if constexpr (std::is_same_v<V, double>) text += " " + p.name + "=" + Ovelto::Statistics::NumberText(v);
                else text += " " + p.name + "=" + std::to_string(v);
            },
            p.value);
    }
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["frame"] = engine::Time::FrameCount();
    line["event"] = name;
    line["parameters"] = std::move(params);
    // Written before the echo: when Append throws, the event does not reach the log.
    Append(JsonLine(line));
    engine::Log::Info(text);
}

void LocalAnalyticsSdk::SetUserProperty(const std::string& key, const std::string& value) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["frame"] = engine::Time::FrameCount();
    line["userProperty"] = key;
    line["value"] = value;
    Append(JsonLine(line));
    engine::Log::Info(std::string("[") + ProductName + "] user property " + key + "=" + value);
}

void LocalAnalyticsSdk::Append(const std::string& line) {
    std::string error;
    if (!_out.Append(line, &error)) throw std::runtime_error(std::string(ProductName) + ": " + error);
}

}  // namespace Ovelto::HyperCasual
