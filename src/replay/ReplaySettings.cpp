/*
 * Ties the settings' fields to the names they are registered under and loads the packaged asset,
 * turning a failed load into a logged null.
 */
#include "replay/ReplaySettings.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_RECORD(ReplaySettings) {
    // The string is separate from the member's name, so renaming a member leaves the registered
    // name as it was until the string is changed too.
    t.Field("showGhost", &ReplaySettings::showGhost);
    t.Field("ghostColor", &ReplaySettings::ghostColor);
    t.Field("instantReplay", &ReplaySettings::instantReplay);
    t.Field("replayDeathsWithoutImpact", &ReplaySettings::replayDeathsWithoutImpact);
    t.Field("replayBeforeCrashSeconds", &ReplaySettings::replayBeforeCrashSeconds);
    t.Field("replayAfterCrashSeconds", &ReplaySettings::replayAfterCrashSeconds);
    t.Field("replayRate", &ReplaySettings::replayRate);
    t.Field("sideCamera", &ReplaySettings::sideCamera);
    t.Field("cameraDistance", &ReplaySettings::cameraDistance);
    t.Field("cameraHeight", &ReplaySettings::cameraHeight);
    t.Field("endHoldSeconds", &ReplaySettings::endHoldSeconds);
    t.Field("tapMaxSeconds", &ReplaySettings::tapMaxSeconds);
    t.Field("tapMaxPixels", &ReplaySettings::tapMaxPixels);
}

std::shared_ptr<const ReplaySettings> ReplaySettings::LoadPackaged(const engine::Object* context) {
    try {
        return engine::Resources::Load<ReplaySettings>("ReplaySettings");
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception end here as null; callers have to handle
        // that null.
        engine::Log::Exception(e, context);
        return nullptr;
    }
}
