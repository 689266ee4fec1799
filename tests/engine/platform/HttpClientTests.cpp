/*
 * Runs HttpClient against real servers on the loopback address and checks how requests finish:
 * with a body, an error status, a timeout, a refused connection or a refused certificate. The
 * fixture starts a LoopbackServer before each test; Post or Send starts a request, and its
 * completion runs later, inside Poll, on the thread that calls Poll. That is why the tests can
 * fill plain local variables from completions without locks. What the server's handlers count is
 * atomic, since they run on server threads.
 */
#include "engine/platform/HttpClient.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"

using engine::HttpClient;
using engine::HttpResponse;
using namespace std::chrono_literals;

namespace {

// A loopback server on its own thread, for as long as the object lives.
template <typename ServerT>
class LoopbackServer {
public:
    // Forwards its arguments to the server's constructor, so one template serves both the plain
    // server, which takes none, and the TLS one, which takes certificate and key paths.
    template <typename... Args>
    explicit LoopbackServer(Args&&... args) : server(std::forward<Args>(args)...) {}

    void Start() {
        // Idle keep-alive connections each hold a server thread; have enough of them
        // for every request a test keeps in flight.
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // The system picks a free port, so tests running side by side do not collide. Binding
        // happens here, before the thread starts, so port is set by the time Url is used.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // This httplib has no wait_until_ready().
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // stop() makes listen_after_bind return, and without that the join would wait forever. The
        // thread is not joinable if Start was not called or gave up at the port check; a
        // std::thread destroyed while joinable would end the process.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    // Valid after Start; before that the port is still 0.
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }

    ServerT server;
    int port = 0;
    std::thread thread;
};

constexpr const char* kApiKey = "test-key-0123456789";

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = _server.server;
        // Answers 401 without the right key, otherwise 201 with the parsed body and the content
        // type it received, so a test can compare what arrived with what it sent.
        s.Post("/send-event", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the key check, so a refused request counts as seen too.
            ++requestsSeen;
            if (req.get_header_value("x-api-key") != kApiKey) {
                res.status = 401;
                res.set_content("{\"error\":\"bad key\"}", "application/json");
                return;
            }
            const auto body = nlohmann::json::parse(req.body);
            nlohmann::json reply{{"echo", body}, {"contentType", req.get_header_value("Content-Type")}};
            res.status = 201;
            res.set_content(reply.dump(-1, ' ', false), "application/json");
        });
        s.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the timeout test waits and than the teardown test allows, so neither can
            // pass by simply getting the answer.
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        _server.Start();
    }

    // Polls like a frame loop until n completions ran or the deadline passes.
    static int PollUntil(HttpClient& client, int n, std::chrono::milliseconds timeout = 10s) {
        int ran = 0;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (ran < n && std::chrono::steady_clock::now() < deadline) {
            ran += client.Poll();
            std::this_thread::sleep_for(1ms);
        }
        return ran;
    }

    static engine::HttpHeaders JsonHeaders(const std::string& key = kApiKey) {
        return {{"Content-Type", "application/json"}, {"x-api-key", key}};
    }

    LoopbackServer<httplib::Server> _server;
    std::atomic<int> requestsSeen{0};
};

}  // namespace

TEST_F(HttpClientTest, PostsABodyWithHeadersAndCompletesOnThePollingThread) {
    HttpClient client;
    const nlohmann::json event{{"userId", "abc"}, {"eventName", "session_start"}, {"parameters", "日本語"}};
    std::optional<HttpResponse> got;
    std::thread::id completedOn;
    const uint64_t id = client.Post(_server.Url("/send-event"), event.dump(-1, ' ', false), JsonHeaders(),
                                    [&](const HttpResponse& r) {
                                        got = r;
                                        completedOn = std::this_thread::get_id();
                                    });
    EXPECT_GT(id, 0u);
    // Still counted as pending until Poll has delivered it, even once the transfer itself is over;
    // it drops to 0 further down.
    EXPECT_EQ(client.PendingCount(), 1u);
    // Waits for the transfer without running completions, which lets the next check tell
    // "finished" from "delivered".
    ASSERT_TRUE(client.WaitUntilFinished(10s));
    EXPECT_FALSE(got.has_value()) << "a completion must wait for Poll";
    EXPECT_EQ(client.Poll(), 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_TRUE(got->Succeeded()) << got->error;
    EXPECT_EQ(got->requestId, id);
    EXPECT_EQ(got->statusCode, 201);
    const auto reply = nlohmann::json::parse(got->body);
    EXPECT_EQ(reply.at("echo"), event);  // the Japanese text arrived intact
    EXPECT_EQ(reply.at("contentType"), "application/json");
    EXPECT_EQ(client.PendingCount(), 0u);
    EXPECT_EQ(client.Poll(), 0);
}

TEST_F(HttpClientTest, AnErrorStatusGivesTheStatusLineAsErrorAndKeepsTheBody) {
    HttpClient client;
    std::optional<HttpResponse> got;
    client.Post(_server.Url("/send-event"), "{}", JsonHeaders("wrong"), [&](const HttpResponse& r) { got = r; });
    ASSERT_EQ(PollUntil(client, 1), 1);
    // A reply with an error status is still a complete response: status and body are filled in,
    // yet it does not count as success.
    EXPECT_FALSE(got->Succeeded());
    EXPECT_EQ(got->statusCode, 401);
    EXPECT_EQ(got->error, "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(got->body, "{\"error\":\"bad key\"}");
}

TEST_F(HttpClientTest, AClosedPortCompletesWithAnErrorInsteadOfHanging) {
    // A server is started and destroyed just to learn a port on which nothing listens any more.
    int closedPort = 0;
    {
        LoopbackServer<httplib::Server> gone;
        gone.Start();
        closedPort = gone.port;
    }
    HttpClient client;
    std::optional<HttpResponse> got;
    client.Post("http://127.0.0.1:" + std::to_string(closedPort) + "/send-event", "{}", JsonHeaders(),
                [&](const HttpResponse& r) { got = r; });
    ASSERT_EQ(PollUntil(client, 1), 1);
    EXPECT_FALSE(got->Succeeded());
    // No reply came, so there is no status and error alone tells what happened.
    EXPECT_EQ(got->statusCode, 0);
    EXPECT_FALSE(got->error.empty());
}

TEST_F(HttpClientTest, ASlowServerRunsIntoTheTimeout) {
    HttpClient client;
    engine::HttpRequest request;
    request.url = _server.Url("/slow");
    request.timeoutSeconds = 0.2f;
    std::optional<HttpResponse> got;
    const auto start = std::chrono::steady_clock::now();
    client.Send(request, [&](const HttpResponse& r) { got = r; });
    ASSERT_EQ(PollUntil(client, 1), 1);
    // The handler sleeps 1500 ms, so finishing within 1400 ms shows that the 0.2 s timeout ended
    // the request and not the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms);
    EXPECT_FALSE(got->Succeeded());
    // The first letter is left out so that "Timed out" and "timed out" both match.
    EXPECT_NE(got->error.find("imed out"), std::string::npos) << got->error;
}

TEST_F(HttpClientTest, MalformedRequestsAreNotSentAndCompleteWithAReason) {
    struct Case {
        const char* name;
        std::string url;
        engine::HttpHeaders headers;
        const char* reason;
    };
    // The first row would smuggle in a second header through the line break in its value; the
    // others break the header name, the URL or the scheme. Each must be stopped before anything
    // goes out.
    const Case cases[] = {
        {"header injection", _server.Url("/send-event"), {{"x-api-key", "k\r\nX-Injected: 1"}}, "malformed"},
        {"colon in name", _server.Url("/send-event"), {{"x:y", "1"}}, "malformed"},
        {"no url", "", {}, "no URL"},
        {"not http", "file:///etc/passwd", {}, "only http"},
    };
    HttpClient client;
    std::vector<HttpResponse> got;
    for (const Case& c : cases) client.Post(c.url, "{}", c.headers, [&](const HttpResponse& r) { got.push_back(r); });
    // A single Poll with no waiting must deliver all four, so a refused request has its completion
    // queued by the time Post returns.
    EXPECT_EQ(client.Poll(), static_cast<int>(std::size(cases)));
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NE(got[i].error.find(cases[i].reason), std::string::npos) << cases[i].name << ": " << got[i].error;
    EXPECT_EQ(requestsSeen.load(), 0);
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachGetTheirOwnAnswer) {
    HttpClient client;
    // Stays below the 32 threads of the server's pool, so each connection can have its own thread.
    constexpr int kCount = 24;
    std::map<uint64_t, int> sentIndex;
    std::map<uint64_t, std::string> answers;
    for (int i = 0; i < kCount; ++i) {
        const uint64_t id =
            client.Post(_server.Url("/send-event"), nlohmann::json{{"i", i}}.dump(), JsonHeaders(),
                        [&](const HttpResponse& r) { answers[r.requestId] = r.body; });
        // Filled in after Post has returned, which is early enough because no completion runs
        // before the Poll loop below.
        sentIndex[id] = i;
    }
    ASSERT_EQ(PollUntil(client, kCount), kCount);
    ASSERT_EQ(answers.size(), static_cast<size_t>(kCount));
    // Matches by request id and not by arrival order, since parallel answers may come in any
    // order.
    for (const auto& [id, body] : answers)
        EXPECT_EQ(nlohmann::json::parse(body).at("echo").at("i"), sentIndex.at(id));
}

TEST_F(HttpClientTest, ACompletionMaySendAgainAndAThrowingOneIsLogged) {
    HttpClient client;
    int done = 0;
    // The first completion posts from inside Poll, so Poll must cope with new requests while it
    // delivers. The second one throws, and the exception must end in the log instead of leaving
    // Poll; it still counts as run.
    client.Post(_server.Url("/send-event"), "{}", JsonHeaders(), [&](const HttpResponse&) {
        ++done;
        client.Post(_server.Url("/send-event"), "{}", JsonHeaders(), [&](const HttpResponse&) {
            ++done;
            throw std::runtime_error("completion broke");
        });
    });
    engine::LogCapture log;
    EXPECT_EQ(PollUntil(client, 2), 2);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "completion broke"));
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsRequestsInFlightWithoutRunningThem) {
    bool ran = false;
    auto client = std::make_unique<HttpClient>();
    client->Post(_server.Url("/slow"), "", {}, [&](const HttpResponse&) { ran = true; });
    std::this_thread::sleep_for(50ms);  // the request is under way
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(ran);
    // The handler has about 1450 ms of its sleep left, so a destructor that waited for the answer
    // would miss this bound.
    EXPECT_LT(took, 1000ms);
}

TEST_F(HttpClientTest, HttpsVerifiesTheServerCertificate) {
    testsupport::TempFolder dir;
    const auto key = dir / "key.pem", cert = dir / "cert.pem";
    // The certificate is signed with its own key, so no authority vouches for it. -nodes leaves
    // the key without a passphrase, which lets the server load it unattended.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the openssl tool is needed to make a test certificate";
    LoopbackServer<httplib::SSLServer> tls(cert.c_str(), key.c_str());
    // Fails here if the key or certificate did not load; otherwise the refusal below could come
    // from a broken server.
    ASSERT_TRUE(tls.server.is_valid());
    // Would answer 201, so the request could succeed if the client skipped verification.
    tls.server.Post("/send-event", [](const httplib::Request&, httplib::Response& res) { res.status = 201; });
    tls.Start();

    HttpClient client;
    std::optional<HttpResponse> got;
    client.Post(tls.Url("/send-event", "https"), "{}", JsonHeaders(), [&](const HttpResponse& r) { got = r; });
    ASSERT_EQ(PollUntil(client, 1), 1);
    EXPECT_FALSE(got->Succeeded()) << "a self-signed certificate must be refused";
    EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
}

TEST_F(HttpClientTest, TheDefaultIsMadeOnFirstUseAndReplaceable) {
    auto mine = std::make_shared<HttpClient>();
    auto previous = HttpClient::SetDefault(mine);
    EXPECT_EQ(&HttpClient::Default(), mine.get());
    HttpClient::SetDefault(nullptr);
    HttpClient& made = HttpClient::Default();
    // mine still owns the first client, so its address cannot be reused and a different address
    // really means a new object.
    EXPECT_NE(&made, mine.get());
    HttpClient::SetDefault(previous);
}
