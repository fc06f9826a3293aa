/*
 * The daily gift window: it shows the current day's amounts and either a receive or a tomorrow
 * button. Show refreshes the gift's state through DailyGiftMgr before drawing it, and OnReceive
 * claims the gift, redraws and closes. BuildDailyGiftWindow creates the objects that the component
 * later finds by name, so the names on both sides must match.
 */
#include "economy/dailygift/DailyGiftUI.h"

#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/core/CarrierParts.h"
#include "economy/core/RewardAnims.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "names/SceneNames.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "util/MoneyFormat.h"

namespace corvel {

void DailyGiftUI::awake() {
    Wire("btn_receive", [this] { OnReceive(); });
    auto close = [this] {
        ports::Sound().PlayAudio("ButtonClick");
        Close();
    };
    for (const char* name : {"btn_close", "btn_tomorrow"})
        if (Button* b = ButtonPart(name)) b->onClick.add(close);
}

void DailyGiftUI::Show() {
    RewardWindow::Show();
    // Has to run before UpdateData, since it can change both the flag and the index shown there.
    // While the server time is unknown, the stored state is shown as it is.
    if (DailyGiftMgr::ins) DailyGiftMgr::ins->EvaluateIfTimeKnown();
    PopIn();
    UpdateData();
}

void DailyGiftUI::UpdateData() {
    const int index = UserData::DailyGiftIndex();
    const bool can = DailyGiftMgr::CanReceive();
    // The index counts from 0, so index 0 reads as day 1. Widening before the addition keeps an
    // index at the int limit from overflowing.
    if (Text* day = TextPart(SceneName::DailyGift::DayText))
        day->text = std::to_string(static_cast<long long>(index) + 1);
    for (const char* name : {"btn_receive", "Glow"})
        if (GameObject* o = Part(name)) o->setActive(can);
    if (GameObject* o = Part(SceneName::DailyGift::TomorrowButton)) o->setActive(!can);
    GameObject* rotate = Part(SceneName::DailyGift::RotateAmount);
    GameObject* coins = Part(SceneName::DailyGift::CoinAmount);
    // This is the same test Pay uses for coins. Past the last scheduled day no coins are paid, so
    // their block is hidden and the rotate block moves to the middle. Both branches set the
    // position because the window is reused between openings.
    if (index <= DailyGiftMgr::LastPaidIndex()) {
        if (rotate) rotate->setAnchoredPosition({-205, 46});
        if (coins) {
            coins->setActive(true);
            coins->setAnchoredPosition({205, 46});
        }
    } else {
        if (coins) coins->setActive(false);
        if (rotate) rotate->setAnchoredPosition({0, 46});
    }
    if (Text* t = TextPart(SceneName::DailyGift::RotateText))
        t->text = "x" + std::to_string(DailyGiftMgr::GetItemNumBy(index));
    // Also filled when the coin block is hidden; the lookup then gives the last day's coins, which
    // are not paid.
    if (Text* t = TextPart(SceneName::DailyGift::CoinText))
        t->text = MoneyFormat::GetNumTxt(DailyGiftMgr::GetCoinNumBy(index));
}

void DailyGiftUI::OnReceive() {
    ports::Sound().PlayAudio("ButtonClick");
    // If nothing was paid, the window stays open and unchanged, and the player can tap again.
    if (!DailyGiftMgr::ins || !DailyGiftMgr::ins->ReceiveGift()) return;
    UpdateData();
    Close();
}

void BuildDailyGiftWindow(GameObject& parent) {
    using namespace carrier_parts;
    GameObject* w = Window(parent, "DailyGiftUI", {860, 900});
    GameObject* content = w->findDeep("Content");
    // The title keeps clear of the close button in the corner and stays on one line.
    Txt(Make("Title", content, {0, 360}, {620, 90}), Tr("Daily Gift"), 64, Color::rgb(0x7a3b10))->FitOnOneLine();
    GameObject* dayRow = Make("DayRow", content, {0, 250}, {600, 70});
    Txt(Make("DayLabel", dayRow, {-60, 0}, {300, 70}), Tr("Day"), 48, Color::rgb(0x7a3b10));
    Txt(Make(SceneName::DailyGift::DayText, dayRow, {110, 0}, {120, 70}), "1", 56, Color::rgb(0xff6a3c));
    GameObject* gifts = Make("Gifts", content, {0, 20}, {760, 300});
    // Index 0 keeps the glow ahead of the two gift blocks among the children of Gifts.
    Glow(gifts, {0, 46})->setSiblingIndex(0);
    GameObject* rotate = Make(SceneName::DailyGift::RotateAmount, gifts, {-205, 46}, {220, 220});
    Img(Make("Icon", rotate, {0, 20}, {150, 150}), "btn_rotate");
    // The amounts and the day number set while building are only initial texts; UpdateData
    // replaces them each time the window is shown.
    Txt(Make(SceneName::DailyGift::RotateText, rotate, {0, -90}, {220, 60}), "x10", 48, Color::rgb(0x7a3b10));
    GameObject* coins = Make(SceneName::DailyGift::CoinAmount, gifts, {205, 46}, {220, 220});
    Img(Make("Icon", coins, {0, 20}, {140, 140}), "coin");
    Txt(Make(SceneName::DailyGift::CoinText, coins, {0, -90}, {260, 60}), "5,000", 48, Color::rgb(0x7a3b10));
    Btn("btn_receive", content, {0, -300}, {460, 140}, "btn_green", "Receive", 56);
    // Shares its place with the receive button. UpdateData shows one of the two at a time, and
    // this one starts hidden.
    Hidden(
        &Btn(SceneName::DailyGift::TomorrowButton, content, {0, -300}, {460, 140}, "btn_grey", "Tomorrow", 56)
             ->gameObject());
    Btn("btn_close", content, {380, 400}, {90, 90}, "btn_close", "");
    // Added after the buttons exist, because awake looks them up by name and skips the ones it
    // cannot find.
    w->addComponent<DailyGiftUI>();
    // The window must start inactive: IsOpen goes by the active state, so a window left active
    // would make Request return without opening it.
    Hidden(w);
}

}  // namespace corvel
