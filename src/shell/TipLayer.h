#pragma once
// One pooled tip: rises from below the middle of the screen with an elastic settle, stays for a
// moment and fades away. Tapping it fades it out early.
#include <string>

#include "engine/GameObject.h"
#include "util/Node.h"

namespace corvel {

class TipLayer : public Node {
  public:
    static constexpr const char* kTypeName = "TipLayer";
    static constexpr const char* kPoolKey = "TipLayer";

    ObjectRef txtTip;    // Text
    ObjectRef btnClose;  // Button

    void ShowTip(const std::string& text);
    void OnClose();
    std::string CurrentText() const;
    bool IsShowing() const { return state.create; }

    void awake() override;
    // Connects the close button (again after the references change).
    void Wire();

    // A tip object under parent: backdrop, text and the close button over it.
    static GameObject* Build(GameObject* parent);

  private:
    int clickListener_ = 0;
};

}  // namespace corvel
