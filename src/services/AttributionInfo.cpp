/*
 * Formats the attribution record as text for the log, writing a line for a field even when it is
 * empty.
 */
#include "services/AttributionInfo.h"

#include "util/NumberText.h"

namespace Ovelto::HyperCasual {

std::string AttributionInfo::ToString() const {
    std::string s = "[AttributeionInfo]\n";
    auto line = [&s](const char* name, const std::string& value) { s.append("\t").append(name).append(": ").append(value).append("\n"); };
    line("AdId", AdId);
    line("Network", Network);
    line("AdGroup", AdGroup);
    line("Campaign", Campaign);
    line("Creative", Creative);
    line("ClickLabel", ClickLabel);
    line("TrackerName", TrackerName);
    line("TrackerToken", TrackerToken);
    line("CostType", CostType);
    // An absent cost and a cost of zero print alike, so the text cannot tell them apart.
    line("CostAmount", Ovelto::Statistics::NumberText(CostAmount.value_or(0.0)));
    line("CostCurrency", CostCurrency);
    line("FbInstallReferrer", FbInstallReferrer);
    return s;
}

}  // namespace Ovelto::HyperCasual
