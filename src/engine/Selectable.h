/*
 * Declares the controls together with the listener list they report through. Each control keeps
 * its value private and changes it through a setter or its input handlers, while its settings are
 * plain public fields read at the next use. Selectable supplies the press state and the test for
 * whether input is accepted; the derived controls build their pointer handling on it.
 */
#pragma once
// Interactive UI controls: button, toggle, slider, input field, drop-down.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

// A list of listeners that may be changed from inside a call.
template <typename... Args>
class Signal {
  public:
    using Fn = std::function<void(Args...)>;
    // Ids start at 1 and are not reused, so 0 can stand for "no listener" in the caller's code.
    int add(Fn fn) {
        slots_.push_back({next_, std::move(fn)});
        return next_++;
    }
    // Only empties the slot; the next invoke() erases it. An unknown or already removed id does
    // nothing.
    void remove(int id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn = nullptr;
    }
    void clear() {
        for (auto& s : slots_) s.fn = nullptr;
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += s.fn ? 1 : 0;
        return n;
    }
    void invoke(Args... args) {
        // Looping over a copy keeps the iteration valid when a listener adds or removes others.
        // One added during the call first runs at the next invoke(); one removed during it is
        // skipped, because stillThere() looks in the live list.
        auto copy = slots_;
        for (auto& s : copy)
            if (s.fn && stillThere(s.id)) s.fn(args...);
        // Erasing here is fine even in a nested invoke(), since the outer one walks its own copy.
        std::erase_if(slots_, [](const Slot& s) { return !s.fn; });
    }

  private:
    struct Slot {
        int id;
        Fn fn;
    };
    bool stillThere(int id) const {
        for (auto& s : slots_)
            if (s.id == id) return static_cast<bool>(s.fn);
        return false;
    }
    std::vector<Slot> slots_;
    int next_ = 1;
};

class Selectable : public Component {
  public:
    bool interactable = true;
    // Interactable and not blocked by a canvas group above it.
    bool isInteractable() const;
    bool handlesPointer() const override { return true; }
    bool pressed() const { return pressed_; }
    void onPointerDown(PointerEvent&) override;
    void onPointerUp(PointerEvent&) override;

  protected:
    // Set only by a press that was accepted, and cleared by every release.
    bool pressed_ = false;
};

class Button : public ComponentOf<Button, Selectable> {
  public:
    Signal<> onClick;
    // Pressed buttons shrink a little, as casual games do.
    float pressedScale = 0.95f;
    void onPointerClick(PointerEvent&) override;
    void onPointerDown(PointerEvent&) override;
    void onPointerUp(PointerEvent&) override;
    // Programmatic click, as a tap would do (respects interactable).
    void click();

  private:
    // The x scale at the moment of the press; meaningful only while pressed_ is true.
    float restScale_ = 1.f;
};

class Toggle : public ComponentOf<Toggle, Selectable> {
  public:
    Signal<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on, bool notify = true);
    void onPointerClick(PointerEvent&) override;

  private:
    // A new toggle is on, so setIsOn(true) on it changes nothing and raises no event.
    bool isOn_ = true;
};

class Slider : public ComponentOf<Slider, Selectable> {
  public:
    // Changing the range or wholeNumbers leaves the stored value alone until the next setValue().
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Signal<float> onValueChanged;
    float value() const { return value_; }
    void setValue(float v, bool notify = true);
    float normalizedValue() const;
    bool handlesDrag() const override { return true; }
    void onPointerDown(PointerEvent&) override;
    void onDrag(PointerEvent&) override;

  private:
    void setFromWorld(Vec2 world);
    float value_ = 0;
};

// Standard and Name share the default branch of accepts(), so they filter alike.
enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress, Name };

class InputField : public ComponentOf<InputField, Selectable> {
  public:
    std::string placeholder;
    // Like contentType, applied when setText() runs; text already in the field is not cut at once.
    int characterLimit = 0;  // 0: none
    ContentType contentType = ContentType::Standard;
    // Listeners get a reference to the field's own text, so if one of them calls setText(), those
    // after it see the new text.
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    const std::string& text() const { return text_; }
    void setText(const std::string& t, bool notify = true);
    bool focused() const { return focused_; }
    void setFocused(bool on);
    void onPointerClick(PointerEvent&) override;
    // Keyboard text from the engine while focused.
    void typeText(const std::string& utf8);
    void backspace();
    void submit();
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    bool accepts(char c) const;
    std::string text_;
    bool focused_ = false;
};

class Dropdown : public ComponentOf<Dropdown, Selectable> {
  public:
    // Replacing the list does not adjust value_, so check the index against the new size before
    // using it.
    std::vector<std::string> options;
    Signal<int> onValueChanged;
    int value() const { return value_; }
    void setValue(int v, bool notify = true);
    // A tap steps to the next option; an open list is the renderer's business.
    void onPointerClick(PointerEvent&) override;

  private:
    int value_ = 0;
};

}  // namespace corvel
