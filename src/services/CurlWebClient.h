#pragma once
// The web client on libcurl's multi interface: no threads, every transfer advances when poll()
// runs. TLS peer and host are always verified.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/WebClient.h"

namespace corvel {

struct WebClientSettings {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    // A transfer slower than this many bytes per second for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 15;
    // An authority trusted beside the system's (tests, the reference server's own certificate).
    std::string extraCaFile;
    // Headless runs on the virtual clock: each poll waits until the transfers in flight have
    // finished, so an answer arrives on the next frame whatever it took in real time.
    bool settleEachPoll = false;
    // Loopback counts as a network (the servers may run on this machine).
    bool loopbackIsNetwork = false;
    std::size_t maxBodyBytes = 8u << 20;
};

class CurlWebClient final : public WebClient {
  public:
    explicit CurlWebClient(WebClientSettings settings = {});
    ~CurlWebClient() override;

    void poll() override;
    bool networkReachable() const override;
    std::size_t inFlight() const override;

    // One request waited for on the spot (at most the given real seconds): for tools,
    // automation and tests, never inside a frame.
    static WebResponse FetchNow(WebRequest request, WebClientSettings settings = {}, double seconds = 10);

    // Tests and automation: answer networkReachable() with this instead of asking the device.
    void setReachableOverride(std::optional<bool> reachable) { reachable_ = reachable; }
    const WebClientSettings& settings() const { return settings_; }

  protected:
    void begin(std::uint64_t id, WebRequest request) override;
    void abort(std::uint64_t id) override;

  private:
    struct Transfer;
    void collect();
    std::string trustedAuthorities();

    WebClientSettings settings_;
    void* multi_ = nullptr;  // CURLM*
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::optional<bool> reachable_;
    std::optional<std::string> caBundle_;  // system bundle plus the extra authority
};

}  // namespace corvel
