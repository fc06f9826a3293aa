#pragma once
// Where the outside services live: base URLs ("http://127.0.0.1:8080", no trailing slash) of
// the operations, time and remote-configuration servers and the attribution service. The app
// sets them at start (from its settings or the embedded reference server); empty means not
// configured, and a request then ends with a network error.
#include <string>

namespace corvel {

struct ServiceUrls {
    std::string operations;
    std::string time;
    std::string config;
    std::string attribution;

    // This thread's settings.
    static ServiceUrls& shared() {
        static thread_local ServiceUrls urls;
        return urls;
    }
    // Every service on one server.
    void setAll(const std::string& base) { operations = time = config = attribution = base; }
};

}  // namespace corvel
