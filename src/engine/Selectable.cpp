/*
 * Turns pointer and keyboard events into state changes of UI controls and reports them to
 * listeners. Press, click and drag handlers act only while isInteractable() holds. The value then
 * goes through a setter that brings it into range, returns early when nothing changed and raises
 * the signal last; notify = false stores it silently. Typing runs from update() and needs the
 * focus that a click or setFocused() gives.
 */
#include "engine/Selectable.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Input.h"

namespace corvel {

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the control's own object, so a group there counts too, and one blocking
    // group at any level is enough.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

void Selectable::onPointerDown(PointerEvent&) {
    pressed_ = isInteractable();
}
void Selectable::onPointerUp(PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (pressed_) {
        // Must be read before the shrink, since onPointerUp works back to this x scale.
        restScale_ = gameObject().localScale().x;
        const Vec3 s = gameObject().localScale();
        gameObject().setLocalScale(Vec3{s.x * pressedScale, s.y * pressedScale, s.z});
    }
}

void Button::onPointerUp(PointerEvent& e) {
    if (pressed_) {
        const Vec3 s = gameObject().localScale();
        // The factor comes from the current scale, so y keeps its ratio to x: rest (2, 1) shrinks
        // to (1.9, 0.95), and 2 / 1.9 brings both back. A zero on either side would divide by zero
        // or flatten the button, so the scale then stays as it is.
        const float k = restScale_ != 0 && s.x != 0 ? restScale_ / s.x : 1.f;
        gameObject().setLocalScale(Vec3{s.x * k, s.y * k, s.z});
    }
    // Comes last because it clears pressed_, which the test above needs.
    Selectable::onPointerUp(e);
}

void Button::onPointerClick(PointerEvent&) {
    click();
}

void Button::click() {
    if (!isInteractable()) return;
    onClick.invoke();
}

void Toggle::setIsOn(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (notify) onValueChanged.invoke(on);
}

void Toggle::onPointerClick(PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Slider::setValue(float v, bool notify) {
    // The bounds are sorted first because std::clamp requires low <= high; a slider may run from
    // 10 down to 0.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Compared after rounding, so dragging from 3.2 to 3.4 with whole numbers stays at 3 and
    // raises nothing.
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.invoke(v);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::setFromWorld(Vec2 world) {
    const Vec2 local = gameObject().worldToLocal(world);
    const Rect r = gameObject().localRect();
    if (r.w <= 0) return;
    // With a rect from x = -100 and width 200, local x 50 gives t = 0.75, which is 7.5 on a 0 to
    // 10 slider. Points beyond the ends stick to the ends.
    const float t = std::clamp((local.x - r.x) / r.w, 0.f, 1.f);
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromWorld(e.world);
}

void Slider::onDrag(PointerEvent& e) {
    if (isInteractable()) setFromWorld(e.world);
}

bool InputField::accepts(char c) const {
    // The character functions are undefined for negative values, which a plain char may hold for
    // UTF-8 bytes.
    const auto u = static_cast<unsigned char>(c);
    switch (contentType) {
        case ContentType::IntegerNumber:
            return std::isdigit(u) || c == '-';
        case ContentType::DecimalNumber:
            return std::isdigit(u) || c == '-' || c == '.';
        case ContentType::Alphanumeric:
            return std::isalnum(u) != 0;
        case ContentType::EmailAddress:
            return u >= 0x21 && u < 0x7f;
        default:
            // Control bytes such as tab and newline are dropped; the bytes of multi-byte UTF-8
            // characters pass.
            return u >= 0x20 || u >= 0x80;
    }
}

void InputField::setText(const std::string& t, bool notify) {
    // Filtering comes before the limit, so rejected characters use up no room: "1a2b3" in an
    // integer field limited to 3 becomes "123".
    std::string v;
    for (char c : t)
        if (accepts(c)) v += c;
    if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit)
        v.resize(static_cast<std::size_t>(characterLimit));
    // A keystroke that was filtered out ends here without an event.
    if (v == text_) return;
    text_ = v;
    if (notify) onValueChanged.invoke(text_);
}

void InputField::setFocused(bool on) {
    if (focused_ == on) return;
    focused_ = on;
    if (!on) onEndEdit.invoke(text_);
}

void InputField::onPointerClick(PointerEvent&) {
    if (isInteractable()) setFocused(true);
}

void InputField::typeText(const std::string& utf8) {
    if (focused_) setText(text_ + utf8);
}

void InputField::backspace() {
    if (!focused_ || text_.empty()) return;
    // Drop one UTF-8 code point.
    std::size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
    // Cuts from the lead byte found above to the end, so a two-byte character goes as a whole.
    text_.erase(n);
    onValueChanged.invoke(text_);
}

void InputField::submit() {
    setFocused(false);
}

void InputField::update(float) {
    if (!focused_) return;
    auto& input = Engine::instance().input();
    // Text is taken before keys, so characters typed in the same frame as Enter are part of what
    // onEndEdit receives. After submit() the focus is gone and later backspaces in the list do
    // nothing.
    const std::string typed = input.consumeText();
    if (!typed.empty()) typeText(typed);
    for (int key : input.consumeKeys()) {
        if (key == '\b') backspace();
        if (key == '\r' || key == '\n') submit();
    }
}

void Dropdown::setValue(int v, bool notify) {
    if (options.empty()) return;
    // Needs the empty check above: with no options the upper bound would be -1, below the lower
    // one.
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.invoke(v);
}

void Dropdown::onPointerClick(PointerEvent&) {
    if (!isInteractable() || options.empty()) return;
    // Wraps round: with three options, 2 is followed by 0. With a single option the value stays
    // and no event is raised.
    setValue((value_ + 1) % static_cast<int>(options.size()));
}

}  // namespace corvel
