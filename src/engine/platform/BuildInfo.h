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
};

}  // namespace engine
