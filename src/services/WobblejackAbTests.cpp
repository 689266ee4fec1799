/*
 * Registers three tests and copies their assigned groups into the game's settings; the names given
 * to Set and Find must stay the same, since a failed lookup silently keeps the property's old
 * value.
 */
#include "services/WobblejackAbTests.h"

using Ovelto::HyperCasual::RequiredFeature;

void WobblejackAbTests::OnCreateEntries() {
    Set<Index>("InterstitialTiming", {"30", "60"}, RequiredFeature::None);
    Set<Index>("CurveEffect", {"off", "on"}, RequiredFeature::None);
    Set<Index>("Se", {"off", "on"}, RequiredFeature::None);
}

void WobblejackAbTests::FetchAssigned(const Ovelto::HyperCasual::AbTestValueList& values) {
    if (!HasEntries()) return;
    if (const auto* e = Find("InterstitialTiming")) InterstitialIntervalSeconds = values.GetTestGroupIntValue(*e);
    if (const auto* e = Find("CurveEffect")) IsCurveEffectVisible = values.GetTestGroupBoolValue(*e);
    if (const auto* e = Find("Se")) IsSeEnabled = values.GetTestGroupBoolValue(*e);
}
