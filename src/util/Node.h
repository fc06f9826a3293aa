#pragma once
// The framework's animated node: owns its running tweens and offers tween steps made for
// itself (Delay, Fade, Move, MoveBy, Scale, Progress, Finish, Spawn, Sequence), plus the
// Create / Destroy pair that shows and hides it.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace corvel {

class Image;

class Node : public Component {
  public:
    using Step = TweenPtr;

    bool autocreate = false;
    bool pause = false;
    std::string pool;  // kind in the engine's object pool, when pooled
    int poolIndex = -1;
    struct NodeState {
        bool create = false;  // currently shown
    } state;
    int uiColorIndex = 0;

    // Steps; each starts playing on its own unless put into a Spawn or Sequence.
    Step Delay(float time);
    Step Fade(float time, float opacity);
    Step Move(float time, float x, float y, float z = 0);  // to a local position
    Step MoveBy(float time, float dx, float dy, float dz = 0);
    Step Scale(float time, float x, float y, float z = 1);
    Step Progress(float time, float value);
    Step Finish(std::function<void()> callback);
    Step Spawn(const std::vector<Step>& steps);
    Step Sequence(const std::vector<Step>& steps);
    // Kills the node's tweens; with reset their end values are applied first.
    void StopTweens(bool reset = false);

    // Marks the node shown, activates it and runs its create step, then the callback.
    void Create(std::function<void()> callback = {});
    // Marks it hidden, stops its tweens, runs its destroy step, then deactivates it (or
    // returns it to its pool) and calls back.
    void Destroy(std::function<void()> callback = {});

    // Opacity of the whole node (a canvas group on it) and the progress of its bar.
    float GetOpacity();
    void SetOpacity(float opacity);
    float GetProgress() const;
    void SetProgress(float value);

    void awake() override;

  protected:
    virtual Step CreateStep() { return nullptr; }
    virtual Step DestroyStep() { return nullptr; }
    void FinishDestroy(const std::function<void()>& callback);
    Image* ProgressImage() const;
};

// The show/hide contract shared by screens and popups.
class ShowHideNode : public Node {
  public:
    std::function<void()> showAction;
    std::function<void()> hideAction;

    // Ignored when already shown; the callback then is not stored.
    void Show(std::function<void()> callback = {});
    // Ignored when not shown; the callback then is not stored.
    void Hide(std::function<void()> callback = {});
    void Toggle(std::function<void()> callback = {});
    bool IsShown() const { return state.create; }

  protected:
    // Return true to do the showing yourself (and call OnShow).
    virtual bool CustomShow() { return false; }
    virtual bool CustomHide() { return false; }
    // Run the stored callback once, then clear it.
    virtual void OnShow();
    virtual void OnHide();
};

class Screen : public ShowHideNode {};

class Popup : public ShowHideNode {};

// A popup with the standard animation: pops in from 1.03 with a fade, out the same way.
class NormalPopup : public Popup {
  protected:
    bool CustomShow() override;
    bool CustomHide() override;
};

}  // namespace corvel
