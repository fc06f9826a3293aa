/*
 * Checks the readers of tabular text and the dictionary types around them. The parser tests feed
 * small texts through TsvParser and compare header and rows, where the header is also the first
 * row and every row comes out at the same width. The dictionary tests pin down which reads and
 * writes change the underlying data. The asset test points the shared Platform at a scratch folder
 * and listens on the shared Logger, so it has to put both back before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "support/TestFolders.h"
#include "util/AssetTable.h"
#include "util/ReadOnlyDictionary.h"
#include "util/TsvParser.h"

using namespace corvel;
using Rows = std::vector<std::vector<std::string>>;

// "\n" and "\r\n" both end a line, and the line holding only "\r" counts as blank and gives no
// row. "pear" has one cell under a two-column header, so its second is filled with the last
// constructor argument.
TEST(TsvParser, MixedLineEndsBlankLineAndShortLine) {
    const TsvParser p("\t", true, "-", "<none>");
    const TsvList t = p.Parse("name\tsize\n\r\npear\r\nplum\t7\n");
    EXPECT_EQ(t._header, (std::vector<std::string>{"name", "size"}));
    EXPECT_EQ(t._rows, (Rows{{"name", "size"}, {"pear", "<none>"}, {"plum", "7"}}));
    EXPECT_EQ(t.None, "<none>");
}

TEST(TsvParser, HeadersAndAbsentCells) {
    struct Case {
        const char* what;
        bool firstIsHeader;
        std::string text;
        std::vector<std::string> header;
        Rows rows;
    };
    const Case cases[] = {
        {"empty header cell",
         true,
         "a\t\tc\n1\t2\t3",
         {"a", "Item1", "c"},
         {{"a", "Item1", "c"}, {"1", "2", "3"}}},
        {"noneIn header cell, longer data line",
         true,
         "a\t-\n1\t2\t3",
         {"a", "Item1", "Item2"},
         {{"a", "Item1", "Item2"}, {"1", "2", "3"}}},
        {"no header: every line is data",
         false,
         "x\ty\nz",
         {"Item0", "Item1"},
         {{"Item0", "Item1"}, {"x", "y"}, {"z", "?"}}},
        {"empty and noneIn cells",
         true,
         "h\ti\tj\n\t-\t ",
         {"h", "i", "j"},
         {{"h", "i", "j"}, {"?", "?", " "}}},
    };
    // Columns without a usable name become "Item" plus their zero-based index, and the widest line
    // sets the column count: "a\t-" over three data cells gives a, Item1, Item2. In data, empty
    // cells and "-" both read as "?", while a single space is kept as it is.
    for (const auto& c : cases) {
        const TsvList t = TsvParser("\t", c.firstIsHeader, "-", "?").Parse(c.text);
        EXPECT_EQ(t._header, c.header) << c.what;
        EXPECT_EQ(t._rows, c.rows) << c.what;
    }
}

TEST(TsvParser, DelimiterIsATextAndNothingIsQuoted) {
    const TsvList t = TsvParser("::", true, "", "").Parse("k::v\n\"a::b\"::c:d");
    // The second line splits at each "::" even between quotes, giving three cells with the quote
    // marks left in, and the single ":" in "c:d" does not split. The third cell has no header,
    // hence Item2.
    EXPECT_EQ(t._rows, (Rows{{"k", "v", "Item2"}, {"\"a", "b\"", "c:d"}}));
}

TEST(TsvParser, FileAndMissingFile) {
    corvel::testing::TempDir dir;
    const auto file = dir.path() / "t.tsv";
    {
        // Binary mode writes the "\r\n" bytes unchanged on any platform.
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("a\tb\r\n1\t2\r\n", f);
        std::fclose(f);
    }
    const TsvParser p("\t", true, "", "");
    auto t = p.ParseFile(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_rows, (Rows{{"a", "b"}, {"1", "2"}}));
    std::string error;
    // A file that cannot be read gives an empty result, and the error text names the file.
    EXPECT_FALSE(p.ParseFile(dir.path() / "missing.tsv", &error));
    EXPECT_NE(error.find("missing.tsv"), std::string::npos);
}

TEST(ReadOnlyDictionary, ReadsThroughAndRefusesWrites) {
    std::map<std::string, int> inner{{"a", 1}, {"b", 2}};
    ReadOnlyDictionary view(inner);
    int v = 0;
    EXPECT_TRUE(view.TryGetValue("b", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(view.TryGetValue("z", v));
    // Looking up an absent key gives a null pointer and, unlike std::map's operator[], inserts
    // nothing; the final comparison with inner would show an extra key.
    EXPECT_EQ(view["z"], nullptr);
    EXPECT_TRUE(view.Contains({"a", 1}));
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view.Values(), (std::vector<int>{1, 2}));
    static_assert(ReadOnlyDictionary<std::map<std::string, int>>::IsReadOnly);

    // A refused write reports itself through the returned message, and the map behind the view
    // stays as it was.
    EXPECT_EQ(view.Add("c", 3).message, "This dictionary is read-only");
    EXPECT_EQ(view.Set("a", 9).message, "This dictionary is read-only");
    EXPECT_EQ(view.Remove("a").message, "This dictionary is read-only");
    EXPECT_EQ(view.Clear().message, "This dictionary is read-only");
    EXPECT_EQ(inner, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    inner["c"] = 3;  // a view, not a copy
    EXPECT_EQ(view.Count(), 3u);
}

// Only operator[] creates an inner dictionary; ContainsKey with one or two keys leaves the outer
// one alone. Count is still 1 at the end because asking about key 2 added nothing.
TEST(MultiKeyDictionary, ReadingAnAbsentFirstKeyMakesItsInnerDictionary) {
    MultiKeyDictionary<int, std::string, float> d;
    EXPECT_FALSE(d.ContainsKey(1, "a"));
    EXPECT_FALSE(d.ContainsKey(1));  // the test itself makes nothing
    EXPECT_TRUE(d[1].empty());
    EXPECT_TRUE(d.ContainsKey(1));
    EXPECT_FALSE(d.ContainsKey(1, "a"));
    d[1]["a"] = 2.5f;
    EXPECT_TRUE(d.ContainsKey(1, "a"));
    EXPECT_FALSE(d.ContainsKey(2, "a"));
    EXPECT_EQ(d.Count(), 1u);
}

// The tables shipped as assets: a file that is missing or does not parse is named in the log and
// reads as an empty table.
TEST(AssetTable, MissingOrBrokenFilesReadAsEmptyAndAreNamed) {
    const auto dir = corvel::testing::FreshFolder("asset_table");
    std::filesystem::create_directories(dir / "t");
    std::ofstream(dir / "t/good.txt") << "1 2 3";
    std::ofstream(dir / "t/bad.txt") << "1 x";
    // The asset folder belongs to the process-wide Platform, so the old value is kept and restored
    // for the tests that run later.
    const auto saved = Platform::instance().assetDir();
    Platform::instance().setAssetDir(dir);
    std::vector<std::string> errors;
    // The sink holds a reference to the local errors vector, so it must be removed before this
    // test returns.
    const int sink = Logger::instance().addSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // The parser reports failure by filling in the error text and returning nullopt. For "1 x" it
    // reads 1, stops at "x", and the 1 is dropped with the rest.
    auto numbers = [](const std::string& text, std::string* error) -> std::optional<std::vector<int>> {
        std::istringstream in(text);
        std::vector<int> out;
        for (std::string word; in >> word;) {
            if (word.find_first_not_of("0123456789") != std::string::npos) {
                *error = "not a number: " + word;
                return std::nullopt;
            }
            out.push_back(std::stoi(word));
        }
        return out;
    };
    EXPECT_EQ(LoadAssetTable<int>("t/good.txt", "numbers", numbers), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(LoadAssetTable<int>("t/bad.txt", "numbers", numbers).empty());
    ASSERT_EQ(errors.size(), 1u);
    // The logged line joins the table's label, its path and the parser's own reason, in that
    // order.
    EXPECT_EQ(errors[0], "numbers t/bad.txt: not a number: x");
    // An unreadable file is logged once as well, with a different message, and again yields an
    // empty table.
    EXPECT_TRUE(LoadAssetTable<int>("t/none.txt", "numbers", numbers).empty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("numbers: cannot read"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("none.txt"), std::string::npos) << errors[1];
    Logger::instance().removeSink(sink);
    Platform::instance().setAssetDir(saved);
    std::filesystem::remove_all(dir);
}
