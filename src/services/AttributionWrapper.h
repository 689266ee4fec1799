#pragma once
// The attribution SDK as the services see it: started with the game's app token, it
// reports purchases and ad revenue and supplies the install attribution record that
// the hub reports once. A component on the hub's object; it hands the SDK's answers
// back each frame.
#include <memory>
#include <optional>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "services/AdKeys.h"
#include "services/AttributionInfo.h"
#include "services/LocalAttributionSdk.h"

namespace Ovelto::HyperCasual {

class AttributionWrapper : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AttributionWrapper)

    /// The latest attribution that names a campaign or a network; none before.
    const std::optional<AttributionInfo>& Attribution() const { return _attribution; }

    /// Creates the key set, starts the SDK with its app token (production, log
    /// suppression allowed) and asks for the current attribution.
    void ManualStart();
    /// Asks the SDK for the current attribution (answered on a later frame).
    void CheckNewAttStatus();
    /// The SDK's attribution answer: ignored when campaign and network are both empty.
    void OnAttributionChanged(const LocalAttributionSdk::Attribution& record);
    /// A purchase event under the key set's purchase token, deduplicated by transactionId.
    void SendPurchaseEvent(double revenue, const std::string& currencyCode, const std::string& transactionId);
    /// An ad-revenue record of the ad mediation SDK in use, in USD.
    void SendAdRevenueEvent(double revenue, const std::string& networkName, const std::string& adUnitId,
                            const std::string& placement);
    /// An event with that token; nothing when it is empty.
    void SendEvent(const std::string& token);
    /// Passes an event made ready by the caller (token, revenue, deduplication id,
    /// callback parameters) to the SDK as it is.
    void SendEvent(const LocalAttributionSdk::Event& ev);

    /// The SDK (made at ManualStart; tests may install one before).
    LocalAttributionSdk* Sdk() const { return _sdk.get(); }
    void SetSdk(std::shared_ptr<LocalAttributionSdk> sdk) { _sdk = std::move(sdk); }

    void Update() override;

private:
    std::shared_ptr<AdKeys> _adKeys;
    std::shared_ptr<LocalAttributionSdk> _sdk;
    std::optional<AttributionInfo> _attribution;
};

}  // namespace Ovelto::HyperCasual
