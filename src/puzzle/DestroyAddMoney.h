#pragma once
// The cash text that rises from the board after a clear: "+$3", in the market's currency.
#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class GameObject;
class Text;

class DestroyAddMoney : public Component {
  public:
    Text* destroyAddMoneyTxt = nullptr;
    float speed = 10;
    float upTimer = 2;
    float fadeTime = 1;
    bool isHide = true;
    float timer = 0;

    // At the position (world), green, counting the rise from now.
    void Show(int amount, Vec2 position);
    // The symbol, "+", and the amount at the area's display rate in the cash format.
    static std::string MoneyText(int amount);
    // One text from a small pool under parent (an effects layer), shown at the world point.
    static DestroyAddMoney* ShowAt(GameObject* parent, Vec2 world, int amount);

    void awake() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    float fadeLeft_ = 0, fadeDelay_ = 0, fadeLength_ = 0;
};

}  // namespace corvel
