#include "app/game/CarrierScene.h"

#include <algorithm>

#include "app/game/SceneParts.h"
#include "economy/ButterflyGift.h"
#include "economy/DailyGiftMgr.h"
#include "economy/FlyBoxReward.h"
#include "economy/FlyBoxRigConfig.h"
#include "economy/FlyGiftBox.h"
#include "economy/GiftBlock.h"
#include "economy/GiftCard.h"
#include "economy/PiggyBankMgr.h"
#include "economy/RewardButtons.h"
#include "economy/RewardWindow.h"
#include "economy/ScrapingCardSystem.h"
#include "economy/StageGiftMgr.h"
#include "engine/Particles.h"
#include "online/AdController.h"
#include "names/SceneNames.h"
#include "puzzle/CollectBox.h"
#include "puzzle/Come_up.h"
#include "puzzle/FoxController.h"
#include "puzzle/LightRotate.h"
#include "puzzle/QuadrelManager.h"
#include "sdk/AdMediation.h"
#include "util/LocalizationImage.h"

namespace corvel {

namespace {

using namespace scene_parts;

GameObject* Hidden(GameObject* o) {
    o->setActive(false);
    return o;
}

// Keeps an object a fixed height above the screen's bottom edge, and above the banner when one
// is shown there (tall screens in play, the pop-up banner of the game-over screens).
class AboveBottomEdge : public ComponentOf<AboveBottomEdge> {
  public:
    float offset = 80.f;
    bool wantsUpdate() const override { return true; }
    void start() override { Place(); }
    void lateUpdate(float) override { Place(); }

  private:
    void Place() {
        // The banners come when they are first shown; they are looked for now and then till then.
        if ((!inHouse_ || !mediation_) && lookups_++ % 30 == 0) {
            Scene& scene = Engine::instance().scene();
            if (!inHouse_) inHouse_ = scene.find(AdController::kInHouseBannerName);
            if (!mediation_) mediation_ = scene.find(AdMediation::kBannerName);
        }
        float lift = 0.f;
        for (const ObjectRef* banner : {&inHouse_, &mediation_})
            if (GameObject* b = banner->get(); b && b->activeInHierarchy()) lift = std::max(lift, b->size().y);
        GameObject& o = gameObject();
        o.rect().anchorMin = o.rect().anchorMax = {0.5f, 0.f};
        o.setAnchoredPosition({o.anchoredPosition().x, offset + lift});
    }
    ObjectRef inHouse_, mediation_;
    int lookups_ = 0;
};

// The counters' row keeps the best score narrow between them, on one line, with room on both
// sides; the counters shrink rather than run into it; the cash icon follows the market.
void FitHeaderTexts(GameObject& header) {
    if (GameObject* best = header.find("txtBestScore")) {
        best->setSize({200, 56});
        if (auto* t = best->getComponent<Text>()) {
            t->fontSize = 38;
            t->FitOnOneLine();
            t->minSize = 14;
        }
    }
    for (const char* name : {"txtCoin", "txtMoney"})
        if (GameObject* counter = header.findDeep(name))
            if (auto* t = counter->getComponent<Text>()) t->wrap = false;
    if (GameObject* icon = header.find("MoneyIcon"); icon && !icon->getComponent<LocalizationImage>()) {
        auto* loc = icon->addComponent<LocalizationImage>();
        loc->spEn = "icon_cash_usd";
        loc->spPh = "icon_cash_php";
        loc->spID = "icon_cash_idr";
        loc->nativeSize = false;
        loc->OnLanguageUpdate();
    }
}

// The reward buttons sit in the header's corners, beside the score.
void BuildHeaderButtons(GameObject& header) {
    FitHeaderTexts(header);
    Btn("btn_dailyGift", &header, {-470, 0}, {110, 110}, "daily_gift", "");
    GameObject* piggy = header.find("btn_piggyBank");
    if (!piggy) piggy = Make("btn_piggyBank", &header);
    piggy->setAnchoredPosition({-350, 0});
    piggy->setSize({110, 110});
    if (auto* img = piggy->getComponent<Image>()) img->raycastTarget = true;
    if (!piggy->getComponent<Button>()) piggy->addComponent<Button>();
    if (GameObject* tip = header.find("PiggyTip")) tip->setAnchoredPosition({-350, 70});

    // The scratch cards build their button; it takes its place among the others.
    if (GameObject* card = ScrapingCardSystem::BuildHeaderButton(header)) {
        card->setAnchoredPosition({365, 0});  // clear of the cash-out pill on its left
        card->setSize({112, 100});
    }

    GameObject* box = header.find("btn_collectBox");
    if (!box) box = Make("btn_collectBox", &header);
    box->setAnchoredPosition({455, 10});
    box->setSize({120, 112});
    if (auto* img = box->getComponent<Image>()) {
        img->sprite = "white";
        img->color = Color::clear();
        img->raycastTarget = true;
    }
    if (!box->getComponent<Button>()) box->addComponent<Button>();
    GameObject* chest = Stretch(Make("Chest", box));
    chest->addComponent<SkeletonAnimation>()->setSkeleton(
        "baoxiang", {{CollectBox::kIdle, 1.5f}, {CollectBox::kOpen, 1.2f}});
    GameObject* progress = Make("progress", box, {0, -62}, {110, 20});
    Img(progress, "progress_bg")->type = ImageType::Sliced;
    GameObject* value = Stretch(Make("value", progress));
    auto* fill = Img(value, "progress_fill");
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.f;
    box->addComponent<CollectBox>();

    Hidden(&Btn("offerwallBtn", &header, {470, -190}, {110, 110}, "coin", "")->gameObject());
}

// Five gift buttons along an 800-wide bar, one at each fifth, at the top of the screen: in the
// header's lowest row, which the points-to-best line leaves free where the bar shows.
void BuildStageGifts(GameObject& root) {
    GameObject* header = root.findDeep("Header");
    GameObject* bar = Make("StageGiftProgress", header ? header : &root, {0, header ? -118.f : 820.f}, {800, 30});
    Img(bar, "progress_bg")->type = ImageType::Sliced;
    GameObject* fillObj = Stretch(Make("Fill", bar));
    auto* fill = Img(fillObj, "progress_fill");
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.f;
    Img(Make("Marker", bar, {-400, 40}, {40, 40}), "star");
    for (int i = 0; i < 5; ++i) {
        Button* b =
            Btn("StageGift_" + std::to_string(i), bar, {(i + 1) * 160.f - 400.f, 0}, {84, 84}, "white", "");
        b->gameObject().getComponent<Image>()->color = Color::clear();
        Img(Stretch(Make("Icon", &b->gameObject())), "gift_box_php");
        Img(Hidden(Make("Pointer", &b->gameObject(), {0, 70}, {56, 56})), "hand");
        // A star rises from a received gift.
        GameObject* rise = Make("Rise", &b->gameObject(), {0, 40}, {48, 48});
        Img(rise, "star");
        rise->addComponent<Come_up>()->speed = 60.f;
        Hidden(rise);
        b->gameObject().addComponent<StageGiftButton>()->giftIndex = i;
    }
    Hidden(bar);
}

void BuildButterflyGauge(GameObject& root) {
    GameObject* gauge = Make("ButterflyGift", &root, {0, -880}, {640, 36});
    gauge->addComponent<AboveBottomEdge>();
    Img(gauge, "progress_bg")->type = ImageType::Sliced;
    auto* fill = Img(Stretch(Make("Fill", gauge)), "progress_fill");
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.f;
    Txt(Stretch(Make("ProgressText", gauge)), "0/500", 30);
    Button* fly = Btn("Butterfly", gauge, {-350, 0}, {100, 92}, "white", "");
    fly->gameObject().getComponent<Image>()->color = Color::clear();
    Img(Stretch(Make("Picture", &fly->gameObject())), "butterfly_gold");
    gauge->addComponent<ButterflyGift>();
    Hidden(gauge);
}

void BuildFlyingBox(GameObject& root) {
    // Just past the screen's top and bottom edges, whatever the screen's shape: a box parked
    // at the bottom stays out of sight on a tall screen too.
    GameObject* top = Make("FlyBoxTop", &root, {0, 40}, {10, 10});
    top->rect().anchorMin = top->rect().anchorMax = {0.5f, 1.f};
    GameObject* bottom = Make("FlyBoxBottom", &root, {0, -160}, {10, 10});
    bottom->rect().anchorMin = bottom->rect().anchorMax = {0.5f, 0.f};
    Make("FlyBoxLeft", &root, {-330, 0}, {10, 10});
    Make("FlyBoxRight", &root, {330, 0}, {10, 10});
    GameObject* box = Make("FlyGiftBox", &root, {0, -1120}, {10, 10});
    Button* button = Btn("Button", box, {0, -3}, {150, 170}, "white", "");
    button->gameObject().getComponent<Image>()->color = Color::clear();
    GameObject* look = Stretch(Make("Look", &button->gameObject()));
    Img(look, "gift_box");
    auto* rig = box->addComponent<FlyBoxRigConfig>();
    rig->dataConfigs = {
        {FlyBoxType::Spin, false, ""}, {FlyBoxType::Coin, false, ""}, {FlyBoxType::Tools, false, ""}};
    box->addComponent<FlyGiftBox>();
    // Under the tray: a piece the box passes stays in sight and takes its drag.
    if (GameObject* tray = root.find("QuadrelTrayMgr")) box->setSiblingIndex(tray->siblingIndex());
}

GameObject* Window(GameObject& parent, const char* name, Vec2 panelSize) {
    GameObject* w = Stretch(Make(name, &parent));
    Img(w, "white", Color::black().withAlpha(0.72f), true);
    w->addComponent<CanvasGroup>();
    GameObject* panel = Make("Panel", w, {0, 0}, panelSize);
    Img(panel, "panel")->type = ImageType::Sliced;
    Stretch(Make("Content", panel));
    return w;
}

GameObject* Glow(GameObject* parent, Vec2 pos) {
    GameObject* glow = Make("Glow", parent, pos, {420, 420});
    Img(glow, "light_rays", Color::white().withAlpha(0.8f));
    glow->addComponent<LightRotate>()->speed = 30.f;
    return glow;
}

void BuildDailyGiftWindow(GameObject& parent) {
    GameObject* w = Window(parent, "DailyGiftUI", {860, 900});
    GameObject* content = w->findDeep("Content");
    // The title keeps clear of the close button in the corner and stays on one line.
    Txt(Make("Title", content, {0, 360}, {620, 90}), Tr("Daily Gift"), 64, Color::rgb(0x7a3b10))->FitOnOneLine();
    GameObject* dayRow = Make("DayRow", content, {0, 250}, {600, 70});
    Txt(Make("DayLabel", dayRow, {-60, 0}, {300, 70}), Tr("Day"), 48, Color::rgb(0x7a3b10));
    Txt(Make(SceneName::DailyGift::DayText, dayRow, {110, 0}, {120, 70}), "1", 56, Color::rgb(0xff6a3c));
    GameObject* gifts = Make("Gifts", content, {0, 20}, {760, 300});
    Glow(gifts, {0, 46})->setSiblingIndex(0);
    GameObject* rotate = Make(SceneName::DailyGift::RotateAmount, gifts, {-205, 46}, {220, 220});
    Img(Make("Icon", rotate, {0, 20}, {150, 150}), "btn_rotate");
    Txt(Make(SceneName::DailyGift::RotateText, rotate, {0, -90}, {220, 60}), "x10", 48, Color::rgb(0x7a3b10));
    GameObject* coins = Make(SceneName::DailyGift::CoinAmount, gifts, {205, 46}, {220, 220});
    Img(Make("Icon", coins, {0, 20}, {140, 140}), "coin");
    Txt(Make(SceneName::DailyGift::CoinText, coins, {0, -90}, {260, 60}), "5,000", 48, Color::rgb(0x7a3b10));
    Btn("btn_receive", content, {0, -300}, {460, 140}, "btn_green", "Receive", 56);
    Hidden(
        &Btn(SceneName::DailyGift::TomorrowButton, content, {0, -300}, {460, 140}, "btn_grey", "Tomorrow", 56)
             ->gameObject());
    Btn("btn_close", content, {380, 400}, {90, 90}, "btn_close", "");
    w->addComponent<DailyGiftUI>();
    Hidden(w);
}

void BuildPiggyWindow(GameObject& parent) {
    GameObject* w = Window(parent, "PiggyBankUI", {860, 900});
    GameObject* content = w->findDeep("Content");
    Txt(Make("Title", content, {0, 360}, {620, 90}), Tr("Piggy Bank"), 64, Color::rgb(0x7a3b10))->FitOnOneLine();
    Glow(content, {0, 110});
    Img(Make("Pig", content, {0, 110}, {300, 300}), "piggy");
    GameObject* amount = Make("Amount", content, {0, -110}, {500, 90});
    Img(Make("Coin", amount, {-150, 0}, {80, 80}), "coin");
    Txt(Make(SceneName::PiggyBank::AmountText, amount, {50, 0}, {300, 90}), "0", 60, Color::rgb(0xff6a3c));
    Btn("btn_receive", content, {0, -300}, {460, 140}, "btn_green", "Receive", 56);
    GameObject* tomorrow = Make(SceneName::PiggyBank::Tomorrow, content, {0, -300}, {560, 100});
    Txt(tomorrow, Tr("Come back tomorrow"), 44, Color::rgb(0x7a3b10));
    Btn("btn_help", content, {-380, 400}, {90, 90}, "btn_blue", "?", 56);
    Btn("btn_close", content, {380, 400}, {90, 90}, "btn_close", "");
    GameObject* mask = Hidden(Stretch(Make("HelpMask", w)));
    Img(mask, "white", Color::black().withAlpha(0.6f), true);
    GameObject* help = Hidden(Make("HelpPanel", w, {0, 0}, {760, 720}));
    Img(help, "panel_dark")->type = ImageType::Sliced;
    Text* helpText = Txt(Make("HelpText", help, {0, 60}, {660, 500}), Tr("piggyHelp"), 40);
    helpText->bestFit = true;  // the longer translations take a smaller size, not more room
    helpText->minSize = 26;
    Btn("btn_help_close", help, {0, -270}, {300, 110}, "btn_green", "OK", 48);
    w->addComponent<PiggyBankUI>();
    Hidden(w);
}

void BuildRewardPanel(GameObject& parent) {
    GameObject* w = Window(parent, "FlyBoxReward", {860, 980});
    GameObject* content = w->findDeep("Panel");
    w->findDeep("Content")->setName("Inner");
    content->setName("Content");
    Glow(content, {0, 180});
    Img(Make("PrizeIcon", content, {0, 180}, {220, 220}), "icon_tool_rotate")->preserveAspect = true;
    Txt(Make("CountText", content, {0, 20}, {400, 90}), "x3", 64, Color::rgb(0xff6a3c));
    GameObject* progress = Make("Progress", content, {0, -90}, {700, 120});
    Txt(Make("ProgressText", progress, {0, 30}, {700, 60}), "", 34, Color::rgb(0x7a3b10));
    GameObject* back = Make("Back", progress, {0, -30}, {600, 30});
    Img(back, "progress_bg")->type = ImageType::Sliced;
    auto* target = Img(Stretch(Make("TargetBar", back)), "slider_fill");
    target->type = ImageType::Filled;
    auto* current = Img(Stretch(Make("CurrentBar", back)), "progress_fill");
    current->type = ImageType::Filled;
    Btn("btn_video", content, {0, -250}, {480, 150}, "btn_ad", "Get it", 56);
    Hidden(&Btn("btn_nothanks", content, {0, -400}, {360, 100}, "btn_grey", "No, thanks", 40)->gameObject());
    Hidden(&Btn("btn_close", content, {380, 450}, {90, 90}, "btn_close", "")->gameObject());
    Hidden(&Btn("btn_redeem", content, {0, -400}, {360, 100}, "btn_blue", "Redeem", 40)->gameObject());
    w->addComponent<FlyBoxReward>();
    Hidden(w);
}

void BuildGiftCardPanel(GameObject& parent) {
    GameObject* w = Window(parent, "GiftCard", {860, 700});
    GameObject* content = w->findDeep("Content");
    for (int i = 0; i < 2; ++i) {
        Button* card = Btn(i == 0 ? "AmazonCard" : "SephoraCard", content, {i == 0 ? -200.f : 200.f, 40},
                           {320, 220}, i == 0 ? "btn_orange" : "btn_purple", "");
        Txt(Stretch(Make("Amount", &card->gameObject())), "", 52)->FitOnOneLine();  // "Rp14528150"
    }
    Btn("btn_close", content, {380, 300}, {90, 90}, "btn_close", "")->onClick.add([w] {
        w->setActive(false);
    });
    w->addComponent<GiftCard>();
    Hidden(w);
}

// The gift items of the board: a wobbling gift block in area PHP, a fragment block with its
// own kind cycle elsewhere. Both keep the board's item name and size.
void DecorateGiftPools() {
    ObjectPool& pool = Engine::instance().pool();
    pool.registerFactory(QuadrelManager::kPoolGiftBoxPHP, [](GameObject* parent) {
        GameObject* o = Make("GiftBox", parent, {}, {110, 110});
        Img(o, "gift_box_php", Color::white(), true);
        o->addComponent<Button>();
        o->addComponent<GiftBlock>();
        return o;
    });
    pool.registerFactory(QuadrelManager::kPoolGiftBox, [](GameObject* parent) {
        GameObject* o = Make("GiftBox", parent, {}, {110, 110});
        Img(o, "gift_box", Color::white(), true);
        o->addComponent<Button>();
        auto* rig = o->addComponent<FlyBoxRigConfig>();
        rig->dataConfigs = {
            {FlyBoxType::Coin, false, ""}, {FlyBoxType::Tools, false, ""}, {FlyBoxType::Spin, false, ""}};
        o->addComponent<FragmentBlock>();
        return o;
    });
}

void BuildMascot(GameObject& root) {
    GameObject* stage = Make("FoxStage", &root, {0, -780}, {1080, 200});
    if (FoxController* fox = FoxController::Build(stage)) fox->GamePlayAni();
}

}  // namespace

void BuildRewardCarriers(GameObject& playRoot, GameObject* windows) {
    if (!windows) windows = &playRoot;
    GameObject* managers = Make("RewardCarriers", &playRoot);
    managers->addComponent<DailyGiftMgr>();
    managers->addComponent<PiggyBankMgr>();
    managers->addComponent<StageGiftMgr>();
    if (GameObject* header = playRoot.findDeep("Header")) BuildHeaderButtons(*header);
    BuildStageGifts(playRoot);
    BuildButterflyGauge(playRoot);
    BuildMascot(playRoot);
    BuildFlyingBox(playRoot);
    BuildDailyGiftWindow(*windows);
    BuildPiggyWindow(*windows);
    BuildRewardPanel(*windows);
    BuildGiftCardPanel(*windows);
    DecorateGiftPools();
    auto* buttons = playRoot.addComponent<RewardButtons>();
    buttons->dailyGiftUI = windows->findDeep("DailyGiftUI");
    buttons->piggyBankUI = windows->findDeep("PiggyBankUI");
    if (StageGiftMgr::ins) StageGiftMgr::ins->SetProgressBar(playRoot.findDeep("StageGiftProgress"));
}

}  // namespace corvel
