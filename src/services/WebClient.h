#pragma once
// Web requests for the game: GET and POST with a raw body and headers, completed on the main
// thread when the engine polls the client at the start of a frame. A game task waits for one
// with `WebResponse r = co_await WebClient::shared().Fetch(request);`; destroying the task while
// it waits cancels the transfer.
//
// The shared client is the null client until the app installs the real one, so tests and tools
// that never install one never touch the network.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Task.h"

namespace corvel {

struct WebRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    std::string body;  // POST only, sent as it stands
    std::vector<std::pair<std::string, std::string>> headers;
    // One of the game's packed files, `url` being its location in the asset folder (AssetFiles).
    // Only this factory makes one: no address text turns a request into a file read.
    bool fromAssets = false;

    static WebRequest Get(std::string url) { return {Method::Get, std::move(url), {}, {}, false}; }
    static WebRequest Post(std::string url, std::string body,
                           std::vector<std::pair<std::string, std::string>> headers = {}) {
        return {Method::Post, std::move(url), std::move(body), std::move(headers), false};
    }
    static WebRequest Asset(std::string location) { return {Method::Get, std::move(location), {}, {}, true}; }
};

struct WebResponse {
    bool networkError = false;  // no HTTP answer at all (refused, timed out, TLS, cancelled)
    long status = 0;            // HTTP status; 0 with a network error
    std::string body;
    std::string error;  // why, with a network error

    // An error status in the web sense: 400 and above, or no answer.
    bool isError() const { return networkError || status >= 400; }
};

class WebClient;

// One request in flight. Owned jointly by its caller and the client.
class WebCall {
  public:
    bool done() const { return done_; }
    const WebResponse& response() const { return response_; }
    // Ends the transfer now; the call completes with a network error "cancelled".
    void cancel();

  private:
    friend class WebClient;
    WebClient* client_ = nullptr;  // null once finished or when the client is gone
    std::uint64_t id_ = 0;
    bool done_ = false;
    WebResponse response_;
};

// Awaitable form of a request: starts it when the task suspends, resumes the task on the
// coroutine step of the frame that received the answer.
class WebFetch {
  public:
    WebFetch(WebClient& client, WebRequest request) : client_(&client), request_(std::move(request)) {}
    WebFetch(const WebFetch&) = delete;
    WebFetch& operator=(const WebFetch&) = delete;
    ~WebFetch();

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    WebResponse await_resume();

  private:
    WebClient* client_;
    WebRequest request_;
    std::shared_ptr<WebCall> call_;
};

class WebClient {
  public:
    virtual ~WebClient();

    // The installed client (the null client when none is).
    static WebClient& shared();
    // Installs a client as the shared one (null: back to the null client). The previous one
    // is destroyed; its calls in flight end with a network error.
    static void install(std::unique_ptr<WebClient> client);

    // Starts a transfer; it completes during a later poll(). An asset request is answered at once
    // by every client, from the asset folder only (200 with the bytes, else a network error
    // saying why), and never reaches the network.
    std::shared_ptr<WebCall> Start(WebRequest request);
    WebFetch Fetch(WebRequest request) { return WebFetch(*this, std::move(request)); }

    // Completes finished transfers. Called once per frame by the engine.
    virtual void poll() = 0;
    // Whether the device has a network connection at all.
    virtual bool networkReachable() const = 0;
    virtual std::size_t inFlight() const = 0;

    // Percent-encodes everything but the unreserved characters (RFC 3986), for query values.
    static std::string UrlEncode(std::string_view text);

  protected:
    // Implementations begin a transfer for the call's id and later hand its answer to finish().
    virtual void begin(std::uint64_t id, WebRequest request) = 0;
    virtual void abort(std::uint64_t id) = 0;
    void finish(std::uint64_t id, WebResponse response);
    // Ends every call in flight with a network error (the client is going away).
    void abandonAll(const std::string& why);

  private:
    friend class WebCall;
    void cancelCall(WebCall& call);
    std::vector<std::shared_ptr<WebCall>> calls_;
    std::uint64_t nextId_ = 1;
};

// Answers every request with a network error on the next poll; says once that nothing is wired.
class NullWebClient final : public WebClient {
  public:
    ~NullWebClient() override;
    void poll() override;
    bool networkReachable() const override { return false; }
    std::size_t inFlight() const override { return pending_.size(); }

  protected:
    void begin(std::uint64_t id, WebRequest request) override;
    void abort(std::uint64_t id) override;

  private:
    std::vector<std::uint64_t> pending_;
    bool warned_ = false;
};

}  // namespace corvel
