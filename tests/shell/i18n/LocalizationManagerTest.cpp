// Lookup, fallback and failure behaviour of the localisation package, on small tables in a temp
// asset folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "player/LocalizationManager.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// The manager, the platform and the logger are shared by the whole process, so a test can leak its
// state into the next one. SetUp points the platform at a private folder and writes three tables
// but loads nothing. A test may still replace a file before it calls load(), and TearDown restores
// the old folder and tables.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep parallel test processes out of each other's
        // folder. A leftover folder of the same name is removed first, so no stale table is read.
        dir_ = fs::temp_directory_path() / ("corvel-i18n-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "i18n");
        oldAssetDir_ = Platform::instance().assetDir();
        Platform::instance().setAssetDir(dir_);
        // The tests count on this layout: English holds exactly three terms, "OnlyEnglish" is in
        // no other table, and "Blank" exists only in Tagalog, with an empty text.
        write("English",
              R"({"Hello": "Hello", "greeting": "Good day, {0}!", "OnlyEnglish": "only in English"})");
        write("Tagalog", R"({"Hello": "Kumusta", "greeting": "Magandang araw, {0}!", "Blank": ""})");
        write("Indonesian", R"({"Hello": "Halo", "greeting": "Selamat siang, {0}!"})");
    }

    void TearDown() override {
        auto& lm = LocalizationManager::Instance();
        lm.SetLanguage("English");
        // The old folder has to be back before Reload, which reads from the platform's asset
        // folder. In the other order the manager would keep this test's tables for whatever runs
        // next.
        Platform::instance().setAssetDir(oldAssetDir_);
        lm.Reload();
        fs::remove_all(dir_);
    }

    void write(const std::string& language, const std::string& text) {
        // Binary mode writes the bytes unchanged, which the malformed tables rely on. The
        // temporary stream closes at the end of the statement, so the file is complete before any
        // later load, and an existing table is overwritten.
        std::ofstream(dir_ / "i18n" / (language + ".json"), std::ios::binary) << text;
    }

    // Loads the tables written so far and starts in English.
    LocalizationManager& load() {
        auto& lm = LocalizationManager::Instance();
        lm.SetLanguage("English");
        // Taken just before the reload, so complaints about loading count while entries of earlier
        // tests, or of an earlier load() in the same test, do not.
        logFrom_ = Logger::instance().nextIndex();
        lm.Reload();
        return lm;
    }

    std::vector<LogEntry> logsMentioning(const std::string& fragment) const {
        std::vector<LogEntry> found;
        for (auto& e : Logger::instance().since(logFrom_))
            if (e.text.find(fragment) != std::string::npos) found.push_back(e);
        return found;
    }

    fs::path dir_;
    fs::path oldAssetDir_;
    // Index of the first log entry that logsMentioning looks at; load() moves it forward.
    std::size_t logFrom_ = 0;
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageAndFallsBack) {
    auto& lm = load();
    struct Case {
        const char* language;
        const char* term;
        const char* expected;
    };
    const Case cases[] = {
        {"English", "Hello", "Hello"},
        {"Tagalog", "Hello", "Kumusta"},
        {"Indonesian", "greeting", "Selamat siang, {0}!"},
        {"Tagalog", "OnlyEnglish", "only in English"},  // missing -> English
        {"Tagalog", "Blank", "Blank"},                  // empty text counts as missing; English lacks it too
        {"Indonesian", "Not a term at all", "Not a term at all"},  // nowhere -> the term itself
        {"English", "Not a term at all", "Not a term at all"},
    };
    for (const auto& c : cases) {
        // An assertion, because after a refused switch the lookups below would be answered in the
        // previous case's language.
        ASSERT_TRUE(lm.SetLanguage(c.language));
        EXPECT_EQ(lm.CurrentLanguage(), c.language);
        // The lookup returns the stored text with its placeholders untouched: "greeting" still
        // holds {0}. Filling them in is a separate step, done by Format.
        EXPECT_EQ(lm.GetTermTranslation(c.term), c.expected) << c.language << " / " << c.term;
        EXPECT_EQ(Tr(c.term), c.expected) << c.language << " / " << c.term;
    }
}

TEST_F(LocalizationTest, MissingTermIsLoggedOncePerTable) {
    auto& lm = load();
    lm.SetLanguage("Tagalog");
    // Repeated lookups must give the same answer while only the first of them logs.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Tr("OnlyEnglish"), "only in English");
        EXPECT_EQ(Tr("Nowhere"), "Nowhere");
    }
    // The quotes are part of the fragment, so it matches the quoted term only. Tagalog lacks the
    // term and English has it, which makes one line.
    EXPECT_EQ(logsMentioning("\"OnlyEnglish\"").size(), 1u);
    // One line each, without the stack trace the log file writes under warnings.
    for (const LogEntry& e : logsMentioning("\"Nowhere\"")) EXPECT_EQ(e.level, LogLevel::Log) << e.text;
    // Missing from Tagalog and from English: one line for each table.
    EXPECT_EQ(logsMentioning("\"Nowhere\"").size(), 2u);

    // The record of what was already reported is kept for each table. The same term is therefore
    // logged again for Indonesian, once, and the total goes from 1 to 2.
    lm.SetLanguage("Indonesian");
    Tr("OnlyEnglish");
    Tr("OnlyEnglish");
    EXPECT_EQ(logsMentioning("\"OnlyEnglish\"").size(), 2u) << "Indonesian lacks it as well";
    EXPECT_EQ(logsMentioning("\"Hello\"").size(), 0u);
}

TEST_F(LocalizationTest, UnknownLanguageIsLoggedAndIgnored) {
    auto& lm = load();
    int told = 0;
    const int id = lm.AddLanguageListener([&] { ++told; });
    lm.SetLanguage("Tagalog");
    // The listener runs inside SetLanguage, so the count is already up when the call returns.
    EXPECT_EQ(told, 1);

    // Names are matched exactly, including case: "tagalog" is refused although "Tagalog" is known.
    for (const char* bad : {"Klingon", "", "tagalog", "Filipino"}) {
        EXPECT_FALSE(lm.SetLanguage(bad)) << bad;
        EXPECT_EQ(lm.CurrentLanguage(), "Tagalog");
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Tr("Hello"), "Kumusta");
    EXPECT_FALSE(logsMentioning("unknown language \"Klingon\"").empty());
    // The lambda refers to the local counter. TearDown switches from Tagalog back to English,
    // which would call it after the counter is gone.
    lm.RemoveLanguageListener(id);
}

TEST_F(LocalizationTest, ListenersAreToldOnRealChangesOnly) {
    auto& lm = load();
    std::vector<std::string> seen;
    // Declared before the lambda and captured by reference, because the id is known only once
    // AddLanguageListener has returned.
    int second = 0;
    const int first = lm.AddLanguageListener([&] { seen.push_back(lm.CurrentLanguage()); });
    second = lm.AddLanguageListener([&] {
        seen.push_back("second");
        lm.RemoveLanguageListener(second);  // removing itself while being told
    });

    lm.SetLanguage("English");  // unchanged
    EXPECT_TRUE(seen.empty());
    lm.SetLanguage("Indonesian");
    lm.SetLanguage("Indonesian");
    lm.SetLanguage("Tagalog");
    // Listeners are told in the order they were added. The second one removes itself during the
    // Indonesian round, so Tagalog reaches only the first, and the repeated Indonesian adds
    // nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"Indonesian", "second", "Tagalog"}));

    // A listener removed by an earlier one in the same round is not told.
    seen.clear();
    int victim = 0;
    // The killer must be registered ahead of its victim to run first. It reads the victim's id by
    // reference, since that is assigned on the next line.
    const int killer = lm.AddLanguageListener([&] { lm.RemoveLanguageListener(victim); });
    victim = lm.AddLanguageListener([&] { seen.push_back("victim"); });
    lm.SetLanguage("English");
    EXPECT_EQ(seen, (std::vector<std::string>{"English"}));
    lm.RemoveLanguageListener(first);
    lm.RemoveLanguageListener(killer);
}

TEST_F(LocalizationTest, BrokenTableIsLoggedLeftEmptyAndFallsBack) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* logFragment;
    };
    const Case cases[] = {
        {"truncated", R"({"Hello": "Kumus)", "not valid JSON"},
        {"not an object", R"(["Hello", "Kumusta"])", "not an object"},
        {"empty file", "", "not valid JSON"},
        {"bad bytes", "\xff\xfe{\"Hello\": 1}", "not valid JSON"},
        {"missing file", nullptr, "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without a Tagalog file, so the null text really means a missing one.
        fs::remove(dir_ / "i18n" / "Tagalog.json");
        if (c.text) write("Tagalog", c.text);
        // Loading again in each case also moves the log start, so "not valid JSON" from one case
        // cannot satisfy the next.
        auto& lm = load();
        EXPECT_EQ(lm.TermCount("Tagalog"), 0u);
        EXPECT_EQ(lm.TermCount("English"), 3u) << "the other tables still load";
        EXPECT_FALSE(logsMentioning(c.logFragment).empty());
        // A language whose table failed to load can still be chosen; its lookups then go to
        // English and after that to the term itself.
        ASSERT_TRUE(lm.SetLanguage("Tagalog"));
        EXPECT_EQ(Tr("Hello"), "Hello");
        EXPECT_EQ(Tr("Nowhere"), "Nowhere");
    }
}

TEST_F(LocalizationTest, EntryWithoutTextIsSkippedAndNamed) {
    write("Tagalog", R"({"Hello": "Kumusta", "greeting": 42, "OnlyEnglish": null})");
    auto& lm = load();
    // Of the three entries only the string counts. The number and the null are dropped one by one,
    // and the rest of the table stays usable.
    EXPECT_EQ(lm.TermCount("Tagalog"), 1u);
    EXPECT_EQ(logsMentioning("term \"greeting\"").size(), 1u);
    EXPECT_EQ(logsMentioning("term \"OnlyEnglish\"").size(), 1u);
    lm.SetLanguage("Tagalog");
    EXPECT_EQ(Tr("Hello"), "Kumusta");
    EXPECT_EQ(Tr("greeting"), "Good day, {0}!");
}

TEST_F(LocalizationTest, ReloadPicksUpNewTablesAndKeepsTheLanguage) {
    auto& lm = load();
    lm.SetLanguage("Indonesian");
    EXPECT_EQ(Tr("Hello"), "Halo");
    // The new table leaves out "greeting" on purpose. If a reload merged into the old table, the
    // Indonesian greeting would survive and the last check would fail.
    write("Indonesian", R"({"Hello": "Hai"})");
    lm.Reload();
    EXPECT_EQ(lm.CurrentLanguage(), "Indonesian");
    EXPECT_EQ(Tr("Hello"), "Hai");
    EXPECT_EQ(Tr("greeting"), "Good day, {0}!");
}

TEST(LocalizationFormat, ReplacesNumberedArguments) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* expected;
    };
    // A placeholder without a matching argument, or one that is not a closed number, is copied as
    // it stands. "{10}" is read as one number and takes the eleventh argument, not argument 1
    // followed by a zero. The "$1" in an argument is plain text, not a reference to a group.
    const Case cases[] = {
        {"{0}/{1}", {"3", "5"}, "3/5"},
        {"Reach {0} spins ({1}/{2})", {"60", "41", "60"}, "Reach 60 spins (41/60)"},
        {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
        {"missing {2} stays", {"x"}, "missing {2} stays"},
        {"not {a} and {} and {0", {"x"}, "not {a} and {} and {0"},
        {"<color=#00DA06>{0}</color>", {"$1.50"}, "<color=#00DA06>$1.50</color>"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationManager::Format(c.pattern, c.args), c.expected) << c.pattern;
}

}  // namespace
}  // namespace corvel
