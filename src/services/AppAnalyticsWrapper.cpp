/*
 * Translates events, parameters and user properties into calls on the SDK and tracks whether the
 * SDK may be used. The constructor starts a dependency check, and Poll or FinishInitializing later
 * lets the SDK hand the result to OnDependencyCheck, which ends the initialising state. Exceptions
 * from starting the check or from sending are caught and logged here, so they do not reach
 * Analytics.
 */
#include "services/AppAnalyticsWrapper.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

namespace {

// Characters of UTF-8 text (bytes that do not continue a sequence).
size_t CharCount(const std::string& text) {
    size_t n = 0;
    // The cast avoids sign extension of bytes above 0x7F where char is signed.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

AppAnalyticsWrapper::AppAnalyticsWrapper(bool isDummy, std::shared_ptr<LocalAnalyticsSdk> sdk) : _isDummy(isDummy) {
    if (_isDummy) return;
    // Set before the check starts, because the completion clears it; set afterwards, it could
    // overwrite a result already delivered.
    _initializing = true;
    try {
        _sdk = sdk ? std::move(sdk) : std::make_shared<LocalAnalyticsSdk>();
        // A false return means the completion was not accepted. It is turned into an exception so
        // that both kinds of failure share one handler.
        if (!_sdk->CheckAndFixDependenciesAsync([this](LocalAnalyticsSdk::DependencyStatus s) { OnDependencyCheck(s); }))
            throw std::runtime_error("a dependency check is already running on this SDK");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AppAnalyticsWrapper: the dependency check could not start: ") + e.what());
        // Without this, Analytics would wait for ever for a check that never ends. Ready() stays
        // false, so events take the fallback route.
        _initializing = false;
    }
}

AppAnalyticsWrapper::~AppAnalyticsWrapper() {
    // The completion captures this and the SDK is shared, so it may outlive the wrapper; dropping
    // the completion prevents a call into a destroyed object.
    if (_sdk) _sdk->DropCheckCompletion();
}

void AppAnalyticsWrapper::Poll() {
    if (_sdk) _sdk->Poll();
}

void AppAnalyticsWrapper::FinishInitializing(std::chrono::milliseconds timeout) {
    if (_sdk && _initializing) _sdk->PollWaiting(timeout);
}

void AppAnalyticsWrapper::OnDependencyCheck(LocalAnalyticsSdk::DependencyStatus status) {
    engine::Log::Info("AppAnalyticsWrapper: dependency check finished at " +
                      FloatText(engine::Time::RealtimeSinceStartup()) + " s: " + ToString(status));
    // Cleared for either outcome, since Analytics holds its queue for as long as this is true.
    _initializing = false;
    if (status == LocalAnalyticsSdk::DependencyStatus::Available) {
        _ready = true;
    } else {
        engine::Log::Error(std::string("AppAnalyticsWrapper: analytics dependencies are not available: ") +
                           ToString(status));
    }
}

std::optional<LocalAnalyticsSdk::Parameter> AppAnalyticsWrapper::CreateSdkParameter(const Param& param) {
    LocalAnalyticsSdk::Parameter out;
    switch (param.Type) {
        case ParamType::LevelName: out.name = LocalAnalyticsSdk::ParameterLevelName; break;
        case ParamType::Index: out.name = LocalAnalyticsSdk::ParameterIndex; break;
        case ParamType::Custom: out.name = param.CustomName; break;
        default: return std::nullopt;
    }
    switch (param.ValueType) {
        case ValueType::Int: out.value = param.IntValue; break;
        case ValueType::Float: out.value = param.FloatValue; break;
        case ValueType::String: out.value = param.StringValue; break;
        // Boolean ends here. No Param constructor sets it; a bool argument converts to int and is
        // stored as Int.
        default: return std::nullopt;  // no SDK form
    }
    return out;
}

void AppAnalyticsWrapper::SendEvent(const Event& ev) {
    if (!_sdk) return;
    try {
        std::string name;
        switch (ev.Type) {
            case EventType::AppOpen: name = LocalAnalyticsSdk::EventAppOpen; break;
            case EventType::LevelStart: name = LocalAnalyticsSdk::EventLevelStart; break;
            case EventType::LevelEnd: name = LocalAnalyticsSdk::EventLevelEnd; break;
            // Covers Custom and values outside the enumeration.
            default: name = ev.CustomName; break;
        }
        if (ev.Parameters.empty()) {
            _sdk->LogEvent(name);
            return;
        }
        std::vector<LocalAnalyticsSdk::Parameter> params;
        params.reserve(ev.Parameters.size());
        // A parameter without an SDK form is left out, and the event still goes with the others.
        for (const Param& p : ev.Parameters)
            if (auto sdkParam = CreateSdkParameter(p)) params.push_back(std::move(*sdkParam));
        _sdk->LogEvent(name, params);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

void AppAnalyticsWrapper::SendUserProperty(const UserProperty& data) {
    if (!_sdk) return;
    for (const auto& [key, value] : data.Pairs) {
        // The try sits inside the loop so that one refused pair does not stop those after it.
        try {
            // Limits count characters, not bytes: a key of 24 two-byte characters has 48 bytes and
            // passes, while one of 25 ASCII letters is refused.
            if (CharCount(key) > MaxUserPropertyKeyLength)
                throw std::invalid_argument("key too long: key=" + key + " value=" + value);
            if (CharCount(value) > MaxUserPropertyValueLength)
                throw std::invalid_argument("value too long: key=" + key + " value=" + value);
            _sdk->SetUserProperty(key, value);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("AppAnalyticsWrapper.SendUserProperty: ") + e.what());
        }
    }
}

}  // namespace Ovelto::HyperCasual
