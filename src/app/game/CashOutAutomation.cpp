/*
 * Registers four automation commands with which a driver outside the game can read and steer the
 * cash-out feature. One command answers with a snapshot of the screen; the others type into the
 * account field, switch the simulated network, or fire the triggers of the quick cash-out hint and
 * report what it shows. The handlers look up the screen objects when they are called, so
 * registration does not depend on the screens being built.
 */
#include "app/game/CashOutAutomation.h"

#include "app/game/FeatureWiring.h"
#include "economy/cashout/CashOutHints.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianSystem.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/UserData.h"
#include "shell/UIManager.h"

namespace corvel {
namespace {

// Empty text stands for a missing object, a missing or disabled Text, or a label that is inactive
// in the hierarchy, so the answer holds displayed text only.
std::string TextAt(const ObjectRef& r) {
    GameObject* o = r.get();
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t && t->enabled() && o->activeInHierarchy() ? t->text : "";
}

bool Active(const ObjectRef& r) {
    GameObject* o = r.get();
    return o && o->activeInHierarchy();
}

Json CashOutScreenJson() {
    TiXianSystem* s = TiXianSystem::ins;
    UIManager* hub = UIManager::ins;
    GameObject* screen = hub ? hub->tiXianSystem.get() : nullptr;
    // The screen held by the hub replaces the singleton, even when it lacks the component;
    // "loaded" then turns false.
    if (screen) s = screen->getComponent<TiXianSystem>();
    Json out{{"loaded", s != nullptr}, {"money", UserData::Money()}, {"records", UserData::TiXianProgress()}};
    // Without a screen the answer ends here, so a caller must check "loaded" before reading the
    // other keys.
    if (!s) return out;
    out["open"] = s->gameObject().activeInHierarchy();
    out["form"] = Active(s->cashOutWin);
    out["success"] = Active(s->successWin);
    out["balance"] = TextAt(s->txtBalance);
    out["formAmount"] = TextAt(s->txtFormAmount);
    out["selected"] = s->cashOutBtnID;
    Json tiers = Json::array();
    for (const auto& t : s->paypalList) {
        GameObject* b = t.button.get();
        // A tier whose button is gone still gets an entry with empty names, which keeps positions
        // here equal to positions in paypalList.
        Json e{{"name", b ? b->name() : ""},         {"path", b ? b->path() : ""},
               {"reward", TextAt(t.reward)},         {"label", TextAt(t.txt_reward)},
               {"condition", TextAt(t.condition)},   {"progress", TextAt(t.tixian_progress)},
               {"countdown", TextAt(t.tiXianZhong)}, {"milliseconds", TextAt(t.Milliseconds)},
               {"selected", Active(t.icon)}};
        tiers.push_back(e);
    }
    out["tiers"] = tiers;
    if (Button* open = s->btn_tiXian.get() ? s->btn_tiXian->getComponent<Button>() : nullptr)
        out["openEnabled"] = open->interactable;
    return out;
}

}  // namespace

void RegisterCashOutAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("cashout", [](const Json&) { return CashOutScreenJson(); });
    reg.add("cashout_type", [](const Json& r) {
        if (!r.contains("text") || !r["text"].is_string())
            return automationError("cashout_type needs \"text\"");
        TiXianSystem* s = TiXianSystem::ins;
        InputField* f = s ? s->AccountField() : nullptr;
        if (!f) return automationError("no account field");
        f->setText(r["text"].get<std::string>());
        return Json::object();
    });
    reg.add("cashout_network", [](const Json& r) {
        // A request without "reachable" switches the network back on.
        SetCashOutNetwork(r.value("reachable", true));
        return Json::object();
    });
    reg.add("cashout_hint", [](const Json& r) {
        // "bigwin" takes precedence over "turnplate_closed"; with neither, the command just
        // reports the hint.
        if (r.contains("bigwin")) {
            std::string error;
            const auto count = automationWhole(r, "bigwin", 0, 1000000, error);
            if (!count) return automationError(error);
            CashOutHints::OnTodayCloseBigWinTimes(static_cast<int>(*count));
        } else if (r.value("turnplate_closed", false) && TurnplateSystem::ins)
            TurnplateSystem::ins->Close();  // the wheel's own closing, with its hint trigger
        KuaiSuTiXianTips* tips = KuaiSuTiXianTips::ins;
        return Json{{"shown", tips && tips->IsShown()},
                    {"coin", tips && tips->IsCoinVariant()},
                    {"text", tips && tips->IsShown() ? KuaiSuTiXianTips::CollectMoreText() : ""}};
    });
}

}  // namespace corvel
