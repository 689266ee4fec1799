#pragma once
// Facts about the device and this application: model, operating system, language,
// identity, screen density, network reachability and the display's refresh rate.
// The window layer sets what only it can know (density, refresh rate); the rest is
// read from the system. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

/// The user's language, as far as the system locale tells it.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown,
};

/// The language's name, as written in the enumeration ("ChineseSimplified").
const char* ToString(SystemLanguage language);

/// A display refresh rate as an exact ratio (59.94 Hz is 60000/1001).
struct RefreshRate {
    uint32_t numerator = 60;
    uint32_t denominator = 1;
    /// Hertz.
    double Value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
    bool operator==(const RefreshRate&) const = default;
};

class DeviceInfo {
public:
    /// Maker and model of the machine (firmware tables), else its architecture.
    static const std::string& DeviceModel();
    /// Distribution name and kernel release, "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0)".
    static const std::string& OperatingSystem();
    /// The locale that messages use: LC_ALL, else LC_MESSAGES, else LANG ("ja_JP.UTF-8");
    /// empty when none is set.
    static std::string LocaleName();
    /// The language of LocaleName().
    static SystemLanguage Language();
    /// The language of a POSIX locale name ("ja_JP.UTF-8", "zh_TW", "pt"); Unknown for
    /// "C", "POSIX", empty text and languages not in the list.
    static SystemLanguage LanguageFromLocale(std::string_view locale);

    /// "com.wobble.game" (BuildInfo).
    static const char* ApplicationIdentifier();
    /// The build's version, major.minor.patch (BuildInfo).
    static const char* ApplicationVersion();
    /// "Wobble" (BuildInfo).
    static const char* ProductName();

    /// Dots per inch of the screen; 96 until the window layer reports the real one.
    static float ScreenDpi() { return _screenDpi; }
    /// Set by the window layer; values that are not positive and finite are ignored.
    static void SetScreenDpi(float dpi);

    /// Reachable via a local area network on desktop until something says otherwise.
    static NetworkReachability InternetReachability() { return _reachability; }
    /// Set by whatever watches the network (tests simulate losing it).
    static void SetInternetReachability(NetworkReachability reachability) { _reachability = reachability; }

    /// The display's current refresh rate; 60/1 until the window layer reports it.
    static RefreshRate DisplayRefreshRate() { return _refreshRate; }
    /// Set by the window layer; a zero numerator or denominator is ignored.
    static void SetDisplayRefreshRate(RefreshRate rate);

    /// Puts the settable values back to their start values (tests).
    static void ResetToDefaults();

private:
    static inline float _screenDpi = 96.0f;
    static inline NetworkReachability _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline RefreshRate _refreshRate{};
};

}  // namespace engine
