/*
 * Loads the shared debug settings by name and registers their fields for reflection. Loading goes
 * through the engine's resource system and hands back a shared pointer to const, so readers share
 * the settings without changing them through it.
 */
#include "common/DebugApp.h"

#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

// Callers must test the result for null before reading a switch.
std::shared_ptr<const DebugApp> DebugApp::LoadPackaged(const engine::Object* context) {
    try {
        return engine::Resources::Load<DebugApp>("DebugApp");
    } catch (const std::exception& e) {
        // Turns a throw from Load into the same null as absent settings, so callers handle one
        // failure case. Only exceptions derived from std::exception are caught here; others still
        // reach the caller.
        engine::Log::Exception(e, context);
        return nullptr;
    }
}

// Each key equals its member's name, and a new member needs its own line here to be reachable
// through reflection.
ENGINE_REGISTER_RECORD(DebugApp) {
    t.Field("showBoardInputDebugUI", &DebugApp::showBoardInputDebugUI);
    t.Field("showSkaterInputDebugUI", &DebugApp::showSkaterInputDebugUI);
    t.Field("showCameraDebugUI", &DebugApp::showCameraDebugUI);
    t.Field("showCurveEffectDebugUI", &DebugApp::showCurveEffectDebugUI);
    t.Field("showSeConditionDebugUI", &DebugApp::showSeConditionDebugUI);
    t.Field("debugFontSize", &DebugApp::debugFontSize);
    t.Field("debugUILineHeight", &DebugApp::debugUILineHeight);
    t.Field("showDeathImpactDebug", &DebugApp::showDeathImpactDebug);
    t.Field("showGroundLandingDebug", &DebugApp::showGroundLandingDebug);
    t.Field("showDebugVectors", &DebugApp::showDebugVectors);
    t.Field("debugVelocityScale", &DebugApp::debugVelocityScale);
    t.Field("debugAccelArrowLength", &DebugApp::debugAccelArrowLength);
    t.Field("drawVelocityVector", &DebugApp::drawVelocityVector);
    t.Field("drawForwardLateralVectors", &DebugApp::drawForwardLateralVectors);
    t.Field("drawAccelDirVector", &DebugApp::drawAccelDirVector);
    t.Field("drawAirStrafeVector", &DebugApp::drawAirStrafeVector);
    t.Field("drawSplineAssistVector", &DebugApp::drawSplineAssistVector);
    t.Field("drawHoverVectors", &DebugApp::drawHoverVectors);
    t.Field("drawForwardHoverVectors", &DebugApp::drawForwardHoverVectors);
    t.Field("drawForwardHorizontalHoverVectors", &DebugApp::drawForwardHorizontalHoverVectors);
    t.Field("showTerrainDebugRays", &DebugApp::showTerrainDebugRays);
    t.Field("showPoseDebugUI", &DebugApp::showPoseDebugUI);
    t.Field("showDeveloperUI", &DebugApp::showDeveloperUI);
}
