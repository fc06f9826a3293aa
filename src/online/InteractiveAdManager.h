#pragma once
// The offerwall, interactive ads, the promotion page and the in-house banner: the features that
// send the player to other content, switched by the operations server or the reward gate.
// Pages open in the system browser (a phone opens them in an in-app web view).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "online/GiftRecords.h"

namespace corvel {

enum class InteractiveSlot { SmallIcon, BigIcon, Banner };

class InteractiveAdManager {
  public:
    static InteractiveAdManager& ins();

    bool hasInit = false;
    std::map<std::string, OkspinRedirect> adUrlDic;
    std::vector<OkSpinConfigV2> spinConfigV2s;
    int allShowRate = 100;
    std::map<std::string, std::string> smallIconUrlDic, bigIconUrlDic, bannerUrlDic;
    bool hasInitSmallIcon = false, hasInitBigIcon = false, hasInitBanner = false;

    // From the stored switch answers; true when interactive ads are open.
    bool Init();
    void ShowSmallIcon(GameObject& parent, float width, float height);
    void OpenFromSmallIcon() { Open(InteractiveSlot::SmallIcon); }
    void OpenFromBigIcon() { Open(InteractiveSlot::BigIcon); }
    void OpenFromBanner() { Open(InteractiveSlot::Banner); }
    void SendInteractive_qualified();

    // A vendor by weight for a draw r in 0..allShowRate.
    std::string GetNextAdPlatform(int r) const;
    std::string GetNextAdPlatform() const;
    // "{gaid}" replaced when present, else every "{did}", by the advertising id.
    static std::string FillPlaceholders(const std::string& link, const std::string& advertisingId);

    void Reset();  // tests

  private:
    void Open(InteractiveSlot slot);
    InteractiveAdManager() = default;
    friend class GameContext;  // which makes the game's one
};

// The offerwall of the mediation network: its credits become coins.
struct OfferwallManager {
    static void InitOfferwall();
    // The board's coin button: the offerwall when available, else a tip.
    static void ShowOfferwall();
    // A credit report: "credits" and "totalCredits" as the network sends them.
    static void OnOfferwallAdCredited(const std::map<std::string, std::string>& info);
};

// The promotion page and the external games page, both with the operations server. They open
// in the system browser.
class Promotion {
  public:
    static constexpr const char* kPagePath = "/promotion";
    static constexpr const char* kGamesPagePath = "/games";
    static std::string PromotionUrl();
    static void Show();
    static void Show(const std::string& url);
    static void ShowBannerUrl();
};

// The button that opens the promotion page, shown while the promotion switch is open. Its
// parent keeps a watcher that looks at the switch once a second (the button itself is hidden,
// and a hidden object gets no updates).
class PromotionEnter : public Component {
  public:
    static constexpr const char* kObjectName = "PromotionEnter";
    static PromotionEnter* Build(GameObject& parent, Vec2 at = {});
    void Refresh();
};

class PromotionEnterWatcher : public Component {
  public:
    ObjectRef enter;
    void update(float dt) override;
    bool wantsUpdate() const override { return true; }

  private:
    double nextCheck_ = 0;
};

// The in-house banner: icons of the maker's other apps sliding one to the next every 10.8 s
// while the cash features are closed; a tap opens a store page.
class BannerButton : public Component {
  public:
    static constexpr const char* kAssetFile = "BannerSc.json";
    ObjectRef btn, nodeFg, nodeBg, gioo;
    std::vector<std::string> icons;
    int index_ = 0;
    int maxLength = 0;
    std::vector<std::string> targetUrls;  // package ids from "BannerSc"

    // Builds the banner's nodes on the banner object.
    static BannerButton* Build(GameObject& banner);
    void awake() override;
    void start() override;
    void AnimationStep();
    void OnClick();
    int FrontIcon() const { return frontIcon_; }
    int BackIcon() const { return backIcon_; }

  private:
    int frontIcon_ = -1, backIcon_ = -1;
};

}  // namespace corvel
