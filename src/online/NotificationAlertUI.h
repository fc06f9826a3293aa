#pragma once
// The notification permission question: pops in, shows the pop banner while open; "allow"
// asks the device for permission and closes at once, the close button fades it out.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class NotificationAlertUI : public Component {
  public:
    ObjectRef panel, allowBtn, closeBtn;

    static NotificationAlertUI* Build(GameObject& parent);
    void Show();
    void OnClickAllow();
    void OnClickClose();
    void Close();
    bool IsOpen() const { return gameObject().activeSelf(); }
};

}  // namespace corvel
