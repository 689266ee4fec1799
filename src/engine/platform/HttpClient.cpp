// The desktop transport, on libcurl; the web build has its own (HttpClientFetch.cpp).
#if !defined(__EMSCRIPTEN__)
#include "engine/platform/HttpClient.h"

#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/HttpRequestProblem.h"

namespace engine {

namespace {

// One transfer on the worker thread; curl holds pointers into it until it is removed.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string responseBody;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The body runs before any member is destroyed, so the request body and error buffer still
    // exist while curl lets go of the handle. The header list goes after the handle that refers to
    // it.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// May run many times per transfer, each call bringing the next piece of the body. Returning
// anything but the full byte count would make curl abort the transfer with a write error.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->responseBody.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    // curl does not null-terminate header data, so the length has to be passed along.
    std::string line(data, n);
    // Every response (a "100 Continue" included) starts with a status line; keep the last.
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
        static_cast<Transfer*>(user)->statusLine = line;
    }
    return n;
}

// Seconds to whole milliseconds for curl, 2.5 becoming 2500. Zero and negative values give 0,
// which for the whole request means no limit and for connecting means curl's own default.
long Milliseconds(float seconds) { return seconds > 0.0f ? static_cast<long>(seconds * 1000.0f) : 0L; }

std::shared_ptr<HttpClient>& InstalledClient() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

}  // namespace

// State shared by two threads. The worker alone drives the multi handle; the main thread touches
// it only through curl_multi_wakeup, which curl allows from other threads, and before the worker
// starts or after it is joined.
struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::condition_variable finishedCv;
    std::deque<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    std::deque<HttpResponse> completed;              // guarded by mutex
    size_t unfinished = 0;                           // guarded by mutex: sent, not yet completed
    bool stopping = false;                           // guarded by mutex
    CURLM* multi = nullptr;
    std::thread worker;

    // Main thread only.
    std::unordered_map<uint64_t, Completion> completions;
    uint64_t nextId = 1;

    void Run();
    void Start(std::unique_ptr<Transfer> t, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active);
    void Finish(Transfer& t, CURLcode result);
    // Called on the worker, exactly once for each transfer that ends, including those that fail to
    // start. Queuing the response and lowering the count under one lock means that whoever sees
    // unfinished at 0 also finds every response in the queue.
    void Complete(HttpResponse response) {
        {
            std::lock_guard lock(mutex);
            completed.push_back(std::move(response));
            --unfinished;
        }
        finishedCv.notify_all();
    }
};

// Worker thread only, and without the mutex held, because the failure paths call Complete, which
// locks it. On those paths t is still owned here and is freed on return.
void HttpClient::Impl::Start(std::unique_ptr<Transfer> t,
                             std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active) {
    t->easy = curl_easy_init();
    if (!t->easy) {
        Complete(HttpResponse{t->id, 0, {}, "could not create a transfer"});
        return;
    }
    CURL* e = t->easy;
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Loopback never goes through a proxy; other hosts honour the user's proxy settings.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(r.connectTimeoutSeconds));
    const std::string agent = std::string(BuildInfo::ProductName) + "/" + BuildInfo::Version;
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // curl copies it
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    for (const auto& [name, value] : r.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    // curl keeps the list by pointer, so the Transfer owns it until the handle is cleaned up.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (r.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Not copied by curl: the bytes must stay put until the transfer ends, which holds because
        // r refers to the request inside the Transfer.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        // The explicit size lets a body contain zero bytes; without it curl would measure with
        // strlen.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    const CURLMcode added = curl_multi_add_handle(multi, e);
    if (added != CURLM_OK) {
        Complete(HttpResponse{t->id, 0, {}, curl_multi_strerror(added)});
        return;
    }
    // Moving the unique_ptr leaves the Transfer at the same address, so the pointers given to curl
    // above stay valid.
    active.emplace(e, std::move(t));
}

// Builds the response from what the callbacks gathered. A transfer that breaks off midway keeps
// its partial body and any status received, but has an error. curl's error buffer is preferred
// over the generic text for the code as it is more specific.
void HttpClient::Impl::Finish(Transfer& t, CURLcode result) {
    HttpResponse response;
    response.requestId = t.id;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    response.body = std::move(t.responseBody);
    if (result != CURLE_OK) {
        response.error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(result);
    } else if (response.statusCode >= 400) {
        response.error = !t.statusLine.empty() ? t.statusLine : "HTTP " + std::to_string(response.statusCode);
    }
    Complete(std::move(response));
}

void HttpClient::Impl::Run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // Takes the whole queue in one go so the lock is released before Start, which may lock
            // again through Complete.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) Start(std::move(t), active);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            // Copied out now, since msg is no longer valid once its handle is removed from the
            // multi handle.
            const CURLcode result = msg->data.result;
            auto it = active.find(e);
            curl_multi_remove_handle(multi, e);
            if (it == active.end()) continue;
            Finish(*it->second, result);
            // Destroys the Transfer and its easy handle, so the handle has to be out of the multi
            // handle by now.
            active.erase(it);
        }
        // Sleeps until a socket is ready, a timer is due, or Send/stop wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [e, t] : active) curl_multi_remove_handle(multi, e);
    active.clear();
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must exist before the thread starts, since Run uses it at once.
    _impl->multi = curl_multi_init();
    _impl->worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    // Ends a poll in progress, or makes the next one return immediately, so the worker sees the
    // flag without waiting out the one-second limit. The multi handle can be freed only after the
    // join.
    curl_multi_wakeup(_impl->multi);
    _impl->worker.join();
    curl_multi_cleanup(_impl->multi);
}

// Main thread only, as the id counter and the completions are not locked. The request is checked
// before it is moved into the Transfer.
uint64_t HttpClient::Send(HttpRequest request, Completion onComplete) {
    const uint64_t id = _impl->nextId++;
    _impl->completions.emplace(id, std::move(onComplete));
    const std::string problem = RequestProblem(request);
    {
        std::lock_guard lock(_impl->mutex);
        if (!problem.empty()) {
            // Still handed back through Poll, like every other completion.
            _impl->completed.push_back(HttpResponse{id, 0, {}, problem});
        } else {
            auto t = std::make_unique<Transfer>();
            t->id = id;
            t->request = std::move(request);
            _impl->incoming.push_back(std::move(t));
            ++_impl->unfinished;
        }
    }
    if (problem.empty()) curl_multi_wakeup(_impl->multi);
    return id;
}

uint64_t HttpClient::Post(std::string url, std::string body, HttpHeaders headers, Completion onComplete) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return Send(std::move(r), std::move(onComplete));
}

int HttpClient::Poll() {
    std::deque<HttpResponse> ready;
    {
        std::lock_guard lock(_impl->mutex);
        // Completions run without the lock, so they can call Send. A request rejected during this
        // loop lands in the new queue and is handed back by the next Poll.
        ready.swap(_impl->completed);
    }
    int ran = 0;
    for (const HttpResponse& response : ready) {
        auto it = _impl->completions.find(response.requestId);
        if (it == _impl->completions.end()) continue;
        // Moved out and erased before the call, because a Send inside fn may rehash the map and
        // invalidate the iterator.
        Completion fn = std::move(it->second);
        _impl->completions.erase(it);
        ++ran;
        if (!fn) continue;
        try {
            fn(response);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    return ran;
}

// Also counts answers that have arrived but still wait for Poll, which unfinished does not.
size_t HttpClient::PendingCount() const { return _impl->completions.size(); }

bool HttpClient::WaitUntilFinished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_impl->mutex);
    return _impl->finishedCv.wait_for(lock, timeout, [this] { return _impl->unfinished == 0; });
}

HttpClient& HttpClient::Default() {
    auto& installed = InstalledClient();
    if (!installed) installed = std::make_shared<HttpClient>();
    return *installed;
}

// Passing null leaves no client installed, so the next Default() makes a new one. The result is
// null if none was installed before.
std::shared_ptr<HttpClient> HttpClient::SetDefault(std::shared_ptr<HttpClient> client) {
    auto previous = std::move(InstalledClient());
    InstalledClient() = std::move(client);
    return previous;
}

}  // namespace engine

#endif  // !__EMSCRIPTEN__
