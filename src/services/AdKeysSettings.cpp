/*
 * Binds the identifiers' C++ members to the names they are registered under for reflection; the
 * strings stand apart from the member names, so renaming one leaves the other unchanged.
 */
#include "services/AdKeysSettings.h"

using Ovelto::AdKeysSettings;

ENGINE_REGISTER_RECORD(AdKeysSettings) {
    t.Field("attributionAppToken", &AdKeysSettings::attributionAppToken);
    t.Field("attributionPurchaseEventToken", &AdKeysSettings::attributionPurchaseEventToken);
    t.Field("interstitialAdUnitId", &AdKeysSettings::interstitialAdUnitId);
    t.Field("rewardedAdUnitId", &AdKeysSettings::rewardedAdUnitId);
    t.Field("bannerAdUnitId", &AdKeysSettings::bannerAdUnitId);
}
