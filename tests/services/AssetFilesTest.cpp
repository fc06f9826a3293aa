// The game's packed files by location: only regular files below the asset folder, whatever the
// location says, and a refusal that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "services/AssetFiles.h"
#include "services/WebClient.h"
#include "support/TestFolders.h"

namespace corvel::test {
namespace {

namespace fs = std::filesystem;

class AssetFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = dir.path() / "assets";
        fs::create_directories(root / "gif" / "deep");
        fs::create_directories(dir.path() / "outside");
        Write(root / "gif" / "a.gif", "inside-a");
        Write(root / "gif" / "deep" / "b.gif", "inside-b");
        Write(dir.path() / "secret.txt", "SECRET");
        Write(dir.path() / "assets-secret", "SECRET");
        Write(dir.path() / "outside" / "secret.txt", "SECRET");
        fs::create_directory_symlink(dir.path() / "outside", root / "out");  // a folder link out
        fs::create_symlink("../../secret.txt", root / "gif" / "link.gif");   // a file link out
        fs::create_symlink("gif/a.gif", root / "in.gif");                    // a link that stays in
        ASSERT_EQ(::mkfifo((root / "pipe.gif").c_str(), 0600), 0);
        std::ofstream(root / "big.gif").close();
        fs::resize_file(root / "big.gif", AssetFiles::kMaxBytes + 1);
    }
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    corvel::testing::TempDir dir;
    fs::path root;
};

TEST_F(AssetFilesTest, OnlyRegularFilesBelowTheFolderAreRead) {
    struct Case {
        std::string location;
        const char* bytes;  // read, or null: refused with this reason
        const char* why;
    };
    const Case cases[] = {
        {"/gif/a.gif", "inside-a", ""},
        {"//gif/./deep//b.gif", "inside-b", ""},
        {"/gif/deep/../a.gif", nullptr, "leaves the asset folder (..)"},
        {"/../secret.txt", nullptr, "leaves the asset folder (..)"},
        {"/gif/../../secret.txt", nullptr, "leaves the asset folder (..)"},
        {"/..", nullptr, "leaves the asset folder (..)"},
        {"-secret", nullptr, "does not begin with /"},  // the folder + this is a sibling file
        {"gif/a.gif", nullptr, "does not begin with /"},
        {"", nullptr, "no location"},
        {"/", nullptr, "names the asset folder itself"},
        {"/./.", nullptr, "names the asset folder itself"},
        {"/out/secret.txt", nullptr, "out: not a folder, or a link (not followed)"},
        {"/gif/link.gif", nullptr, "a link (not followed)"},
        {"/in.gif", nullptr, "a link (not followed)"},
        {"/gif\\..\\..\\secret.txt", nullptr, "control character or backslash"},
        {std::string("/gif/a.gif\0/../../secret.txt", 28), nullptr, "control character or backslash"},
        {"/gif/\n.gif", nullptr, "control character or backslash"},
        {"/" + std::string(AssetFiles::kMaxLocation, 'a'), nullptr, "location longer than 1024"},
        // An absolute path is a location below the folder like any other.
        {(dir.path() / "secret.txt").string(), nullptr, "not found"},
        {"/etc/passwd", nullptr, "not found"},
        {"/gif/%2e%2e/%2e%2e/secret.txt", nullptr, "not found"},  // no decoding: literal names
        {"/gif/a.gif/x", nullptr, "a.gif: not a folder, or a link (not followed)"},
        {"/gif", nullptr, "not a regular file"},
        {"/pipe.gif", nullptr, "not a regular file"},  // answered at once, not waited on
        {"/big.gif", nullptr, "larger than 33554432 bytes"},
    };
    for (const Case& c : cases) {
        const AssetRead r = AssetFiles::Read(root, c.location);
        if (c.bytes) {
            EXPECT_TRUE(r.ok) << c.location << ": " << r.error;
            EXPECT_EQ(r.bytes, c.bytes) << c.location;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.location;
        EXPECT_TRUE(r.bytes.empty()) << c.location;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << c.location << ": " << r.error;
        EXPECT_EQ(r.error.rfind("asset ", 0), 0u) << r.error;
    }
    // The folder itself may be reached through a link, as an installed tree is.
    fs::create_directory_symlink(root, dir.path() / "linked-assets");
    EXPECT_EQ(AssetFiles::Read(dir.path() / "linked-assets", "/gif/a.gif").bytes, "inside-a");
    EXPECT_FALSE(AssetFiles::Read(dir.path() / "none", "/gif/a.gif").ok);
}

// Through the web client: answered without the network, whichever client is installed, and a
// location that looks like a web address is still a file location.
TEST_F(AssetFilesTest, AnAssetRequestIsAnsweredFromTheFolderWithoutTheNetwork) {
    const fs::path saved = Platform::instance().assetDir();
    Platform::instance().setAssetDir(root);
    WebClient::install(nullptr);
    auto ok = WebClient::shared().Start(WebRequest::Asset("/gif/a.gif"));
    auto refused = WebClient::shared().Start(WebRequest::Asset("/../secret.txt"));
    auto web = WebClient::shared().Start(WebRequest::Asset("https://cdn.example/a.gif"));
    Engine::instance().frame(0);
    ASSERT_TRUE(ok->done());
    EXPECT_FALSE(ok->response().isError());
    EXPECT_EQ(ok->response().status, 200);
    EXPECT_EQ(ok->response().body, "inside-a");
    ASSERT_TRUE(refused->done());
    EXPECT_TRUE(refused->response().networkError);
    EXPECT_EQ(refused->response().error, "asset /../secret.txt: refused: leaves the asset folder (..)");
    EXPECT_TRUE(web->response().isError());
    EXPECT_EQ(web->response().error, "asset https://cdn.example/a.gif: refused: does not begin with /");
    Platform::instance().setAssetDir(saved);
}

}  // namespace
}  // namespace corvel::test
