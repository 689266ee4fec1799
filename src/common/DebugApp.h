#pragma once
// Switches and sizes of the debug overlays, a settings asset loaded by the name
// "DebugApp" where a component holds no reference to it. Code defaults below.
#include <memory>

#include "engine/assets/Reflect.h"

namespace engine {
class Object;
}

struct DebugApp {
    ENGINE_RECORD(DebugApp)

    bool showBoardInputDebugUI = false;   ///< board controllers' and cube-board camera's input overlays
    bool showSkaterInputDebugUI = false;  ///< skater controller overlay
    bool showCameraDebugUI = false;       ///< camera followers' overlays
    bool showCurveEffectDebugUI = false;  ///< curve-effect overlays
    bool showSeConditionDebugUI = false;  ///< sound-condition overlay
    int debugFontSize = 15;               ///< font size of all debug overlays
    float debugUILineHeight = 26.0f;      ///< px, line height of the debug overlays
    bool showDeathImpactDebug = false;    ///< death-impact display
    bool showGroundLandingDebug = false;  ///< ground-landing display
    bool showDebugVectors = false;        ///< cube-board debug vectors
    float debugVelocityScale = 0.2f;      ///< drawn length per m/s of the velocity vector
    float debugAccelArrowLength = 2.0f;   ///< length of drawn acceleration-direction arrows
    bool drawVelocityVector = true;
    bool drawForwardLateralVectors = true;
    bool drawAccelDirVector = true;
    bool drawAirStrafeVector = true;
    bool drawSplineAssistVector = true;
    bool drawHoverVectors = true;
    bool drawForwardHoverVectors = true;
    bool drawForwardHorizontalHoverVectors = true;
    bool showTerrainDebugRays = false;    ///< flat board's terrain rays
    bool showPoseDebugUI = false;         ///< pose drivers' overlays
    /// The developer buttons on the play screen (level steps, balance support, the
    /// hide-UI cycle) and the FPS view. Off for players; a development build shows them
    /// whatever this says (engine::BuildInfo::DevelopmentBuild).
    bool showDeveloperUI = false;

    /// The packaged "DebugApp" settings, or null when there are none. A broken asset is
    /// logged (against context, which may be null) and counts as none: no overlays.
    static std::shared_ptr<const DebugApp> LoadPackaged(const engine::Object* context);
};
