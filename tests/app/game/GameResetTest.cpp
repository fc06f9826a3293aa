// Ending a game ends what it set: the market and language, the record's flags and the
// operations client's state start again from their initial values.
#include <gtest/gtest.h>

#include "app/game/GameReset.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"

namespace corvel::test {
namespace {

TEST(GameReset, TheNextGameStartsFromTheInitialValues) {
    ResetGameState();
    I18NManager::area = Area::PHP;
    I18NManager::Language = 2;
    I18NManager::DeviceCountry = "ID";
    UserData::DailyGiftCanReceive = true;
    RewardGiftSDK::Instance().isRewardOpen = true;

    ResetGameState();
    EXPECT_EQ(I18NManager::area.get(), Area::USD);
    EXPECT_EQ(I18NManager::Language.get(), 0);
    EXPECT_EQ(I18NManager::DeviceCountry.get(), "US");
    EXPECT_FALSE(UserData::DailyGiftCanReceive.get());
    EXPECT_FALSE(RewardGiftSDK::Instance().isRewardOpen);
}

}  // namespace
}  // namespace corvel::test
