// Building the seven-day plan: built-in texts per slot and reward gate, and the server plan
// chosen by A/B group, source, country, version text and language.
#include <gtest/gtest.h>

#include "online/PushSchedule.h"

namespace corvel::test {
namespace {

// The parse result is used without a check, so this is only for literals known to be valid dates.
LocalDateTime At(const char* t) {
    return *LocalDateTime::parse(t);
}

// The base case the tests vary. 14:00 falls between the midday and evening slots, so the first day
// has one entry already past and one still to come. Version 1.10.0 is chosen because it orders
// differently as text and as numbers.
PushContext Ctx() {
    PushContext c;
    c.now = At("2026-03-01T14:00:00");
    c.productName = "Corvel Puzzle";
    c.appVersion = "1.10.0";
    c.language = "en";
    c.country = "PH";
    return c;
}

TEST(PushScheduleTest, ClosedRewardsGetTwoPlainTextsADayFromToday) {
    PushContext c = Ctx();
    c.rewardClosed = true;
    const auto list = BuildLocalPushSchedule(c);
    ASSERT_EQ(list.size(), 14u);
    for (int d = 0; d < 7; ++d) {
        // The list runs day by day, midday before evening, so day d sits at 2d and 2d+1. Day 3,
        // for example, is entries 6 and 7, with ids 100013 and 100023.
        const auto& noon = list[2 * d];
        const auto& evening = list[2 * d + 1];
        EXPECT_EQ(noon.contentId, std::to_string(100010 + d));
        EXPECT_EQ(evening.contentId, std::to_string(100020 + d));
        EXPECT_EQ(noon.time, At("2026-03-01T13:00:00").addDays(d));
        EXPECT_EQ(evening.time, At("2026-03-01T19:00:00").addDays(d));
        EXPECT_EQ(noon.text, "block is ready, click to enter the game.");
        EXPECT_EQ(evening.text, "It's been a hard day, let's relax tonight.");
        EXPECT_EQ(noon.title, "Corvel Puzzle");
    }
    // 14:00 already: today's 13:00 entry is in the plan all the same.
    EXPECT_LT(list[0].time.toMs(), c.now.toMs());
}

TEST(PushScheduleTest, OpenRewardsRotateTheSlotsFromTheActiveDays) {
    struct Case {
        int activeDays;
        int firstSlot;
    };
    // The first slot is the active days minus one, modulo 7, with zero days treated like one. 13
    // days give 12 modulo 7, which is 5, and 8 days start again at slot 0.
    for (const Case k : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{8, 0}, Case{13, 5}}) {
        PushContext c = Ctx();
        c.userActiveDays = k.activeDays;
        const auto list = BuildLocalPushSchedule(c);
        ASSERT_EQ(list.size(), 14u);
        for (int d = 0; d < 7; ++d) {
            // The slots wrap within the week: starting at 5, the days use 5, 6, 0, 1, 2, 3, 4.
            const int slot = (k.firstSlot + d) % 7;
            EXPECT_EQ(list[2 * d].contentId, std::to_string(100100 + slot)) << k.activeDays << " day " << d;
            // Midday and evening share the slot's id although their texts differ, so the id alone
            // does not identify an entry.
            EXPECT_EQ(list[2 * d + 1].contentId, list[2 * d].contentId);
            EXPECT_EQ(list[2 * d].time, At("2026-03-01T13:15:00").addDays(d));
            EXPECT_EQ(list[2 * d + 1].time, At("2026-03-01T19:15:00").addDays(d));
        }
    }
    PushContext c = Ctx();
    const auto list = BuildLocalPushSchedule(c);
    EXPECT_EQ(list[0].text, "Easy Game Easy Money.");
    EXPECT_EQ(list[1].text, "81.17% of  players have withdrawn today.");
    // Entry 13 is the evening of the seventh day, which is slot 6 when the rotation starts at 0.
    EXPECT_EQ(list[13].text, "Come back to play the game to speed up the review.");
}

TEST(PushScheduleTest, VersionsCompareAsTextNotAsNumbers) {
    struct Case {
        int compare;
        const char* value;
        const char* app;
        bool passes;
    };
    // Mode 1 passes when the app's version sorts at or before the value, mode 2 when they are
    // equal, mode 3 when it sorts at or after. Other modes pass nothing. The order is by
    // character: "1.2.0" beats "1.10.0" because '2' is greater than '1' at the third character,
    // and "1.1" comes before "1.10.0" as its prefix.
    const Case cases[] = {
        {1, "1.2.0", "1.10.0", true},  // "1.2.0" sorts after "1.10.0"
        {1, "1.10.0", "1.10.0", true}, {1, "1.0.0", "1.10.0", false},  {2, "1.10.0", "1.10.0", true},
        {2, "1.10", "1.10.0", false},  {3, "1.10.0", "1.2.0", true},   {3, "1.2.0", "1.10.0", false},
        {3, "1.1", "1.10.0", true},    {0, "1.10.0", "1.10.0", false}, {4, "1.10.0", "1.10.0", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PushVersionPasses({k.compare, k.value}, k.app), k.passes)
            << k.compare << " " << k.value << " vs " << k.app;
}

// One A/B group with both sources; each item is kept everywhere unless a test says otherwise.
std::string ServerText() {
    // The version rules fit app version 1.10.0 as text: "1.2.0" and "9" both sort after it for
    // mode 1, "1.0" sorts before it for mode 3, and group b asks for an exact match. Item 501
    // writes one time with a space and one with a T, so both forms are covered.
    return R"({"code":0,"data":{"config":[
      {"ab_test":"a","config":[
        {"source":"non-organic","max_times_per_day":3,"items":[
          {"country":{"is_all":true},"version":{"compare":1,"value":"1.2.0"},
           "timing":{"timing_type":2,"datetime":["2026-03-02 12:00:00","2026-03-03T18:30:00"]},
           "content":{"title":{"en":"Hi","tl":"Kumusta"},"text":{"en":"Come back","tl":"Balik na"},"img_path":"i.png"},
           "content_id":501,"group_id":7,"rule_id":9},
          {"country":{"is_all":false,"list":["US"]},"version":{"compare":1,"value":"9"},
           "timing":{"timing_type":2,"datetime":["2026-03-04 12:00:00"]},
           "content":{"title":{"en":"US only"},"text":{"en":"US only"}},"content_id":502}]},
        {"source":"organic","items":[
          {"country":{"is_all":true},"version":{"compare":3,"value":"1.0"},
           "timing":{"timing_type":1,"delay_seconds":3600},
           "content":{"title":{"en":"Welcome"},"text":{"en":"One hour in"}},"content_id":601,"group_id":1,"rule_id":2}]}]},
      {"ab_test":"b","config":[
        {"source":"non-organic","items":[
          {"country":{"is_all":true},"version":{"compare":2,"value":"1.10.0"},
           "timing":{"timing_type":2,"datetime":["2026-03-05 09:00:00"]},
           "content":{"title":{"en":"B"},"text":{"en":"group b"}},"content_id":701,"group_id":3,"rule_id":4}]}]}]}})";
}

TEST(PushScheduleTest, ServerPlanFollowsGroupSourceCountryAndLanguage) {
    const auto data = PushPostData::Parse(ServerText());
    ASSERT_TRUE(data);
    struct Case {
        const char* group;
        bool rewardClosed;
        const char* language;
        const char* country;
        ServerPushSchedule::Outcome outcome;
        std::vector<std::string> ids;
        std::string firstText;
    };
    using O = ServerPushSchedule::Outcome;
    // Ids repeat because an item yields one entry for each of its times. Item 501 has two and 502
    // has one, so a US player, who passes both country rules, gets three entries.
    const Case cases[] = {
        {"", false, "en", "PH", O::Registered, {"501", "501"}, "Come back"},   // no group: the first
        {"a", false, "tl", "PH", O::Registered, {"501", "501"}, "Balik na"},   // language present
        {"a", false, "fr", "PH", O::Registered, {"501", "501"}, "Come back"},  // missing: "en"
        {"a", false, "en", "US", O::Registered, {"501", "501", "502"}, "Come back"},
        {"b", false, "en", "PH", O::Registered, {"701"}, "group b"},
        {"z", false, "en", "PH", O::Fallback, {}, ""},  // no such group
        {"a", true, "en", "PH", O::Registered, {"601"}, "One hour in"},
        {"b", true, "en", "PH", O::Fallback, {}, ""},  // group b has no organic part
    };
    for (const Case& k : cases) {
        PushContext c = Ctx();
        c.abGroup = k.group;
        c.rewardClosed = k.rewardClosed;
        c.language = k.language;
        c.country = k.country;
        // Only item 601 needs this, since its time is a delay counted from the player's creation.
        // The other items have fixed times and ignore it.
        c.userCreateDateMs = At("2026-02-27T08:00:00").toMs();
        const auto s = BuildServerPushSchedule(*data, c);
        EXPECT_EQ(s.outcome, k.outcome) << k.group << " " << k.language << " " << s.why;
        std::vector<std::string> ids;
        for (const auto& e : s.entries) ids.push_back(e.contentId);
        EXPECT_EQ(ids, k.ids) << k.group << " " << k.language;
        // The fallback cases have no entries, so the first one may be read only after this check.
        if (!s.entries.empty()) {
            EXPECT_EQ(s.entries[0].text, k.firstText);
        }
    }
}

TEST(PushScheduleTest, ServerTimesAndTheFirstItemsGroup) {
    const auto data = PushPostData::Parse(ServerText());
    ASSERT_TRUE(data);
    PushContext c = Ctx();
    auto s = BuildServerPushSchedule(*data, c);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[0].time, At("2026-03-02T12:00:00"));
    EXPECT_EQ(s.entries[1].time, At("2026-03-03T18:30:00"));
    EXPECT_EQ(s.entries[0].title, "Hi");
    EXPECT_EQ(s.entries[0].icon, "i.png");
    // Group and rule describe the plan as a whole and come from its first item, here 501.
    EXPECT_EQ(s.group, 7);
    EXPECT_EQ(s.rule, 9);
    // Relative to the first launch: creation time plus the delay.
    c.rewardClosed = true;
    c.userCreateDateMs = At("2026-02-27T08:00:00").toMs();
    s = BuildServerPushSchedule(*data, c);
    ASSERT_EQ(s.entries.size(), 1u);
    // 08:00 plus 3600 s is 09:00 on the creation day. That is two days before the context's now,
    // and the entry is kept in the plan all the same.
    EXPECT_EQ(s.entries[0].time, At("2026-02-27T09:00:00"));
    EXPECT_EQ(s.group, 1);
    EXPECT_EQ(s.rule, 2);
}

TEST(PushScheduleTest, BrokenServerPartsFailOrFallBack) {
    using O = ServerPushSchedule::Outcome;
    // Wraps the three parts under test in an otherwise acceptable answer: no group is asked for,
    // the source fits open rewards, and version "2" sorts after 1.10.0. The outcome therefore
    // depends only on the parts passed in.
    auto item = [](const std::string& country, const std::string& timing, const std::string& content) {
        return R"({"data":{"config":[{"ab_test":"a","config":[{"source":"non-organic","items":[{"country":)" +
               country + R"(,"version":{"compare":1,"value":"2"},"timing":)" + timing + R"(,"content":)" +
               content + R"(,"content_id":1}]}]}]}})";
    };
    const std::string all = R"({"is_all":true})",
                      when = R"({"timing_type":2,"datetime":["2026-03-02 12:00:00"]})",
                      en = R"({"title":{"en":"t"},"text":{"en":"x"}})";
    // Fallback means nothing in the answer applies to this player; Error means an item does apply
    // but cannot be turned into an entry. A US-only item is thus a Fallback for PH, while an
    // unreadable time or a text in neither the player's language nor "en" is an Error.
    const std::pair<std::string, O> cases[] = {
        {item(all, when, en), O::Registered},
        {item(R"({"is_all":false,"list":["US"]})", when, en), O::Fallback},  // filtered away
        {item(all, R"({"timing_type":2,"datetime":["soon"]})", en), O::Error},
        {item(all, when, R"({"title":{"tl":"t"},"text":{"tl":"x"}})"),
         O::Error},  // neither language nor "en"
        {R"({"data":{"config":[]}})", O::Fallback},
        {R"({"data":{}})", O::Fallback},
    };
    for (const auto& [text, outcome] : cases) {
        auto data = PushPostData::Parse(text);
        // Parsing checks the shape only, so even the answers with a bad time or language get
        // through it and fail when the plan is built. A missing config is accepted too.
        ASSERT_TRUE(data) << text;
        EXPECT_EQ(BuildServerPushSchedule(*data, Ctx()).outcome, outcome) << text;
    }
    // Refused outright: empty text, a list at the top level, cut-off JSON, a config that is not a
    // list, and text where the code or content id must be a number.
    for (const char* bad : {"", "[]", "{", R"({"data":{"config":{}}})", R"({"code":"zero"})",
                            R"({"data":{"config":[{"config":[{"items":[{"content_id":"x"}]}]}]}})"})
        EXPECT_FALSE(PushPostData::Parse(bad)) << bad;
}

}  // namespace
}  // namespace corvel::test
