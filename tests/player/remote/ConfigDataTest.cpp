/*
 * Checks how a JSON body becomes configuration values that can be looked up by name. FromJson
 * yields a ConfigData or nothing plus a reason, InitData then merges the layers, and GetValue
 * reads the result, so InitData has to run before a lookup.
 */
#include <gtest/gtest.h>

#include "player/ConfigData.h"

using namespace corvel;

TEST(ConfigData, VersionLayerOverridesDefaultAndSourceIsNotMerged) {
    // The key a is in two layers and the version value 2 wins; b falls back to the default layer.
    // The unknown member extra is ignored.
    auto d = ConfigData::FromJson(R"({"code":0,"data":{"default_config":{"a":"1","b":"x"},
        "version_config":{"a":"2"},"source_config":{"c":"s"}},"extra":true})");
    ASSERT_TRUE(d);
    d->InitData();
    EXPECT_EQ(d->GetValue("a"), "2");
    EXPECT_EQ(d->GetValue("b"), "x");
    EXPECT_EQ(d->GetValue("c"), std::nullopt);
    EXPECT_EQ(d->data.source_config.at("c"), "s");
}

TEST(ConfigData, ShapesThatAreReadAndShapesThatAreNot) {
    struct Case {
        const char* body;
        bool parses;
    };
    const Case cases[] = {
        {R"({})", true},  // missing members keep defaults
        {R"({"data":null})", true},
        {R"({"data":{"default_config":{"n":3,"f":true}}})", true},  // numbers kept as their text
        {"not json", false},
        {"[1,2]", false},
        {R"({"data":[]})", false},
        {R"({"data":{"default_config":"x"}})", false},
        {R"({"data":{"default_config":{"a":{"b":1}}}})", false},
        {R"({"code":"zero"})", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto d = ConfigData::FromJson(c.body, &error);
        EXPECT_EQ(d.has_value(), c.parses) << c.body;
        // The error text is filled exactly when parsing fails.
        EXPECT_EQ(error.empty(), c.parses) << c.body;
    }
    auto d = ConfigData::FromJson(R"({"data":{"default_config":{"n":3,"f":true}}})");
    d->InitData();
    EXPECT_EQ(d->GetValue("n"), "3");
    EXPECT_EQ(d->GetValue("f"), "true");
}
