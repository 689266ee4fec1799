// The web build's transport: the browser's own requests through emscripten's fetch. The
// page has one thread; a request's answer arrives from the browser's event loop between
// frames and waits, like the desktop's, until Poll() runs its completion.
#if defined(__EMSCRIPTEN__)
#include "engine/platform/HttpClient.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/HttpRequestProblem.h"

namespace engine {

namespace {

std::shared_ptr<HttpClient>& InstalledClient() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

}  // namespace

struct HttpClient::Impl {
    // One request in flight; the browser holds a pointer to it until it answers.
    struct Transfer {
        Impl* owner = nullptr;  // cleared when the client goes away first
        uint64_t id = 0;
        HttpRequest request;
        std::vector<std::string> headerText;    // name, value, name, value ...
        std::vector<const char*> headerArray;   // the same, null-terminated, for fetch
        emscripten_fetch_t* fetch = nullptr;
    };

    std::deque<HttpResponse> completed;
    std::unordered_map<uint64_t, Completion> completions;
    std::unordered_map<uint64_t, Transfer*> active;
    uint64_t nextId = 1;

    static void OnDone(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        if (t->owner) {
            HttpResponse response;
            response.requestId = t->id;
            response.statusCode = fetch->status;
            if (fetch->data && fetch->numBytes > 0)
                response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            if (fetch->status == 0) {
                // No answer: the browser reports refused connections, blocked cross-origin
                // requests and time-outs alike, without saying which.
                response.error = "no answer from " + t->request.url + " (network error, time-out or blocked by the browser)";
            } else if (fetch->status >= 400) {
                response.error = "HTTP " + std::to_string(fetch->status) +
                                 (fetch->statusText[0] ? std::string(" ") + fetch->statusText : std::string());
            }
            t->owner->completed.push_back(std::move(response));
            t->owner->active.erase(t->id);
        }
        emscripten_fetch_close(fetch);
        delete t;
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    // Unfinished requests are left to the browser; their answers are dropped.
    for (auto& [id, t] : _impl->active) t->owner = nullptr;
}

uint64_t HttpClient::Send(HttpRequest request, Completion onComplete) {
    const uint64_t id = _impl->nextId++;
    _impl->completions.emplace(id, std::move(onComplete));
    const std::string problem = RequestProblem(request);
    if (!problem.empty()) {
        _impl->completed.push_back(HttpResponse{id, 0, {}, problem});
        return id;
    }
    // Outside a browser (the unit tests under node) there is nothing to send with.
    const bool canRequest = EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; }) != 0;
    if (!canRequest) {
        _impl->completed.push_back(HttpResponse{id, 0, {}, "no browser to send the request from (XMLHttpRequest is missing)"});
        return id;
    }
    auto* t = new Impl::Transfer;
    t->owner = _impl.get();
    t->id = id;
    t->request = std::move(request);
    for (const auto& [name, value] : t->request.headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    for (const std::string& s : t->headerText) t->headerArray.push_back(s.c_str());
    t->headerArray.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, t->request.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    attr.userData = t;
    attr.requestHeaders = t->headerArray.data();
    attr.timeoutMSecs = t->request.timeoutSeconds > 0.0f ? static_cast<unsigned long>(t->request.timeoutSeconds * 1000.0f) : 0;
    if (t->request.method == HttpMethod::Post) {
        attr.requestData = t->request.body.data();
        attr.requestDataSize = t->request.body.size();
    }
    _impl->active.emplace(id, t);
    t->fetch = emscripten_fetch(&attr, t->request.url.c_str());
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
    ready.swap(_impl->completed);
    int ran = 0;
    for (const HttpResponse& response : ready) {
        auto it = _impl->completions.find(response.requestId);
        if (it == _impl->completions.end()) continue;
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

size_t HttpClient::PendingCount() const { return _impl->completions.size(); }

bool HttpClient::WaitUntilFinished(std::chrono::milliseconds) {
    // Answers arrive only when control returns to the browser, so waiting here could
    // never see one: report whether everything has already finished.
    return _impl->active.empty();
}

HttpClient& HttpClient::Default() {
    auto& installed = InstalledClient();
    if (!installed) installed = std::make_shared<HttpClient>();
    return *installed;
}

std::shared_ptr<HttpClient> HttpClient::SetDefault(std::shared_ptr<HttpClient> client) {
    auto previous = std::move(InstalledClient());
    InstalledClient() = std::move(client);
    return previous;
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
