#pragma once
// The one funnel of analytics: events are queued first in, first out and delivered in
// order once the sinks run: to the app analytics SDK when it is ready, else by name to
// the cost-per-install reporter, else dropped. Revenue and purchases also go to the
// attribution SDK. Until Start gives the sinks, everything waits in the queue.
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "services/AnalyticsEvent.h"

namespace Ovelto::HyperCasual {

class AppAnalyticsWrapper;
class AttributionWrapper;
class CpiTestKit;

/// A completed store purchase.
struct PurchasedItem {
    std::string id;
    double localizedPrice = 0.0;  ///< decimal amount in currencyCode
    std::string currencyCode;
    std::string transactionId;
};

class Analytics {
public:
    /// An empty queue with no sinks; cpiTestKit (may be null) receives the names of
    /// events the app analytics SDK does not take.
    explicit Analytics(CpiTestKit* cpiTestKitWhenSendToOveltoEventServer);

    /// Sets both sinks (attributionWrapper may be null: then nothing is delivered).
    void Start(std::shared_ptr<AppAnalyticsWrapper> appAnalyticsWrapper, AttributionWrapper* attributionWrapper);

    /// Queues an event (the name is kept only for Custom), then TrySend().
    void AddEvent(EventType eventType, const std::string& customEventName, std::vector<Param> parameters);
    /// A Custom event.
    void AddEvent(const std::string& customEventName, std::vector<Param> parameters = {});
    /// An event of a predefined type.
    void AddEvent(EventType eventType, std::vector<Param> parameters);
    /// "ov_error" with "arg" = message.
    void AddErrorEvent(const std::string& message);
    /// "ov_revenue" with the placement and revenue; also to the attribution SDK when present.
    void AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                         const std::string& adUnitId, const std::string& sdkPlacement);
    /// "ov_purchase"; also to the attribution SDK when present; logs the purchase.
    void AddPurchaseEvent(const std::string& id, double localizedPrice, const std::string& currencyCode,
                          const std::string& transactionId);
    void AddPurchaseEvent(const PurchasedItem& item);
    /// Keeps the pairs as the user property (replacing an earlier one), then TrySend().
    void SetUserProperty(UserProperty properties);

    /// Delivers the user property (once) and every queued event when the sinks run.
    void TrySend();
    /// At quit: waits up to timeout for the app analytics SDK's dependency check, then
    /// TrySend(). Events that still cannot leave are named in a logged warning.
    void Flush(std::chrono::milliseconds timeout);
    /// Same as TrySend().
    void ManualUpdate() { TrySend(); }

    /// Events waiting in the queue.
    size_t QueuedCount() const { return _eventQueue.size(); }
    /// The queued events, oldest first.
    const std::deque<Event>& Queue() const { return _eventQueue; }
    const std::shared_ptr<AppAnalyticsWrapper>& AppAnalytics() const { return _appAnalyticsWrapper; }
    /// The CPI test kit given at construction (null when none, or once it is destroyed).
    CpiTestKit* CpiKit() const { return _cpiTestKit.Get(); }

private:
    std::deque<Event> _eventQueue;
    std::optional<UserProperty> _userProperty;
    bool _userPropertySent = false;
    engine::Ref<AttributionWrapper> _attributionWrapper;
    std::shared_ptr<AppAnalyticsWrapper> _appAnalyticsWrapper;
    engine::Ref<CpiTestKit> _cpiTestKit;
};

}  // namespace Ovelto::HyperCasual
