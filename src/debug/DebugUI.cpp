/*
 * Builds a debug panel out of engine widgets and wires each to the player record, the config or a
 * port. UpdateUI copies the stored values into the widgets, and the click handlers parse the field
 * texts and write them back. Build must have set the widget pointers before either can do its
 * work, so it activates the root only at its end. Cash passes through the display rate in both
 * directions, in integer hundredths, while the other amounts are whole numbers clamped to int.
 */
#include "debug/DebugUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/UiBuild.h"
#include "player/GameConfig.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/Replays.h"
#include "ports/Rewards.h"
#include "services/KeyValueStore.h"

namespace corvel {

namespace {

// The whole text must be one decimal number: "12" gives 12, while "", "12a", " 12", "+12" and a
// value too large for long long give nullopt. Callers decide whether that means zero or no change.
std::optional<long long> ParseWhole(const std::string& text) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || text.empty()) return std::nullopt;
    return v;
}

// "146.16" -> 14616; a whole number or one with decimals, which are cut after two digits.
std::optional<long long> ParseHundredths(const std::string& text) {
    const auto dot = text.find('.');
    // With no dot, find gives npos and substr takes the whole text. ".5" is refused because its
    // whole part is empty.
    const auto whole = ParseWhole(text.substr(0, dot));
    // The limit of 2^40 either way keeps the multiplication by 100 far from overflowing.
    if (!whole || *whole > (1LL << 40) || *whole < -(1LL << 40)) return std::nullopt;
    long long h = *whole * 100;
    if (dot == std::string::npos) return h;
    std::string frac = text.substr(dot + 1);
    if (frac.empty() || frac.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // Padding before the cut makes one digit count as tenths: "5" becomes "50", and "129" becomes
    // "12".
    frac = (frac + "00").substr(0, 2);
    const long long f = std::stoll(frac);
    // The sign is read from the text because "-0.50" has a whole part of 0, which has lost it; the
    // result is still -50.
    return text[0] == '-' ? h - f : h + f;
}

// Clamps before narrowing, so a huge typed number ends at the int limit instead of wrapping to an
// unrelated value.
int ClampInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::int64_t RateHundredths() {
    const auto it = UserData::EXCHANGE_RATE_DIC.find(I18NManager::area);
    return it == UserData::EXCHANGE_RATE_DIC.end() ? 100
                                                   : std::llround(static_cast<double>(it->second) * 100.0);
}

Text* AddLabel(GameObject& parent, const char* name, const std::string& text, Vec2 at, Vec2 box,
               int size = 34) {
    return UiBuild::AddText(parent, name, text, size, at, box);
}

// The label covers the whole button. Callers that change the caption later pass labelOut to keep
// its Text.
Button* AddButton(GameObject& parent, const char* name, const std::string& label, Vec2 at, Vec2 size,
                  Text** labelOut = nullptr) {
    Button* b = UiBuild::AddButton(parent, name, "btn_blue", at, size);
    Text* t = AddLabel(b->gameObject(), "Text", label, {0, 0}, size, 32);
    if (labelOut) *labelOut = t;
    return b;
}

// A field with a caption on its left and a text child that shows what was typed.
InputField* AddField(GameObject& parent, const char* name, const char* caption, float y) {
    AddLabel(parent, "Caption", caption, {-250, y}, {380, 70});
    GameObject* o = parent.scene().createObject(name, &parent);
    o->setAnchoredPosition({130, y});
    o->rect().sizeDelta = {340, 70};
    o->addComponent<Image>()->color = Color{1, 1, 1, 0.15f};
    auto* f = o->addComponent<InputField>();
    // Whole numbers are the default; Build switches the cash field to decimals afterwards.
    f->contentType = ContentType::IntegerNumber;
    Text* shown = AddLabel(*o, "Text", "", {0, 0}, {330, 70});
    f->onValueChanged.add([shown](const std::string& v) { shown->text = v; });
    return f;
}

Toggle* AddToggle(GameObject& parent, const char* name, const char* caption, Vec2 at) {
    GameObject* o = parent.scene().createObject(name, &parent);
    o->setAnchoredPosition(at);
    o->rect().sizeDelta = {420, 70};
    o->addComponent<Image>()->color = Color{1, 1, 1, 0.1f};
    auto* tog = o->addComponent<Toggle>();
    tog->setIsOn(false, false);
    Text* t = AddLabel(*o, "Text", "", {0, 0}, {410, 70}, 30);
    // The caption is copied into the lambda because the listener outlives this call. The direct
    // show(false) draws the first "[ ]", as the listener is added only after the toggle has its
    // starting value.
    auto show = [t, caption = std::string(caption)](bool on) { t->text = (on ? "[x] " : "[ ] ") + caption; };
    show(false);
    tog->onValueChanged.add(show);
    return tog;
}

}  // namespace

int DebugUI::MoneyFromDisplayText(const std::string& text) {
    // Decimals are read too: the field shows cash times the display rate (146.16 pesos for 3
    // units), and saving it untouched must keep the balance, not wipe it.
    const auto hundredths = ParseHundredths(text);
    if (!hundredths) return 0;
    // Both sides are in hundredths, so the factor cancels out: at a rate of 48.72, "146.16" gives
    // 14616 / 4872 = 3, and "100" gives 10000 / 4872 = 2, the rest being dropped.
    return ClampInt(*hundredths / RateHundredths());
}

std::string DebugUI::MoneyDisplayText(int money) {
    // Widened before multiplying, since a large int balance times the rate can exceed 32 bits. 3
    // units at 4872 give 14616, shown as "146.16"; at 100 they give 300, shown as "3" without
    // decimals.
    const std::int64_t h = static_cast<std::int64_t>(money) * RateHundredths();
    char buf[32];
    if (h % 100 == 0)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(h / 100));
    else
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(h) / 100.0);
    return buf;
}

DebugUI* DebugUI::Build(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* root = scene.createObject(kObjectName, &parent);
    root->stretchToParent();
    // Inactive while the widgets are made, so that onEnable, which fills them through UpdateUI,
    // finds the pointers set.
    root->setActive(false);
    auto* d = root->addComponent<DebugUI>();

    GameObject* openObj = scene.createObject("btn_open", root);
    auto& r = openObj->rect();
    // Both anchors and the pivot at zero pin the button to one corner of the parent, 12 units in
    // on each axis, whatever the parent's size.
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = {12, 12};
    r.sizeDelta = {120, 80};
    openObj->addComponent<Image>()->sprite = "btn_grey";
    AddLabel(*openObj, "Text", "DBG", {0, 0}, {120, 80}, 32);
    d->btn_open = openObj->addComponent<Button>();

    GameObject* p = scene.createObject("panel", root);
    p->rect().sizeDelta = {980, 1500};
    p->addComponent<Image>()->sprite = "panel_dark";
    d->panel = p;
    AddLabel(*p, "Title", "Debug", {0, 680}, {900, 80}, 48);
    d->if_Coin = AddField(*p, "if_Coin", "Coin", 580);
    d->if_Money = AddField(*p, "if_Money", "Money", 490);
    // The displayed cash can have decimals, which the integer type set by AddField does not
    // provide for.
    d->if_Money->contentType = ContentType::DecimalNumber;
    d->if_withdrawalMoney = AddField(*p, "if_withdrawalMoney", "WithdrawalMoney", 400);
    d->btn_save = AddButton(*p, "btn_save", "", {0, 280}, {420, 120}, &d->saveLabel_);
    d->goldCount = AddField(*p, "goldCount", "Gold", 150);
    d->goldChange = AddButton(*p, "goldChange", "OK", {400, 150}, {120, 70});
    d->turnplateCount = AddField(*p, "turnplateCount", "Wheel spins", 60);
    d->turnplateChange = AddButton(*p, "turnplateChange", "OK", {400, 60}, {120, 70});

    GameObject* dd = scene.createObject("dd_userType", p);
    dd->setAnchoredPosition({-230, -60});
    dd->rect().sizeDelta = {400, 80};
    dd->addComponent<Image>()->color = Color{1, 1, 1, 0.15f};
    d->dd_userType = dd->addComponent<Dropdown>();
    // The first four user types, by name.
    d->dd_userType->options = {"New", "Active", "Passive", "Normal"};
    Text* ddLabel = AddLabel(*dd, "Label", "", {0, 0}, {390, 80});
    // Choosing an entry writes the user type at once, without the save button. The option's index
    // is itself the stored type, so the order of the options must match the numbering of the
    // types.
    d->dd_userType->onValueChanged.add([d, ddLabel](int v) {
        ddLabel->text = d->dd_userType->options[static_cast<std::size_t>(v)];
        UserData::UserType(v);
    });
    ddLabel->text = d->dd_userType->options[0];
    d->btn_lockUserType = AddButton(*p, "btn_lockUserType", "", {230, -60}, {400, 80}, &d->lockLabel_);

    d->tog_skipAd = AddToggle(*p, "tog_skipAd", "skip interstitials", {-230, -180});
    d->tog_lockTools = AddToggle(*p, "tog_lockTools", "lock tools", {230, -180});
    d->tog_useLocalTime = AddToggle(*p, "tog_useLocalTime", "use local time", {-230, -270});
    d->tog_forceLingQuEnable = AddToggle(*p, "tog_forceLingQuEnable", "force claim", {230, -270});
    d->btn_clearAllUserData =
        AddButton(*p, "btn_clearAllUserData", "Clear all data and quit", {0, -400}, {600, 110});
    d->log = AddLabel(*p, "log", "", {0, -540}, {900, 120}, 30);
    d->btn_saveReplay = AddButton(*p, "btn_saveReplay", "Save replay", {0, -655}, {420, 80});

    d->btn_open->onClick.add([d] { d->OnClickOpen(); });
    d->btn_lockUserType->onClick.add([d] { d->OnClickLockUserType(); });
    d->btn_save->onClick.add([d] { d->OnClickSave(); });
    d->goldChange->onClick.add([d] { d->OnClickGoldChange(); });
    d->turnplateChange->onClick.add([d] { d->OnClickTurnplateChange(); });
    d->btn_clearAllUserData->onClick.add([d] { d->OnClickClearAllUserData(); });
    d->btn_saveReplay->onClick.add([d] { d->OnClickSaveReplay(); });
    d->tog_useLocalTime->onValueChanged.add([](bool on) { UserData::debug_useLocalTime(on); });
    d->tog_forceLingQuEnable->onValueChanged.add([](bool on) { isForceLingQuEnable = on; });
    // tog_lockTools has no handler, as in the console it copies.

    p->setActive(false);
    // The panel was closed just before, so activating the root leaves only the corner button to
    // see.
    root->setActive(true);
    return d;
}

// Paired with the release in onDestroy, so that ins does not go on naming a console that is gone.
void DebugUI::awake() {
    ClaimSharedInstance(ins, this);
}

void DebugUI::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// Runs at each enabling, so a toggle the user had switched off is on again after the root is
// disabled and enabled.
void DebugUI::onEnable() {
    // Skipping interstitials is the console's default.
    if (tog_skipAd) tog_skipAd->setIsOn(true);
    UpdateUI();
}

// Answers false as long as Build has not made the toggle.
bool DebugUI::SkipAd() {
    return tog_skipAd && tog_skipAd->isOn();
}

// Overwrites the fields with the stored values, so typed text that was not saved is lost. Each
// pointer is checked, which lets it run on a console that is only partly built.
void DebugUI::UpdateUI() {
    if (if_Coin) if_Coin->setText(std::to_string(UserData::Coin()));
    if (if_Money) if_Money->setText(MoneyDisplayText(UserData::Money()));
    if (if_withdrawalMoney) if_withdrawalMoney->setText(std::to_string(GameConfig::WithdrawalMoney));
    if (goldCount) goldCount->setText(std::to_string(UserData::Gold()));
    if (turnplateCount) turnplateCount->setText(std::to_string(UserData::UseTurnplateTimes()));
    if (saveLabel_) saveLabel_->text = "保存\r\n(" + std::to_string(UserData::MoneyLimit()) + ")";
    // The caption names what the next press does: unlock while locked, lock while unlocked.
    if (lockLabel_) lockLabel_->text = isLockUserType ? "解锁用户类型" : "锁定用户类型";
    if (dd_userType) {
        dd_userType->interactable = !isLockUserType;
        // The label is written here directly instead of relying on the dropdown's handler, which
        // would also store the type again.
        dd_userType->setValue(static_cast<int>(UserData::UserType()), false);
        if (auto* label = dd_userType->gameObject().find("Label"))
            if (auto* t = label->getComponent<Text>())
                t->text = dd_userType->options[static_cast<std::size_t>(dd_userType->value())];
    }
    if (tog_useLocalTime) tog_useLocalTime->setIsOn(UserData::debug_useLocalTime());
    if (log) {
        const auto& column = GameConfig::MultipleColumn();
        const int i = UserData::MultipleColumnIndex();
        char buf[32];
        // An index outside the column shows 0 instead of reading past its end. %g drops trailing
        // zeros, so 2.0 appears as "2" and 1.5 as "1.5".
        std::snprintf(
            buf, sizeof buf, "%g",
            i >= 0 && i < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(i)] : 0.f);
        log->text = std::string("倍率列当前使用的倍率") + buf;
    }
}

void DebugUI::OnClickOpen() {
    // Refreshed before the panel is toggled, so it opens with current values.
    UpdateUI();
    if (GameObject* p = panel.get()) p->setActive(!p->activeSelf());
    gameObject().setAsLastSibling();
}

// The flag is static and so outlives this console object. Within the console it only disables the
// dropdown, through UpdateUI.
void DebugUI::OnClickLockUserType() {
    isLockUserType = !isLockUserType;
    UpdateUI();
}

// Unreadable text has two outcomes here: coins and cash become 0, while the withdrawal amount
// keeps its value.
void DebugUI::OnClickSave() {
    const auto coin = ParseWhole(if_Coin ? if_Coin->text() : "");
    UserData::Coin(coin ? ClampInt(*coin) : 0);
    UserData::Money(MoneyFromDisplayText(if_Money ? if_Money->text() : ""));
    if (const auto w = ParseWhole(if_withdrawalMoney ? if_withdrawalMoney->text() : ""))
        GameConfig::WithdrawalMoney = ClampInt(*w);
    // Comes after the record is written, so the header has the new amounts to show.
    ports::Header().UpdateCoinAndMoney(0.8f);
    // Shows what was really stored: at a rate of 48.72, a typed "147" is kept as 3 units and reads
    // "146.16" again.
    UpdateUI();
}

// Unlike coins in OnClickSave, text that is no number leaves the gold as it was; the wheel spins
// below follow the same rule.
void DebugUI::OnClickGoldChange() {
    if (const auto v = ParseWhole(goldCount ? goldCount->text() : "")) UserData::Gold(ClampInt(*v));
}

void DebugUI::OnClickTurnplateChange() {
    if (const auto v = ParseWhole(turnplateCount ? turnplateCount->text() : ""))
        UserData::UseTurnplateTimes(ClampInt(*v));
}

// The play so far, for a bug report: the console's log line names the file.
void DebugUI::OnClickSaveReplay() {
    std::string where;
    // SaveReplay fills where, which is shown on success and on failure alike.
    const bool saved = ReplayPort::Get().SaveReplay(&where);
    if (log) log->text = saved ? "replay saved: " + where : "no replay: " + where;
}

void DebugUI::OnClickClearAllUserData() {
    KeyValueStore::shared().deleteAll();
    // Saved before the quit is requested, so that the emptied store is what the next start finds.
    KeyValueStore::shared().save();
    Debug::Log("debug: every stored key deleted; quitting");
    Engine::instance().requestQuit();
}

}  // namespace corvel
