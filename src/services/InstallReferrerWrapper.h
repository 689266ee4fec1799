#pragma once
// Reads the store's install referrer and some device facts once per installation.
// The referrer client answers on its own thread; the listener only stores the answer,
// and the main thread picks it up through TryGetResult().
//
// This desktop build has no app store: LocalInstallReferrerClient stands in for the
// platform's client. It connects on a thread of its own (at once in the web build, which
// has no threads), answers OK, and reports the
// referrer given in WOBBLE_INSTALL_REFERRER (else the store's text for "not set") and
// the data folder's creation time as the install time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Ovelto::HyperCasual {

/// The platform's install-referrer listener interface.
class InstallReferrerStateListener {
public:
    virtual ~InstallReferrerStateListener() = default;
    virtual void onInstallReferrerSetupFinished(int responseCode) = 0;
    virtual void onInstallReferrerServiceDisconnected() = 0;
};

/// The platform's referrer details.
struct ReferrerDetails {
    std::string installReferrer;
    int64_t referrerClickTimestampSeconds = 0;
    int64_t installBeginTimestampSeconds = 0;
};

/// The platform's install-referrer client.
class InstallReferrerClient {
public:
    virtual ~InstallReferrerClient() = default;
    /// Connects; the listener is called later, from any thread. Throws on failure.
    virtual void startConnection(InstallReferrerStateListener* listener) = 0;
    /// The details once connected; none when the store has none. Throws on failure.
    virtual std::optional<ReferrerDetails> getInstallReferrer() = 0;
    virtual void endConnection() = 0;
};

/// The desktop stand-in of the client (see the file comment).
class LocalInstallReferrerClient : public InstallReferrerClient {
public:
    static constexpr const char* NotSetReferrer = "utm_source=(not%20set)&utm_medium=(not%20set)";

    /// Answers responseCode (0 is OK) from its own thread; details none: the store has none.
    explicit LocalInstallReferrerClient(int responseCode = 0, bool hasDetails = true);
    ~LocalInstallReferrerClient() override;

    void startConnection(InstallReferrerStateListener* listener) override;
    std::optional<ReferrerDetails> getInstallReferrer() override;
    void endConnection() override;

private:
    int _responseCode;
    bool _hasDetails;
    std::thread _thread;
    bool _connected = false;
};

class InstallReferrerWrapper {
public:
    /// The referrer with the device facts; JSON text of every field but Error.
    struct Result {
        std::string installReferrer;
        std::string referrerClickTimestampSeconds;
        std::string installBeginTimestampSeconds;
        std::string gaid;
        std::string packageName;
        std::string appVersion;
        std::string osVersion;
        std::string deviceModel;
        std::string locale;
        std::string carrier;
        int screenWidth = 0;
        int screenHeight = 0;
        float screenDensity = 0.0f;
        int cpuCores = 0;
        int externalStorageTotalGb = 0;
        int externalStorageFreeGb = 0;
        std::string timezone;
        std::string Error;  ///< empty on success; not part of the JSON

        std::string ToJson() const;
        /// Error when there is one, else ToJson().
        std::string ToString() const;
    };

    /// Starts the connection on client (the desktop stand-in when null). An error is
    /// logged and leaves no client: no result will ever come.
    explicit InstallReferrerWrapper(std::unique_ptr<InstallReferrerClient> client = nullptr);
    ~InstallReferrerWrapper();
    InstallReferrerWrapper(const InstallReferrerWrapper&) = delete;
    InstallReferrerWrapper& operator=(const InstallReferrerWrapper&) = delete;

    /// None while the answer is pending; then the result, once.
    std::optional<Result> TryGetResult();

    /// The device facts of a result (each fact that cannot be read is logged and left empty or 0).
    static void FillDeviceFacts(Result& result);

private:
    class Listener : public InstallReferrerStateListener {
    public:
        void onInstallReferrerSetupFinished(int responseCode) override;
        void onInstallReferrerServiceDisconnected() override;
        bool Done() const;
        std::optional<int> ResponseCode() const;
        bool Disconnected() const { return _disconnected.load(); }

    private:
        mutable std::mutex _mutex;
        std::optional<int> _responseCode;
        std::atomic<bool> _disconnected{false};
    };

    std::unique_ptr<InstallReferrerClient> _client;
    std::unique_ptr<Listener> _listener;
    std::string _gaid;
};

}  // namespace Ovelto::HyperCasual
