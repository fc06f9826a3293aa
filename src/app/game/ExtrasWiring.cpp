/*
 * Creates the device-side services of a scene, builds the features that rest on them, and exposes
 * both to automation. One component owns the notification, link, rating and clock objects,
 * publishes them through the ports, and withdraws them when it is destroyed. The services are
 * published before the push manager and the screens are created. The automation handlers fetch the
 * current singletons on each call and answer with an error or with empty values when one is
 * absent.
 */
#include "app/game/ExtrasWiring.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/game/FeatureWiring.h"
#include "debug/DebugUI.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "online/Appraise.h"
#include "online/BarrageUI.h"
#include "online/InteractiveAdManager.h"
#include "online/NotificationAlertUI.h"
#include "online/PushManager.h"
#include "online/SdkManager.h"
#include "online/SplashAdManager.h"
#include "util/UrlOpenerPort.h"
#include "player/I18NManager.h"
#include "ports/Rewards.h"
#include "ports/ServerClock.h"
#include "sdk/AdMediation.h"
#include "services/Notifications.h"
#include "services/UrlOpener.h"
#include "shell/UIManager.h"
#include "puzzle/PuzzleLayout.h"
#include "engine/Graphic.h"

namespace corvel {

namespace {

// The amount of the player's latest cash-out request in money units; the ticker's own line
// shows it (1 before any request).
int LatestRequestMoney() {
    // No recorded requests, or no list at all, gives 1.
    TiXianConfigMgr& mgr = TiXianConfigMgr::Instance();
    if (!mgr.TiXianProgresses || mgr.TiXianProgresses->empty()) return 1;
    const auto& tiers = mgr.TixianConfigs();
    // The last entry is the latest request, and its ID serves as an index into the tier table.
    const int tier = mgr.TiXianProgresses->back().ID;
    // A stored ID can lie outside the current table, so it is checked before indexing; the cast
    // comes after the test for negative values.
    if (tier < 0 || static_cast<std::size_t>(tier) >= tiers.size()) return 1;
    // tixianMoney is divided by 100 in whole numbers: 5000 gives 50, 1999 gives 19, and 50 gives
    // 0, which is raised to 1.
    return static_cast<int>(std::max<std::int64_t>(1, tiers[static_cast<std::size_t>(tier)].tixianMoney / 100));
}

// Owns the device components for the life of the scene and keeps them installed.
class DeviceServices : public Component {
  public:
    static inline GameValue<DeviceServices*> ins;
    std::unique_ptr<LocalNotifications> notifications;
    // Points into the presenter owned by notifications, so it must not be used once that object is
    // gone. Null when desktop notifications are used.
    RecordingNotificationPresenter* recorded = nullptr;  // headless only
    std::shared_ptr<UrlOpener> urlOpener;
    // Points at the same object as urlOpener when links are recorded; null when the caller
    // supplied an opener.
    RecordingUrlOpener* recordedUrls = nullptr;
    SimulatedReviewFlow reviewFlow;
    DeviceServerClock serverClock;

    void Install() {
        ins = this;
        // The ports receive plain pointers to objects this component owns, so notifications and
        // urlOpener must be set before this call and stay in place until onDestroy.
        InstallDeviceServices({notifications.get(), urlOpener.get(), &reviewFlow, &serverClock});
    }
    void onDestroy() override {
        // Names the same four objects that Install published, while the members are still alive.
        UninstallDeviceServices({notifications.get(), urlOpener.get(), &reviewFlow, &serverClock});
        // The comparison keeps a newer instance registered if it has already taken this one's
        // place.
        if (ins == this) ins = nullptr;
    }
};

// Shared by the scheduled and the shown list, so entries of both have the same keys.
Json EntryJson(const ScheduledNotification& n) {
    return Json{{"title", n.title},     {"text", n.text},       {"fire_at", n.fireAt.isoText()},
                {"data", n.intentData}, {"channel", n.channel}, {"delivered", n.delivered}};
}

}  // namespace

void BuildExtras(const ExtrasOptions& options) {
    Scene& scene = Engine::instance().scene();
    GameObject* holder = scene.createObject("DeviceServices");
    auto* d = holder->addComponent<DeviceServices>();
    std::unique_ptr<NotificationPresenter> presenter;
    if (options.headless) {
        auto rec = std::make_unique<RecordingNotificationPresenter>();
        // The plain pointer is taken before the move, because afterwards the presenter belongs to
        // LocalNotifications.
        d->recorded = rec.get();
        presenter = std::move(rec);
    } else {
        presenter = std::make_unique<DesktopNotificationPresenter>(Platform::instance().app().productName);
    }
    d->notifications = std::make_unique<LocalNotifications>(
        Platform::instance().dataDir(), std::move(presenter), Platform::instance().clock());
    if (options.urlOpener) {
        // recordedUrls stays null on this path, so the "links" command answers with an empty list.
        d->urlOpener = options.urlOpener;
    } else {
        auto rec = std::make_shared<RecordingUrlOpener>();
        d->recordedUrls = rec.get();
        d->urlOpener = rec;
    }
    // Both services exist by now, and the push manager created next finds the ports filled.
    d->Install();

    // From the start scene, so a launch without network still registers the built-in plan.
    PushManager::Instance();

    GameObject* layer = UIManager::ins ? UIManager::ins->uiRoot.get() : nullptr;
    // Without a hub, or with a hub that has no root, the scene root takes the windows.
    if (!layer) layer = &scene.root();
    // On the scene's top level, so it can go over the board's tips and the tutorial's layers.
    if (Appraise* prompt = Appraise::Build(scene.root())) {
        InstallRatingPrompt(prompt);
        if (UIManager::ins) UIManager::ins->appraise = &prompt->gameObject();
    }
    // Opened by a binding of the screens, not by code.
    NotificationAlertUI::Build(*layer);
    GameObject* board = scene.find("GamePlay");
    // The ticker belongs to the board; if the board is not in the scene, it goes to the window
    // layer.
    BuildTicker(board ? *board : *layer);
    // In the tool row across from the interactive-ad icon, between settings and refresh.
    GameObject* tools = board ? board->findDeep("ToolRow") : nullptr;
    PromotionEnter::Build(tools ? *tools : *layer, {222.f, 0.f});  // clear of the tutorial Skip under it
    if (options.debug) DebugUI::Build(scene.root());
}

BarrageUI* BuildTicker(GameObject& parent) {
    BarrageUI* ticker = BarrageUI::Build(parent);
    if (GameObject* strip = ticker ? ticker->barragePanel.get() : nullptr) {
        // Just under the board, over the tray's top edge: it never covers a cell.
        auto& r = strip->rect();
        // Anchors and pivot all sit at the middle, so the position below is an offset from the
        // parent's centre and sizeDelta is the strip's own size.
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
        // From the board's centre down half its size, then 30 more: a centre at 100 and a size of
        // 900 would give 100 - 450 - 30 = -380. The strip is 56 high and reaches 28 up from its
        // pivot, which leaves 2 units below the board's edge.
        r.anchoredPosition = {0, PuzzleLayout::kBoardCenter.y - PuzzleLayout::kBoardSize / 2 - 30.f};
        r.sizeDelta = {1000, 56};
        if (GameObject* line = ticker->barrageTextPrefabs.get()) {
            // Slightly smaller than the strip, by 20 in width and 4 in height.
            line->rect().sizeDelta = {980, 52};
            if (auto* t = line->getComponent<Text>()) t->fontSize = 32;
        }
    }
    return ticker;
}

void RegisterExtrasAutomation() {
    auto& reg = AutomationRegistry::instance();
    // The local-notification plan as the device holds it, and what it has shown.
    reg.add("notifications", [](const Json& req) {
        DeviceServices* d = DeviceServices::ins;
        if (!d || !d->notifications) return automationError("no notification service");
        // {"tap": i}: the player clicks the i-th notification shown (headless).
        if (req.contains("tap")) {
            // A negative or non-numeric index is refused before it is converted. The tap happens
            // before the lists are gathered, so the answer shows the state after it.
            if (!d->recorded || !req["tap"].is_number_unsigned() ||
                !d->recorded->tap(req["tap"].get<std::size_t>()))
                return automationError("no shown notification to tap");
        }
        Json scheduled = Json::array(), shown = Json::array();
        for (const auto& n : d->notifications->scheduled()) scheduled.push_back(EntryJson(n));
        // Outside headless mode nothing records the shown notifications, so "shown" stays empty.
        if (d->recorded)
            for (const auto& n : d->recorded->shown) shown.push_back(EntryJson(n));
        PushManager* push = PushManager::ins;
        return Json{{"ok", true},
                    {"push_state", push ? push->pushState : 0},
                    {"from", push ? push->registeredFrom() : ""},
                    {"scheduled", scheduled},
                    {"shown", shown},
                    {"permission", d->notifications->permissionAllowed()}};
    });
    reg.add("links", [](const Json&) {
        Json urls = Json::array();
        if (DeviceServices::ins && DeviceServices::ins->recordedUrls)
            for (const auto& u : DeviceServices::ins->recordedUrls->opened) urls.push_back(u);
        return Json{{"ok", true}, {"opened", urls}};
    });
    reg.add("rating", [](const Json& req) {
        Appraise* a = Appraise::ins;
        if (!a) return automationError("no rating prompt");
        std::optional<long long> stars;
        // The star count is checked before anything is touched, so a bad value leaves the prompt
        // as it was.
        if (req.contains("stars")) {
            std::string error;
            stars = automationWhole(req, "stars", 1, 5, error);
            if (!stars) return automationError(error);
        }
        // Show, stars and submit run in this order, so a single request can open the prompt, rate
        // and confirm.
        if (req.contains("show")) a->Show(req.value("show", "money"));
        // Stars count from 1 and the prompt's index from 0, so 5 stars select index 4.
        if (stars) a->ActiveStar(static_cast<int>(*stars) - 1);
        if (req.value("submit", false)) a->OnClickDetermineBtn();
        return Json{{"ok", true},
                    {"open", a->IsOpen()},
                    {"close_button", a->CloseButtonShown()},
                    {"score", a->appraiseScore},
                    {"review_requests", DeviceServices::ins ? DeviceServices::ins->reviewFlow.requests : 0},
                    {"review_launches", DeviceServices::ins ? DeviceServices::ins->reviewFlow.launches : 0}};
    });
    reg.add("ticker", [](const Json& req) {
        BarrageUI* b = BarrageUI::ins;
        if (!b) return automationError("no ticker");
        // The player's own line is requested before the lines are read below.
        if (req.value("self", false)) b->ShowBarrage_SelfWidthdraw(LatestRequestMoney());
        Json lines = Json::array();
        for (const auto& t : b->LineTexts()) lines.push_back(t);
        return Json{{"ok", true},
                    {"lines", lines},
                    {"shown", b->barragePanel && b->barragePanel->activeSelf()},
                    {"burst_200", b->showBarrage200},
                    {"burst_1", b->showBarrage_1},
                    {"self", b->showBarrage_SelfWidthdraw}};
    });
    reg.add("splash", [](const Json& req) {
        CorvelSplashManager* m = SdkManager::ins ? SdkManager::ins->splashManager.get() : nullptr;
        if (!m) return automationError("no splash manager");
        // The ad is fetched once, so skip and click in one request act on the same ad, in that
        // order. "on_screen" below asks the network again and reflects the result.
        auto showing = SplashNetwork::instance().showingAd();
        if (req.value("skip", false) && showing) showing->skip();
        if (req.value("click", false) && showing) showing->click();
        const auto& st = SplashNetwork::instance().stats();
        return Json{{"ok", true},
                    {"initialized", SplashNetwork::instance().isInitialized()},
                    {"loaded", static_cast<bool>(m->coopenAD)},
                    {"on_screen", static_cast<bool>(SplashNetwork::instance().showingAd())},
                    {"show_count", m->showCount},
                    {"loads", st.loads},
                    {"impressions", st.impressions},
                    {"clicks", st.clicks}};
    });
    // The board's coin button: the offerwall, whose credits become coins.
    reg.add("offerwall", [](const Json& req) {
        // Without debug mode the request is turned down before the offerwall is shown; merely
        // asking for availability needs no debug mode.
        if (req.value("show", false)) {
            // A show credits coins whether or not the player did any offer.
            if (!AutomationRegistry::instance().debugEnabled()) return needsDebug("offerwall \"show\"");
            OfferwallManager::ShowOfferwall();
        }
        return Json{{"ok", true}, {"available", AdMediation::instance().isOfferwallAvailable()}};
    });
    // The debug console's fields and buttons (with --debug).
    reg.add("debug_console", [](const Json& req) {
        DebugUI* d = DebugUI::ins;
        if (!d) return automationError("no debug console (start with --debug)");
        // Pressed only while the panel is inactive, so repeating "open" does not press the control
        // again.
        if (req.value("open", false) && d->panel && !d->panel->activeSelf()) d->OnClickOpen();
        // Fields are filled before the button press is handled, so one request can set a value and
        // save it.
        if (auto set = req.find("set"); set != req.end() && set->is_object()) {
            const std::pair<const char*, InputField*> fields[] = {
                {"if_Coin", d->if_Coin},
                {"if_Money", d->if_Money},
                {"if_withdrawalMoney", d->if_withdrawalMoney},
                {"goldCount", d->goldCount},
                {"turnplateCount", d->turnplateCount}};
            // Unknown names, values that are not strings and missing fields are passed over
            // without an error, unlike an unknown "press".
            for (const auto& [name, field] : fields)
                if (set->contains(name) && (*set)[name].is_string() && field)
                    field->setText((*set)[name].get<std::string>());
        }
        // An unknown control is reported as an error, but "open" and "set" from the same request
        // have already taken effect by then.
        const std::string press = req.value("press", "");
        if (press == "btn_save")
            d->OnClickSave();
        else if (press == "goldChange")
            d->OnClickGoldChange();
        else if (press == "turnplateChange")
            d->OnClickTurnplateChange();
        else if (press == "btn_lockUserType")
            d->OnClickLockUserType();
        else if (press == "btn_clearAllUserData")
            d->OnClickClearAllUserData();
        else if (press == "btn_saveReplay")
            d->OnClickSaveReplay();
        else if (!press.empty())
            return automationError("no such control: " + press);
        return Json{{"ok", true},
                    {"open", d->panel && d->panel->activeSelf()},
                    {"log", d->log ? d->log->text : std::string()},
                    {"if_Coin", d->if_Coin->text()},
                    {"if_Money", d->if_Money->text()},
                    {"if_withdrawalMoney", d->if_withdrawalMoney->text()},
                    {"skip_ad", d->SkipAd()}};
    });
}

}  // namespace corvel
