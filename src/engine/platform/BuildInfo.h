#pragma once
// Identity of this application build. Device and app information, the HTTP client's
// user agent and the services read these; one place to change them.
namespace engine {

struct BuildInfo {
    /// Reverse-domain identifier of the application (the package name on a phone).
    static constexpr const char* ApplicationIdentifier = "com.wobble.game";
    /// Name shown to people and sent as the application name.
    static constexpr const char* ProductName = "Wobble";
    /// Version of this build, major.minor.patch.
    static constexpr const char* Version = "0.1.0";
    /// A development build (CMake option WOBBLE_DEVELOPMENT_BUILD, on in the debug
    /// preset): the play screen shows the developer buttons and the FPS view from the
    /// start. A player's build (release) shows them only when switched on from the
    /// debug menu or the DebugApp settings.
#ifdef WOBBLE_DEVELOPMENT_BUILD
    static constexpr bool DevelopmentBuild = true;
#else
    static constexpr bool DevelopmentBuild = false;
#endif
};

}  // namespace engine
