/*
 * Gathers facts about the machine, the user's language and the build, and holds the few values
 * that other layers report. Model and operating system are read from system files and uname on
 * first use and then kept, while the locale is read from the environment on each call. The setters
 * drop unusable values, so a getter goes on returning the last good one.
 */
#include "engine/platform/DeviceInfo.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/utsname.h>

#include "engine/platform/BuildInfo.h"

namespace engine {

namespace {

// Text that is all white space gives an empty string. For "  Acme \n" first is 2 and last is 5, so
// 4 characters are kept.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A file that is missing or unreadable gives an empty string, which ComputeDeviceModel takes as
// "not known".
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" from an os-release file.
std::string ReadPrettyName(const char* path) {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) {
        // Matches at the start of the line only; the 12 below is the length of "PRETTY_NAME=".
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = Trim(line.substr(12));
        // Quotes come off only as a matching pair. The size test keeps a lone quote from counting
        // as both ends, and it protects front() and back() from an empty value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// Uses whichever of maker and product the firmware tables give, joined by a space when both are
// there. The architecture from uname is the fallback when neither can be read.
std::string ComputeDeviceModel() {
    const std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!vendor.empty() && !product.empty()) return vendor + " " + product;
    if (!product.empty()) return product;
    if (!vendor.empty()) return vendor;
    utsname u{};
    if (uname(&u) == 0) return u.machine;
    return "unknown";
}

// The second os-release path is tried only when the first yields no name. Without a distribution
// name the kernel text stands alone, and if uname fails that text is just "Linux".
std::string ComputeOperatingSystem() {
    std::string distro = ReadPrettyName("/etc/os-release");
    if (distro.empty()) distro = ReadPrettyName("/usr/lib/os-release");
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string("Linux");
    return distro.empty() ? kernel : distro + " (" + kernel + ")";
}

// One row of the lookup table. Codes must be lower case, because LanguageFromLocale lowers its
// input before comparing. Several codes may share a language, as "nb" and "nn" do; "zh" has no row
// because its result depends on the region.
struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes (and the older ones some systems still use).
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

}  // namespace

const char* ToString(SystemLanguage language) {
    // Indexed by the enumerator's value, so the order must match SystemLanguage exactly. A
    // language added to the enumeration needs its name at the same position here, or the names
    // after it shift.
    static constexpr const char* names[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
        "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
        "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
        "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
        "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
        "ChineseTraditional", "Hindi", "Unknown",
    };
    const auto i = static_cast<size_t>(language);
    // A value cast from outside the enumeration gives "Unknown" instead of reading past the array.
    return i < std::size(names) ? names[i] : "Unknown";
}

const std::string& DeviceInfo::DeviceModel() {
    // Computed on the first call and kept for the life of the process, so the returned reference
    // stays valid and the files are read once.
    static const std::string model = ComputeDeviceModel();
    return model;
}

const std::string& DeviceInfo::OperatingSystem() {
    static const std::string os = ComputeOperatingSystem();
    return os;
}

std::string DeviceInfo::LocaleName() {
    // POSIX precedence for the messages category.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && value[0] != '\0') return value;
    }
    return {};
}

SystemLanguage DeviceInfo::Language() { return LanguageFromLocale(LocaleName()); }

// Cuts the codeset and modifier, splits language from region, then looks the language up.
// "pt_BR.UTF-8" becomes "pt_BR", then "pt" and "BR", and gives Portuguese; "C" becomes "c", which
// has no row, and gives Unknown.
SystemLanguage DeviceInfo::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; some systems write "zh-Hant" instead.
    const auto cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    const auto sep = locale.find_first_of("_-");
    // Without a separator sep is npos, and substr then takes the whole text as the language.
    const std::string_view language = locale.substr(0, sep);
    const std::string_view region = sep == std::string_view::npos ? std::string_view{} : locale.substr(sep + 1);
    std::string lower(language);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (lower == "zh") {
        // The region decides the script: "zh_TW.UTF-8" gives ChineseTraditional, while plain "zh"
        // or a region not listed gives Chinese. Regions are compared as written, without lowering.
        if (region == "CN" || region == "SG" || region == "Hans") return SystemLanguage::ChineseSimplified;
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant")
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    for (const auto& entry : kLanguageCodes)
        if (entry.code == lower) return entry.language;
    return SystemLanguage::Unknown;
}

const char* DeviceInfo::ApplicationIdentifier() { return BuildInfo::ApplicationIdentifier; }
const char* DeviceInfo::ApplicationVersion() { return BuildInfo::Version; }
const char* DeviceInfo::ProductName() { return BuildInfo::ProductName; }

void DeviceInfo::SetScreenDpi(float dpi) {
    // NaN and infinity fail isfinite; the earlier density then stays in place.
    if (std::isfinite(dpi) && dpi > 0.0f) _screenDpi = dpi;
}

void DeviceInfo::SetDisplayRefreshRate(RefreshRate rate) {
    // A zero denominator would make RefreshRate::Value divide by zero.
    if (rate.numerator != 0 && rate.denominator != 0) _refreshRate = rate;
}

// Repeats the initial values given in the class, so the two must be changed together. The cached
// model and operating system texts are not affected.
void DeviceInfo::ResetToDefaults() {
    _screenDpi = 96.0f;
    _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    _refreshRate = RefreshRate{};
}

}  // namespace engine
