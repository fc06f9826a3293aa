#pragma once
// The developers' console, present only when the game is started with --debug: edits coins,
// cash, the withdrawal amount, gold and wheel spins, the user type and a few switches, and
// can wipe every stored key. The ad controller and the cash-out timers ask whether it is
// there (the skip-ad toggle, the local-time switch).
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "ports/Shell.h"

namespace corvel {

class Button;
class Dropdown;
class InputField;
class Text;
class Toggle;

class DebugUI : public Component, public DebugService {
  public:
    static constexpr const char* kObjectName = "DebugUI";
    static inline GameValue<DebugUI*> ins;
    static inline bool isForceLingQuEnable = false;
    static inline bool isLockUserType = false;

    Button *btn_open = nullptr, *btn_lockUserType = nullptr, *btn_save = nullptr,
           *btn_clearAllUserData = nullptr, *btn_saveReplay = nullptr;
    InputField *if_Coin = nullptr, *if_Money = nullptr, *if_withdrawalMoney = nullptr, *goldCount = nullptr,
               *turnplateCount = nullptr;
    Button *goldChange = nullptr, *turnplateChange = nullptr;
    Dropdown* dd_userType = nullptr;
    Toggle *tog_skipAd = nullptr, *tog_lockTools = nullptr, *tog_useLocalTime = nullptr,
           *tog_forceLingQuEnable = nullptr;
    Text* log = nullptr;
    ObjectRef panel;

    // Builds the console (a corner button and its panel, closed) under parent.
    static DebugUI* Build(GameObject& parent);

    void UpdateUI();
    void OnClickOpen();
    void OnClickLockUserType();
    void OnClickSave();
    void OnClickGoldChange();
    void OnClickTurnplateChange();
    void OnClickClearAllUserData();
    void OnClickSaveReplay();

    // DebugService
    bool Present() override { return true; }
    bool SkipAd() override;

    // Cash typed in the player's display currency, as the record keeps it: the amount divided
    // by the area's display rate, truncated; text that is no number stores 0.
    static int MoneyFromDisplayText(const std::string& text);
    static std::string MoneyDisplayText(int money);

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

  private:
    Text* saveLabel_ = nullptr;
    Text* lockLabel_ = nullptr;
};

}  // namespace corvel
