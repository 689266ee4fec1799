#pragma once
// Asynchronous HTTP: on libcurl on the desktop, where requests run on the client's
// worker thread, and on the browser's own requests in the web build (HttpClientFetch.cpp).
// Either way completions wait in a queue until the frame loop calls Poll() on the main
// thread, which runs each completion there. HTTPS certificates are always verified.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Post;
    std::string url;                      ///< http:// or https:// only
    HttpHeaders headers;                  ///< name, value; no line breaks in either
    std::string body;                     ///< sent as is (POST)
    float timeoutSeconds = 30.0f;         ///< s, the whole request
    float connectTimeoutSeconds = 10.0f;  ///< s, reaching the server
};

struct HttpResponse {
    uint64_t requestId = 0;
    long statusCode = 0;  ///< HTTP status; 0 when no answer arrived
    std::string body;     ///< what the server sent, also for error statuses
    /// Empty on success. A transport failure ("Couldn't connect to server") or, for a
    /// status of 400 and above, the status line ("HTTP/1.1 500 Internal Server Error").
    std::string error;
    /// No transport failure and a status below 400.
    bool Succeeded() const { return error.empty(); }
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    /// Starts the worker thread.
    HttpClient();
    /// Aborts unfinished requests (their completions never run) and stops the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a request and returns its id (> 0). onComplete (may be empty) runs on a
    /// later Poll(), never inside Send. A malformed request completes with an error.
    uint64_t Send(HttpRequest request, Completion onComplete);
    /// Send of a POST of body to url with the given headers.
    uint64_t Post(std::string url, std::string body, HttpHeaders headers, Completion onComplete);

    /// Runs the completions of requests that finished since the last call, on the
    /// calling (main) thread; returns how many ran. Completions may send new requests.
    int Poll();
    /// Requests sent and not yet handed back by Poll().
    size_t PendingCount() const;
    /// Blocks until every request sent so far has finished and waits for Poll(), or
    /// the timeout passes (returns false). For shutdown and tests, not for frames. In
    /// the browser nothing can finish while this blocks: it only reports whether all have.
    bool WaitUntilFinished(std::chrono::milliseconds timeout);

    /// The process-wide client that game code sends through; made on first use.
    static HttpClient& Default();
    /// Installs the process-wide client; returns the previous one.
    static std::shared_ptr<HttpClient> SetDefault(std::shared_ptr<HttpClient> client);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
