/*
 * Registers two automation ops that let a script drive the wheel and the scratch-card screen and
 * read their state as JSON. Each handler finds the live screen through its static `ins` pointer,
 * carries out the request first and builds the reply afterwards, so one call can both open a
 * screen and report it. A refused request returns an error reply before anything is opened or
 * closed.
 */
#include "app/game/RewardAutomation.h"

#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/scratch/Scratchers.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Automation.h"
#include "player/UserData.h"

namespace corvel {

void RegisterRewardAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("wheel", [](const Json& req) -> Json {
        TurnplateSystem* w = TurnplateSystem::ins;
        if (!w) return automationError("no wheel");
        if (req.contains("open")) {
            // A wheel the board never offered is a prize from nowhere.
            if (!AutomationRegistry::instance().debugEnabled()) return needsDebug("wheel \"open\"");
            std::string error;
            // The number is cast straight to TurnplateFrom below, so these bounds must stay within
            // that enum's values. A request with 6 ends here with the error text and the wheel
            // stays as it was.
            const auto from = automationWhole(req, "open", 0, 5, error);
            if (!from) return automationError(error);
            w->Show(static_cast<TurnplateFrom>(*from), {}, req.value("stageGift", false));
        }
        Json slots = Json::array();
        for (const auto& s : w->currentRewardList)
            slots.push_back({{"ID", s.ID}, {"Type", static_cast<int>(s.Type)}, {"Count", s.Count}});
        return Json{{"ok", true},
                    {"running", w->isRunning},
                    {"spinning", w->spinning()},
                    {"kind", std::string(TurnplateTypeName(w->currentTurnpalte))},
                    {"slots", slots},
                    {"prize",
                     {{"ID", w->currentReward.ID},
                      {"Type", static_cast<int>(w->currentReward.Type)},
                      {"Count", w->currentReward.Count}}},
                    {"spins", UserData::UseTurnplateTimes()}};
    });
    reg.add("scratch", [](const Json& req) -> Json {
        ScrapingCardSystem* s = ScrapingCardSystem::ins;
        if (!s) return automationError("no scratch-card screen");
        // A request without "action" leaves this empty, which passes every branch below and makes
        // the call a plain report. Any other unknown word is refused with the screen untouched.
        const std::string action = req.value("action", std::string());
        if (action == "open")
            s->Show();
        else if (action == "close")
            s->Hide();
        else if (!action.empty())
            return automationError("\"action\" is open or close");
        Json cells = Json::array();
        for (const auto& c : s->rewardDic)
            cells.push_back({{"type", static_cast<int>(c.type)}, {"count", c.count}});
        // The visibility is read after the action, so it reflects an open or close made by this
        // same request. Progress falls back to 0 while the screen has no `scratchers`.
        return Json{{"ok", true},
                    {"open", s->gameObject().activeInHierarchy()},
                    {"cells", cells},
                    {"progress", s->scratchers ? s->scratchers->Progress() : 0.f},
                    {"revealed", s->revealed()},
                    {"inHand", UserData::RemainingScrapingCardTimes()},
                    {"usedToday", UserData::TodayUsedScrapingCardTimes()},
                    {"allowance", UserData::TodayRemainingScrapingCardTimes()}};
    });
}

}  // namespace corvel
