/*
 * Builds the settings panel in code and keeps its controls, the stored player values and the
 * AudioManager in step. Build creates the hidden tree, Show asks the window port for a turn, and
 * ShowNow does the opening. Each slider and its mute toggle drive one another: a handler stores
 * the value, passes it to the audio, then moves its partner, whose own handler runs in turn.
 * Guards on the partner's current value end that exchange. Two small view components redraw the
 * controls from their values in lateUpdate.
 */
#include "shell/Settings.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "shell/AudioManager.h"
#include "ports/Windows.h"
#include "util/UrlOpenerPort.h"

namespace corvel::Gameplay {
namespace {

// May be null, so each caller tests it before use; the settings are still stored without a
// manager.
AudioManager* audio() {
    return AudioManager::ins;
}

// Shows a switch as on (green) while its part plays, off (grey) while muted.
class MuteSwitchView : public ComponentOf<MuteSwitchView> {
  public:
    Toggle* toggle = nullptr;
    Image* image = nullptr;
    GameObject* knob = nullptr;
    bool wantsUpdate() const override { return true; }
    void lateUpdate(float) override {
        if (!toggle || !image) return;
        // The toggle means "muted", so the picture shows its opposite.
        const bool playing = !toggle->isOn();
        image->color = playing ? Color::rgb(0x2ecc71) : Color::rgb(0x8a90a8);
        // At 30 the 62-wide knob reaches 61 from the centre, just inside the switch's half width
        // of 70.
        if (knob) knob->setAnchoredPosition({playing ? 30.f : -30.f, 0});
    }
};

// Keeps a slider's fill and handle where its value is.
class SliderView : public ComponentOf<SliderView> {
  public:
    Slider* slider = nullptr;
    Image* fill = nullptr;
    GameObject* handle = nullptr;
    // Travel of the handle; it has to match the bar's width, and row sets it to 480.
    float width = 440;
    bool wantsUpdate() const override { return true; }
    void lateUpdate(float) override {
        if (!slider) return;
        const float t = slider->normalizedValue();
        if (fill) fill->fillAmount = t;
        // Measured from the bar's centre: with width 480, t = 0.25 gives -120 and t = 1 gives 240.
        if (handle) handle->setAnchoredPosition({(t - 0.5f) * width, 0});
    }
};

// Returns the object rather than the Image, so callers can hang children and further components on
// it.
GameObject* image(GameObject* parent, const char* name, const char* sprite, Vec2 pos, Vec2 size,
                  ImageType type = ImageType::Simple) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    auto* im = o->addComponent<Image>();
    im->sprite = sprite;
    im->type = type;
    return o;
}

GameObject* label(GameObject* parent, const char* name, const std::string& text, Vec2 pos, Vec2 size,
                  int fontSize) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = Color::rgb(0x5a3b22);
    t->alignment = TextAnchor::MiddleLeft;
    return o;
}

// Builds one line of the panel, for sound or for music. The toggle and slider come back through
// the reference parameters, which lets Build fill the fields of Settings directly.
void row(GameObject* panel, const char* name, const char* icon, const char* title, float y, Toggle*& toggle,
         Slider*& slider) {
    GameObject* r = Engine::instance().scene().createObject(name, panel);
    r->setAnchoredPosition({0, y});
    r->setSize({760, 200});
    image(r, "Icon", icon, {-300, 40}, {90, 90})->getComponent<Image>()->color = Color::rgb(0x8e6cff);
    label(r, "Title", Tr(title), {-60, 40}, {320, 80}, 52);
    // The mute switch.
    GameObject* sw = image(r, "Toggle", "slider_bg", {260, 40}, {140, 70}, ImageType::Sliced);
    // Starts at the "playing" position; MuteSwitchView corrects it from the toggle in lateUpdate.
    GameObject* knob = image(sw, "Knob", "slider_handle", {30, 0}, {62, 62});
    toggle = sw->addComponent<Toggle>();
    auto* view = sw->addComponent<MuteSwitchView>();
    view->toggle = toggle;
    view->image = sw->getComponent<Image>();
    view->knob = knob;
    // The volume slider.
    GameObject* sl = image(r, "Slider", "slider_bg", {0, -50}, {480, 34}, ImageType::Sliced);
    GameObject* fill = image(sl, "Fill", "slider_fill", {0, 0}, {480, 34});
    auto* fillImage = fill->getComponent<Image>();
    // SliderView only changes fillAmount, so the picture must be of the filled kind for the bar to
    // grow with the value.
    fillImage->type = ImageType::Filled;
    fillImage->fillMethod = FillMethod::Horizontal;
    GameObject* handle = image(sl, "Handle", "slider_handle", {0, 0}, {64, 64});
    slider = sl->addComponent<Slider>();
    auto* sv = sl->addComponent<SliderView>();
    sv->slider = slider;
    sv->fill = fillImage;
    sv->handle = handle;
    sv->width = 480;
}

// A link under the switches: a labelled button that hands its address to the link opener.
void link(GameObject* parent, const char* name, const char* term, const char* url, float x) {
    // At least as tall as the picture's two end caps, so its slices meet without a seam.
    GameObject* b = image(parent, name, "btn_blue", {x, 0}, {340, 120}, ImageType::Sliced);
    b->getComponent<Image>()->raycastTarget = true;
    GameObject* l = Engine::instance().scene().createObject("Label", b);
    l->stretchToParent({-40, -10});
    auto* t = l->addComponent<Text>();
    t->text = Tr(term);
    t->fontSize = 40;
    t->fontStyle = FontStyle::Bold;
    t->FitOnOneLine();
    // The click handler outlives this call, so it captures its own copy of the address.
    const std::string address = url;
    b->addComponent<Button>()->onClick.add([address] {
        if (audio()) audio()->PlayAudio(AUDIOTYPE::ButtonClick);
        UrlOpenerPort::Get().open(address);
    });
}

}  // namespace

Settings* Settings::Build(GameObject* parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createObject("Settings", parent);
    root->stretchToParent();
    // Inactive from the outset, which Show and ShowNow both read as "closed".
    root->setActive(false);
    auto* dim = root->addComponent<Image>();
    dim->sprite = "";
    dim->color = Color{0, 0, 0, 0.6f};
    // The links take room under the switches; the switches keep their place on the screen.
    GameObject* panel = image(root, "Panel", "panel", {0, -60}, {860, 1000}, ImageType::Sliced);
    GameObject* header = image(panel, "Header", "panel_header", {0, 390}, {620, 130}, ImageType::Sliced);
    GameObject* title = Engine::instance().scene().createObject("Title", header);
    title->stretchToParent();
    auto* tt = title->addComponent<Text>();
    tt->text = Tr("Settings");
    tt->fontSize = 64;
    tt->FitOnOneLine();
    tt->outline = Color::rgb(0xb8461c);
    // Added before the rows because they write their controls into its fields, which start needs
    // in order to attach the handlers.
    auto* s = root->addComponent<Settings>();
    row(panel, "Sound", "icon_sound", "Sound", 180, s->soundToggle, s->soundSlider);
    row(panel, "Music", "icon_music", "Music", -90, s->musicToggle, s->musicSlider);
    GameObject* links = Engine::instance().scene().createObject("Links", panel);
    // Vertically the parts stay clear of each other: the rows cover 80 to 280 and -190 to 10, the
    // links -430 to -310, within the panel's half height of 500.
    links->setAnchoredPosition({0, -370});
    links->setSize({760, 120});
    // Two 340-wide buttons at -195 and 195 leave a gap of 50 and end at 365, inside the 760-wide
    // strip.
    link(links, "btn_privacy", "Privacy Policy", kPrivacyUrl, -195);
    link(links, "btn_contact", "Contact Us", kContactUrl, 195);
    GameObject* close = image(panel, "Close", "btn_close", {380, 390}, {100, 100});
    close->addComponent<Button>()->onClick.add([s] {
        if (audio()) audio()->PlayAudio(AUDIOTYPE::ButtonClick);
        s->Hide();
    });
    return s;
}

// Only asks for the window; the panel becomes active when the port calls request.open.
void Settings::Show() {
    GameObject& o = gameObject();
    if (o.activeSelf()) return;
    WindowRequest request;
    request.name = "Settings";
    request.priority = WindowPriority::Prompt;
    request.window = &o;
    request.asked = true;  // its button
    request.open = [this] { ShowNow(); };
    ports::Windows().Open(std::move(request));
}

// Tests again for an open panel, since this runs from the port's callback and not directly from
// Show.
void Settings::ShowNow() {
    GameObject& o = gameObject();
    if (o.activeSelf()) return;
    o.setActive(true);
    if (GameObject* panel = o.find("Panel")) {
        // Set back on each opening, so the pop from 0.8 to full size plays every time and not just
        // the first.
        panel->setLocalScale(0.8f);
        Tweens::scale(*panel, 1.f, 0.25f)->setEase(Ease::OutBack);
    }
}

void Settings::Hide() {
    gameObject().setActive(false);
    // Reported after the panel is inactive, with the same object that Show gave as request.window,
    // so whatever the port does next finds this panel already closed.
    ports::Windows().Closed(gameObject());
}

// Handlers are attached before the stored values are set, so the changes made below also reach the
// AudioManager. Each control is tested on its own, and a panel lacking one still works.
void Settings::start() {
    if (soundSlider) soundSlider->onValueChanged.add([this](float v) { OnSoundSlider(v); });
    if (soundToggle) soundToggle->onValueChanged.add([this](bool m) { OnSoundToggle(m); });
    if (musicSlider) musicSlider->onValueChanged.add([this](float v) { OnMusicSlider(v); });
    if (musicToggle) musicToggle->onValueChanged.add([this](bool m) { OnMusicToggle(m); });
    const bool soundMute = UserData::SoundMute(), musicMute = UserData::MusicMute();
    // Toggles go before sliders: muting through the handler brings a raised slider to 0 while
    // keeping the stored volume, whereas lowering the slider first would store 0 over it.
    if (soundToggle) soundToggle->setIsOn(soundMute);
    if (musicToggle) musicToggle->setIsOn(musicMute);
    if (soundSlider) soundSlider->setValue(soundMute ? 0.f : UserData::SoundValue());
    if (musicSlider) musicSlider->setValue(musicMute ? 0.f : UserData::MusicValue());
}

// Dragging to 0 mutes and dragging up from 0 unmutes. From 0 to 0.4, for example, 0.4 is stored
// and the toggle goes off; OnSoundToggle then sees a slider above 0 and leaves it alone.
void Settings::OnSoundSlider(float v) {
    UserData::SoundValue(v);
    if (audio()) audio()->SetSoundVolume(v);
    if (!soundToggle) return;
    // The isOn tests matter when the toggle itself moved the slider: it already has the right
    // state, and the exchange stops here.
    if (v <= 0 && !soundToggle->isOn()) soundToggle->setIsOn(true);
    if (v > 0 && soundToggle->isOn()) soundToggle->setIsOn(false);
}

// Muting at 0.7 drops the slider to 0 but leaves 0.7 stored; unmuting finds the slider at 0 and
// raises it to 0.7 again, which also sends that volume to the audio through OnSoundSlider.
void Settings::OnSoundToggle(bool mute) {
    UserData::SoundMute(mute);
    if (audio()) audio()->SetAudioSound(mute);
    if (!soundSlider) return;
    if (mute && soundSlider->value() > 0) {
        // Keep the volume to come back to: the slider stores 0 on its way down.
        const float kept = UserData::SoundValue();
        soundSlider->setValue(0);
        UserData::SoundValue(kept);
    } else if (!mute && soundSlider->value() <= 0) {
        soundSlider->setValue(UserData::SoundValue());
    }
}

// The music pair follows the same rules as the sound pair, with its own stored values and the
// music channel, so a change to one pair usually belongs in the other.
void Settings::OnMusicSlider(float v) {
    UserData::MusicValue(v);
    if (audio()) audio()->SetMusicVolume(v);
    if (!musicToggle) return;
    if (v <= 0 && !musicToggle->isOn()) musicToggle->setIsOn(true);
    if (v > 0 && musicToggle->isOn()) musicToggle->setIsOn(false);
}

void Settings::OnMusicToggle(bool mute) {
    UserData::MusicMute(mute);
    if (audio()) audio()->SetAudioMusic(mute);
    if (!musicSlider) return;
    if (mute && musicSlider->value() > 0) {
        // Must be read before setValue(0), whose handler overwrites the record: with 0.35 stored,
        // it goes to 0 and the line after puts 0.35 back.
        const float kept = UserData::MusicValue();
        musicSlider->setValue(0);
        UserData::MusicValue(kept);
    } else if (!mute && musicSlider->value() <= 0) {
        musicSlider->setValue(UserData::MusicValue());
    }
}

}  // namespace corvel::Gameplay
