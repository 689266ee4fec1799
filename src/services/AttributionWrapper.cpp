/*
 * Starts an attribution SDK with the key set's app token, keeps the latest usable attribution
 * answer and forwards events to the SDK. Answers reach OnAttributionChanged by two routes: the
 * change callback set at the start and the explicit request that follows it. Update polls the SDK
 * so that it can deliver them. Without an SDK the senders do nothing, and standard exceptions from
 * starting it or sending to it are logged here and go no further.
 */
#include "services/AttributionWrapper.h"

#include "engine/core/Log.h"

namespace Ovelto::HyperCasual {

void AttributionWrapper::ManualStart() {
    try {
        _adKeys = AdKeys::Instantiate();
        // An SDK installed earlier through SetSdk is kept; only when there is none is the local
        // one made.
        if (!_sdk) _sdk = std::make_shared<LocalAttributionSdk>();
        LocalAttributionSdk::Config config;
        config.appToken = _adKeys->AttributionAppToken().value_or("");
        config.environment = "production";
        config.allowSuppressLogLevel = true;
        // The callback holds a reference and tests it before use, because an answer can arrive on
        // a later frame.
        const engine::Ref<AttributionWrapper> self(this);
        config.attributionChanged = [self](const LocalAttributionSdk::Attribution& a) {
            if (self) self->OnAttributionChanged(a);
        };
        _sdk->Start(std::move(config));
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
    // Runs even after a caught failure: if the key set threw before an SDK was made,
    // CheckNewAttStatus returns at its null test.
    CheckNewAttStatus();
}

void AttributionWrapper::CheckNewAttStatus() {
    if (!_sdk) return;
    const engine::Ref<AttributionWrapper> self(this);
    _sdk->GetAttribution([self](const LocalAttributionSdk::Attribution& a) {
        if (self) self->OnAttributionChanged(a);
    });
    engine::Log::Info("AttributionWrapper.CheckNewAttStatus: attribution requested");
}

void AttributionWrapper::OnAttributionChanged(const LocalAttributionSdk::Attribution& r) {
    // Such an answer leaves the earlier record in place. One name is enough: a network with an
    // empty campaign is stored.
    if (r.campaign.empty() && r.network.empty()) return;
    AttributionInfo info;
    info.Network = r.network;
    info.AdGroup = r.adgroup;
    info.Campaign = r.campaign;
    info.Creative = r.creative;
    info.ClickLabel = r.clickLabel;
    info.TrackerName = r.trackerName;
    info.TrackerToken = r.trackerToken;
    info.CostType = r.costType;
    info.CostAmount = r.costAmount;
    info.CostCurrency = r.costCurrency;
    info.FbInstallReferrer = r.fbInstallReferrer;
    // The new record replaces the old one whole, so no field of an earlier answer survives. info
    // is moved from here, which is why the log reads _attribution.
    _attribution = std::move(info);
    engine::Log::Info(_attribution->ToString());
}

void AttributionWrapper::SendPurchaseEvent(double revenue, const std::string& currencyCode,
                                           const std::string& transactionId) {
    LocalAttributionSdk::Event ev;
    ev.token = _adKeys ? _adKeys->AttributionPurchaseEventToken().value_or("") : std::string();
    ev.revenue = revenue;
    ev.currency = currencyCode;
    ev.deduplicationId = transactionId;
    SendEvent(ev);
}

void AttributionWrapper::SendAdRevenueEvent(double revenue, const std::string& networkName, const std::string& adUnitId,
                                            const std::string& placement) {
    if (!_sdk) return;
    try {
        _sdk->TrackAdRevenue(LocalAttributionSdk::AdRevenueSourceLocalAds, revenue, "USD", networkName, adUnitId, placement);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

void AttributionWrapper::SendEvent(const std::string& token) {
    if (token.empty()) return;
    LocalAttributionSdk::Event ev;
    ev.token = token;
    SendEvent(ev);
}

void AttributionWrapper::SendEvent(const LocalAttributionSdk::Event& ev) {
    if (!_sdk) return;
    try {
        _sdk->TrackEvent(ev);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

void AttributionWrapper::Update() {
    if (_sdk) _sdk->Poll();
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::AttributionWrapper;

// Registration stands at global scope, so the using declaration above makes the bare class name
// visible here.
ENGINE_REGISTER_COMPONENT(AttributionWrapper) {}
