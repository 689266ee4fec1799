/*
 * Buffers analytics events and passes them on in order once delivery is possible. The methods that
 * add an event or set the user property end in TrySend, which either returns early and leaves the
 * queue untouched or empties it completely. Revenue and purchases take a second path as well: they
 * are queued like other events and also handed straight to the attribution wrapper. Start has to
 * supply both wrappers before anything can leave the queue, and Flush makes the last attempt at
 * quit.
 */
#include "services/Analytics.h"

#include "engine/core/Log.h"
#include "services/AppAnalyticsWrapper.h"
#include "services/AttributionWrapper.h"
#include "services/CpiTestKit.h"
#include "util/NumberText.h"

namespace Ovelto::HyperCasual {

Analytics::Analytics(CpiTestKit* cpiTestKitWhenSendToOveltoEventServer)
    : _cpiTestKit(cpiTestKitWhenSendToOveltoEventServer) {}

void Analytics::Start(std::shared_ptr<AppAnalyticsWrapper> appAnalyticsWrapper, AttributionWrapper* attributionWrapper) {
    _appAnalyticsWrapper = std::move(appAnalyticsWrapper);
    _attributionWrapper = attributionWrapper;
}

void Analytics::AddEvent(EventType eventType, const std::string& customEventName, std::vector<Param> parameters) {
    if (eventType == EventType::Custom) _eventQueue.emplace_back(customEventName, std::move(parameters));
    else _eventQueue.emplace_back(eventType, std::move(parameters));
    TrySend();
}

void Analytics::AddEvent(const std::string& customEventName, std::vector<Param> parameters) {
    AddEvent(EventType::Custom, customEventName, std::move(parameters));
}

void Analytics::AddEvent(EventType eventType, std::vector<Param> parameters) {
    AddEvent(eventType, std::string(), std::move(parameters));
}

void Analytics::AddErrorEvent(const std::string& message) { AddEvent("ov_error", {Param("arg", message)}); }

void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                                const std::string& adUnitId, const std::string& sdkPlacement) {
    AddEvent("ov_revenue", {Param("placement", userPlacement), Param("revenue", revenue)});
    // This call bypasses the queue: revenue reported before Start still waits as an event, but its
    // attribution report is skipped and not repeated later.
    if (AttributionWrapper* a = _attributionWrapper.Get()) a->SendAdRevenueEvent(revenue, networkName, adUnitId, sdkPlacement);
}

void Analytics::AddPurchaseEvent(const std::string& id, double localizedPrice, const std::string& currencyCode,
                                 const std::string& transactionId) {
    AddEvent("ov_purchase", {Param("id", id), Param("price", localizedPrice), Param("currency", currencyCode),
                             Param("transaction_id", transactionId)});
    if (AttributionWrapper* a = _attributionWrapper.Get()) a->SendPurchaseEvent(localizedPrice, currencyCode, transactionId);
    engine::Log::Info("PurchaseEvent: " + id + " " + Ovelto::Statistics::NumberText(localizedPrice) + " " + currencyCode +
                      " " + transactionId);
}

void Analytics::AddPurchaseEvent(const PurchasedItem& item) {
    AddPurchaseEvent(item.id, item.localizedPrice, item.currencyCode, item.transactionId);
}

void Analytics::SetUserProperty(UserProperty properties) {
    _userProperty = std::move(properties);
    TrySend();
}

void Analytics::TrySend() {
    // The attribution wrapper gates every delivery, even though the events below go to the other
    // sinks.
    if (!_attributionWrapper) return;
    AppAnalyticsWrapper* app = _appAnalyticsWrapper.get();
    if (!app) return;
    // Polling comes first so that a check that has just finished is seen by Initializing() in this
    // same call, not the next one.
    app->Poll();
    if (app->Initializing()) return;

    // Handled ahead of the queue, so the user property reaches the SDK before the events that were
    // waiting with it.
    if (_userProperty && !_userPropertySent) {
        if (app->Ready()) app->SendUserProperty(*_userProperty);
        _userPropertySent = true;  // one attempt: a property not delivered now is dropped
    }
    while (!_eventQueue.empty()) {
        // The event is taken off the queue before it is sent, so it goes to one sink at most and
        // is not retried.
        const Event ev = std::move(_eventQueue.front());
        _eventQueue.pop_front();
        if (app->Ready()) app->SendEvent(ev);
        else if (CpiTestKit* kit = _cpiTestKit.Get()) kit->SendEvent(ev.Name());
        else WarnDropping(*app, ev);
    }
}

void Analytics::WarnDropping(const AppAnalyticsWrapper& app, const Event& first) {
    // Said once: every later event goes the same way.
    if (_warnedDropping) return;
    _warnedDropping = true;
    engine::Log::Warning(std::string("Analytics: the analytics SDK ") +
                         (app.IsDummy() ? "is a dummy in this build" : "is not available (its dependency check failed)") +
                         " and there is no CPI test kit, so events are dropped from now on (the first: " + first.Name() +
                         ")");
}

void Analytics::Flush(std::chrono::milliseconds timeout) {
    // Waiting is pointless without an attribution wrapper, since TrySend would return early anyway
    // and quitting would only be delayed.
    if (AppAnalyticsWrapper* app = _appAnalyticsWrapper.get(); app && _attributionWrapper && app->Initializing())
        app->FinishInitializing(timeout);
    TrySend();
    // Events remain here only if TrySend returned early: a wrapper is absent or the check
    // outlasted the timeout.
    if (_eventQueue.empty()) return;
    std::string names;
    for (const Event& ev : _eventQueue) names.append(names.empty() ? "" : ", ").append(ev.Name());
    engine::Log::Warning("Analytics: " + std::to_string(_eventQueue.size()) + " events not sent at quit: " + names);
}

}  // namespace Ovelto::HyperCasual
