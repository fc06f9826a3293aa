// Where the game's servers are, from its settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "services/ServerDirectory.h"
#include "support/TestFolders.h"

namespace corvel {
namespace {

// Reads a settings file from a temporary folder and resolves it into one address per service. The
// same path is used throughout: first with no file, which is valid and resolves to nothing, then
// with a good file, then with broken ones that must give no settings and an error text.
TEST(ServerSettings, EachServiceFromItsOwnEntryElseFromTheUrl) {
    corvel::testing::TempDir dir;
    const auto file = dir.path() / "servers.json";
    std::string error;
    auto none = ServerSettings::Read(file, error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Resolve().empty());

    std::ofstream(file) << R"({"url": "http://10.0.0.2:8080/", "time": "https://time.example",
                               "ca_file": "/etc/corvel/ca.pem", "other": 1})";
    auto s = ServerSettings::Read(file, error);
    ASSERT_TRUE(s) << error;
    const ServerDirectory d = s->Resolve();
    EXPECT_EQ(d.time, "https://time.example");
    // These three have no entry here, so they take url without its trailing slash: 8080/ becomes
    // 8080.
    EXPECT_EQ(d.operations, "http://10.0.0.2:8080");
    EXPECT_EQ(d.remoteConfig, "http://10.0.0.2:8080");
    EXPECT_EQ(d.collector, "http://10.0.0.2:8080");
    EXPECT_EQ(s->caFile, "/etc/corvel/ca.pem");

    for (const char* bad : {"not json", "[]", R"({"url": 5})", R"({"time": "ftp://x"})",
                            R"({"url": "file:///etc"})", R"({"ca_file": true})"}) {
        std::ofstream(file, std::ios::trunc) << bad;
        // Emptied first, or a message left by the previous text would satisfy the check below.
        error.clear();
        EXPECT_FALSE(ServerSettings::Read(file, error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

}  // namespace
}  // namespace corvel
