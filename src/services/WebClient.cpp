#include "services/WebClient.h"

#include <curl/curl.h>

namespace corvel {

WebClient& WebClient::shared() {
    static WebClient c;
    return c;
}

static size_t Collect(char* p, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, s * n);
    return s * n;
}

bool WebClient::Awaiter::await_ready() {
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
    curl_slist* h = nullptr;
    for (auto& [k, v] : req.headers) h = curl_slist_append(h, (k + ": " + v).c_str());
    if (h) curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
    if (req.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.c_str());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &res.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 5L);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        res.networkError = true;
        res.error = curl_easy_strerror(rc);
    } else {
        long st = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &st);
        res.status = static_cast<int>(st);
    }
    curl_slist_free_all(h);
    curl_easy_cleanup(c);
    return true;
}

std::string WebClient::Escape(const std::string& value) {
    char* e = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

std::string WebClient::EncodePath(const std::string& path) {
    std::string out;
    for (char ch : path) out += ch == ' ' ? std::string("%20") : std::string(1, ch);
    return out;
}

}  // namespace corvel
