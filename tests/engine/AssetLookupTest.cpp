// Where a program finds its assets: beside its executable first, then the XDG data folders,
// else a stop that names every place it looked.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/Platform.h"

namespace fs = std::filesystem;

namespace corvel {
namespace {

// Sets or clears environment variables for one test and puts them back after.
class EnvGuard {
  public:
    // Keeps the value a variable had before the first call for that name. Later calls for the same
    // name change the environment but not the saved copy, so a test can set a variable many times
    // and still get the original back.
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            // The old value is copied into a string at once, because the setenv or unsetenv below
            // may invalidate the pointer getenv returned.
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    // An empty optional means the variable was unset, which is different from being set to an
    // empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Each test gets a fresh temporary tree and a controlled environment. The Platform instance
// outlives a single test, so its asset folder is saved in SetUp and put back in TearDown; env_
// restores the variables afterwards, when the fixture is destroyed.
class AssetLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/corvel-assets-XXXXXX";
        root_ = mkdtemp(pattern);
        // A value inherited from the caller's shell would be the only place searched and would
        // hide the candidates under test.
        env_.set("CORVEL_ASSET_DIR", std::nullopt);
        env_.set("HOME", (root_ / "home").string());
        env_.set("XDG_DATA_HOME", std::nullopt);
        // The relative entry sits between two absolute ones, so the tests show that it is skipped
        // without ending the list.
        env_.set("XDG_DATA_DIRS", (root_ / "sys1").string() + ":relative/share:" + (root_ / "sys2").string());
        saved_ = Platform::instance().assetDir();
    }
    void TearDown() override {
        Platform::instance().setAssetDir(saved_);
        fs::remove_all(root_);
    }
    // A folder holding the two files that mark the assets (or only the catalogue).
    fs::path assets(const std::string& where, bool complete = true) {
        // With complete false the art folder still exists but sprites.json does not, so only the
        // missing file can disqualify the folder.
        const fs::path dir = root_ / where;
        fs::create_directories(dir / "art");
        std::ofstream(dir / "pieces.json") << "{}";
        if (complete) std::ofstream(dir / "art" / "sprites.json") << "{}";
        return dir;
    }
    // The program file is never created; the lookup works from its path alone, giving
    // prefix/share/corvel-puzzle and prefix/bin/assets.
    fs::path exe() const { return root_ / "prefix" / "bin" / "corvel-puzzle"; }

    fs::path root_, saved_;
    EnvGuard env_;
};

// No asset folder is created here, so candidates are listed whether or not they exist.
TEST_F(AssetLookup, CandidatesRunFromTheProgramOutToTheDataFolders) {
    const std::vector<fs::path> want{root_ / "prefix/share/corvel-puzzle", root_ / "prefix/bin/assets",
                                     root_ / "home/.local/share/corvel-puzzle", root_ / "sys1/corvel-puzzle",
                                     root_ / "sys2/corvel-puzzle"};  // the relative entry is skipped
    EXPECT_EQ(Platform::assetCandidates(exe()), want);
    // XDG_DATA_HOME now replaces home/.local/share, and with XDG_DATA_DIRS unset the two standard
    // system folders take the place of sys1 and sys2.
    env_.set("XDG_DATA_HOME", (root_ / "xdg").string());
    env_.set("XDG_DATA_DIRS", std::nullopt);
    const std::vector<fs::path> defaults{root_ / "prefix/share/corvel-puzzle", root_ / "prefix/bin/assets",
                                         root_ / "xdg/corvel-puzzle", "/usr/local/share/corvel-puzzle",
                                         "/usr/share/corvel-puzzle"};
    EXPECT_EQ(Platform::assetCandidates(exe()), defaults);
}

TEST_F(AssetLookup, TheFirstFolderHoldingTheAssetsWins) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, bool>> folders;  // folder, complete
        std::string want;
    } cases[] = {
        {"installed tree before everything",
         {{"prefix/share/corvel-puzzle", true}, {"prefix/bin/assets", true}, {"sys1/corvel-puzzle", true}},
         "prefix/share/corvel-puzzle"},
        {"a build tree's link beside the program",
         {{"prefix/bin/assets", true}, {"sys1/corvel-puzzle", true}},
         "prefix/bin/assets"},
        {"the user's data folder before the system's",
         {{"home/.local/share/corvel-puzzle", true}, {"sys1/corvel-puzzle", true}},
         "home/.local/share/corvel-puzzle"},
        {"a folder without the art table is passed over",
         {{"prefix/share/corvel-puzzle", false}, {"sys2/corvel-puzzle", true}},
         "sys2/corvel-puzzle"},
    };
    // All cases share one fixture, so each pass must undo what it did before the next begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [folder, complete] : c.folders) assets(folder, complete);
        std::string error;
        ASSERT_TRUE(Platform::instance().locateAssets(exe(), error)) << error;
        EXPECT_EQ(Platform::instance().assetDir(), root_ / c.want);
        // The variable was cleared beforehand, so this value can only come from locateAssets
        // itself.
        EXPECT_EQ(std::getenv("CORVEL_ASSET_DIR"), (root_ / c.want).string()) << "other threads see it";
        // Left set, the variable would pin the next case to this case's folder.
        env_.set("CORVEL_ASSET_DIR", std::nullopt);
        // Without this, the installed tree from the first case would also win the second, which
        // expects prefix/bin/assets.
        for (const auto& [folder, complete] : c.folders) fs::remove_all(root_ / folder);
    }
}

TEST_F(AssetLookup, NoneFoundNamesEveryPlaceLookedAt) {
    assets("prefix/share/corvel-puzzle", false);
    std::string error;
    // A marker path that no candidate matches, to show that a failed lookup leaves the current
    // folder alone.
    Platform::instance().setAssetDir("/untouched");
    EXPECT_FALSE(Platform::instance().locateAssets(exe(), error));
    EXPECT_EQ(Platform::instance().assetDir(), "/untouched");
    std::string want = "no game assets found (pieces.json and art/sprites.json); looked in";
    for (const auto& dir : Platform::assetCandidates(exe())) want += "\n  " + dir.string();
    EXPECT_EQ(error, want);
}

TEST_F(AssetLookup, AnAssetFolderInTheEnvironmentIsTheOnlyPlaceLookedAt) {
    // A complete installed tree that would win the normal search, so finding the given folder
    // proves the variable takes precedence.
    assets("prefix/share/corvel-puzzle");
    const fs::path given = assets("given");
    env_.set("CORVEL_ASSET_DIR", given.string());
    std::string error;
    ASSERT_TRUE(Platform::instance().locateAssets(exe(), error)) << error;
    EXPECT_EQ(Platform::instance().assetDir(), given);

    // This folder does not exist, and the lookup fails although the installed tree is still there:
    // there is no fallback, and the message lists this one path only.
    env_.set("CORVEL_ASSET_DIR", (root_ / "nothing").string());
    EXPECT_FALSE(Platform::instance().locateAssets(exe(), error));
    EXPECT_EQ(error, "no game assets found (pieces.json and art/sprites.json); looked in\n  " +
                         (root_ / "nothing").string());
}

}  // namespace
}  // namespace corvel
