// Counters read from the record at their limits: values out of range read as the nearest end,
// and +1 on a counter at INT_MAX stays there (the sanitizer build aborts on signed overflow).
#include <climits>
#include <limits>

#include "puzzle/PlayFixture.h"

namespace corvel::test {
namespace {

using StoredCountersTest = PlayTest;

std::string EmptyBoard() {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "0#";
    return text;
}

TEST_F(StoredCountersTest, AResumedScoreOutOfRangeStartsAtZeroAndOneAtTheTopStaysThere) {
    const struct {
        int stored;
        int resumed;
        int afterMove;
    } cases[] = {
        {INT_MIN, 0, 2}, {-1, 0, 2}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX - 1, INT_MAX}};
    for (const auto& c : cases) {
        UserData::GameState(1);
        UserData::GameData(EmptyBoard());
        UserData::NextBlocks("0#0#0#");
        UserData::SetLastScoreByGameMode("classic", c.stored);
        StartGame();
        EXPECT_EQ(Player().Score, c.resumed) << c.stored;
        ASSERT_TRUE(driver_.Place(0, 5, 5));
        EXPECT_EQ(Player().Score, c.afterMove) << c.stored;
        EXPECT_EQ(UserData::GetLastScoreByGameMode("classic"), c.afterMove) << c.stored;
        Engine::reset();
    }
}

TEST_F(StoredCountersTest, CountersAtTheirTopStayThere) {
    UserData::LaunchCount(INT_MAX);
    UserData::play_game_times(INT_MAX);
    UserData::Task_MinutesOnline(INT_MAX);
    UserData::UseRotateTimes(INT_MAX);
    StartGame();                      // a launch and a game
    Deal(19, 27, 9);                  // pieces that turn
    ASSERT_TRUE(driver_.TapSlot(0));  // a rotation used
    driver_.Advance(61);              // a minute online
    EXPECT_EQ(UserData::LaunchCount(), INT_MAX);
    EXPECT_EQ(UserData::play_game_times(), INT_MAX);
    EXPECT_EQ(UserData::Task_MinutesOnline(), INT_MAX);
    EXPECT_EQ(UserData::UseRotateTimes(), INT_MAX);
    EXPECT_EQ(UserData::RotateTimes(), 2);
}

TEST_F(StoredCountersTest, StoredValuesOutOfTheirRangeReadAsTheNearestEnd) {
    UserData::Coin(-5);
    UserData::GameState(7);
    UserData::HelpStep(-3);
    UserData::RotateTimes(-1);
    UserData::SoundValue(7.f);
    UserData::MusicValue(std::numeric_limits<float>::quiet_NaN());
    UserData::Money(-50);  // a deduction has no floor: kept
    EXPECT_EQ(UserData::Coin(), 0);
    EXPECT_EQ(UserData::GameState(), 1);
    EXPECT_EQ(UserData::HelpStep(), 0);
    EXPECT_EQ(UserData::RotateTimes(), 0);
    EXPECT_EQ(UserData::SoundValue(), 1.f);
    EXPECT_EQ(UserData::MusicValue(), 1.f);
    EXPECT_EQ(UserData::Money(), -50);
    // Nor can a debug edit put them there.
    EXPECT_FALSE(UserData::SetValue("Coin", RecordValue(-1)));
    EXPECT_FALSE(UserData::SetValue("SoundValue", RecordValue(2.f)));
    EXPECT_TRUE(UserData::SetValue("Money", RecordValue(-7)));
}

}  // namespace
}  // namespace corvel::test
