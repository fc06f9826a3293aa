#pragma once
// The winners ticker at the top of the board: short made-up lines "ID: 123***045 cashed out $1
// at 12:03:44" slide in and out, in bursts. Two loops feed it (a rare $200 line, frequent $1
// bursts) while the cash-reward features are open; one variant shows the player's own
// withdrawal. Nothing here comes from real withdrawals.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "player/GameConfig.h"

namespace corvel {

class BarrageUI : public Component {
  public:
    static constexpr const char* kObjectName = "BarrageUI";
    // The line texts; the amount comes in the market's money form ("$200", "Php9,744").
    static constexpr const char* kLineTerm = "ID: {0}***{1} cashed out {2} at {3}";
    static constexpr const char* kIdLineTerm = "ID: {0} cashed out {1} at {2}";
    static inline GameValue<BarrageUI*> ins;

    ObjectRef barragePanel, barrageTextPrefabs, selfWidthdrawAni;
    std::vector<RandomConfig> randomConfigs;
    std::vector<ObjectRef> barrageItems;
    std::function<void()> completeAction;
    bool showBarrage_1 = false, showBarrage200 = false, showBarrage_SelfWidthdraw = false;
    // Both loops start with the component (the own-withdrawal line is on request).
    bool runLoops = true;

    // Builds the strip, hidden, under parent (the play screen's top).
    static BarrageUI* Build(GameObject& parent);

    void ShowBarrage(const std::string& id, int money, const std::vector<std::int64_t>& timeList,
                     std::function<void()> completeAction);
    Task ShowBarrage_200();
    Task ShowBarrage_1();
    // The player's own line, with the amount of the request (money units).
    void ShowBarrage_SelfWidthdraw(int money);

    static std::string FormatBarrageText(int money, std::int64_t timeMs);
    static std::string FormatBarrageText(const std::string& id, int money, std::int64_t timeMs);
    static std::string ClockText(std::int64_t timeMs);  // "HH:mm:ss"

    bool AnyBurstShowing() const { return showBarrage_1 || showBarrage200 || showBarrage_SelfWidthdraw; }
    // The texts of the lines on screen, oldest first.
    std::vector<std::string> LineTexts() const;

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    Task Burst(std::string id, int money, std::vector<std::int64_t> times);
    Task WaitUntilOpen();
    void ClearLines();
    TaskHandle burst_;
};

}  // namespace corvel
