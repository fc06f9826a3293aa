// The store's build secret at configure time: a debug build may keep the public default; a
// release build (no debug switch) stops unless the packager gives its own, as a cache setting
// or a file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = CORVEL_SOURCE_DIR;
// Accepted while the debug switch is on or unset, but refused for a release build even when it is
// passed explicitly.
constexpr const char* kPublic = "1837b8fef8e6de6e2cca7ddce244935b13bd98ffafea0ccb";
// At 35 letters and digits it meets both rules the cases below check: at least 32 characters, and
// nothing but letters and digits.
constexpr const char* kOwn = "Packager0wnSecretOfThirtyTwoChars00";

// The status stays -1 when the command could not be started or did not exit normally, so neither
// case can pass for a successful run.
struct CmakeRun {
    int status = -1;
    std::string output;
};

// Standard error is merged into the output because CMake writes its error messages there, and the
// cases search for both those and the printed secret.
CmakeRun Cmake(const std::string& args) {
    CmakeRun r;
    FILE* p = ::popen(("cmake " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // CMake wraps a long message over lines: one space between words, one line per message.
    std::string flat;
    // Example: "needs its", a line break, two spaces and "own" become "needs its own", so a
    // message can be searched for wherever CMake happened to wrap it.
    for (std::size_t i = 0; i < r.output.size(); ++i) {
        const char c = r.output[i];
        // Only a line break followed by two or more spaces counts as a wrap. Other line breaks are
        // kept, and the search for the secret relies on the one that ends its line.
        if (c == '\n' && i + 2 < r.output.size() && r.output[i + 1] == ' ' && r.output[i + 2] == ' ') {
            while (i + 1 < r.output.size() && r.output[i + 1] == ' ') ++i;
            // The inner loop stops on the last space of the indent, so the next round starts at
            // the word. No space is added if the text already ends in one.
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else if (c != ' ' || flat.empty() || flat.back() != ' ') {
            flat += c;
        }
    }
    r.output = flat;
    return r;
}

TEST(StoreSecret, AReleaseBuildNeedsItsOwnSecretADebugBuildMayKeepTheDefault) {
    corvel::testing::TempDir dir;
    const fs::path file = dir.path() / "secret", shortFile = dir.path() / "short";
    std::ofstream(file) << kOwn << "\n";
    std::ofstream(shortFile) << "abc123\n";
    // A case sets either the secret, when the run must succeed, or the message, when it must stop.
    // The other is null and is not read.
    const struct {
        std::string settings;
        const char* secret;  // built with; null: the configure stops
        const char* message;
    } cases[] = {
        {"", kPublic, nullptr},
        {"-DCORVEL_DEBUG_SWITCH=ON", kPublic, nullptr},
        {"-DCORVEL_DEBUG_SWITCH=OFF", nullptr, "-DCORVEL_STORE_SECRET_FILE="},
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET=" + std::string(kPublic), nullptr,
         "-DCORVEL_STORE_SECRET=<letters and digits>"},
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET=" + std::string(kOwn), kOwn, nullptr},
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET_FILE=" + file.string(), kOwn, nullptr},
        // The file wins over the cache setting.
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET=" + std::string(kPublic) +
             " -DCORVEL_STORE_SECRET_FILE=" + file.string(),
         kOwn, nullptr},
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET_FILE=" + shortFile.string(), nullptr,
         "needs at least 32"},
        {"-DCORVEL_DEBUG_SWITCH=OFF -DCORVEL_STORE_SECRET_FILE=" + (dir.path() / "none").string(), nullptr,
         "is not a file"},
        {"-DCORVEL_STORE_SECRET=has-dashes", nullptr, "letters and digits only"},
    };
    // With -P CMake runs the probe as a script and configures no project, which keeps each case
    // quick. The -D settings must stand before -P to be visible to the script.
    const std::string probe = (kSource / "tests" / "tools" / "store_secret_probe.cmake").string();
    for (const auto& c : cases) {
        const CmakeRun r = Cmake(c.settings + " -P " + probe);
        if (c.secret) {
            EXPECT_EQ(r.status, 0) << c.settings << "\n" << r.output;
            // The line break after the secret is part of the search, so a longer value that merely
            // begins with the expected one does not match.
            EXPECT_NE(r.output.find(std::string("secret=") + c.secret + "\n"), std::string::npos)
                << c.settings << "\n"
                << r.output;
        } else {
            EXPECT_NE(r.status, 0) << c.settings << "\n" << r.output;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << c.settings << "\n" << r.output;
            // A refused setting must stop the probe before it prints any secret. The messages name
            // the settings in capitals, so they do not match this lower-case text.
            EXPECT_EQ(r.output.find("secret="), std::string::npos) << c.settings;
        }
    }
}

// The project's own configure stops before it looks for a single package.
TEST(StoreSecret, TheProjectConfigureStopsAReleaseBuildWithTheDefault) {
    // The build tree lies in the temporary folder, so the configure leaves nothing behind in the
    // source tree.
    corvel::testing::TempDir dir;
    const CmakeRun r = Cmake("-S " + kSource.string() + " -B " + (dir.path() / "build").string() +
                             " -DCORVEL_DEBUG_SWITCH=OFF");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("needs its own store secret"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("-DCORVEL_STORE_SECRET_FILE="), std::string::npos) << r.output;
    // CMake's package searches commonly report with "Found", so its absence shows that the secret
    // is checked ahead of them.
    EXPECT_EQ(r.output.find("Found"), std::string::npos) << "packages were looked for first:\n" << r.output;
}

}  // namespace
}  // namespace corvel
