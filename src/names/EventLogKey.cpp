/*
 * Builds the table that pairs constant names with their texts, for code that must list or look up
 * keys at run time. A local macro makes both halves of a row from one identifier, and the table is
 * built once, on the first call to All().
 */
#include "names/EventLogKey.h"

namespace corvel {

const std::array<EventLogKey::Entry, 64>& EventLogKey::All() {
// #n turns the identifier into text, so CORVEL_KEY(Okspin) gives the name "Okspin" and the value
// "Interactive_Game". Renaming a constant changes the first and leaves the second alone.
#define CORVEL_KEY(n)      \
    Entry {                \
#n, EventLogKey::n \
    }
    // The size must match the number of rows. More rows than 64 do not compile, but fewer do,
    // leaving trailing entries with empty views.
    static const std::array<Entry, 64> all = {
        CORVEL_KEY(RV),
        CORVEL_KEY(D0RV),
        CORVEL_KEY(INT),
        CORVEL_KEY(D0INT),
        CORVEL_KEY(D1RR),
        CORVEL_KEY(CashOutUI),
        CORVEL_KEY(CashSystemPrefix),
        CORVEL_KEY(CashSystemFragment),
        CORVEL_KEY(CashSystemTurnplateSystem),
        CORVEL_KEY(CashSystemScrapingCard),
        CORVEL_KEY(CashoutTierPrefix),
        CORVEL_KEY(Cashout),
        CORVEL_KEY(Cash),
        CORVEL_KEY(CashPrefix),
        CORVEL_KEY(CashTier0),
        CORVEL_KEY(CashTier1),
        CORVEL_KEY(CashTier2),
        CORVEL_KEY(CashTier3),
        CORVEL_KEY(CashTier4),
        CORVEL_KEY(CashTier5),
        CORVEL_KEY(CashTier6),
        CORVEL_KEY(GuardToolTier0),
        CORVEL_KEY(GuardToolTier1),
        CORVEL_KEY(GuardToolTier2),
        CORVEL_KEY(GuardToolTier3),
        CORVEL_KEY(LoadingStart),
        CORVEL_KEY(LoadingEnd),
        CORVEL_KEY(TutorialPrefix),
        CORVEL_KEY(TutorialSkip),
        CORVEL_KEY(TutorialFinish),
        CORVEL_KEY(Home),
        CORVEL_KEY(TapScreen),
        CORVEL_KEY(FirstAction),
        CORVEL_KEY(UserNatural),
        CORVEL_KEY(MaxTrack),
        CORVEL_KEY(ZevrinTrack),
        CORVEL_KEY(RvIdPrefix),
        CORVEL_KEY(GameLevel),
        CORVEL_KEY(BtnClick),
        CORVEL_KEY(GameStart),
        CORVEL_KEY(GameOver),
        CORVEL_KEY(GameRevive),
        CORVEL_KEY(AppOpenWidth),
        CORVEL_KEY(wz_switch_mismatch),
        CORVEL_KEY(TutorialStep),
        CORVEL_KEY(DailyTutorial),
        CORVEL_KEY(Scratch1),
        CORVEL_KEY(Scratch3),
        CORVEL_KEY(FlyBox),
        CORVEL_KEY(ExchangeSkin),
        CORVEL_KEY(ExchangeMoney),
        CORVEL_KEY(CashOutTierOneGuide),
        CORVEL_KEY(Offwall),
        CORVEL_KEY(Promotion),
        CORVEL_KEY(Okspin),
        CORVEL_KEY(open_okspin),
        CORVEL_KEY(okspin_icon_imp),
        CORVEL_KEY(okspin_qualified),
        CORVEL_KEY(okspin_icon_type),
        CORVEL_KEY(okspin_From),
        CORVEL_KEY(LevelStart),
        CORVEL_KEY(TriggerReward),
        CORVEL_KEY(PiggyBank),
        CORVEL_KEY(stage_gift),
    };
#undef CORVEL_KEY
    // The array is static, so the reference stays good after the call and later calls return the
    // same table.
    return all;
}

}  // namespace corvel
