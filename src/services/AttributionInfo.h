#pragma once
// The install attribution record as the services keep it.
#include <optional>
#include <string>

namespace Ovelto::HyperCasual {

struct AttributionInfo {
    std::string AdId;
    std::string Network;
    std::string AdGroup;
    std::string Campaign;
    std::string Creative;
    std::string ClickLabel;
    std::string TrackerName;
    std::string TrackerToken;
    std::string CostType;
    std::optional<double> CostAmount;
    std::string CostCurrency;
    std::string FbInstallReferrer;

    /// "[AttributeionInfo]\n" and one "\t<Field>: <value>\n" line per field (CostAmount 0 when absent).
    std::string ToString() const;
};

}  // namespace Ovelto::HyperCasual
