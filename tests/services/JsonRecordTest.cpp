// Records read and written by declared member names.
#include <gtest/gtest.h>

#include "services/JsonRecord.h"

namespace corvel {
namespace {

// Fills structs from JSON text with ReadJsonRecord and turns them back with WriteJsonRecord, the
// members being those listed in CORVEL_JSON_RECORD. A read result tests true when the body fitted
// and then gives the struct through ->; otherwise its error names the place that did not fit.
// Answer mixes plain, nested, map, optional and raw members for the reading tests, while Ordered
// is small enough to compare its whole output.
struct Inner {
    int days = 0;
    bool status = false;
};
CORVEL_JSON_RECORD(Inner, days, status)

struct Answer {
    int code = -1;
    // Defaults such as 7, "US" and 1.5 differ from the zero values, so a kept default can be told
    // from a cleared member.
    std::int64_t user_id = 7;
    std::string country = "US";
    double rate = 1.5;
    std::vector<int> config;
    // JSON object keys are strings, so "20" has to be converted to the int 20 on reading and back
    // on writing.
    std::map<int, Inner> general_switch;
    std::map<std::string, Inner> named;
    std::optional<std::vector<Inner>> maybe;
    Inner data;
    nlohmann::json raw;
};
CORVEL_JSON_RECORD(Answer, code, user_id, country, rate, config, general_switch, named, maybe, data, raw)

struct Ordered {
    int os = 1;
    std::string os_version;
    std::string source;
    bool is_organic = true;
};
CORVEL_JSON_RECORD(Ordered, os, os_version, source, is_organic)

TEST(JsonRecord, MissingMembersKeepDefaultsUnknownOnesAreIgnored) {
    auto r =
        ReadJsonRecord<Answer>(R"({"code": 200, "unknown": [1, {"x": 2}], "data": {"days": 3, "extra": 1},
                                        "country": null})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r->code, 200);
    EXPECT_EQ(r->user_id, 7);
    EXPECT_EQ(r->country, "US");  // null keeps the default too
    EXPECT_EQ(r->rate, 1.5);
    EXPECT_TRUE(r->config.empty());
    EXPECT_FALSE(r->maybe);
    EXPECT_EQ(r->data.days, 3);
    // Defaults hold inside a nested record too: the body gave only days.
    EXPECT_FALSE(r->data.status);
    EXPECT_TRUE(r->raw.is_null());
}

TEST(JsonRecord, ReadsEveryKindOfMember) {
    auto r = ReadJsonRecord<Answer>(R"({"user_id": 9007199254740993, "rate": 2, "config": [10, 20, 30],
        "general_switch": {"20": {"days": 2, "status": true}, "-1": {}},
        "named": {"a": {"status": true}}, "maybe": [{"days": 1}], "raw": {"k": [1, "v"]}, "code": 3.0})");
    ASSERT_TRUE(r) << r.error;
    // This is 2^53 + 1, which a double cannot hold, so going through one would give a number
    // ending in 992.
    EXPECT_EQ(r->user_id, 9007199254740993LL);
    EXPECT_EQ(r->rate, 2.0);
    EXPECT_EQ(r->config, (std::vector<int>{10, 20, 30}));
    // Checked with count first, since operator[] would add a default entry if the key were
    // missing.
    ASSERT_EQ(r->general_switch.count(20), 1u);
    EXPECT_TRUE(r->general_switch[20].status);
    EXPECT_EQ(r->general_switch[20].days, 2);
    EXPECT_EQ(r->general_switch.count(-1), 1u);
    EXPECT_TRUE(r->named["a"].status);
    ASSERT_TRUE(r->maybe);
    EXPECT_EQ((*r->maybe)[0].days, 1);
    EXPECT_EQ(r->raw["k"][1], "v");
    // The body says 3.0: a number without a fraction fits an int, while 1.5 is refused in the next
    // test.
    EXPECT_EQ(r->code, 3);
}

TEST(JsonRecord, ABodyThatDoesNotFitFailsWithAReasonAndNoThrow) {
    // Each body is paired with text its error must contain, usually the path to the bad value,
    // such as config[1]. 2147483648 and -2147483649 lie just outside a 32-bit int, and the key
    // 99999999999 is all digits but too large for one.
    const std::pair<const char*, const char*> cases[] = {
        {"", "not JSON"},
        {"{\"code\": 1", "not JSON"},
        {"<html>502</html>", "not JSON"},
        {"[1, 2]", "the answer"},
        {"42", "the answer"},
        {R"({"code": "200"})", "code"},
        {R"({"code": 2147483648})", "code"},
        {R"({"code": -2147483649})", "code"},
        {R"({"code": 1e30})", "code"},
        {R"({"code": 1.5})", "code"},
        {R"({"code": true})", "code"},
        {R"({"data": {"status": 1}})", "data.status"},
        {R"({"data": []})", "data"},
        {R"({"config": [1, "2"]})", "config[1]"},
        {R"({"general_switch": {"twenty": {}}})", "general_switch.twenty"},
        {R"({"general_switch": {"99999999999": {}}})", "general_switch.99999999999"},
        {R"({"country": 5})", "country"},
    };
    for (auto [body, where] : cases) {
        JsonRead<Answer> r;
        EXPECT_NO_THROW(r = ReadJsonRecord<Answer>(body)) << body;
        EXPECT_FALSE(r) << body;
        EXPECT_NE(r.error.find(where), std::string::npos) << body << " -> " << r.error;
    }
}

TEST(JsonRecord, WritesMembersInDeclarationOrder) {
    Ordered o;
    o.os_version = "Linux 6.1";
    // Untouched members are written too. A plain nlohmann::json object sorts its keys and would
    // put is_organic first.
    EXPECT_EQ(WriteJsonRecord(o), R"({"os":1,"os_version":"Linux 6.1","source":"","is_organic":true})");
    Answer a;
    a.general_switch[20] = {2, true};
    a.config = {3, 5};
    const std::string text = WriteJsonRecord(a);
    EXPECT_NE(text.find(R"("general_switch":{"20":{"days":2,"status":true}})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("maybe":null)"), std::string::npos) << text;
    // What is written reads back the same.
    auto back = ReadJsonRecord<Answer>(text);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back->config, a.config);
    EXPECT_EQ(back->general_switch[20].days, 2);
    EXPECT_EQ(back->country, "US");
}

}  // namespace
}  // namespace corvel
