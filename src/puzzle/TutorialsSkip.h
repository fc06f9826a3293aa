#pragma once
// The tutorial's skip control: one button for area PHP and one for the other areas. At start
// the player's one stays and the other is removed; pressing it ends the tutorial.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class TutorialsSkip : public ComponentOf<TutorialsSkip> {
  public:
    static constexpr const char* kPhpButton = "btnSkip_PHP";
    static constexpr const char* kOtherButton = "btnSkip";

    ObjectRef skipButtonPHP;
    ObjectRef skipButton;
    // What pressing does after the control has hidden itself (the end sequence).
    std::function<void()> onSkip;

    // The control with its two buttons under parent, hidden.
    static TutorialsSkip* Build(GameObject& parent);

    void awake() override;
    void start() override;

    void OnSkip();
    // The button kept for the player's area (after start), or none.
    GameObject* ActiveButton() const;

  private:
    void ChooseForArea();
    bool chosen_ = false;
};

}  // namespace corvel
