#pragma once
// Spotlight masks: a dark full-screen picture with a hole over one control. The hole is set
// through the named parameters of the picture's material ("_Center", "_Slider"), as the art
// shaders take them; the material draws itself as four dark panels around the hole, which
// also catch the touches outside it.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math2D.h"

namespace corvel {

class Image;

enum class GuideHole { Rect, Circle };

// Named shader parameters of a spotlight picture.
struct GuideMaterial {
    std::string name;
    GuideHole hole = GuideHole::Circle;
    std::map<std::string, Vec3, std::less<>> vectors;
    std::map<std::string, float, std::less<>> floats;

    void SetVector(const std::string& key, Vec3 v) { vectors[key] = v; }
    Vec3 GetVector(std::string_view key) const;
    void SetFloat(const std::string& key, float v) { floats[key] = v; }
    float GetFloat(std::string_view key) const;
    bool HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
};

// The material of the image on the same object (the engine's images carry none of their own)
// and the drawing of its hole. The image itself is not drawn while a material is set: four
// shade panels around the hole take its colour, and four clear panels take its touch switch
// around the touch hole (the drawn hole unless a control is given).
class GuideMaskImage : public ComponentOf<GuideMaskImage> {
  public:
    std::shared_ptr<GuideMaterial> material;
    // Canvas-local points in the material are relative to this object (the scene root when none).
    ObjectRef canvas;
    // When set, touches pass only inside this object's rectangle.
    ObjectRef touchHole;

    void awake() override;
    bool wantsUpdate() const override { return true; }
    void lateUpdate(float dt) override;
    // Lays the panels out now (the frame loop does it every frame).
    void Apply();

    // The hole in this object's local space; empty when no material is set.
    Rect HoleLocal() const;
    // The touch hole in this object's local space.
    Rect TouchHoleLocal() const;
    // Shade panels 0..3 and touch panels 4..7: top, bottom, left, right.
    GameObject* Panel(int i) const { return panels_[static_cast<std::size_t>(i)].get(); }

  private:
    void EnsurePanels();
    void Frame(int first, const Rect& hole, bool shade);
    Image* image_ = nullptr;
    std::array<ObjectRef, 8> panels_{};
};

// The spotlight driver on the mask object.
class GuideBase : public ComponentOf<GuideBase> {
  public:
    static constexpr float kOpenSlider = 2000.f;  // a hole that shows everything

    // Resets the hole: centre (0, 0, 0), fully open.
    virtual void InitData();
    // Centres the hole on the target (canvas-local middle of its first and third corners).
    virtual void Guide(GameObject* canvas, GameObject* target);

    // The target's four world corners (lower-left, upper-left, upper-right, lower-right) in
    // the canvas's local space.
    static std::array<Vec2, 4> CanvasCorners(GameObject* canvas, const GameObject& target);

    GuideMaterial* Material() const;
    Vec3 center() const { return center_; }

  protected:
    // The material of this object's image, or null with the framework's error.
    GuideMaterial* RequireMaterial() const;
    Vec3 center_{};
};

}  // namespace corvel
