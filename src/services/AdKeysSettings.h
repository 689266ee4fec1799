#pragma once
// Build settings of a game's ad and attribution identifiers, a settings asset
// ("Ovelto/AdKeysWobblejack" for this game). Empty text is an identifier that is not
// set: that ad format is off, and the attribution SDK starts without a token.
#include <string>

#include "engine/assets/Reflect.h"

namespace Ovelto {

struct AdKeysSettings {
    ENGINE_RECORD(AdKeysSettings)

    std::string attributionAppToken;            ///< 12 lower-case letters and digits
    std::string attributionPurchaseEventToken;  ///< empty: purchases carry no attribution event
    std::string interstitialAdUnitId;           ///< 16 lower-case hexadecimal characters
    std::string rewardedAdUnitId;               ///< 16 lower-case hexadecimal characters
    std::string bannerAdUnitId;                 ///< 16 lower-case hexadecimal characters
};

}  // namespace Ovelto
