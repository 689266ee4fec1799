#pragma once
// This game's AB tests and the values the game reads from them. Until the hub's
// AB-test service registers and draws the tests, none is active and every property
// keeps its initial value: an interstitial spacing of 30 s, no curve effect, no rider
// sound effects, rider variant 0.
#include "services/AbTestEntry.h"
#include "services/AbTestValueList.h"

class WobblejackAbTests {
public:
    /// Index of each test in the saved list.
    enum class Index : int32_t {
        PlayerVariant = 0,
        InterstitialTiming = 1,
        CurveEffect = 2,
        Se = 3,
    };

    /// Rider variant the game starts with; no test sets it, so it is always 0.
    int PlayerVariantIndex = 0;
    /// Seconds between interstitials.
    int InterstitialIntervalSeconds = 30;
    /// Whether the rider's curve spray is shown.
    bool IsCurveEffectVisible = false;
    /// Whether the rider's sound effects play.
    bool IsSeEnabled = false;

    /// The active tests by index, handed to the hub's start. No test is registered yet,
    /// so the list is empty.
    Ovelto::HyperCasual::AbTestEntries CreateEntries();
    /// Reads the assigned groups into the properties. A test that is not registered
    /// leaves its property unchanged; nothing happens before CreateEntries.
    void FetchAssigned(const Ovelto::HyperCasual::AbTestValueList& values);

    /// Whether CreateEntries has run.
    bool HasEntries() const { return _entriesCreated; }

private:
    bool _entriesCreated = false;
};
