#pragma once
// The app analytics SDK as the services see it: an asynchronous dependency check at
// construction, then events and user properties. A dummy wrapper (builds where the
// SDK must not run) never initialises and is never ready.
#include <chrono>
#include <memory>
#include <optional>

#include "services/AnalyticsEvent.h"
#include "services/LocalAnalyticsSdk.h"

namespace Ovelto::HyperCasual {

class AppAnalyticsWrapper {
public:
    /// Longest user-property key and value the SDK takes (characters).
    static constexpr size_t MaxUserPropertyKeyLength = 24;
    static constexpr size_t MaxUserPropertyValueLength = 36;

    /// isDummy: does nothing at all. Otherwise starts the SDK's dependency check on
    /// sdk (a new SDK over the default data folder when null).
    explicit AppAnalyticsWrapper(bool isDummy, std::shared_ptr<LocalAnalyticsSdk> sdk = nullptr);
    ~AppAnalyticsWrapper();
    AppAnalyticsWrapper(const AppAnalyticsWrapper&) = delete;
    AppAnalyticsWrapper& operator=(const AppAnalyticsWrapper&) = delete;

    /// The dependency check is running.
    bool Initializing() const { return _initializing; }
    /// The check found every dependency available: events go to the SDK.
    bool Ready() const { return _ready; }
    bool IsDummy() const { return _isDummy; }

    /// Hands back a finished dependency check (main thread; Analytics calls it before
    /// each delivery).
    void Poll();
    /// Waits up to timeout for a running dependency check and hands it back (the app
    /// is quitting and the queued events should still leave).
    void FinishInitializing(std::chrono::milliseconds timeout);
    /// Sends the event under the SDK's name for it; errors are logged.
    void SendEvent(const Event& ev);
    /// The SDK form of a parameter; none for a Boolean value or an unknown type.
    static std::optional<LocalAnalyticsSdk::Parameter> CreateSdkParameter(const Param& param);
    /// Sets each pair as a user property; over-long keys (25 characters or more) and
    /// values (37 or more) are refused one by one with a logged error.
    void SendUserProperty(const UserProperty& data);

    /// The SDK in use (null for a dummy).
    LocalAnalyticsSdk* Sdk() const { return _sdk.get(); }

private:
    void OnDependencyCheck(LocalAnalyticsSdk::DependencyStatus status);

    bool _isDummy = false;
    bool _initializing = false;
    bool _ready = false;
    std::shared_ptr<LocalAnalyticsSdk> _sdk;
};

}  // namespace Ovelto::HyperCasual
