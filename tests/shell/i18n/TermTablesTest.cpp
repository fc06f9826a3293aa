// Checks over the shipped term tables in assets/i18n: every language holds the same terms, and a
// translation keeps every placeholder and rich-text tag of its English text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "player/LocalizationManager.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

// Built from the source directory set at compile time, so the checks read the tables in the source
// tree whatever the working directory is.
const fs::path kTableDir = fs::path(CORVEL_SOURCE_DIR) / "assets" / "i18n";

// Reads a table without the manager and more strictly: one value that is not a string rejects the
// whole table, where the manager would skip that entry and load the rest. On failure the result is
// empty and problem holds the reason; on success problem is left alone.
std::optional<Table> readTable(const std::string& language, std::string& problem) {
    std::ifstream in(kTableDir / (language + ".json"), std::ios::binary);
    if (!in) {
        problem = "cannot open";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next check catches.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    Table table;
    for (const auto& [term, value] : doc.items()) {
        if (!value.is_string()) {
            problem = "term \"" + term + "\" is not a string";
            return std::nullopt;
        }
        table[term] = value.get<std::string>();
    }
    return table;
}

// Format arguments ({0}, {1:d2}), named slots ([Money], [ProductName]), printf slots and
// rich-text tags, sorted: a translation may move them but must keep every one.
std::vector<std::string> markers(const std::string& text) {
    std::vector<std::string> found;
    // The cast matters for translated text: bytes above 127 may be negative as char, and the ctype
    // functions are undefined for those.
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isAlpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stays npos unless a complete marker starts at i; otherwise it becomes the index of the
        // marker's last character.
        std::size_t end = std::string::npos;
        const char c = text[i];
        if (c == '{') {
            std::size_t j = i + 1;
            while (j < text.size() && isDigit(text[j])) ++j;
            // A format part after the number belongs to the marker. In "{1:d2}" the digits end at
            // the colon, index 2, and the search moves j to the brace at index 5, so all six
            // characters are kept. With no closing brace j becomes npos, which the next line tests
            // before it indexes the text.
            if (j > i + 1 && j < text.size() && text[j] == ':') j = text.find('}', j);
            if (j != std::string::npos && j > i + 1 && j < text.size() && text[j] == '}') end = j;
        } else if (c == '[') {
            std::size_t j = i + 1;
            while (j < text.size() && isAlpha(text[j])) ++j;
            // Letters only, and at least one: "[Money]" is a slot, while "[]" and "[1]" are
            // ordinary text.
            if (j > i + 1 && j < text.size() && text[j] == ']') end = j;
        } else if (c == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
            end = i + 1;
        } else if (c == '<') {
            // The nearest angle bracket decides. In "a < b <i>" the first "<" runs into another
            // "<" and is passed over as text, and the second one gives "<i>".
            const std::size_t j = text.find_first_of("<>", i + 1);
            if (j != std::string::npos && j > i + 1 && text[j] == '>') end = j;
        }
        if (end == std::string::npos) continue;
        found.push_back(text.substr(i, end - i + 1));
        // Jumps to the end of the marker so that its inside is not scanned again; the loop's own
        // increment then steps past it.
        i = end;
    }
    // Plain byte order with duplicates kept, so losing one of two "{0}" still shows. For the
    // cash-out sentence this gives "</color>", "<color=#00DA06>", "[Money]", and any list compared
    // with the result has to be written in that order.
    std::sort(found.begin(), found.end());
    return found;
}

// Turns a marker list into one string, "[]" when it is empty, so a failed comparison prints both
// lists on one line each.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return "[" + s + "]";
}

// Terms that read like identifiers are keys whose English text is written separately; every
// other term is the English message itself.
bool isKeyTerm(const std::string& term) {
    // "Cond1Str" and "scrapingTips_Watch" are keys; "In process" is a message because of its
    // space. A single plain word such as "Hello" also passes as a key, so its English text is not
    // compared with the term.
    if (term.empty() || !std::isalpha(static_cast<unsigned char>(term[0]))) return false;
    return std::all_of(term.begin(), term.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The files are read once for the suite and the tests only look at the result. A table that cannot
// be read is absent from tables() and has its reason in problems(), so a test that loops over the
// tables must first check their number or it would pass over the absent one.
class TermTables : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const auto& language : LocalizationManager::kLanguages) {
            std::string problem;
            auto table = readTable(std::string(language), problem);
            if (table)
                tables()[std::string(language)] = std::move(*table);
            else
                problems()[std::string(language)] = problem;
        }
    }
    // A static inside the function is created at first use and outlives the fixture objects, of
    // which gtest makes a new one for each test.
    static std::map<std::string, Table>& tables() {
        static std::map<std::string, Table> t;
        return t;
    }
    static std::map<std::string, std::string>& problems() {
        static std::map<std::string, std::string> p;
        return p;
    }
    // at() throws when English did not load, which fails the test; an empty table in its place
    // would let the loops pass without checking anything.
    const Table& english() { return tables().at("English"); }
};

TEST_F(TermTables, EveryTableIsAnObjectOfNonEmptyTexts) {
    for (const auto& [language, problem] : problems()) ADD_FAILURE() << language << ".json: " << problem;
    ASSERT_EQ(tables().size(), LocalizationManager::kLanguages.size());
    for (const auto& [language, table] : tables())
        for (const auto& [term, text] : table)
            EXPECT_FALSE(text.empty()) << language << ": \"" << term << "\"";
}

TEST_F(TermTables, AllLanguagesHoldTheSameTerms) {
    ASSERT_EQ(tables().size(), LocalizationManager::kLanguages.size());
    for (const auto& [language, table] : tables()) {
        if (language == "English") continue;
        for (const auto& [term, text] : english())
            EXPECT_TRUE(table.count(term)) << language << " lacks \"" << term << "\"";
        // The opposite direction, which catches a term that was renamed or removed in English but
        // left behind in a translation.
        for (const auto& [term, text] : table)
            EXPECT_TRUE(english().count(term)) << language << " has \"" << term << "\" which English lacks";
    }
}

TEST_F(TermTables, TranslationsKeepPlaceholdersAndTags) {
    ASSERT_EQ(tables().size(), LocalizationManager::kLanguages.size());
    for (const auto& [term, en] : english()) {
        const auto expected = markers(en);
        // English is among the tables and matches itself, so it needs no special case.
        for (const auto& [language, table] : tables()) {
            const auto it = table.find(term);
            if (it == table.end()) continue;  // reported by AllLanguagesHoldTheSameTerms
            EXPECT_EQ(joined(markers(it->second)), joined(expected)) << language << ": \"" << term << "\"";
        }
    }
}

TEST_F(TermTables, EnglishMessagesReadAsTheirTerm) {
    for (const auto& [term, en] : english()) {
        if (isKeyTerm(term)) continue;
        EXPECT_EQ(en, term);
        // The code formats the term itself when a table is missing, so the term carries the markers.
        EXPECT_EQ(joined(markers(en)), joined(markers(term))) << term;
    }
}

// The terms the game looks up, with the arguments the calling code fills in.
TEST_F(TermTables, NamedTermsTakeTheArgumentsTheirCallersPass) {
    // The arguments stand in the sorted order that markers() returns. An empty list is a check
    // too: that text must hold no marker at all.
    const std::map<std::string, std::vector<std::string>> named = {
        {"scoreRankDesc", {"{0}"}},
        {"tutorialStep1", {}},
        {"tutorialStep2", {}},
        {"tutorialStep3", {}},
        {"tutorialStep4", {}},
        {"Cond1Str", {"{0}"}},
        {"Cond2Str", {"{0}", "{1}", "{2}"}},
        {"Cond3Str", {"{0}"}},
        {"CollectMore", {"{0}"}},
        {"In process", {}},
        {"PlatformDesc", {"[Platform]", "[ProductName]"}},
        {"OfferwallError", {}},
        {"scrapingTips_Watch", {}},
        {"scrapingTips_tomorrow", {"{0}"}},
        {"butterflyTip", {"{0}"}},
        {"amazonTips", {"{0}"}},
        {"spinTitleFlyBox", {}},
        {"spinTitleStage", {}},
        {"spinTitleOther", {}},
        {"Ads loading failed, Please try again later.", {}},
        {"Not enough diamonds", {}},
        {"Please follow the tutorial.", {}},
        {"Please don't play too fast.", {}},
        {"Best : ", {}},
        {"{0} points from the maximum", {"{0}"}},
        {"Network error", {}},
        {"Network Error.", {}},
        {"Insufficient Money!", {}},
        {"Please input correct email.", {}},
        {"Please complete the withdrawal conditions first", {}},
        {"Please rate us and give us great support!", {}},
        {"Collect more <color=#00DA06>[Money]</color> to cash out.",
         {"</color>", "<color=#00DA06>", "[Money]"}},
        {"ID: {0} cashed out {1} at {2}", {"{0}", "{1}", "{2}"}},
        {"ID: {0}***{1} cashed out {2} at {3}", {"{0}", "{1}", "{2}", "{3}"}},
    };
    for (const auto& [term, args] : named) {
        const auto it = english().find(term);
        // Has to stop the test here, since the iterator is dereferenced next. Only English is
        // checked against the list; the comparison of translations carries the result over to the
        // other languages.
        ASSERT_NE(it, english().end()) << "English lacks \"" << term << "\"";
        EXPECT_EQ(joined(markers(it->second)), joined(args)) << term;
    }
}

TEST_F(TermTables, RegionalCashOutSentencesAreThoseOfEachMarket) {
    const std::string term = "Collect more <color=#00DA06>[Money]</color> to cash out.";
    EXPECT_EQ(tables().at("Indonesian").at(term),
              "Kumpulkan <color=#00DA06>[Money]</color> lagi untuk penarikan.");
    EXPECT_EQ(tables().at("Tagalog").at(term),
              "Kolektahin ang higit pa sa <color=#00DA06>[Money]</color> na ma-cash out.");
    // The two-piece form of the same sentence reads the same once the number is put between them.
    for (const auto& [language, table] : tables()) {
        // The second piece ends without a full stop, so one is added before the comparison. With
        // English the parts give "Collect more <color=#00DA06>[Money]</color> to cash out" plus
        // ".".
        const std::string pieces =
            table.at("Collect more <color=#00DA06>") + "[Money]" + table.at("</color> to cash out");
        EXPECT_EQ(pieces + ".", table.at(term)) << language;
    }
}

// The shipped tables load through the package without a single complaint.
TEST(ShippedTables, LoadCleanlyAndTranslateTheTips) {
    auto& lm = LocalizationManager::Instance();
    // Noted before loading, so only messages from this load are searched.
    const auto from = Logger::instance().nextIndex();
    lm.LoadFrom(kTableDir);
    for (const auto& e : Logger::instance().since(from))
        EXPECT_EQ(e.text.find("i18n:"), std::string::npos) << e.text;
    const std::size_t terms = lm.TermCount("English");
    EXPECT_GT(terms, 0u);
    // The loader skips entries it cannot use, so a table with such an entry would come out with a
    // smaller count than English.
    for (const auto& language : LocalizationManager::kLanguages) EXPECT_EQ(lm.TermCount(language), terms);

    ASSERT_TRUE(lm.SetLanguage("Tagalog"));
    EXPECT_EQ(Tr("Please follow the tutorial."), "Pakisundan ang tutorial.");
    ASSERT_TRUE(lm.SetLanguage("Indonesian"));
    EXPECT_EQ(Tr("Please follow the tutorial."), "Silakan ikuti tutorialnya.");
    lm.SetLanguage("English");
    EXPECT_EQ(TrFormat("scrapingTips_tomorrow", {"5"}),
              "You've used all 5 scratch cards for today. Come back tomorrow!");
    // The manager is shared with the other tests, so it goes back to English and loads its tables
    // afresh at the end.
    lm.Reload();
}

}  // namespace
}  // namespace corvel
