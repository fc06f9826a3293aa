#pragma once
// Drives the real corvel-puzzle binary through its automation protocol, for end-to-end tests.
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace corvel::testing {

class GameProcess {
  public:
    // Starts corvel-puzzle --automation with the given extra arguments.
    explicit GameProcess(std::vector<std::string> args);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // Sends one request and waits for its reply line (a reply {"ok":false,"error":"..."}
    // on timeout or when the process died).
    nlohmann::json send(const nlohmann::json& request, double timeoutSeconds = 60);
    // Closes standard input and waits for the exit code.
    int quit();
    // Ends the process with SIGKILL (a crash).
    void kill();
    pid_t pid() const { return pid_; }

    static std::filesystem::path binary();

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

}  // namespace corvel::testing
