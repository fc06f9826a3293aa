#pragma once
// TEMPORARY stand-in until the shared server settings land.
#include <string>

namespace corvel {

class ServerSettings {
  public:
    static ServerSettings& shared() {
        static ServerSettings s;
        return s;
    }
    std::string base = "http://127.0.0.1:1";
    std::string operationsUrl() const { return base; }
    std::string timeUrl() const { return base; }
    std::string configUrl() const { return base; }
};

}  // namespace corvel
