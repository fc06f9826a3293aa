#pragma once
// TEMPORARY stand-in until the shared web client lands: blocking libcurl easy calls.
#include <coroutine>
#include <string>
#include <utility>
#include <vector>

namespace corvel {

struct WebRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WebResponse {
    bool networkError = false;
    int status = 0;
    std::string body;
    std::string error;
};

class WebClient {
  public:
    static WebClient& shared();
    bool networkReachable() const { return reachable_; }
    void setReachable(bool on) { reachable_ = on; }

    struct Awaiter {
        WebRequest req;
        WebResponse res;
        bool await_ready();
        void await_suspend(std::coroutine_handle<>) {}
        WebResponse await_resume() { return std::move(res); }
    };
    Awaiter Fetch(WebRequest req) { return Awaiter{std::move(req), {}}; }

    static std::string Escape(const std::string& value);
    static std::string EncodePath(const std::string& path);

  private:
    bool reachable_ = true;
};

}  // namespace corvel
