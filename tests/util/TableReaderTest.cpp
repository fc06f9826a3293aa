#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestFolders.h"
#include "util/ReadOnlyDictionary.h"
#include "util/TsvParser.h"

using namespace corvel;
using Rows = std::vector<std::vector<std::string>>;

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
    for (const auto& c : cases) {
        const TsvList t = TsvParser("\t", c.firstIsHeader, "-", "?").Parse(c.text);
        EXPECT_EQ(t._header, c.header) << c.what;
        EXPECT_EQ(t._rows, c.rows) << c.what;
    }
}

TEST(TsvParser, DelimiterIsATextAndNothingIsQuoted) {
    const TsvList t = TsvParser("::", true, "", "").Parse("k::v\n\"a::b\"::c:d");
    EXPECT_EQ(t._rows, (Rows{{"k", "v", "Item2"}, {"\"a", "b\"", "c:d"}}));
}

TEST(TsvParser, FileAndMissingFile) {
    corvel::testing::TempDir dir;
    const auto file = dir.path() / "t.tsv";
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("a\tb\r\n1\t2\r\n", f);
        std::fclose(f);
    }
    const TsvParser p("\t", true, "", "");
    auto t = p.ParseFile(file);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_rows, (Rows{{"a", "b"}, {"1", "2"}}));
    std::string error;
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
    EXPECT_EQ(view["z"], nullptr);
    EXPECT_TRUE(view.Contains({"a", 1}));
    EXPECT_FALSE(view.Contains({"a", 2}));
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view.Values(), (std::vector<int>{1, 2}));
    static_assert(ReadOnlyDictionary<std::map<std::string, int>>::IsReadOnly);

    EXPECT_EQ(view.Add("c", 3).message, "This dictionary is read-only");
    EXPECT_EQ(view.Set("a", 9).message, "This dictionary is read-only");
    EXPECT_EQ(view.Remove("a").message, "This dictionary is read-only");
    EXPECT_EQ(view.Clear().message, "This dictionary is read-only");
    EXPECT_EQ(inner, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

    inner["c"] = 3;  // a view, not a copy
    EXPECT_EQ(view.Count(), 3u);
}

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
