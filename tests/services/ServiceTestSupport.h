#pragma once
// Helpers shared by the service tests: reading the JSON-lines files the local SDKs
// write, and waiting for the analytics SDK's dependency check.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AppAnalyticsWrapper.h"

namespace testsupport {

/// Every line of a JSON-lines file (none when the file is missing).
inline std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

/// The "event" names of an analytics events file, in order.
inline std::vector<std::string> EventNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& j : JsonLines(file))
        if (j.contains("event")) names.push_back(j["event"].get<std::string>());
    return names;
}

/// Polls the wrapper until its dependency check has been handed back (at most 5 s).
inline bool WaitUntilInitialised(Ovelto::HyperCasual::AppAnalyticsWrapper& wrapper) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (wrapper.Initializing() && std::chrono::steady_clock::now() < until) {
        wrapper.Poll();
        if (wrapper.Initializing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !wrapper.Initializing();
}

}  // namespace testsupport
