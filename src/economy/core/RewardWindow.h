#pragma once
// The base of the carriers' windows (daily gift, piggy bank): a dim background, a panel that
// pops in, the amounts, and a receive button with its glow (or a "tomorrow" look). The pop-up
// banner shows while one is open.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class Button;
class Text;

class RewardWindow : public Component {
  public:
    bool IsOpen() const { return gameObject().activeSelf() && !closing_; }
    // Opens through the window stack: at once when the player asked with a tap, else in turn.
    void Request(const char* name, bool asked);
    bool Waiting() const { return waiting_; }
    virtual void Show();
    virtual void Close();

  protected:
    GameObject* Part(const char* name) const { return gameObject().findDeep(name); }
    Text* TextPart(const char* name) const;
    Button* ButtonPart(const char* name) const;
    void Wire(const char* button, std::function<void()> action);
    void PopIn();
    bool closing_ = false;
    bool waiting_ = false;
};

}  // namespace corvel
