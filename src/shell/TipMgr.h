#pragma once
// Transient messages in the middle of the screen. Every tip is a pooled TipLayer, so several
// may play at once; the fixed messages are looked up in the player's language first.
#include <string>
#include <vector>

#include "engine/GameContext.h"
#include "util/Node.h"

namespace corvel {

class TipLayer;

class TipMgr : public Node {
  public:
    static constexpr const char* kTypeName = "TipMgr";
    // Registered at its start.
    static inline GameValue<TipMgr*> Ins;

    static constexpr const char* kAdError = "Ads loading failed, Please try again later.";
    static constexpr const char* kNotEnoughDiamond = "Not enough diamonds";
    static constexpr const char* kTutorialError = "Please follow the tutorial.";
    static constexpr const char* kActionError = "Please don't play too fast.";

    std::string poolTips = "TipLayer";  // kind of the tip pool

    // Plays one tip of text. hideTime is accepted for callers; a tip's timing is fixed.
    void Show(const std::string& text, float hideTime = 3.f);
    // Looks the term up first.
    void ShowTerm(const std::string& term, float hideTime = 3.f);

    static void ShowAdError();
    static void ShowNotEnoughDiamond();
    static void ShowTutorialError();
    static void ShowActionError();

    // The tips on screen now, oldest first.
    std::vector<TipLayer*> VisibleTips() const;
    std::vector<std::string> VisibleTexts() const;

    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace corvel
