#include "app/game/CarrierScene.h"

#include <algorithm>

#include "economy/butterfly/ButterflyScreen.h"
#include "economy/buttons/RewardButtons.h"
#include "economy/core/CarrierParts.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/dailygift/DailyGiftUI.h"
#include "economy/flybox/FlyBoxScreen.h"
#include "economy/giftblock/GiftBlockScreen.h"
#include "economy/giftcard/GiftCardScreen.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/piggybank/PiggyBankUI.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/stagegift/StageGiftMgr.h"
#include "economy/stagegift/StageGiftScreen.h"
#include "engine/Particles.h"
#include "online/AdController.h"
#include "puzzle/CollectBox.h"
#include "puzzle/FoxController.h"
#include "puzzle/QuadrelManager.h"
#include "sdk/AdMediation.h"
#include "util/LocalizationImage.h"

namespace corvel {

namespace {

using namespace carrier_parts;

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

// The gift items of the board: a wobbling gift block in area PHP, a fragment block with its
// own kind cycle elsewhere. Both keep the board's item name and size.
void DecorateGiftPools() {
    ObjectPool& pool = Engine::instance().pool();
    pool.registerFactory(QuadrelManager::kPoolGiftBoxPHP, [](GameObject* parent) { return BuildGiftBlock(parent); });
    pool.registerFactory(QuadrelManager::kPoolGiftBox, [](GameObject* parent) { return BuildFragmentBlock(parent); });
}

void BuildMascot(GameObject& root) {
    GameObject* stage = Make("FoxStage", &root, {0, -780}, {1080, 200});
    // A null fox leaves an empty stage and does not stop the rest of the build.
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
    BuildStageGiftBar(playRoot);
    BuildButterflyGauge(playRoot)->addComponent<AboveBottomEdge>();
    BuildMascot(playRoot);
    BuildFlyingBox(playRoot);
    BuildDailyGiftWindow(*windows);
    BuildPiggyWindow(*windows);
    BuildFlyBoxRewardPanel(*windows);
    BuildGiftCardPanel(*windows);
    DecorateGiftPools();
    auto* buttons = playRoot.addComponent<RewardButtons>();
    buttons->dailyGiftUI = windows->findDeep("DailyGiftUI");
    buttons->piggyBankUI = windows->findDeep("PiggyBankUI");
    if (StageGiftMgr::ins) StageGiftMgr::ins->SetProgressBar(playRoot.findDeep("StageGiftProgress"));
}

}  // namespace corvel
