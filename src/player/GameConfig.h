#pragma once
// Compiled-in economy configuration: thresholds keyed by the balances, fixed counts and
// durations, and the cash-out display forms for the player's area.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameContext.h"
#include "player/Area.h"

namespace corvel {

// Inclusive coin range of a reward.
struct CoinMinMax {
    int Min = 0;
    int Max = 0;
};

// One tier of the light-spot table; pairs are inclusive [min, max] ranges.
struct LightPort {
    int money = 0;  // upper cash bound of the tier
    std::pair<int, int> create_count;
    std::pair<int, int> money_count;
    std::pair<int, int> coin_count;
};

// A timing row of the winners ticker.
struct RandomConfig {
    int count = 0;
    int minMillisecond = 0;
    int maxMillisecond = 0;
};

// What a cleared light spot pays.
struct LightSpotPickups {
    int money = 0;
    int coin = 0;
};

class GameConfig {
  public:
    // Ordered by insertion: the first bound above the coin balance applies.
    static const std::vector<std::pair<int, CoinMinMax>>& CoinMinMaxes();
    static const std::vector<LightPort>& LightSpot();
    // Opening number in the current game (1-based) -> line clears to fill the collect box.
    static const std::vector<std::pair<int, int>>& Collectbox();
    static const std::array<float, 10>& MultipleColumn();
    static const std::array<RandomConfig, 4>& RandomConfigs();

    // Cash-out amount in hundredths of a display unit; the debug console may change it.
    static inline GameValue<int> WithdrawalMoney{1000000};

    static constexpr int GetFragmentMaxTimes = 6;
    static constexpr int AdComplete_RotateTimes = 3;
    static constexpr int AdComplete_RefreshTimes = 3;
    static constexpr int AdComplete_UndoTimes = 3;
    static constexpr int CreateGiftBoxByPlaceCount = 7;
    static constexpr int CreateFragmentBoxByPlaceCount = 12;
    static constexpr int EverydayScrapingCardTimes = 5;
    static constexpr int ShowGiftBoxDetailsByBlockDestroyTimes = 4;
    static constexpr int FirstShowFlyGiftBox = 6;
    static constexpr int LoopShowFlyGiftBox = 10;
    static constexpr int Short_ShowFlyGiftBox = 8;
    static constexpr int ShowIvByCloseGiftBoxDialogTimes_Active = 4;
    static constexpr int Task_Target_OpenBoxTimes = 30;
    static constexpr int Task_Target_RoundTimes = 15;
    static constexpr int Task_Target_MinutesOnline = 60;
    static constexpr int ReviveCountDown = 6;
    static constexpr int ContinuityEliminateLineDuration = 5;
    static constexpr int ShowGiftBoxDetailsByDestroyBlockGiftBoxInBigwin = 4;
    static constexpr int InTrueDoubleBigWinAdOpenTimes = 4;
    static constexpr int DestoryLightSpotCreateMoneyCountInSuperMultiple = 5;
    static constexpr int DestoryLightSpotCreateCoinCountInSuperMultiple = 10;
    static constexpr int LightSpotInSuperMultiple_BaseMoney = 1;
    static constexpr int LightSpotInSuperMultiple_BaseCoin = 5;
    static constexpr int SuperMultipleDuration = 20;
    static constexpr int panel_multiple_countdown_duration = 5;
    static constexpr int panel_multiple_countdown_looptimes = 8;
    static constexpr int panel_multiple_countdown_multiple = 8;
    static constexpr int FixedFreeMoney = 2000;
    static constexpr int WithdrawalMoney_base = 20000;
    static constexpr int CoinCashOut = 5000000;
    static constexpr int SPE_COIN_AWARD = 100;
    static constexpr int SPE_COIN_MAX_COUNT = 100;
    static constexpr int COIN_MAX_CHECK_V6 = 890000;
    static constexpr float PIGGY_MONEY_RATE = 0.3f;
    static constexpr float PIGGY_COIN_RATE_FROM_STAGE = 0.3f;
    static constexpr int COIN_BUFF_COUNTDOWN = 180;
    static constexpr int COIN_BUFF_RATE = 2;

    // A coin reward for the current coin balance; -1 from 890000 coins on (no coin reward).
    static int GetCoinRandom();
    static int GetCoinRandom(int coinBalance);

    // The first tier whose money bound is at least the cash balance, else the last tier.
    static const LightPort& GetLightSpotTier();
    static const LightPort& GetLightSpotTier(int money);
    // Light spots the collect box puts on the board (uniform in the tier's create_count).
    static int DrawLightSpotCreateCount(const LightPort& tier);
    // Pickups of one cleared light spot; with cash rewards off the cash draws become coins.
    static LightSpotPickups DrawLightSpotPickups(const LightPort& tier, bool cashRewardsOff);

    // Line clears needed for the collect box after `openingsSoFar` openings in this game.
    static int GetCollectboxTarget(int openingsSoFar);

    // rate x money in hundredths of the area's display currency, exact (12345 in PHP -> 60144840).
    static std::int64_t DisplayHundredths(int money, Area area);

    // Cash-out display forms in the player's current area (or the given one).
    static std::string WithdrawalMoneyFormaV2(int money);
    static std::string WithdrawalMoneyFormaV2(int money, Area area);
    static std::string WithdrawalMoneyFormatWithLogo(int money);
    static std::string WithdrawalMoneyFormatWithLogo(int money, Area area);
    static std::string WithdrawalMoneyFormat_Str(int money);
};

}  // namespace corvel
