/*
 * Fetches the install referrer through a client that may answer on another thread, and joins it
 * with facts about the device. The wrapper's constructor connects, the listener stores the answer
 * under a lock, and the owner polls TryGetResult until it yields a result or an error text. The
 * client holds a bare pointer to the listener, so the client has to be gone before the listener
 * is. After the result is handed over both are released and later polls give none.
 */
#include "services/InstallReferrerWrapper.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>


#include "engine/core/BackgroundTask.h"
#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

// ---- the desktop stand-in of the platform client ------------------------------------

LocalInstallReferrerClient::LocalInstallReferrerClient(int responseCode, bool hasDetails)
    : _responseCode(responseCode), _hasDetails(hasDetails) {}

namespace {
// How long the stand-in store takes to answer (from its thread).
[[maybe_unused]] constexpr int kAnswerMilliseconds = 20;
}  // namespace

// Joins the answer thread if it still runs; destroying a joinable std::thread would terminate the
// program.
LocalInstallReferrerClient::~LocalInstallReferrerClient() { endConnection(); }

void LocalInstallReferrerClient::startConnection(InstallReferrerStateListener* listener) {
    // Assigning to a joinable thread would terminate the program. _connected gives the same guard
    // where no thread is made. After endConnection both are clear and a new connection is allowed.
    if (_thread.joinable() || _connected) throw std::logic_error("startConnection called twice");
    _connected = true;
#if ENGINE_HAS_THREADS
    // The store service answers from its own thread, a moment later.
    _thread = std::thread([listener, code = _responseCode] {
        // The thread works on copies of the listener pointer and the code and touches no member of
        // the client. The listener must stay alive until endConnection has joined the thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerMilliseconds));
        listener->onInstallReferrerSetupFinished(code);
    });
#else
    // Without threads (the web page) the store answers at once: the listener only keeps
    // the answer, and the wrapper picks it up on the main thread as it always does.
    listener->onInstallReferrerSetupFinished(_responseCode);
#endif
}

std::optional<ReferrerDetails> LocalInstallReferrerClient::getInstallReferrer() {
    if (!_hasDetails) return std::nullopt;
    ReferrerDetails d;
    // An empty variable counts as unset, so both cases report NotSetReferrer.
    const char* env = std::getenv("WOBBLE_INSTALL_REFERRER");
    d.installReferrer = env && *env ? env : NotSetReferrer;
    // Without a creation time the install time stays 0. The click time is not set here and is 0
    // too.
    if (const auto created = engine::DataFolder::Default().CreationTime())
        d.installBeginTimestampSeconds =
            std::chrono::duration_cast<std::chrono::seconds>(created->time_since_epoch()).count();
    return d;
}

void LocalInstallReferrerClient::endConnection() {
    if (_thread.joinable()) _thread.join();
    _connected = false;
}

// ---- listener -------------------------------------------------------------------------

void InstallReferrerWrapper::Listener::onInstallReferrerSetupFinished(int responseCode) {
    // The client's thread writes here while the main thread polls ResponseCode, so both take the
    // lock.
    std::lock_guard lock(_mutex);
    _responseCode = responseCode;
}

void InstallReferrerWrapper::Listener::onInstallReferrerServiceDisconnected() { _disconnected = true; }

// A disconnection also ends the wait, even though no response code was stored.
bool InstallReferrerWrapper::Listener::Done() const { return ResponseCode().has_value() || _disconnected.load(); }

std::optional<int> InstallReferrerWrapper::Listener::ResponseCode() const {
    std::lock_guard lock(_mutex);
    return _responseCode;
}

// ---- wrapper --------------------------------------------------------------------------

InstallReferrerWrapper::InstallReferrerWrapper(std::unique_ptr<InstallReferrerClient> client) {
    try {
        _client = client ? std::move(client) : std::make_unique<LocalInstallReferrerClient>();
        // The listener must exist before startConnection, which may call it at once in a build
        // without threads.
        _listener = std::make_unique<Listener>();
        _client->startConnection(_listener.get());
        engine::Log::Info("InstallReferrerWrapper: startConnection called");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("InstallReferrerWrapper init exception: ") + e.what());
        _client.reset();
        _listener.reset();
    }
}

InstallReferrerWrapper::~InstallReferrerWrapper() {
    // The client goes first: its thread may still call the listener.
    _client.reset();
    // Members are destroyed in reverse order of declaration, so without these explicit resets the
    // listener would go before the client.
    _listener.reset();
}

std::optional<InstallReferrerWrapper::Result> InstallReferrerWrapper::TryGetResult() {
    // Returns without waiting while the answer is pending. After a failed construction there is no
    // client, so this gives none on every call.
    if (!_client || !_listener || !_listener->Done()) return std::nullopt;
    Result result;
    try {
        const std::optional<int> code = _listener->ResponseCode();
        // Only code 0 goes on to the details. A code of 2 gives the error "ResponseCode: 2"; a
        // disconnection without a code gives "ResponseCode: " with nothing after it.
        if (!code || *code != 0) {
            _client->endConnection();
            result.Error = "ResponseCode: " + (code ? std::to_string(*code) : std::string());
        } else if (const std::optional<ReferrerDetails> details = _client->getInstallReferrer(); !details) {
            _client->endConnection();
            result.Error = "ReferrerDetails null";
        } else {
            result.installReferrer = details->installReferrer;
            result.referrerClickTimestampSeconds = std::to_string(details->referrerClickTimestampSeconds);
            result.installBeginTimestampSeconds = std::to_string(details->installBeginTimestampSeconds);
            _client->endConnection();
            // A desktop has no advertising id: the platform gives none.
            _gaid.clear();
            engine::Log::Info("InstallReferrerWrapper: GAID=" + _gaid);
            result.gaid = _gaid;
            FillDeviceFacts(result);
        }
    } catch (const std::exception& e) {
        // The exception may come after some fields were filled; starting afresh keeps an error
        // result free of partial data.
        result = Result{};
        result.Error = std::string("Exception: ") + e.what();
    }
    // Releasing both makes the first test fail on later calls, so the result is delivered once.
    // The client goes first here as well, because its destructor may still have a thread to join.
    _client.reset();
    _listener.reset();
    engine::Log::Info("InstallReferrerWrapper done : " + result.ToString());
    return result;
}

namespace {

// Tries the sources in turn: the TZ variable, the text of /etc/timezone, the target of the
// /etc/localtime link, and last "UTC".
std::string TimeZoneId() {
    // A leading colon is dropped: ":Asia/Tokyo" gives "Asia/Tokyo".
    if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
    std::ifstream f("/etc/timezone");
    std::string line;
    if (f && std::getline(f, line) && !line.empty()) return line;
    // With an error code, a missing file or one that is no link leads on to the fallback and does
    // not throw.
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec) {
        const std::string s = target.string();
        const auto at = s.find("zoneinfo/");
        // Skips the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Europe/Paris" gives
        // "Europe/Paris".
        if (at != std::string::npos) return s.substr(at + 9);
    }
    return "UTC";
}

}  // namespace

void InstallReferrerWrapper::FillDeviceFacts(Result& r) {
    r.packageName = engine::BuildInfo::ApplicationIdentifier;
    r.appVersion = engine::BuildInfo::Version;
    r.osVersion = engine::DeviceInfo::OperatingSystem();
    r.deviceModel = engine::DeviceInfo::DeviceModel();
    // "ja_JP.UTF-8" -> "ja_JP"
    std::string locale = engine::DeviceInfo::LocaleName();
    // Cuts the encoding or the modifier, whichever comes first; with neither, the whole name
    // stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The text always holds an underscore, even without a country: "C" becomes "C_".
    if (locale.find('_') == std::string::npos) locale += "_";
    r.locale = locale;
    r.carrier.clear();  // no telephony
    r.screenWidth = engine::Screen::WindowWidth();
    r.screenHeight = engine::Screen::WindowHeight();
    // For example, 320 dpi gives 2.
    r.screenDensity = engine::DeviceInfo::ScreenDpi() / 160.0f;  // density factor: 1 at 160 dpi
    // The standard library may return 0 here when the number of cores is unknown.
    r.cpuCores = static_cast<int>(std::thread::hardware_concurrency());
    std::error_code ec;
    // Measures the volume that holds the data folder. On an error both sizes keep their default of
    // 0.
    const auto space = std::filesystem::space(engine::DataFolder::Default().Path(), ec);
    if (ec) {
        engine::Log::Warning("InstallReferrerWrapper: storage size unreadable: " + ec.message());
    } else {
        // Shifting by 30 bits divides by 1024 cubed and rounds down, so 1.9 GiB is reported as 1.
        r.externalStorageTotalGb = static_cast<int>(space.capacity >> 30);
        r.externalStorageFreeGb = static_cast<int>(space.available >> 30);
    }
    r.timezone = TimeZoneId();
}

std::string InstallReferrerWrapper::Result::ToJson() const {
    // The ordered type keeps the keys in the order they are added below; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["installReferrer"] = installReferrer;
    j["referrerClickTimestampSeconds"] = referrerClickTimestampSeconds;
    j["installBeginTimestampSeconds"] = installBeginTimestampSeconds;
    j["gaid"] = gaid;
    j["packageName"] = packageName;
    j["appVersion"] = appVersion;
    j["osVersion"] = osVersion;
    j["deviceModel"] = deviceModel;
    j["locale"] = locale;
    j["carrier"] = carrier;
    j["screenWidth"] = screenWidth;
    j["screenHeight"] = screenHeight;
    j["screenDensity"] = screenDensity;
    j["cpuCores"] = cpuCores;
    j["externalStorageTotalGb"] = externalStorageTotalGb;
    j["externalStorageFreeGb"] = externalStorageFreeGb;
    j["timezone"] = timezone;
    // The referrer comes from outside: invalid UTF-8 is replaced, never fatal.
    return JsonLine(j);
}

std::string InstallReferrerWrapper::Result::ToString() const { return Error.empty() ? ToJson() : Error; }

}  // namespace Ovelto::HyperCasual
