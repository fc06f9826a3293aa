// The corvel-server program: its first line is the base URL, it serves until told to stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "services/CurlWebClient.h"
#include "support/TestFolders.h"

namespace corvel {
namespace {

// Runs the real program as a child process, with its standard output on a pipe, so the printed
// URL, the answers and the exit code are all seen from outside.
TEST(ServerProgram, PrintsItsUrlServesAndStopsOnSigterm) {
    corvel::testing::TempDir dir;
    const auto settings = dir.path() / "answers.json";
    std::ofstream(settings) << R"({"endpoints": {"/time": {"body": "{\"time\": 12345}"}}})";
    const std::string binary = std::string(CORVEL_BINARY_DIR) + "/tools/server/corvel-server";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(binary.c_str(), binary.c_str(), "--settings", settings.c_str(), "--data-dir",
              dir.path().c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the child without running the test program's
        // own exit handlers.
        _exit(127);
    }
    // With the parent's copy of the write end closed, fgets meets end of file if the child dies
    // without printing, instead of waiting forever.
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    std::string url(line);
    while (!url.empty() && url.back() == '\n') url.pop_back();
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    WebResponse r = CurlWebClient::FetchNow(WebRequest::Get(url + "/time"));
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, "{\"time\": 12345}");
    kill(pid, SIGTERM);
    int status = 0;
    // Waiting first makes sure the process is gone, so the last request must find nobody
    // listening.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::fclose(in);
    EXPECT_TRUE(CurlWebClient::FetchNow(WebRequest::Get(url + "/time")).networkError);
}

}  // namespace
}  // namespace corvel
