// Declaring AB tests: registration by index names, the active entries with their
// duplicate and range rules, and the defaults.
#include "services/AbTestsBase.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Ovelto::HyperCasual;

namespace {

// Checks how a subclass declares its tests and how CreateEntries turns the declarations into a
// list addressed by index. OnCreateEntries calls Set, which finds the index of a name through an
// enum; CreateEntries then returns the entries at their positions. Declaration errors do not reach
// the caller but are logged as exceptions, so the tests hold a LogCapture while CreateEntries
// runs.
enum class TestIndex : int32_t { A = 0, B = 1, C = 2, Far = 100 };
ENGINE_ENUM(TestIndex, A, B, C, Far)

// Tests declared by a function, so that each case registers its own set.
class DeclaredTests : public AbTestsBase {
public:
    // Only stores the function: nothing is declared until OnCreateEntries runs it, so a LogCapture
    // opened after construction still sees the messages.
    explicit DeclaredTests(std::function<void(DeclaredTests&)> declare) : _declare(std::move(declare)) {}
    void FetchAssigned(const AbTestValueList&) override {}
    // Gives the lambdas outside the class a public way to Set, with the enum fixed to TestIndex.
    template <class... Args> void Add(Args&&... args) { Set<TestIndex>(std::forward<Args>(args)...); }

protected:
    void OnCreateEntries() override { _declare(*this); }

private:
    std::function<void(DeclaredTests&)> _declare;
};

// Three names on one index: a single-valued test, then two full ones.
enum class SharedIndex : int32_t { Single = 1, First = 1, Second = 1 };
// All the names share the value 1, so the index alone cannot tell which test was meant; the
// registered name has to.
ENGINE_ENUM(SharedIndex, Single, First, Second)

class SharedTests : public AbTestsBase {
public:
    void FetchAssigned(const AbTestValueList&) override {}

protected:
    void OnCreateEntries() override {
        // The order matters: Single holds one value and gives way to First, and Second then
        // collides with First and stays out.
        Set<SharedIndex>("Single", {"only"});
        Set<SharedIndex>("First", {"a", "b"});
        Set<SharedIndex>("Second", {"c", "d"});
    }
};

// An empty slot becomes "", which keeps the positions comparable.
std::vector<std::string> Prefixes(const AbTestEntries& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e ? e->prefix : "");
    return out;
}

}  // namespace

TEST(AbTestsBaseTest, ActiveEntriesFollowTheirIndexWithGapsLeftEmpty) {
    DeclaredTests t([](DeclaredTests& d) {
        // Declared in reverse on purpose: C still lands at 2 and A at 0, and the list is three
        // long because 2 is its highest index.
        d.Add("C", std::vector<std::string>{"x", "y"});
        d.Add("A", std::vector<std::string>{"1", "2"});
    });
    engine::LogCapture log;
    const AbTestEntries entries = t.CreateEntries();
    EXPECT_EQ(Prefixes(entries), (std::vector<std::string>{"A", "", "C"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[Active AB Tests]\n0\tA\n1\t\n2\tC"));
    EXPECT_EQ(t.GetDefaultValue("C"), "x");
    EXPECT_EQ(t.GetDefaultValue("B"), std::nullopt);
}

TEST(AbTestsBaseTest, DeclarationErrorsAreLoggedAndLeaveTheEntryOut) {
    const struct {
        const char* name;
        std::function<void(DeclaredTests&)> declare;
        std::vector<std::string> expected;
        const char* message;
    } cases[] = {
        {"unknown prefix", [](DeclaredTests& d) { d.Add("Nope", std::vector<std::string>{"a", "b"}); }, {}, "Nope"},
        {"prefix twice",
         [](DeclaredTests& d) {
             d.Add("A", std::vector<std::string>{"a", "b"});
             // The second declaration is refused and the first one stays, so one "A" is expected.
             d.Add("A", std::vector<std::string>{"c", "d"});
         },
         {"A"}, "registered twice"},
        {"index of 100", [](DeclaredTests& d) {
             d.Add("A", std::vector<std::string>{"a", "b"});
             // An index of exactly 100 is already refused, and here the valid "A" is lost with it:
             // the expected list is empty.
             d.Add("Far", std::vector<std::string>{"a", "b"});
         }, {}, "AB Test index over 100. BUG!"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        DeclaredTests t(c.declare);
        EXPECT_EQ(Prefixes(t.CreateEntries()), c.expected) << c.name;
        EXPECT_EQ(log.Count(engine::LogType::Exception), 1) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogType::Exception, c.message)) << c.name;
    }
}

TEST(AbTestsBaseTest, OnOneIndexTheFirstFullTestWinsAndASingleValueOneGivesWay) {
    SharedTests t;
    engine::LogCapture log;
    const AbTestEntries entries = t.CreateEntries();
    EXPECT_EQ(Prefixes(entries), (std::vector<std::string>{"", "First"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "AB Test Index Duplication: 1: First and Second values:2"));
}

TEST(AbTestsBaseTest, BoolEntriesDefaultToOn) {
    // The first value is the default, so putting "on" first is what makes a bool test without a
    // stored group read as true.
    const AbTestEntry e = AbTestEntry::CreateBool(4, "Haptics", RequiredFeature::Vibrator);
    EXPECT_EQ(e.values, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(e.index, 4);
    EXPECT_EQ(e.requiredFeature, RequiredFeature::Vibrator);
}
