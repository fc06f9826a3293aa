// The web client against the reference server on loopback: real HTTP and HTTPS, no mocks.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"
#include "support/TestCertificates.h"
#include "support/TestFolders.h"

using namespace corvel;
using corvel::refserver::AnswerOverride;
using corvel::refserver::ReferenceServer;
using corvel::refserver::ServerConfig;

namespace {

// Polls until the call is done (real time, a few seconds at most).
WebResponse Wait(CurlWebClient& client, const std::shared_ptr<WebCall>& call, double seconds = 10) {
    // The steady clock keeps a change of system time from stretching or cutting the wait. When
    // time runs out the response is returned as it stands, so callers must check it rather than
    // assume the call finished.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!call->done() && std::chrono::steady_clock::now() < end) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return call->response();
}

// GoogleTest builds a new fixture for each test, so overrides or a downed server in one test
// cannot reach the next.
class WebClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start(error)) << error;
    }
    // Blocks until the fetch ends. The path is joined straight onto the base URL and needs its
    // leading slash.
    WebResponse Get(const std::string& path, WebClientSettings settings = {}) {
        return CurlWebClient::FetchNow(WebRequest::Get(server.baseUrl() + path), settings);
    }

    ReferenceServer server{ServerConfig{}};
};

TEST_F(WebClientTest, TimeAnswersUnixSecondsOfThisMachine) {
    // Taken before the request and cut to whole seconds, so the answer cannot be lower on the same
    // clock. With 1000 here, 1000 to 1005 passes, which leaves room for a slow machine.
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    WebResponse r = Get("/time");
    ASSERT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.status, 200);
    auto j = nlohmann::json::parse(r.body);
    ASSERT_TRUE(j["time"].is_number_integer()) << r.body;
    EXPECT_GE(j["time"].get<long long>(), before);
    EXPECT_LE(j["time"].get<long long>(), before + 5);
    EXPECT_EQ(j.size(), 1u);
}

TEST_F(WebClientTest, ChangedAnswersReachTheClientAsTheyStand) {
    struct Case {
        const char* change;
        long status;
        const char* body;
    };
    // A change without a body must arrive as an empty one. In the third row the inner quotes are
    // JSON escapes, so the client receives a body that is not valid JSON and must hand it on
    // unparsed.
    const Case cases[] = {
        {R"({"endpoint":"/time","status":500})", 500, ""},
        {R"({"endpoint":"/time","status":204})", 204, ""},
        {R"({"endpoint":"/time","body":"{\"time\": oops"})", 200, "{\"time\": oops"},
        {R"({"endpoint":"/time","status":503,"body":"busy"})", 503, "busy"},
        {R"({"endpoint":"/nowhere","status":200,"body":"[]"})", 200, "[]"},
    };
    for (const Case& c : cases) {
        std::string error;
        server.configure(nlohmann::json::parse(c.change), error);
        ASSERT_EQ(error, "") << c.change;
        // The endpoint is read back from the change, so the request goes to the path just
        // overridden.
        const std::string path = nlohmann::json::parse(c.change)["endpoint"];
        WebResponse r = Get(path);
        // An HTTP error status is still an answer: 500 and 503 give isError() true while
        // networkError stays false.
        EXPECT_FALSE(r.networkError) << c.change << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.change;
        EXPECT_EQ(r.body, c.body) << c.change;
        EXPECT_EQ(r.isError(), c.status >= 400) << c.change;
        // Most rows share /time, so each override is removed before the next one, and the checks
        // after the loop see the server's own answers.
        server.resetOverride(path);
    }
    // Back to the service's own answer.
    EXPECT_EQ(Get("/time").status, 200);
    EXPECT_EQ(Get("/nowhere").status, 404);
}

TEST_F(WebClientTest, RejectsBadChanges) {
    for (const char* bad : {R"({"endpoint":"/time","status":"500"})", R"({"endpoint":"/time","status":42})",
                            R"({"endpoint":"/time","delay":-1})", R"({"endpoint":"time","status":500})",
                            R"({"endpoint":"/time"})", R"({"down":"yes"})", R"([1])", R"({})"}) {
        std::string error;
        server.configure(nlohmann::json::parse(bad), error);
        EXPECT_NE(error, "") << bad;
    }
    // A refused change must leave nothing behind, even where its endpoint was valid and only the
    // status or delay was wrong.
    EXPECT_TRUE(server.overrides().empty());
}

TEST_F(WebClientTest, DownRefusesConnectionsAndComesBackOnTheSamePort) {
    const int port = server.port();
    server.setDown(true);
    WebResponse r = Get("/time");
    EXPECT_TRUE(r.networkError);
    // Without an HTTP answer the status is 0, and the reason is in error.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error, "");
    server.setDown(false);
    EXPECT_EQ(server.port(), port);
    r = Get("/time");
    EXPECT_FALSE(r.networkError) << r.error;
    EXPECT_EQ(r.status, 200);
}

TEST_F(WebClientTest, ASlowAnswerEndsAtTheTotalTimeout) {
    // Status and body stay unset, so only the delay of 5 seconds changes.
    server.setOverride("/time", AnswerOverride{std::nullopt, std::nullopt, 5.0});
    WebClientSettings s;
    s.totalTimeoutMs = 300;
    const auto t0 = std::chrono::steady_clock::now();
    WebResponse r = Get("/time", s);
    EXPECT_TRUE(r.networkError);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    // The limit lies below the server's 5 seconds, so passing shows that the 300 ms timeout ended
    // the call, with slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
}

TEST_F(WebClientTest, PostSendsBodyAndHeadersUnchanged) {
    CurlWebClient client;
    const std::string body = "{\"os\":1,\"text\":\"a&b=c \\u00e9\"}";
    auto call = client.Start(WebRequest::Post(
        server.baseUrl() + "/_control/echo?app_key=k&v=" + WebClient::UrlEncode("1 2&3"), body,
        {{"X-Requested-With", "com.corvel.puzzle"},
         {"Content-Type", "application/json"},
         {"X-Bad", "a\r\nX-Injected: 1"}}));
    WebResponse r = Wait(client, call);
    ASSERT_EQ(r.status, 200) << r.error;
    auto echo = nlohmann::json::parse(r.body);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], body);
    // UrlEncode sends this value as 1%202%263. With a bare & the server would see v end at "1 2"
    // and a second parameter begin.
    EXPECT_EQ(echo["query"]["v"], "1 2&3");
    EXPECT_EQ(echo["query"]["app_key"], "k");
    EXPECT_EQ(echo["headers"]["X-Requested-With"], "com.corvel.puzzle");
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json");
    // A header value holding a line break is dropped whole: neither the smuggled line nor X-Bad
    // itself arrives.
    EXPECT_FALSE(echo["headers"].contains("X-Injected"));
    EXPECT_FALSE(echo["headers"].contains("X-Bad"));
}

TEST(WebClientEncoding, UrlEncodeKeepsOnlyUnreserved) {
    // Encoding works on bytes, so the two UTF-8 bytes of one letter give two escapes. The percent
    // sign is escaped too, so encoding twice changes the text again: % becomes %25, then %2525.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a&b=c?d#e/f+g", "a%26b%3Dc%3Fd%23e%2Ff%2Bg"},
        {"\xc3\xa9", "%C3%A9"},
        {"%", "%25"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(WebClient::UrlEncode(in), out) << in;
}

TEST(WebClientNull, AnswersANetworkErrorAndWarnsOnce) {
    NullWebClient client;
    // Marks the place in the log, so only entries written from here on are counted.
    const std::size_t from = Logger::instance().nextIndex();
    auto a = client.Start(WebRequest::Get("http://127.0.0.1:1/time"));
    auto b = client.Start(WebRequest::Get("http://127.0.0.1:1/time"));
    // Start() leaves the call open even though no transfer will happen; a single poll() then
    // answers both calls.
    EXPECT_FALSE(a->done());
    EXPECT_EQ(client.inFlight(), 2u);
    client.poll();
    ASSERT_TRUE(a->done() && b->done());
    EXPECT_TRUE(a->response().networkError);
    EXPECT_FALSE(client.networkReachable());
    int warnings = 0;
    for (const auto& e : Logger::instance().since(from))
        if (e.level == LogLevel::Warning && e.text.find("no web client") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(WebClientReachable, OverrideAndLoopback) {
    CurlWebClient client;
    // Forced both ways, so the result does not depend on the network of the machine running the
    // test.
    client.setReachableOverride(false);
    EXPECT_FALSE(client.networkReachable());
    client.setReachableOverride(true);
    EXPECT_TRUE(client.networkReachable());
    WebClientSettings s;
    s.loopbackIsNetwork = true;
    EXPECT_TRUE(CurlWebClient(s).networkReachable());  // every machine has a loopback
}

// ---- the awaiter, inside engine tasks

class WebTaskTest : public WebClientTest {
  protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; the lines below still
        // run, and GoogleTest then skips the body.
        WebClientTest::SetUp();
        Engine::reset();
        WebClientSettings s;
        s.settleEachPoll = true;
        auto c = std::make_unique<CurlWebClient>(s);
        // The pointer is taken before the move empties c. It does not own the client and is good
        // only while that client stays installed.
        client = c.get();
        WebClient::install(std::move(c));
    }
    void TearDown() override {
        // The installed client is shared by the whole process, so it is taken out here rather than
        // left for the next test.
        WebClient::install(nullptr);
        Engine::reset();
    }
    CurlWebClient* client = nullptr;
};

// The URL is taken by value because the coroutine outlives the call that starts it. The two
// references point into the test's locals, so the task must finish or be cancelled before those go
// away.
Task FetchInto(std::string url, std::optional<WebResponse>& out, std::int64_t& frame) {
    WebResponse r = co_await WebClient::shared().Fetch(WebRequest::Get(url));
    // Read after the co_await, so it is the frame in which the task resumed.
    frame = Engine::instance().time().frameCount();
    out = std::move(r);
}

TEST_F(WebTaskTest, ATaskResumesWithTheAnswerOnTheNextFrame) {
    // Headless frames do not wait in real time; the settled client still answers on the
    // frame after the request, whatever the server took.
    server.setOverride("/time", AnswerOverride{std::nullopt, std::nullopt, 0.2});
    auto& e = Engine::instance();
    std::optional<WebResponse> got;
    std::int64_t frame = -1;
    const std::int64_t started = e.time().frameCount();
    e.startCoroutine(nullptr, FetchInto(server.baseUrl() + "/time", got, frame));
    // Starting the task runs no frame, so there can be no answer yet.
    EXPECT_FALSE(got);
    e.runFrames(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(frame, started + 1);
}

TEST_F(WebTaskTest, DestroyingTheOwnerCancelsTheTransfer) {
    WebClient::install(std::make_unique<CurlWebClient>());  // not settled: the transfer stays open
    // Far longer than five headless frames take, so the answer cannot arrive before the owner is
    // destroyed.
    server.setOverride("/time", AnswerOverride{std::nullopt, std::nullopt, 3.0});
    auto& e = Engine::instance();
    GameObject* owner = e.scene().createObject("Waiter");
    std::optional<WebResponse> got;
    std::int64_t frame = -1;
    e.startCoroutine(owner, FetchInto(server.baseUrl() + "/time", got, frame));
    e.runFrames(3);
    // Shows that the transfer was really open; otherwise the zero after the destroy would prove
    // nothing.
    EXPECT_EQ(WebClient::shared().inFlight(), 1u);
    e.scene().destroy(owner);
    e.runFrames(2);
    EXPECT_EQ(WebClient::shared().inFlight(), 0u);
    // The task was dropped at its co_await, so the assignment after it never ran.
    EXPECT_FALSE(got);
}

// ---- HTTPS

class WebTlsTest : public ::testing::Test {
  protected:
    // The folder and certificates are made once and shared by the suite. The folder comes first
    // because the certificates are written into it, and it is deleted last.
    static void SetUpTestSuite() {
        dir = new corvel::testing::TempDir();
        certs = new corvel::testing::TestCertificates(corvel::testing::MakeTestCertificates(dir->path()));
    }
    static void TearDownTestSuite() {
        delete certs;
        delete dir;
    }
    WebResponse GetOver(const std::filesystem::path& cert, const std::filesystem::path& key, bool trustCa) {
        ServerConfig config;
        config.certFile = cert;
        config.keyFile = key;
        ReferenceServer server(config);
        std::string error;
        // EXPECT rather than ASSERT, since GoogleTest's fatal checks work only in functions
        // returning void.
        EXPECT_TRUE(server.start(error)) << error;
        // rfind with position 0 tests for a prefix. It makes sure the server speaks HTTPS, so a
        // plain HTTP answer cannot pass for an accepted certificate.
        EXPECT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u);
        WebClientSettings s;
        if (trustCa) s.extraCaFile = certs->caCert.string();
        return CurlWebClient::FetchNow(WebRequest::Get(server.baseUrl() + "/time"), s);
    }
    static corvel::testing::TempDir* dir;
    static corvel::testing::TestCertificates* certs;
};
corvel::testing::TempDir* WebTlsTest::dir = nullptr;
corvel::testing::TestCertificates* WebTlsTest::certs = nullptr;

TEST_F(WebTlsTest, AcceptsOnlyACertificateOfATrustedAuthorityForTheHost) {
    ASSERT_EQ(certs->error, "");
    struct Case {
        const char* what;
        std::filesystem::path cert, key;
        bool trustCa;
        bool accepted;
    };
    // The second row differs from the first only in trust. The last two keep the test authority
    // trusted, so their refusal comes from the certificate itself.
    const Case cases[] = {
        {"signed by the trusted test authority", certs->serverCert, certs->serverKey, true, true},
        {"authority not trusted", certs->serverCert, certs->serverKey, false, false},
        {"self-signed", certs->selfSignedCert, certs->selfSignedKey, true, false},
        {"trusted, for another host", certs->otherHostCert, certs->otherHostKey, true, false},
    };
    for (const Case& c : cases) {
        WebResponse r = GetOver(c.cert, c.key, c.trustCa);
        EXPECT_EQ(!r.networkError, c.accepted) << c.what << ": " << r.error;
        // A refused certificate ends the connection before any HTTP answer, hence status 0.
        EXPECT_EQ(r.status, c.accepted ? 200 : 0) << c.what;
    }
}

}  // namespace
