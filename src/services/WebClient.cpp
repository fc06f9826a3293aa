/*
 * Carries a web request from its start to its answer. Start lists a call under a fresh id and
 * passes that id to the client's begin; the client later gives the answer to finish, which fills
 * the shared WebCall and unlists it. Callers watch the WebCall, or await a WebFetch that does so
 * for them. The shared client and its poller exist once per thread, so a call belongs to the
 * thread that started it.
 */
#include "services/WebClient.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/AssetFiles.h"

namespace corvel {
namespace {

// One client per thread, like the engine it is polled by.
std::unique_ptr<WebClient>& slot() {
    thread_local std::unique_ptr<WebClient> client;
    return client;
}

// Steps whichever client is installed, once per frame.
class SharedWebPoller final : public FramePoller {
  public:
    void pollFrame() override {
        if (auto& c = slot()) c->poll();
    }
};

// One registration per thread is enough: the poller looks the client up anew each frame, so it
// survives a change of client.
void ensurePolled() {
    thread_local SharedWebPoller poller;
    thread_local bool added = false;
    if (!added) {
        Engine::addPoller(poller);
        added = true;
    }
}

}  // namespace

void WebCall::cancel() {
    // finish and abandonAll set done_ and clear client_, so cancelling an ended call does nothing.
    if (done_ || !client_) return;
    client_->cancelCall(*this);
}

WebFetch::~WebFetch() {
    // A task destroyed while it waits must not leave its transfer running.
    if (call_ && !call_->done()) call_->cancel();
}

void WebFetch::await_suspend(Task::Handle h) noexcept {
    call_ = client_->Start(std::move(request_));
    // The wait condition holds its own share of the call and so does not depend on this WebFetch
    // staying alive.
    auto call = call_;
    detail::WaitAwaiter wait{WaitKind::Until, 0, [call] { return call->done(); }};
    wait.await_suspend(h);
}

WebResponse WebFetch::await_resume() {
    if (!call_) return WebResponse{true, 0, {}, "not started"};
    return call_->response();
}

WebClient::~WebClient() = default;

WebClient& WebClient::shared() {
    auto& c = slot();
    if (!c) {
        c = std::make_unique<NullWebClient>();
        ensurePolled();
    }
    return *c;
}

void WebClient::install(std::unique_ptr<WebClient> client) {
    auto& c = slot();
    // The old client is destroyed before the new one takes its place, so a reference from shared()
    // must not be kept across an install.
    c.reset();
    c = client ? std::move(client) : std::make_unique<NullWebClient>();
    ensurePolled();
}

std::shared_ptr<WebCall> WebClient::Start(WebRequest request) {
    auto call = std::make_shared<WebCall>();
    call->client_ = this;
    call->id_ = nextId_++;
    // Listed before begin, so that an answer given from inside begin still finds its call.
    calls_.push_back(call);
    if (request.fromAssets) {
        AssetRead read = AssetFiles::Read(Platform::instance().assetDir(), request.url);
        finish(call->id_, read.ok ? WebResponse{false, 200, std::move(read.bytes), {}}
                                  : WebResponse{true, 0, {}, std::move(read.error)});
        return call;
    }
    begin(call->id_, std::move(request));
    return call;
}

void WebClient::finish(std::uint64_t id, WebResponse response) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [id](const auto& c) { return c->id_ == id; });
    // An id no longer listed, such as a cancelled call's, is ignored, so the first answer stands.
    if (it == calls_.end()) return;
    auto call = *it;
    calls_.erase(it);
    call->response_ = std::move(response);
    call->done_ = true;
    call->client_ = nullptr;
}

void WebClient::cancelCall(WebCall& call) {
    const std::uint64_t id = call.id_;
    // The transfer is stopped before the caller gets its answer.
    abort(id);
    finish(id, WebResponse{true, 0, {}, "cancelled"});
}

void WebClient::abandonAll(const std::string& why) {
    // Does not call abort: a client going away must stop its own transfers.
    auto calls = std::move(calls_);
    calls_.clear();
    for (auto& c : calls) {
        c->response_ = WebResponse{true, 0, {}, why};
        c->done_ = true;
        c->client_ = nullptr;
    }
}

std::string WebClient::UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, since a negative char would index outside kHex. A space (0x20) gives digits 2 and
    // 0, hence "%20"; a two-byte UTF-8 character becomes two such groups.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

NullWebClient::~NullWebClient() {
    // Needed in the derived destructor, as the base one does not do it and surviving calls would
    // keep a dangling client_.
    abandonAll("no web client");
}

void NullWebClient::begin(std::uint64_t id, WebRequest request) {
    if (!warned_) {
        Debug::LogWarning("WebClient: no web client installed; " + request.url + " answers a network error");
        warned_ = true;
    }
    pending_.push_back(id);
}

void NullWebClient::abort(std::uint64_t id) {
    std::erase(pending_, id);
}

void NullWebClient::poll() {
    if (pending_.empty()) return;
    auto ids = std::move(pending_);
    pending_.clear();
    for (auto id : ids) finish(id, WebResponse{true, 0, {}, "no web client"});
}

}  // namespace corvel
