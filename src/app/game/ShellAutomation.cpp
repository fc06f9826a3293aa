/*
 * Registers automation ops that report what the shell shows: tips, windows, and the language with
 * its market area. The handlers ignore the request's other fields and read the live objects at the
 * moment of the call.
 */
#include "app/game/ShellAutomation.h"

#include <vector>

#include "engine/Automation.h"
#include "engine/Engine.h"
#include "player/I18NManager.h"
#include "ports/Windows.h"
#include "shell/SystemTipsUI.h"
#include "shell/TipMgr.h"

namespace corvel {

void RegisterShellAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("tips", [](const Json&) {
        Json tips = Json::array();
        TipMgr* mgr = TipMgr::Ins;
        // With `Ins` unset the manager is searched for in the scene instead. If none turns up, the
        // reply is still ok and simply lists no texts from it.
        if (!mgr) {
            std::vector<TipMgr*> all;
            Engine::instance().scene().root().getComponentsInChildren<TipMgr>(all, true);
            if (!all.empty()) mgr = all.front();
        }
        if (mgr)
            for (const std::string& text : mgr->VisibleTexts()) tips.push_back(text);
        // The system tip is built hidden, so finding it is not enough: its text counts only while
        // it is active, and it comes last in the list.
        if (SystemTipsUI* system = SystemTipsUI::Find(); system && system->gameObject().activeInHierarchy())
            tips.push_back(system->CurrentText());
        return Json{{"ok", true}, {"tips", tips}};
    });
    // The window stack: what is open (bottom first) and what waits its turn.
    reg.add("windows", [](const Json&) {
        return Json{{"ok", true}, {"open", ports::Windows().OpenNames()}, {"waiting", ports::Windows().WaitingNames()}};
    });
    reg.add("language", [](const Json&) {
        return Json{{"ok", true},
                    {"language", std::string(I18NManager::LanguageName())},
                    {"area", std::string(AreaName(I18NManager::area))}};
    });
}

}  // namespace corvel
