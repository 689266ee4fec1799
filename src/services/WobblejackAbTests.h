#pragma once
// This game's AB tests and the values the game reads from them: the interstitial
// spacing, the curve spray and the rider's sound effects. The rider variant has an
// index but no test, so it is always 0.
#include "engine/assets/FieldCodec.h"
#include "services/AbTestsBase.h"

class WobblejackAbTests : public Ovelto::HyperCasual::AbTestsBase {
public:
    /// Index of each test in the saved list.
    enum class Index : int32_t {
        PlayerVariant = 0,
        InterstitialTiming = 1,
        CurveEffect = 2,
        Se = 3,
    };
    ENGINE_NESTED_ENUM(Index, PlayerVariant, InterstitialTiming, CurveEffect, Se)

    /// Rider variant the game starts with; no test sets it, so it is always 0.
    int PlayerVariantIndex = 0;
    /// Seconds between interstitials.
    int InterstitialIntervalSeconds = 30;
    /// Whether the rider's curve spray is shown.
    bool IsCurveEffectVisible = false;
    /// Whether the rider's sound effects play.
    bool IsSeEnabled = false;

    /// Reads the assigned groups into the properties. A test that is not registered
    /// leaves its property unchanged; nothing happens before CreateEntries.
    void FetchAssigned(const Ovelto::HyperCasual::AbTestValueList& values) override;

protected:
    void OnCreateEntries() override;
};
