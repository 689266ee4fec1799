// The attribution wrapper's events through the desktop attribution SDK (its JSON lines):
// the token form, the event form with revenue, deduplication id and callback
// parameters, purchases, and the attribution answers it keeps.
#include "services/AttributionWrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/DataFolder.h"
#include "game/GameFlowWorld.h"
#include "services/ServiceTestSupport.h"

using namespace Ovelto::HyperCasual;

namespace {

// A started AttributionWrapper writes through a LocalAttributionSdk into the data folder, and
// Events() reads the file back, keeping the fields of the "event" lines. Tests compare those
// fields after calling the send methods, or feed attribution answers straight to
// OnAttributionChanged. The SDK is set before ManualStart because the start already sends it a
// request, whose answer arrives with a later frame.
class AttributionWrapperTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        wrapper = Create("Attribution")->AddComponent<AttributionWrapper>();
        wrapper->SetSdk(std::make_shared<LocalAttributionSdk>(engine::DataFolder::Default().Path()));
        wrapper->ManualStart();
    }
    /// The SDK's recorded events (its start line left out).
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        for (auto& j : testsupport::JsonLines(wrapper->Sdk()->FilePath()))
            if (j["kind"] == "event") out.push_back(j["fields"]);
        return out;
    }
    AttributionWrapper* wrapper = nullptr;
};

}  // namespace

TEST_F(AttributionWrapperTest, TheEventFormPassesTheWholeEventAndTheTokenFormOnlyAToken) {
    // The explicit std::string picks the token overload. Three sends follow one another here, but
    // only two events are expected below.
    wrapper->SendEvent(std::string());  // no token: nothing
    wrapper->SendEvent(std::string("abc123"));
    LocalAttributionSdk::Event ev;
    ev.token = "tok456";
    ev.revenue = 0.99;
    ev.currency = "EUR";
    ev.deduplicationId = "order-7";
    ev.callbackParameters = {{"level", "Level3"}, {"attempt", "2"}};
    wrapper->SendEvent(ev);

    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // The line records the token's length, 6 for "abc123", and nothing else for this form.
    EXPECT_EQ(events[0], nlohmann::json({{"tokenLength", 6}}));
    EXPECT_EQ(events[1]["tokenLength"], 6);
    EXPECT_EQ(events[1]["revenue"], 0.99);
    EXPECT_EQ(events[1]["currency"], "EUR");
    EXPECT_EQ(events[1]["deduplicationId"], "order-7");
    EXPECT_EQ(events[1]["callbackParameters"], nlohmann::json({{"level", "Level3"}, {"attempt", "2"}}));
    // The parameters keep their order in the written line.
    std::ifstream in(wrapper->Sdk()->FilePath());
    // The raw text is needed here: nlohmann::json sorts object keys, so after parsing "attempt"
    // would come before "level" whatever the file says.
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    // Must come first: a failed find returns npos, the largest value, and the order check below
    // would then pass without "attempt".
    ASSERT_NE(last.find("\"attempt\""), std::string::npos) << last;
    EXPECT_LT(last.find("\"level\""), last.find("\"attempt\"")) << last;
}

TEST_F(AttributionWrapperTest, APurchaseIsAnEventWithRevenueDeduplicatedByItsTransaction) {
    wrapper->SendPurchaseEvent(4.99, "JPY", "t-42");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["revenue"], 4.99);
    EXPECT_EQ(events[0]["currency"], "JPY");
    EXPECT_EQ(events[0]["deduplicationId"], "t-42");
    // With no callback parameters the key is left out, not written as an empty object.
    EXPECT_FALSE(events[0].contains("callbackParameters"));
}

TEST_F(AttributionWrapperTest, WithoutAnSdkNothingIsSentAndNothingFails) {
    // Neither SetSdk nor ManualStart is called on this second component, so each send meets a null
    // SDK.
    auto* bare = Create("Bare")->AddComponent<AttributionWrapper>();
    LocalAttributionSdk::Event ev;
    ev.token = "tok456";
    bare->SendEvent(ev);
    bare->SendEvent(std::string("abc123"));
    bare->SendPurchaseEvent(1.0, "USD", "t");
    EXPECT_EQ(bare->Sdk(), nullptr);
    // Reads the fixture's own wrapper, showing that the bare one did not write through its SDK.
    EXPECT_TRUE(Events().empty());
}

TEST_F(AttributionWrapperTest, AnAnswerWithoutCampaignOrNetworkLeavesTheAttribution) {
    Frames(1);  // the SDK answers the start's request: organic
    ASSERT_TRUE(wrapper->Attribution());
    EXPECT_EQ(wrapper->Attribution()->Network, "Organic");
    LocalAttributionSdk::Attribution empty;
    // A tracker name alone is not enough: the answer is ignored whole, so TrackerName stays
    // Organic too.
    empty.trackerName = "someone";
    wrapper->OnAttributionChanged(empty);
    EXPECT_EQ(wrapper->Attribution()->Network, "Organic");
    EXPECT_EQ(wrapper->Attribution()->TrackerName, "Organic");
    LocalAttributionSdk::Attribution campaign;
    // A campaign alone is enough, and the answer then replaces the stored one completely. Network
    // goes from Organic to empty instead of being merged.
    campaign.campaign = "spring";
    wrapper->OnAttributionChanged(campaign);
    EXPECT_EQ(wrapper->Attribution()->Campaign, "spring");
    EXPECT_EQ(wrapper->Attribution()->Network, "");
    EXPECT_EQ(wrapper->Attribution()->AdId, "");
}
