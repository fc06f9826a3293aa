#pragma once
// Drives the real corvel-puzzle binary through its automation protocol, for end-to-end tests.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace corvel::testing {

class GameProcess {
  public:
    // Starts corvel-puzzle --automation with the given extra arguments; `debug` adds --debug,
    // which the ops that write the record directly need.
    // `inChild` runs in the new process before the game starts (environment, limits, folder).
    explicit GameProcess(std::vector<std::string> args, bool debug = true,
                         const std::function<void()>& inChild = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running() const { return pid_ > 0; }
    // Sends one request and waits for its reply line (a reply {"ok":false,"error":"..."}
    // on timeout or when the process died).
    nlohmann::json send(const nlohmann::json& request, double timeoutSeconds = 60);
    // Sends one request without waiting for its reply (the caller may kill the game meanwhile).
    bool post(const nlohmann::json& request);
    // Standard error of the game so far (it goes to a file in the test's folder).
    std::string errors() const;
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
    std::filesystem::path errFile_;
};

}  // namespace corvel::testing
