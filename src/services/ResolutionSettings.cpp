/*
 * Ties each settings member to a text name for the engine's record reflection. The names repeat
 * the member spelling exactly, and the defaults stay in the struct. A member added to the struct
 * needs its own line here before the reflection can know it.
 */
#include "services/ResolutionSettings.h"

using Ovelto::HyperCasual::ResolutionSettings;

ENGINE_REGISTER_RECORD(ResolutionSettings) {
    t.Field("urpAssets", &ResolutionSettings::urpAssets);
    t.Field("defaultUrpDpi", &ResolutionSettings::defaultUrpDpi);
    t.Field("resolutionPremium", &ResolutionSettings::resolutionPremium);
    t.Field("shadowDistanceCasceded", &ResolutionSettings::shadowDistanceCasceded);
    t.Field("shadowDistanceNonCasceded", &ResolutionSettings::shadowDistanceNonCasceded);
    t.Field("minVmin", &ResolutionSettings::minVmin);
    t.Field("shadowCascadeEnabled", &ResolutionSettings::shadowCascadeEnabled);
    t.Field("resolutionUpdateTimeThreshold", &ResolutionSettings::resolutionUpdateTimeThreshold);
    t.Field("fpsResoRatioUpdate", &ResolutionSettings::fpsResoRatioUpdate);
    t.Field("resoScorePower", &ResolutionSettings::resoScorePower);
    t.Field("resoScoreMsaaPower", &ResolutionSettings::resoScoreMsaaPower);
    t.Field("resoScoreCascadeFactor", &ResolutionSettings::resoScoreCascadeFactor);
}
