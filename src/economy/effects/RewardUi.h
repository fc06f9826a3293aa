#pragma once
// Small builders for the reward screens made in code: images, texts and buttons placed in the
// 1080 x 1920 reference layout.
#include <string>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/Area.h"

namespace corvel {
class ParticleSystem;
}

namespace corvel::rewardui {

GameObject* Node(GameObject* parent, const std::string& name, Vec2 pos = {}, Vec2 size = {100, 100});
GameObject* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size, Color color = Color::white());
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
            int fontSize, Color color = Color::white());
// A button with a picture and a centred label (empty: none).
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                   const std::string& label, Vec2 pos, Vec2 size, int fontSize = 56);
// Stretches an object over its parent.
GameObject* Fill(GameObject* o);
// The market's banknote: dollars in OTHER and USD, pesos in PHP, rupiah in ID.
std::string Banknote(Area area);
// How an emitter moves and looks: the particle system's settings of the same names (aspect:
// height over width of each particle).
struct EmitterLook {
    bool loop = false;
    int burstCount = 0;
    float ratePerSecond = 0, duration = 1.f, lifetime = 1.f;
    float speedMin = 100, speedMax = 200, spreadDegrees = 360, gravity = 0;
    float sizeMin = 30, sizeMax = 60, endScale = 0.3f, aspect = 1.f;
    Color startColor = Color::white(), endColor = Color::white().withAlpha(0);
};
// A stopped particle emitter of sprite at pos.
ParticleSystem* Emitter(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                        const EmitterLook& look);

}  // namespace corvel::rewardui
