#pragma once
// The cash-out screen: a row of tier buttons with their progress, the payment-account form, the
// submit step that deducts the money and records the request, and the success window. One screen
// per market layout (PHP asks for a GCash number, the others for an e-mail). Built from a template
// by the UI hub; it finds its parts by name, so a copy works like the original.
//
// The payment account stays in the form's input field while the form is open and is cleared once
// the request is recorded: it is never stored, logged or sent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

class Button;
class InputField;
class Text;

class TiXianSystem : public ComponentOf<TiXianSystem> {
  public:
    static constexpr const char* kTypeName = "TiXianSystem";
    // The one loaded screen, while it exists.
    static inline thread_local TiXianSystem* ins = nullptr;

    struct TierButton {
        ObjectRef button;  // its name is the tier amount, its parent's the 1-based tier number
        ObjectRef icon, tiXianZhong, reward, slider, tixian_progress, condition, Milliseconds, txt_reward;
    };
    std::vector<TierButton> paypalList;
    ObjectRef cashOutWin, successWin;
    ObjectRef payPalField, emailField;
    ObjectRef btn_tiXian, cashOutBtn, okBtn, btn_close, goldBtn, btn_about, btn_list;
    ObjectRef txtUid, txtGold, txtBalance, txtFormBalance, txtFormAmount, txtSuccessAmount;
    ObjectRef aboutPanel, confirmPanel, simpleList;

    // The chosen tier: its amount in hundredths (from the button's name) and its index.
    std::int64_t currentSelectCashOut = 0;
    int cashOutBtnID = 0;

    // ---- the player's steps (buttons call these; tests and automation too)
    void OnTierClick(std::size_t index);
    void OnOpenForm();
    void OnSubmit();
    void OnOk();
    void OnClose();

    // Tier rows from the table and the records (creation and every show).
    void Setup();
    void UpdateCountDown();
    void UpdateConditionList();
    void UpdateCondition(Text& conditionText, std::size_t tierIndex);
    // The account input of the market's layout.
    InputField* AccountField() const;
    // PHP: longer than 3 characters; elsewhere not blank and longer than 6.
    static bool AccountAccepted(const std::string& text, Area area);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update(float dt) override;
    bool wantsUpdate() const override { return true; }

  private:
    void Bind();
    void Wire();
    void SetOpenButton(bool enabled);
    void RefreshBalances();
    void ShowForm();
    const TierButton* Selected() const;
    bool bound_ = false;
    bool bannersHidden_ = false;
};

}  // namespace corvel
