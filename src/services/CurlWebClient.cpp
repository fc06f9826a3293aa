/*
 * Runs HTTP requests on one libcurl multi handle without a thread of its own. begin sets up a
 * transfer and files it under its id; the network work happens when poll is called, which drives
 * all transfers and lets collect hand each finished one to finish. Until then the transfers_ map
 * owns everything a request needs. A transfer leaves that map by completing, by abort or when the
 * client is destroyed. FetchNow wraps the same cycle in a blocking loop with a client of its own.
 */
#include "services/CurlWebClient.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/Log.h"

namespace corvel {

namespace {

CURLM* multiOf(void* m) {
    return static_cast<CURLM*>(m);
}

// A file that cannot be opened gives the same empty string as an empty file, and the callers treat
// both as having nothing to offer.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// What one request owns while it runs. libcurl holds pointers to this object and its error buffer,
// so it must stay at one address; the map therefore stores it through a unique_ptr. The header
// list is freed after the handle that uses it.
struct CurlWebClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLong = false;
    char error[CURL_ERROR_SIZE] = {};
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // The limit is checked before the chunk is stored: with maxBody 100 and 90 bytes held, a
        // chunk of 10 is taken and one of 20 is refused whole.
        if (t->body.size() + n > t->maxBody) {
            t->tooLong = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

CurlWebClient::CurlWebClient(WebClientSettings settings) : settings_(std::move(settings)) {
    // The global setup is per process, so it runs once however many clients are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    if (!multi_) Debug::LogError("WebClient: libcurl did not start; every request will fail");
}

CurlWebClient::~CurlWebClient() {
    // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
    // itself goes last.
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(multiOf(multi_), t->easy);
    transfers_.clear();
    abandonAll("web client closed");
    if (multi_) curl_multi_cleanup(multiOf(multi_));
}

std::string CurlWebClient::trustedAuthorities() {
    // Built on first use and kept, so later changes to the files are not seen by this client.
    if (!caBundle_) {
        // The system's authorities plus the extra one: libcurl takes a single bundle.
        std::string bundle;
        for (const char* sys : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
            bundle = readFile(sys);
            if (!bundle.empty()) break;
        }
        const std::string extra = readFile(settings_.extraCaFile);
        if (extra.empty())
            Debug::LogError("WebClient: cannot read the trusted authority " + settings_.extraCaFile);
        // The line break keeps the last line of one file from running into the first line of the
        // next.
        bundle += "\n" + extra;
        caBundle_ = std::move(bundle);
    }
    return *caBundle_;
}

void CurlWebClient::begin(std::uint64_t id, WebRequest request) {
    auto t = std::make_unique<Transfer>();
    t->maxBody = settings_.maxBodyBytes;
    t->easy = curl_easy_init();
    // The id is not in transfers_ yet, so the failure is reported at once instead of by a later
    // poll.
    if (!multi_ || !t->easy) {
        finish(id, WebResponse{true, 0, {}, "libcurl unavailable"});
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which matters in a program with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being contacted.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.extraCaFile.empty()) {
        const std::string bundle = trustedAuthorities();
        // libcurl must copy the blob, because the bundle string ends with this block.
        curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // Carries the id through libcurl, so that collect can find the transfer a message is about.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (request.method == WebRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size has to be set before the body is copied; otherwise libcurl would measure it up
        // to the first zero byte. The copy is needed because the request is gone once begin
        // returns.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    for (const auto& [name, value] : request.headers) {
        // A header line holds no line break: a value cannot add headers of its own.
        if (name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            Debug::LogWarning("WebClient: header " + name + " dropped (line break in it)");
            continue;
        }
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    // libcurl adds "Expect: 100-continue" to larger POSTs; servers here answer at once.
    t->headers = curl_slist_append(t->headers, "Expect:");
    // An entry with nothing after the colon removes that header. libcurl does not copy the list,
    // so the Transfer keeps it as long as the handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (curl_multi_add_handle(multiOf(multi_), e) != CURLM_OK) {
        finish(id, WebResponse{true, 0, {}, "libcurl refused the transfer"});
        return;
    }
    transfers_.emplace(id, std::move(t));
}

// An id that is not in the map, such as one already finished, is ignored. Nothing is reported
// through finish here.
void CurlWebClient::abort(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(multiOf(multi_), it->second->easy);
    transfers_.erase(it);
}

void CurlWebClient::collect() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv));
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        // Taken out of the map before finish is called, so whatever that sets off no longer meets
        // this id among the running transfers.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        curl_multi_remove_handle(multiOf(multi_), t->easy);
        WebResponse r;
        const CURLcode code = msg->data.result;
        // Success means an answer arrived, whatever its status: a 404 comes through here with its
        // body and is not a network error.
        if (code == CURLE_OK) {
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
            r.body = std::move(t->body);
        } else {
            r.networkError = true;
            // An oversized body reaches libcurl as a mere write error, so the real reason comes
            // first. Otherwise the detailed message is used, or the general text for the code when
            // there is none.
            r.error = t->tooLong ? "answer larger than " + std::to_string(settings_.maxBodyBytes) + " bytes"
                                 : (t->error[0] ? t->error : curl_easy_strerror(code));
        }
        finish(id, std::move(r));
    }
}

void CurlWebClient::poll() {
    if (transfers_.empty() || !multi_) return;  // the idle frame costs nothing
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    collect();
    if (!settings_.settleEachPoll) return;
    // Blocks until no transfer is left, waking at least every 100 ms. How long that can take is
    // bounded by the timeouts set in begin.
    while (!transfers_.empty()) {
        curl_multi_poll(multiOf(multi_), nullptr, 0, 100, nullptr);
        curl_multi_perform(multiOf(multi_), &running);
        collect();
    }
}

// Blocks the caller until the request is done or the given seconds have passed, then cancels what
// is still open. The steady clock keeps changes of the system time out of the deadline.
WebResponse CurlWebClient::FetchNow(WebRequest request, WebClientSettings settings, double seconds) {
    CurlWebClient client(std::move(settings));
    auto call = client.Start(std::move(request));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!call->done() && std::chrono::steady_clock::now() < end) {
        client.poll();
        // Waits up to 5 ms for network activity instead of spinning, and not at all once the poll
        // has completed the call.
        if (!call->done()) curl_multi_poll(multiOf(client.multi_), nullptr, 0, 5, nullptr);
    }
    if (!call->done()) call->cancel();
    return call->response();
}

std::size_t CurlWebClient::inFlight() const {
    return transfers_.size();
}

// Looks at the local interfaces without contacting a host: one that is up, running and has an
// address is enough. Loopback counts only when the settings say so. A value in reachable_
// overrides the check.
bool CurlWebClient::networkReachable() const {
    if (reachable_) return *reachable_;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        if ((a->ifa_flags & IFF_LOOPBACK) && !settings_.loopbackIsNetwork) continue;
        found = true;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace corvel
