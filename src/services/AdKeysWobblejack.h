#pragma once
// This game's ad and attribution identifiers, read from the settings asset
// "Ovelto/AdKeysWobblejack" (a build setting). The purchase-event token is not set
// for this game.
#include <memory>

#include "services/AdKeys.h"
#include "services/AdKeysSettings.h"

class AdKeysWobblejack : public Ovelto::AdKeys {
public:
    /// Resource name of the identifiers.
    static constexpr const char* SettingsName = "Ovelto/AdKeysWobblejack";

    /// Reads the identifiers; without the asset (or with a broken one, which is logged)
    /// every identifier is absent.
    AdKeysWobblejack();

    std::optional<std::string> AttributionAppToken() const override { return Text(&Ovelto::AdKeysSettings::attributionAppToken); }
    std::optional<std::string> InterstitialAdUnitId() const override { return Text(&Ovelto::AdKeysSettings::interstitialAdUnitId); }
    std::optional<std::string> RewardedAdUnitId() const override { return Text(&Ovelto::AdKeysSettings::rewardedAdUnitId); }
    std::optional<std::string> BannerAdUnitId() const override { return Text(&Ovelto::AdKeysSettings::bannerAdUnitId); }

private:
    std::optional<std::string> Text(std::string Ovelto::AdKeysSettings::*field) const;

    std::shared_ptr<const Ovelto::AdKeysSettings> _settings;
};
