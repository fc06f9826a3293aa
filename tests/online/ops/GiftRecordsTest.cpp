// The operations server's answers as records: the interactive-ad tables keep "absent" apart
// from "empty", and a member of the wrong shape refuses the whole answer with its name.
#include <gtest/gtest.h>

#include "online/GiftRecords.h"

namespace corvel {
namespace {

TEST(GiftRecords, InteractiveAdTablesKeepAbsentApartFromEmpty) {
    auto absent =
        ParseRecord<RetAllSwitchData>(R"({"code":0,"data":{"ok_spin":true,"ok_spin_redirect":null}})");
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->data.ok_spin);
    // One table is missing from the body and the other is an explicit null. Both read as an
    // optional without a value, so a caller cannot tell these two cases apart.
    EXPECT_FALSE(absent->data.ok_spin_config_v2.has_value());
    EXPECT_FALSE(absent->data.ok_spin_redirect.has_value());

    // Tables that are present but empty give an optional that holds an empty container, so a
    // caller can tell a cleared table from one the server did not mention.
    auto empty = ParseRecord<RetOkspinData>(R"({"data":{"ok_spin_config_v2":[],"ok_spin_redirect":{}}})");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->data.ok_spin_config_v2.has_value());
    EXPECT_TRUE(empty->data.ok_spin_config_v2->empty());
    ASSERT_TRUE(empty->data.ok_spin_redirect.has_value());

    auto full = ParseRecord<RetOkspinData>(
        R"({"data":{"open":true,"ok_spin_config_v2":[{"c":true,"k":"big_icon","v":50}],
            "ok_spin_redirect":{"default":{"big_icon_redirect":"https://example.test/b"}}}})");
    ASSERT_TRUE(full);
    ASSERT_EQ(full->data.ok_spin_config_v2->size(), 1u);
    EXPECT_EQ((*full->data.ok_spin_config_v2)[0].k, "big_icon");
    EXPECT_EQ((*full->data.ok_spin_config_v2)[0].v, 50);
    EXPECT_EQ(full->data.ok_spin_redirect->at("default").big_icon_redirect, "https://example.test/b");
    // Writing the parsed list back gives the text that was read, with the members in the order c,
    // k, v.
    EXPECT_EQ(WriteJsonRecord(*full->data.ok_spin_config_v2), R"([{"c":true,"k":"big_icon","v":50}])");
}

TEST(GiftRecords, AMemberOfTheWrongShapeRefusesTheAnswer) {
    struct Case {
        const char* body;
        const char* names;  // what the reason mentions
    } cases[] = {
        {R"({"data":{"ok_spin_config_v2":{"c":true}}})", "ok_spin_config_v2"},
        {R"({"data":{"ok_spin_config_v2":[{"v":"fifty"}]}})", "ok_spin_config_v2"},
        {R"({"data":{"ok_spin_redirect":{"default":7}}})", "ok_spin_redirect"},
        {R"({"data":{"ok_spin_config":"1,2"}})", "ok_spin_config"},
        {R"([1,2])", ""},
        {R"(not json)", ""},
    };
    // The last two cases name no member because their bodies are not objects. A search for an
    // empty string succeeds at position 0, so what really tests them is the check for a non-empty
    // reason just before.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRecord<RetAllSwitchData>(c.body, &error)) << c.body;
        EXPECT_FALSE(error.empty()) << c.body;
        EXPECT_NE(error.find(c.names), std::string::npos) << c.body << " -> " << error;
    }
    std::string error;
    // The keys of this map are read as integers. The word "twenty" cannot be converted, and the
    // reason gives its dotted path, while "20" below becomes the number 20 and is looked up as
    // such.
    EXPECT_FALSE(ParseRecord<GeneralSwitchData>(R"({"data":{"general_switch":{"twenty":{}}}})", &error));
    EXPECT_NE(error.find("general_switch.twenty"), std::string::npos) << error;
    auto numbered =
        ParseRecord<GeneralSwitchData>(R"({"data":{"general_switch":{"20":{"days":2,"status":true}}}})");
    ASSERT_TRUE(numbered);
    EXPECT_TRUE(numbered->data.general_switch.at(20).status);
}

}  // namespace
}  // namespace corvel
