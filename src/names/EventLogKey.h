/*
 * Holds event texts as compile-time constants, so senders share one spelling, and declares a table
 * of names and texts for walking them at run time. Some constants are whole event names, others
 * are prefixes meant to be completed. The identifier and its text often differ, so go by the text
 * when matching data that was sent.
 */
#pragma once
// Names of analytics events and event parts. The texts are the analytics vocabulary.
#include <array>
#include <string_view>

namespace corvel {

// These are plain char pointers: == between two of them compares addresses, not text. Wrap one
// side in std::string_view to compare contents, and mind the case, which varies from key to key.
class EventLogKey {
  public:
    // A record row found edited, replayed or deleted (property "slot"), sent once per finding.
    static constexpr const char* RecordTampered = "record_tampered";
    static constexpr const char* RV = "rv";
    static constexpr const char* D0RV = "d0rv";
    static constexpr const char* INT = "int";
    static constexpr const char* D0INT = "d0int";
    static constexpr const char* D1RR = "d1rr";
    static constexpr const char* CashOutUI = "cashoutui";
    // The three keys below spell this prefix out in their own literals, so a change here does not
    // reach them.
    static constexpr const char* CashSystemPrefix = "cashsystem_";
    static constexpr const char* CashSystemFragment = "cashsystem_fragment";
    static constexpr const char* CashSystemTurnplateSystem = "cashsystem_turnplate";
    static constexpr const char* CashSystemScrapingCard = "cashsystem_scrapingCard";
    static constexpr const char* CashoutTierPrefix = "cashout_tier_";
    static constexpr const char* Cashout = "cashout";
    static constexpr const char* Cash = "cash";
    // Not the same family as CashoutTierPrefix: this one gives "cash_tier_", that one
    // "cashout_tier_". The numbered keys below equal this prefix plus their digit.
    static constexpr const char* CashPrefix = "cash_tier_";
    static constexpr const char* CashTier0 = "cash_tier_0";
    static constexpr const char* CashTier1 = "cash_tier_1";
    static constexpr const char* CashTier2 = "cash_tier_2";
    static constexpr const char* CashTier3 = "cash_tier_3";
    static constexpr const char* CashTier4 = "cash_tier_4";
    static constexpr const char* CashTier5 = "cash_tier_5";
    static constexpr const char* CashTier6 = "cash_tier_6";
    // The identifiers number the tiers 0 to 3, while the texts carry ranges: 9 falls in the first,
    // 10 in the second, 28 in the third, and 29 has a key of its own.
    static constexpr const char* GuardToolTier0 = "guardtool_1-9";
    static constexpr const char* GuardToolTier1 = "guardtool_10-19";
    static constexpr const char* GuardToolTier2 = "guardtool_20-28";
    static constexpr const char* GuardToolTier3 = "guardtool_29";
    static constexpr const char* LoadingStart = "loading_start";
    static constexpr const char* LoadingEnd = "loading_end";
    static constexpr const char* TutorialPrefix = "tutorial_";
    static constexpr const char* TutorialSkip = "tutorial_skip";
    static constexpr const char* TutorialFinish = "tutorial_finish";
    static constexpr const char* Home = "home";
    static constexpr const char* TapScreen = "tap_screen";
    static constexpr const char* FirstAction = "firstAction";
    static constexpr const char* UserNatural = "UserNatural";
    static constexpr const char* MaxTrack = "MaxTrack";
    // AdController::Track writes this name as its own literal, so the two must be kept equal by
    // hand.
    static constexpr const char* ZevrinTrack = "ZevrinTrack";
    static constexpr const char* RvIdPrefix = "rv_";
    static constexpr const char* GameLevel = "GameLevel";
    static constexpr const char* BtnClick = "button_click";
    static constexpr const char* GameStart = "gamestart";
    static constexpr const char* GameOver = "gameover";
    static constexpr const char* GameRevive = "gamerevive";
    static constexpr const char* AppOpenWidth = "app_open_width";
    static constexpr const char* wz_switch_mismatch = "wz_switch_mismatch";
    static constexpr const char* TutorialStep = "TutorialStep";
    static constexpr const char* DailyTutorial = "DailyTutorial";
    static constexpr const char* Scratch1 = "Scratch1";
    static constexpr const char* Scratch3 = "Scratch3";
    static constexpr const char* FlyBox = "flyBox";
    static constexpr const char* ExchangeSkin = "exchangeSkin";
    static constexpr const char* ExchangeMoney = "exchangeMoney";
    static constexpr const char* CashOutTierOneGuide = "cashoutTierOneGuide";
    static constexpr const char* Offwall = "Offwall";
    static constexpr const char* Promotion = "Promotion";
    // From here to okspin_From the texts start with "Interactive_", whatever the identifier says.
    static constexpr const char* Okspin = "Interactive_Game";
    static constexpr const char* open_okspin = "Interactive_open";
    static constexpr const char* okspin_icon_imp = "Interactive_icon_imp";
    static constexpr const char* okspin_qualified = "Interactive_qualified";
    static constexpr const char* okspin_icon_type = "Interactive_icon_type";
    static constexpr const char* okspin_From = "Interactive_from";
    static constexpr const char* LevelStart = "LevelStart";
    static constexpr const char* TriggerReward = "TriggerReward";
    static constexpr const char* PiggyBank = "PiggyBank";
    static constexpr const char* stage_gift = "stage_gift";

    // name is the identifier and value its text. Both are views that own nothing; the table fills
    // them from string literals, which live as long as the program.
    struct Entry {
        std::string_view name;
        std::string_view value;
    };
    // Every constant with its name, in declaration order (debug console, checks).
    static const std::array<Entry, 64>& All();
};

}  // namespace corvel
