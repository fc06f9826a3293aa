#pragma once
// The settings panel: mute switches and volume sliders for music and for effects, kept in
// the player record ("SoundMute", "MusicMute", "SoundValue", "MusicValue"), and the links to
// the privacy policy and to the developers (build settings), opened by the link opener.
#include "engine/Component.h"

namespace corvel {
class GameObject;
class Toggle;
class Slider;
}  // namespace corvel

namespace corvel::Gameplay {

class Settings : public Component {
  public:
    static constexpr const char* kPrivacyUrl = CORVEL_PRIVACY_URL;
    static constexpr const char* kContactUrl = CORVEL_CONTACT_URL;

    // A toggle is on when that part is muted.
    Toggle* soundToggle = nullptr;
    Toggle* musicToggle = nullptr;
    Slider* soundSlider = nullptr;
    Slider* musicSlider = nullptr;

    // The panel (hidden), with its switches, sliders and close button, under parent.
    static Settings* Build(GameObject* parent = nullptr);
    void Show();
    void Hide();

    void start() override;

  private:
    void OnSoundSlider(float v);
    void OnSoundToggle(bool mute);
    void OnMusicSlider(float v);
    void OnMusicToggle(bool mute);
};

}  // namespace corvel::Gameplay
