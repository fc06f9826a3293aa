/*
 * Runs the game as a child process with standard input and output on two pipes and standard error
 * in a temporary file, and trades one line of JSON per message. send() writes through post(), then
 * gathers bytes in buffer_ until a full line is there. Replies are matched to requests by order
 * alone, so a reply left unread after post() is what the next send() returns. kill() and the
 * destructor both end in quit(), which reaps the child and resets pid_ and the pipe ends.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace corvel::testing {

std::filesystem::path GameProcess::binary() {
#ifdef CORVEL_BINARY_DIR
    return std::filesystem::path(CORVEL_BINARY_DIR) / "corvel-puzzle";
#else
    return "corvel-puzzle";
#endif
}

GameProcess::GameProcess(std::vector<std::string> args, bool debug, const std::function<void()>& inChild) {
    int toChild[2], fromChild[2];
    // On failure pid_ stays -1, so running() is false and send() answers "not running".
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    const std::string bin = binary().string();
    std::vector<std::string> argv{bin, "--automation"};
    if (debug) argv.push_back("--debug");
    // Test games keep their keys in their throw-away folders, never in the desktop's keyring.
    if (std::find(args.begin(), args.end(), "--key-store") == args.end()) {
        argv.push_back("--key-store");
        argv.push_back("file");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    static int counter = 0;
    errFile_ = std::filesystem::temp_directory_path() /
               ("corvel-game-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".err");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err >= 0) dup2(err, 2);
        if (inChild) inChild();
        // The child must drop its copy of the write end: while it is open, the game would not see
        // its input end when quit() closes in_, and waitpid() would hang.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        execv(bin.c_str(), cargs.data());
        // Reached when execv() fails. _exit() skips the exit handlers and stdio buffers copied
        // from the test process, and quit() then returns 127.
        _exit(127);
    }
    close(toChild[0]);
    // With this copy open, read() would wait on a dead game instead of reporting the end of its
    // output.
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // Writing to a game that has died now makes post() return false instead of ending the test
    // process.
    signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
    if (pid_ > 0) quit();
    std::error_code ec;
    std::filesystem::remove(errFile_, ec);
}

bool GameProcess::post(const nlohmann::json& request) {
    if (pid_ <= 0 || in_ < 0) return false;
    const std::string line = request.dump() + "\n";
    return write(in_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

std::string GameProcess::errors() const {
    std::string text;
    if (FILE* f = std::fopen(errFile_.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

nlohmann::json GameProcess::send(const nlohmann::json& request, double timeoutSeconds) {
    if (pid_ <= 0) return {{"ok", false}, {"error", "not running"}};
    if (!post(request)) return {{"ok", false}, {"error", "write failed"}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // The buffer is searched before reading, as one read() may have brought several replies.
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string reply = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            auto j = nlohmann::json::parse(reply, nullptr, false);
            if (j.is_discarded()) return {{"ok", false}, {"error", "bad reply: " + reply}};
            return j;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {{"ok", false}, {"error", "timeout"}};
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted wait goes back to the deadline check above.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return {{"ok", false}, {"error", "process ended"}};
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

int GameProcess::quit() {
    if (pid_ <= 0) return -1;
    if (in_ >= 0) close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (out_ >= 0) close(out_);
    out_ = -1;
    pid_ = -1;
    // A game ended by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void GameProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    quit();
}

}  // namespace corvel::testing
