// The README's commands, read from README.md and run as a reader would after the quick start,
// so the test breaks when the README and the programs drift apart. The programs run from this
// build (same layout as the release build `make play` makes), in a scratch folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = CORVEL_SOURCE_DIR;
const fs::path kBinary = CORVEL_BINARY_DIR;
// Where the README's programs live, relative to the source folder.
constexpr const char* kReleaseDir = "build/release";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Block {
    std::string heading;             // the README section the block is in
    std::vector<std::string> lines;  // commands, continuation lines joined
};

void PrintTo(const Block& b, std::ostream* os) {
    *os << b.heading;
}

std::vector<Block> ShellBlocks() {
    std::vector<Block> out;
    std::istringstream in(ReadFile(kSource / "README.md"));
    std::string line, heading, pending;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (!inBlock && line.rfind("## ", 0) == 0) heading = line.substr(3);
        if (line.rfind("```", 0) == 0) {
            if (!inBlock && line == "```sh") {
                inBlock = true;
                out.push_back({heading, {}});
            } else {
                inBlock = false;
            }
            continue;
        }
        if (!inBlock) continue;
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1) + ' ';
            continue;
        }
        line = pending + line;
        pending.clear();
        if (line.find_first_not_of(' ') == std::string::npos || line.rfind('#', 0) == 0) continue;
        out.back().lines.push_back(line);
    }
    return out;
}

// Programs the README runs from the release folder ("./build/release/tools/sim/corvel-sim").
std::set<std::string> ProgramsNamed(const std::vector<Block>& blocks) {
    std::set<std::string> out;
    const std::regex program(R"(\./build/[a-z]+/(?:[\w-]+/)*([\w-]+))");
    for (const Block& b : blocks)
        for (const std::string& l : b.lines)
            for (std::sregex_iterator it(l.begin(), l.end(), program), end; it != end; ++it)
                out.insert((*it)[1]);
    return out;
}

// The one change between a README command and the sandboxed run: programs from this build,
// /tmp and build/fuzz in the scratch folder, the source tree named where "." means it, and a
// free port for a server.
std::string Sandboxed(std::string l, const fs::path& scratch) {
    const std::pair<std::string, std::string> swaps[] = {
        {"./" + std::string(kReleaseDir) + "/", kBinary.string() + "/"},
        {"/tmp/", scratch.string() + "/tmp/"},
        {"build/fuzz", (scratch / "build-fuzz").string()},
        {"-S . ", "-S " + kSource.string() + " "},
        {"fuzz/seeds/", (kSource / "fuzz" / "seeds").string() + "/"},
        {"tools/sim/examples/", (kSource / "tools" / "sim" / "examples").string() + "/"},
    };
    // One pass over the line: a path already swapped in (a checkout under /tmp) is not swapped again.
    std::string out;
    for (std::size_t at = 0; at < l.size();) {
        bool swapped = false;
        for (const auto& [from, to] : swaps)
            if (l.compare(at, from.size(), from) == 0) {
                out += to;
                at += from.size();
                swapped = true;
                break;
            }
        if (!swapped) out += l[at++];
    }
    return std::regex_replace(out, std::regex(R"(--port \d+)"), "--port 0");
}

struct ShellRun {
    int status = -1;  // exit code, or -1 when stopped by the test
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs one line with /bin/sh in `cwd`; with `untilFirstLine` (a server) waits for its first
// line of output and then stops it.
ShellRun Shell(const std::string& line, const fs::path& cwd, bool untilFirstLine,
               const std::map<std::string, std::string>& env = {}) {
    const fs::path script = cwd / "command.sh", errFile = cwd / "stderr.txt";
    std::ofstream(script) << line << '\n';
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        setpgid(0, 0);
        dup2(out[1], 1);
        close(out[0]);
        std::freopen(errFile.c_str(), "w", stderr);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        execl("/bin/sh", "sh", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    ShellRun r;
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 240 * 1000) <= 0) break;  // a hang fails below rather than blocking CI
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
        if (untilFirstLine && r.out.find('\n') != std::string::npos) break;
    }
    close(out[0]);
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) && !untilFirstLine ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(errFile);
    return r;
}

// The Makefile's value of a variable (":=", "?=", "=").
std::string MakeVariable(const std::string& makefile, const std::string& name) {
    std::smatch m;
    const std::regex def("(^|\\n)" + name + R"(\s*[:?]?=\s*([^\n]*))");
    return std::regex_search(makefile, m, def) ? m[2].str() : "";
}

// The recipe of a Makefile target, its $(VAR)s expanded.
std::string MakeRecipe(const std::string& makefile, const std::string& target) {
    std::istringstream in(makefile);
    std::string line, recipe;
    bool in_ = false;
    while (std::getline(in, line)) {
        if (line.rfind(target + ":", 0) == 0) {
            in_ = true;
            continue;
        }
        if (!in_) continue;
        if (line.empty() || line[0] != '\t') break;
        recipe += line + '\n';
    }
    const std::regex var(R"(\$\((\w+)\))");
    std::smatch m;
    while (std::regex_search(recipe, m, var))
        recipe.replace(static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)),
                       MakeVariable(makefile, m[1].str()));
    return recipe;
}

// ---- The quick start builds what the other commands run

TEST(ReadmeCommands, QuickStartBuildsEveryProgramTheReadmeRuns) {
    const auto blocks = ShellBlocks();
    ASSERT_GE(blocks.size(), 4u);
    ASSERT_NE(blocks.front().lines, std::vector<std::string>{}) << "no quick start";
    EXPECT_EQ(blocks.front().lines, (std::vector<std::string>{"make play", "make test"}));
    const std::string play = MakeRecipe(ReadFile(kSource / "Makefile"), "play");
    ASSERT_FALSE(play.empty());
    EXPECT_NE(play.find(std::string("-B ") + kReleaseDir), std::string::npos) << play;
    const std::set<std::string> programs = ProgramsNamed(blocks);
    EXPECT_TRUE(programs.count("corvel-puzzle") && programs.count("corvel-sim") &&
                programs.count("corvel-server"))
        << programs.size();
    const std::string built = play.substr(play.find("--target"));
    for (const std::string& p : programs) {
        EXPECT_NE(built.find(" " + p), std::string::npos) << "make play does not build " << p;
        // Every program is run from the folder make play builds in.
        const std::regex where(R"(\./build/([a-z]+)/(?:[\w-]+/)*)" + p + R"(\b)");
        for (const Block& b : blocks)
            for (const std::string& l : b.lines) {
                std::smatch m;
                if (std::regex_search(l, m, where)) {
                    EXPECT_EQ("build/" + m[1].str(), kReleaseDir) << l;
                }
            }
    }
}

// Every path of the source tree the README names exists.
TEST(ReadmeCommands, NamedFoldersAndFilesExist) {
    const std::string readme = ReadFile(kSource / "README.md");
    const std::regex path(R"(`((?:src|tools|assets|tests|bench|fuzz|docs|scripts)/[^`\s]*)`)");
    int named = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), path), end; it != end; ++it, ++named)
        EXPECT_TRUE(fs::exists(kSource / (*it)[1].str())) << (*it)[1].str();
    EXPECT_GT(named, 10);
}

// ---- Each block of commands runs as written

class ReadmeBlock : public ::testing::TestWithParam<Block> {};

TEST_P(ReadmeBlock, RunsAsWritten) {
    const Block& b = GetParam();
    corvel::testing::TempDir scratch;
    fs::create_directories(scratch.path() / "tmp");
    for (const std::string& line : b.lines) {
        const std::string cmd = Sandboxed(line, scratch.path());
        const bool server = line.find("corvel-server") != std::string::npos;
        const ShellRun r = Shell(cmd, scratch.path(), server);
        if (server) {
            const std::string first = r.out.substr(0, r.out.find('\n'));
            EXPECT_TRUE(first.rfind("http://127.0.0.1:", 0) == 0 || first.rfind("https://127.0.0.1:", 0) == 0)
                << line << "\n"
                << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << line << "\n" << r.out.substr(0, 2000) << r.err.substr(0, 4000);
        if (line.find("--automation") != std::string::npos) {
            std::istringstream replies(r.out);
            std::string reply;
            int n = 0;
            while (std::getline(replies, reply)) {
                ++n;
                EXPECT_TRUE(nlohmann::json::parse(reply, nullptr, false).value("ok", false)) << reply;
            }
            EXPECT_EQ(n, 3) << r.out;
        }
        if (line.find("--screenshot") != std::string::npos) {
            EXPECT_TRUE(fs::exists(scratch.path() / "tmp" / "play.png")) << line;
        }
    }
}

std::string BlockName(const ::testing::TestParamInfo<Block>& info) {
    std::string n;
    for (char c : info.param.heading)
        if (std::isalnum(static_cast<unsigned char>(c))) n += c;
    return n + "_" + std::to_string(info.index);
}

// The quick start itself is what CI runs; every other block runs here.
std::vector<Block> RunnableBlocks() {
    auto blocks = ShellBlocks();
    if (!blocks.empty()) blocks.erase(blocks.begin());
    return blocks;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeBlock, ::testing::ValuesIn(RunnableBlocks()), BlockName);

// ---- What the commands leave behind, and the screenshot in a window

// The automation example's data folder holds only files the README tells of, and its log.
TEST(ReadmeCommands, DataFolderHoldsWhatTheReadmeNames) {
    const std::string readme = ReadFile(kSource / "README.md");
    const std::string section = readme.substr(readme.find("## Where player data lives"));
    corvel::testing::TempDir scratch;
    const fs::path data = scratch.path() / "data";
    const ShellRun r =
        Shell(kBinary.string() + "/corvel-puzzle --headless --seconds 4 --data-dir " + data.string(),
              scratch.path(), false);
    ASSERT_EQ(r.status, 0) << r.err;
    // No log file without the log switch.
    EXPECT_FALSE(fs::exists(data / "log.txt"));
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        for (const std::string side : {"-wal", "-shm", "-journal"}) {  // SQLite's own companions
            if (name.size() > side.size() && name.ends_with(side)) name.resize(name.size() - side.size());
        }
        EXPECT_NE(section.find("`" + name + "`"), std::string::npos) << name << " is not in the README";
    }
}

// --screenshot works in a window too (an offscreen one here: no display in CI).
TEST(ReadmeCommands, ScreenshotWorksInAWindow) {
    corvel::testing::TempDir scratch;
    const fs::path png = scratch.path() / "window.png";
    const ShellRun r =
        Shell(kBinary.string() + "/corvel-puzzle --data-dir " + (scratch.path() / "data").string() +
                  " --seconds 3 --screenshot " + png.string(),
              scratch.path(), false,
              {{"SDL_VIDEODRIVER", "offscreen"},
               {"SDL_AUDIODRIVER", "dummy"},
               // The video and audio drivers keep a few allocations to the end.
               {"ASAN_OPTIONS", "detect_leaks=0"},
               {"DISPLAY", ""},
               {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 4000);
    ASSERT_TRUE(fs::exists(png)) << r.err.substr(0, 4000);
    EXPECT_GT(fs::file_size(png), 1000u);
}

}  // namespace
}  // namespace corvel
