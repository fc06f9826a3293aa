#pragma once
// The five-star rating prompt: at most once a day until the player has rated, never over a
// reward on screen (it waits for the wheel, the scratch card and the quick cash-out tip).
// Four or five stars start the store's review flow.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/TimerService.h"
#include "ports/Port.h"
#include "ports/Rewards.h"
#include "sdk/ReviewFlow.h"

namespace corvel {

// Until one is wired the flow answers "no information" and logs once.
class NullReviewFlow final : public ReviewFlow {
  public:
    void requestReviewFlow(InfoHandler done) override;
    void launchReviewFlow(const ReviewInfo&, LaunchHandler done) override;
};
using ReviewFlowPort = Port<ReviewFlow, NullReviewFlow>;

class Star : public Component {
  public:
    ObjectRef starIcon;  // the filled star
};

// The separate rate button: a press the input gate lets through plays the click and asks the
// system to open its link, which is empty.
class RateButton : public Component {
  public:
    static constexpr const char* kObjectName = "RateButton";
    static constexpr double kPressGapSeconds = 0.5;
    std::string link;
    int presses = 0;  // presses the gate let through
    // False when the gate refused the press.
    bool OnClick();

  private:
    double lastPress_ = -1;
};

class Appraise : public Component, public RatingService {
  public:
    static constexpr const char* kObjectName = "Appraise";
    static constexpr const char* kNoStarTip = "Please rate us and give us great support!";

    static inline GameValue<Appraise*> ins;

    std::vector<Star*> starList;
    ObjectRef closeBtn, determineBtn, scaleGroup, appraisePanel;
    float appraiseScore = 0;
    std::optional<TimerService::Id> closeTimer;
    std::optional<ReviewInfo> playReviewInfo;
    TaskHandle showCoroutine;

    // Builds the prompt, hidden, under parent.
    static Appraise* Build(GameObject& parent);

    void Show(const std::string& from);
    void Open(const std::string& source) override { Show(source); }
    void ActiveStar(int index);
    void OnClickDetermineBtn();
    void OnClickClose();
    void Close();

    bool IsOpen() const;
    bool CloseButtonShown() const;
    const std::string& from() const { return from_; }
    // The review flow is running (requested, not yet launched to its end).
    bool ReviewRunning() const { return !reviewTask_.done(); }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void ShowNow();
    Task ShowSequence();
    Task ReviewFlowTask();
    void RequestReviewInfo();
    void LaunchReview();
    void CancelCloseTimer();
    std::string from_;
    TaskHandle reviewTask_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // review answers check it
    std::shared_ptr<std::optional<int>> launchResult_;
    bool requestFinished_ = false;
};

}  // namespace corvel
