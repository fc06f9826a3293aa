/*
 * Builds the cash-out screens as object trees: the main screen in two market shapes, the coin
 * screen and the quick hint, plus a pass that puts the area's cash picture into a finished tree.
 * Small helpers create, place and decorate one object, and larger ones assemble rows, tabs, panels
 * and lists from them. Each screen's root is switched off before its children are made, and its
 * controlling component is added once they exist. Later siblings lie over earlier ones, so the
 * order of creation is also the layering. Amounts start as empty texts or zeros.
 */
#include "economy/cashout/TiXianLayout.h"

#include <string>

#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/cashout/TiXianCoinUI.h"
#include "economy/cashout/TiXianSystem.h"
#include "economy/cashout/TiXianSystem_TiXian.h"
#include "economy/cashout/TiXianToggleCtrl.h"
#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "util/ChangeSpriteFinished.h"

namespace corvel {
namespace {

const Color kInk = Color::rgb(0x3a2a10);
const Color kLight = Color::rgb(0xdfe6ff);
const Color kGold = Color::rgb(0xffe26a);
const Color kGreen = Color::rgb(0x2e9e5b);

// The scene is taken from the parent, so parent must not be null. The default size serves callers
// that stretch the object right afterwards.
GameObject* Make(const std::string& name, GameObject* parent, Vec2 pos = {}, Vec2 size = {100, 100}) {
    GameObject* o = parent->scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    return o;
}

// Returns its argument so that it can wrap a Make call in one expression.
GameObject* Stretch(GameObject* o) {
    o->stretchToParent();
    return o;
}

// Raycast is off by default, so decoration does not catch taps meant for the button behind it. Tap
// surfaces and backdrops have to ask for it.
Image* Img(GameObject* o, const std::string& sprite, bool raycast = false, bool sliced = false) {
    auto* img = o->addComponent<Image>();
    img->sprite = sprite;
    img->raycastTarget = raycast;
    if (sliced) img->type = ImageType::Sliced;
    return img;
}

Text* Txt(GameObject* o, const std::string& text, int size, Color color = Color::white(), bool bold = false,
          TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = t->maxSize = size;
    t->bestFit = true;
    // Text may shrink to half its size but not below 12: a 62 title can go down to 31, a 24
    // caption to 12.
    t->minSize = std::max(12, size / 2);
    t->color = color;
    t->alignment = align;
    if (bold) t->fontStyle = FontStyle::Bold;
    return t;
}

GameObject* Btn(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& sprite,
                const std::string& label, int fontSize = 52) {
    GameObject* o = Make(name, parent, pos, size);
    Img(o, sprite, true, true);
    o->addComponent<Button>();
    if (!label.empty()) {
        GameObject* l = Stretch(Make("Label", o));
        // The label is stretched, so the negative delta is an inset: 15 at each side and 8 above
        // and below.
        l->rect().sizeDelta = {-30, -16};
        Text* t = Txt(l, label, fontSize, Color::white(), true);
        t->outline = Color::rgb(0x1d3a2a);
        t->FitOnOneLine();
    }
    return o;
}

GameObject* CloseBtn(const std::string& name, GameObject* parent, Vec2 pos) {
    GameObject* o = Make(name, parent, pos, {90, 90});
    Img(o, "btn_close", true);
    o->addComponent<Button>();
    return o;
}

// Takes the taps that miss the panel, so they do not reach the screen underneath. Make it before
// the panel, or it would cover the panel.
GameObject* Backdrop(GameObject* parent, float alpha) {
    GameObject* b = Stretch(Make("BackLay", parent));
    Img(b, "white", true)->color = Color::black().withAlpha(alpha);
    return b;
}

// Returns the input object, not its holder. Callers go through parent() to show or hide the label
// together with the input.
GameObject* Field(GameObject* panel, const char* holderName, const char* fieldName, Vec2 pos,
                  const std::string& label, const std::string& placeholder, ContentType type) {
    GameObject* holder = Make(holderName, panel, pos, {780, 190});
    Txt(Make("Label", holder, {0, 58}, {760, 60}), label, 34, kInk, true, TextAnchor::MiddleLeft);
    GameObject* f = Make(fieldName, holder, {0, -30}, {780, 100});
    Img(f, "tixian_input", true, true);
    auto* input = f->addComponent<InputField>();
    input->placeholder = placeholder;
    input->contentType = type;
    input->characterLimit = 64;
    GameObject* text = Stretch(Make("Text", f));
    text->rect().sizeDelta = {-48, -10};
    // Best fit is turned off again so that the text keeps size 38 however long the entry is.
    Txt(text, placeholder, 38, Color::rgb(0x9a8f80), false, TextAnchor::MiddleLeft)->bestFit = false;
    return f;
}

// Builds one row in two layers: the row itself carries the requested look, and the "tier" button
// lies over it as the open face. Switching the face off uncovers the art below. Rows are named
// from 1, while the caller's index starts at 0.
void TierRow(GameObject* list, int number, float y, bool php) {
    GameObject* row = Make(std::to_string(number), list, {0, y}, {980, 170});
    Img(row, "tixian_row_done", false, true);
    GameObject* button = Stretch(Make("tier", row));
    Img(button, "tixian_row", true, true);
    button->addComponent<Button>()->pressedScale = 0.98f;
    // The face may be switched off once requested; the row still takes taps.
    Img(Stretch(Make("hit", button)), "white", true)->color = Color::white().withAlpha(0.f);

    Img(Make("note", button, {-398, 18}, {132, 84}), "icon_cash_usd");
    // The amount under the note, on one line and clear of the row's rounded edge.
    GameObject* label = Make("txt_reward", button, {-398, -52}, {150, 40});
    Txt(label, "", 32, kGold, true)->FitOnOneLine();
    // Beside the condition and its bar, where a requested row shows its countdown instead.
    GameObject* reward = Make("reward", button, {290, -48}, {220, 60});
    Txt(reward, "", 48, kGold, true)->outline = kInk;

    GameObject* cond = Make("condition", button, {-40, 40}, {560, 52});
    // One line whatever the market's wording: the bar sits right under it.
    Txt(cond, "", 30, Color::white(), false, TextAnchor::MiddleLeft)->FitOnOneLine();
    // The bar is a child of the condition, so both are shown and hidden together. In button
    // coordinates its centre is at x -40 - 60 = -100, so it spans -320 to 120 and starts 12 right
    // of the note, which ends at -332.
    GameObject* bar = Make("slider", cond, {-60, -62}, {440, 28});
    Img(bar, "progress_bg", false, true);
    GameObject* fill = Stretch(Make("fill", bar));
    auto* f = Img(fill, "progress_fill", false, true);
    // Replaces the sliced type that Img has just set, so that fillAmount can cut the bar
    // horizontally. 0 is empty and 1 is full.
    f->type = ImageType::Filled;
    f->fillMethod = FillMethod::Horizontal;
    f->fillAmount = 0.f;
    Txt(Stretch(Make("tixian_progress", bar)), "", 24, Color::white(), true)->outline = kInk;
    cond->setActive(false);

    // In PHP one centred text holds the whole countdown. Elsewhere this text is right-aligned and
    // ends at 262 + 145 = 407, while the left-aligned milliseconds start at 444 - 38 = 406, so the
    // two read as one line.
    GameObject* zhong = Make("tiXianZhong", button, {php ? 300.f : 262.f, -52}, {php ? 260.f : 290.f, 46});
    Txt(zhong, "", 30, Color::white(), true, php ? TextAnchor::MiddleCenter : TextAnchor::MiddleRight);
    if (!php)
        Txt(Make("Milliseconds", button, {444, -52}, {76, 46}), "", 26, Color::white(), true,
            TextAnchor::MiddleLeft);

    // Over the face: the market's mark of a row: open, or requested and in process.
    GameObject* look = Make("look", row, {418, 32}, {84, 84});
    // The mark hangs on the row and not on the button, so it stays visible when the face is
    // switched off.
    Img(look, "tixian_open_usd");
    const char* area[3] = {"usd", "php", "id"};
    // Builds the three market sprite names for one state: "open" gives tixian_open_usd,
    // tixian_open_php and tixian_open_id.
    auto config = [&](const char* state) {
        ImageConfig c;
        c.image = look;
        c.otherSprite = std::string("tixian_") + state + "_" + area[0];
        c.PhpSprite = std::string("tixian_") + state + "_" + area[1];
        c.RpSprite = std::string("tixian_") + state + "_" + area[2];
        return c;
    };
    // Both components point at the same image, one with the open set and one with the done set, so
    // whichever is applied last decides the picture.
    row->addComponent<ChangeSpriteUnfinish>()->imageConfig = config("open");
    row->addComponent<ChangeSpriteFinished>()->imageConfig = config("done");

    GameObject* icon = Make("icon", button, {-462, 60}, {64, 64});
    Img(icon, "tixian_check");
    icon->setActive(false);
}

void Tabs(GameObject* page) {
    GameObject* tabs = Make("Tabs", page, {0, 432}, {980, 110});
    struct Tab {
        const char* name;
        const char* label;
        float x;
    };
    // Tabs are 316 wide and 326 apart, which leaves gaps of 10 and spans -484 to 484 inside the
    // 980 wide holder.
    for (const Tab& t :
         {Tab{"paypal_usd", "Cash", -326}, Tab{"amazon", "Amazon", 0}, Tab{"sephora", "Sephora", 326}}) {
        GameObject* tog = Make(t.name, tabs, {t.x, 0}, {316, 104});
        Img(tog, "tixian_tab_off", true, true);
        tog->addComponent<Toggle>()->setIsOn(false, false);
        Txt(Make("Label", tog, {0, 33}, {290, 36}), Tr(t.label), 26, kLight, true);
        // Room under the label for the balance, also where a market sets it lower and smaller.
        GameObject* holder = Make("holder", tog, {0, -12}, {200, 40});
        // The scale enlarges the balance as well: its 200 by 40 box covers 280 by 56 in the tab.
        holder->setLocalScale(1.4f);
        GameObject* balance = Make("balance", holder, {0, 0}, {200, 40});
        Txt(balance, "", 32, kGold, true);
        balance->setActive(false);
        // This invisible button covers the whole tab as its last child, so a tap lands on it and
        // not on the Toggle below.
        GameObject* sw = Stretch(Make("switch", tog));
        Img(sw, "white", true)->color = Color::white().withAlpha(0.f);
        sw->addComponent<Button>()->pressedScale = 1.f;
    }
    // Added after the loop, when all three tabs are in place.
    tabs->addComponent<TiXianToggleCtrl>();
}

void InfoPanels(GameObject* root) {
    GameObject* about = Make("About", root);
    Stretch(about);
    Backdrop(about, 0.7f);
    GameObject* panel = Make("Panel", about, {0, 0}, {900, 900});
    Img(panel, "panel", true, true);
    Txt(Make("Title", panel, {0, 360}, {760, 90}), Tr("About cash-out"), 54, kInk, true);
    Txt(Make("Text", panel, {0, 20}, {780, 540}), Tr("cashOutAbout"), 34, kInk);
    CloseBtn("btn_infoClose", panel, {410, 410});
    about->addComponent<TiXianInfoPanel>();
    about->setActive(false);

    GameObject* confirm = Stretch(Make("Confirm", root));
    Backdrop(confirm, 0.7f);
    GameObject* cp = Make("Panel", confirm, {0, 0}, {860, 520});
    Img(cp, "panel", true, true);
    Txt(Make("Text", cp, {0, 100}, {760, 200}), Tr("Please confirm your account."), 40, kInk, true);
    Btn("btn_confirm", cp, {0, -140}, {420, 130}, "btn_green", Tr("OK"));
    // Second panel of the same overlay, for checking the account before submitting. At 640 high it
    // covers the 520 high notice panel completely when shown, and it starts hidden.
    GameObject* bg = Make("Bg", confirm, {0, 0}, {860, 640});
    Img(bg, "panel", true, true);
    GameObject* title = Make("title", bg, {0, 250}, {860, 110});
    Txt(title, Tr("Account"), 48, kInk, true);
    CloseBtn("btn_close", title, {380, 0});
    Txt(Make("txt_email", bg, {0, 90}, {760, 80}), "", 40, kGreen, true);
    Txt(Make("txt_moneyTransferTime", bg, {0, -40}, {760, 120}), "", 32, kInk);
    Btn("btn_confirmSubmit", bg, {0, -220}, {420, 130}, "btn_green", Tr("Submit"));
    bg->setActive(false);
    confirm->addComponent<TiXianInfoPanel>();
    confirm->setActive(false);
}

void SimpleList(GameObject* root) {
    GameObject* list = Stretch(Make("TiXianSimple", root));
    Backdrop(list, 0.85f);
    GameObject* panel = Make("Panel", list, {0, 0}, {960, 1100});
    Img(panel, "panel_dark", true, true);
    Txt(Make("Title", panel, {0, 470}, {700, 90}), Tr("Cash Out"), 56, Color::white(), true);
    CloseBtn("btn_listClose", panel, {430, 500});
    Btn("btn_listAbout", panel, {-400, 470}, {96, 96}, "btn_blue", "?", 56);
    GameObject* entries = Make("entries", panel, {0, 40}, {900, 700});
    for (int i = 0; i < 3; ++i) {
        // Entries sit at y 230, 0 and -230. With a height of 200 that leaves 30 between them.
        GameObject* e = Make("entry_" + std::to_string(i), entries, {0, 230.f - i * 230.f}, {880, 200});
        Img(e, "tixian_row", true, true);
        e->addComponent<Button>()->pressedScale = 0.98f;
        Img(Make("note", e, {-340, 10}, {150, 96}), "icon_cash_usd");
        Txt(Make("txt_reward", e, {-60, 36}, {380, 80}), "", 60, kGold, true, TextAnchor::MiddleLeft);
        Txt(Make("txt_progress", e, {-60, -44}, {380, 50}), "", 32, kLight, false, TextAnchor::MiddleLeft);
        // The error button and the status text below share the spot at x 320. Both start hidden,
        // and showing both would make them overlap.
        Btn("btn_error", e, {320, 0}, {180, 90}, "btn_red", "!", 44)->setActive(false);
        Txt(Make("tiXianZhong", e, {320, 0}, {200, 60}), "", 30, Color::white())
            ->gameObject()
            .setActive(false);
    }
    // Made after the entries so that it appears over them.
    GameObject* tip = Make("listTip", panel, {0, 0}, {700, 110});
    Img(tip, "tip_bg", false, true);
    Txt(Stretch(Make("txtTip", tip)), Tr("Please complete the withdrawal conditions first"), 32,
        Color::white());
    tip->setActive(false);
    list->addComponent<TiXianSystem_TiXian>();
    list->setActive(false);
}

}  // namespace

// php selects the whole shape of the tree: root name, tabs, row spacing, countdown texts and the
// visible account field. It is fixed at build time, so another market shape needs another tree.
GameObject* TiXianLayout::BuildTiXianSystemTemplate(GameObject& parent, bool php) {
    GameObject* root = Stretch(Make(php ? "TiXianSystem_dny" : "TiXianSystem", &parent));
    // Switched off before anything is added, so a half-built screen is not displayed.
    root->setActive(false);
    // The background takes taps, which keeps them from the play screen behind it.
    Img(root, "bg_tixian", true);

    GameObject* page = Stretch(Make("TiXian", root));
    GameObject* top = Make("Top", page, {0, 862}, {1020, 136});
    Img(top, "panel_header", false, true);
    Txt(Make("Title", top, {0, 4}, {600, 100}), Tr("Cash Out"), 62, Color::white(), true)->outline =
        Color::rgb(0x8a3510);
    CloseBtn("btn_close", top, {448, 4});
    Btn("btn_about", top, {-448, 4}, {92, 92}, "btn_blue", "?", 56);
    GameObject* listBtn = Make("btn_list", top, {-340, 4}, {92, 92});
    Img(listBtn, "tixian_list", true);
    listBtn->addComponent<Button>();

    GameObject* balance = Make("Balance", page, {0, 640}, {1000, 260});
    Img(balance, "panel_dark", false, true);
    Img(Make("cashIcon", balance, {-380, 20}, {150, 96}), "icon_cash_usd");
    Txt(Make("BalanceLabel", balance, {40, 84}, {600, 50}), Tr("My cash"), 34, kLight, true);
    Txt(Make("txtBalance", balance, {40, 14}, {640, 100}), "", 86, kGold, true)->outline = kInk;
    Txt(Make("txtUid", balance, {-210, -86}, {460, 46}), "", 30, kLight, false, TextAnchor::MiddleLeft);
    GameObject* gold = Make("goldBtn", balance, {320, -84}, {230, 72});
    Img(gold, "tixian_pill", true, true);
    gold->addComponent<Button>();
    Img(Make("goldIcon", gold, {-70, 0}, {70, 56}), "gold_bar")->preserveAspect = true;
    Txt(Make("txtGold", gold, {30, 0}, {120, 56}), "0", 40, kGold, true);
    if (!php) Tabs(page);

    GameObject* list = Make("TierList", page, {0, -110}, {980, 900});
    // The list's centre is at y -110, and the 110 added to each row cancels that, so these are
    // page coordinates. PHP rows lie at 330, 140, -50 and so on, the others at 260, 80, -100. The
    // others start lower to clear the tabs: the tabs end at 432 - 55 = 377 and the first row's top
    // is at 260 + 85 = 345.
    const float first = php ? 330.f : 260.f, step = php ? 190.f : 180.f;
    for (int i = 0; i < kTierButtons; ++i)
        TierRow(list, i + 1, first - step * static_cast<float>(i) + 110.f, php);

    // Hangs on the root beside the page, so hiding the page alone does not hide the cash-out
    // button.
    GameObject* bottom = Make("Bottom", root, {0, -720}, {1080, 300});
    Btn("btn_tiXian", bottom, {0, 30}, {560, 160}, "btn_green", Tr("Cash Out"), 64);
    Txt(Make("Note", bottom, {0, -100}, {960, 60}), Tr("Requests are reviewed within 7 days."), 30, kLight);

    // The payment-account form.
    GameObject* form = Stretch(Make("cashOutWin", root));
    Backdrop(form, 0.7f);
    GameObject* panel = Make("Panel", form, {0, 40}, {920, 1000});
    Img(panel, "panel", true, true);
    Txt(Make("Title", panel, {0, 420}, {700, 90}), Tr("Cash Out"), 58, kInk, true);
    CloseBtn("btn_formClose", panel, {420, 460});
    Txt(Make("AmountLabel", panel, {0, 318}, {700, 50}), Tr("Amount"), 34, kInk);
    Txt(Make("txtFormAmount", panel, {0, 240}, {700, 110}), "", 92, kGreen, true);
    Txt(Make("BalanceLabel", panel, {-160, 150}, {300, 50}), Tr("Balance:"), 34, kInk, false,
        TextAnchor::MiddleRight);
    Txt(Make("txtFormBalance", panel, {170, 150}, {320, 50}), "", 38, kInk, true, TextAnchor::MiddleLeft);
    // Both account fields are built at the same place in every market, and the php flag shows
    // exactly one of them. Despite its name, payPalField is the one that asks for the GCash
    // number.
    Field(panel, "PayPal", "payPalField", {0, -10}, Tr("GCash number"), Tr("Enter your GCash number"),
          ContentType::Standard)
        ->parent()
        ->setActive(php);
    Field(panel, "Email", "emailField", {0, -10}, Tr("PayPal e-mail"), Tr("Enter your PayPal e-mail"),
          ContentType::EmailAddress)
        ->parent()
        ->setActive(!php);
    Btn("cashOutBtn", panel, {0, -300}, {520, 150}, "btn_green", Tr("Submit"), 60);
    Txt(Make("Privacy", panel, {0, -430}, {820, 60}), Tr("Your account is used for this request only."), 28,
        Color::rgb(0x7a6a50));
    form->setActive(false);

    // Made after the form, so it lies above the form if both are switched on.
    GameObject* success = Stretch(Make("successWin", root));
    Backdrop(success, 0.75f);
    GameObject* sp = Make("Panel", success, {0, 0}, {860, 820});
    Img(sp, "panel", true, true);
    Img(Make("Mark", sp, {0, 250}, {220, 220}), "tixian_success");
    Txt(Make("Text", sp, {0, 70}, {780, 110}), Tr("Cash-out request submitted!"), 50, kInk, true);
    Txt(Make("txtSuccessAmount", sp, {0, -50}, {700, 110}), "", 86, kGreen, true);
    Txt(Make("Wait", sp, {0, -150}, {780, 70}), Tr("Requests are reviewed within 7 days."), 32, kInk);
    Btn("okBtn", sp, {0, -290}, {420, 140}, "btn_green", Tr("OK"), 60);
    success->setActive(false);

    InfoPanels(root);
    SimpleList(root);
    // Comes last, when every panel it shares the root with has been built.
    root->addComponent<TiXianSystem>();
    return root;
}

// Builds the coin screen hidden and returns its component; showing it is up to the caller.
TiXianCoinUI* TiXianLayout::BuildTiXianCoinUI(GameObject& parent) {
    GameObject* root = Stretch(Make("TiXianCoinUI", &parent));
    root->setActive(false);
    root->addComponent<CanvasGroup>();
    Img(root, "bg_tixian", true);
    GameObject* top = Make("Top", root, {0, 862}, {1020, 136});
    Img(top, "panel_header", false, true);
    Txt(Make("Title", top, {0, 4}, {600, 100}), Tr("Redeem"), 62, Color::white(), true)->outline =
        Color::rgb(0x8a3510);
    CloseBtn("btn_close", top, {448, 4});

    GameObject* head = Make("CoinPanel", root, {0, 600}, {1000, 300});
    Img(head, "panel_dark", false, true);
    Txt(Make("Label", head, {0, 104}, {800, 50}), Tr("My coins"), 34, kLight, true);
    Img(Make("coinIcon", head, {-150, 24}, {90, 90}), "icon_coin")->preserveAspect = true;
    Txt(Make("txtCoinCount", head, {40, 24}, {520, 100}), "0", 80, kGold, true)->outline = kInk;
    // The label ends left of the value's start, so the two never meet whatever their lengths.
    Txt(Make("ValueLabel", head, {-150, -80}, {300, 56}), Tr("Worth about"), 34, kLight, false,
        TextAnchor::MiddleRight);
    // The right-aligned label ends at x 0 and this value starts at 140 - 120 = 20. It ends at 260,
    // 10 short of the hidden Get Coins button, so that button can appear without touching it.
    Txt(Make("txtCoinValue", head, {140, -80}, {240, 70}), "", 52, Color::rgb(0x5cff7a), true,
        TextAnchor::MiddleLeft);
    Btn("btn_getCoins", head, {380, -80}, {220, 84}, "btn_orange", Tr("Get Coins"), 36)->setActive(false);

    GameObject* scroll = Make("scroll", root, {0, -200}, {1000, 1180});
    // The transparent image gives the whole area a touch surface, including the gaps between
    // cards. The mask then clips cards that move past its edge.
    Img(scroll, "white", true)->color = Color::white().withAlpha(0.f);
    scroll->addComponent<RectMask>();
    auto* sc = scroll->addComponent<TiXianCoinScroll>();
    sc->minY = 0.f;
    sc->maxY = 360.f;
    GameObject* cards = Make("cards", scroll, {0, 0}, {1000, 1180});
    for (int i = 0; i < 6; ++i) {
        // Two columns, three rows: i / 2 is an integer division, so cards 4 and 5 share row 2.
        // Card 5 lands at x 245 and y 400 - 2 * 380 = -360.
        const float x = i % 2 == 0 ? -245.f : 245.f, y = 400.f - static_cast<float>(i / 2) * 380.f;
        GameObject* card = Make("card_" + std::to_string(i), cards, {x, y}, {460, 340});
        Img(card, "tixian_coin_card", true, true);
        card->addComponent<Button>()->pressedScale = 0.97f;
        Img(Make("note", card, {0, 50}, {210, 134}), "icon_cash_usd");
        Txt(Make("txtMoney", card, {0, -90}, {420, 80}), "", 56, kGold, true)->outline = kInk;
    }
    GameObject* tip = Make("tip", root, {0, 0}, {620, 110});
    Img(tip, "tip_bg", false, true);
    Txt(Stretch(Make("txtTip", tip)), "", 30, Color::white());
    tip->setActive(false);
    return root->addComponent<TiXianCoinUI>();
}

// Builds the hint as a shaded full-screen button with a card on top. The card's picture takes no
// raycasts, so a tap on it goes through to the shade.
KuaiSuTiXianTips* TiXianLayout::BuildKuaiSuTiXianTips(GameObject& parent) {
    GameObject* root = Stretch(Make("KuaiSuTiXianTips", &parent));
    root->setActive(false);
    GameObject* bg = Stretch(Make("kuaiSuTiXianBg", root));
    Img(bg, "white", true)->color = Color::black().withAlpha(0.72f);
    // Scale 1 keeps the shade from shrinking when pressed, which would bare the screen edges.
    bg->addComponent<Button>()->pressedScale = 1.f;
    GameObject* card = Make("card", root, {0, 60}, {820, 620});
    Img(card, "tixian_hint_card", false, true);
    Img(Make("note", card, {0, 20}, {330, 210}), "icon_cash_usd");
    Txt(Make("Title", card, {0, -150}, {720, 70}), Tr("Cash Out"), 54, kInk, true);
    // Placed by the hint: above the note in the dollar markets, below the title elsewhere.
    Txt(Make("txtCollectMore", card, {0, 215}, {700, 96}), "", 40, kInk, true);
    // Centred on the card's own position and hidden at first, like the hand below.
    GameObject* coin = Make("coinImg", root, {0, 60}, {360, 360});
    Img(coin, "coin")->preserveAspect = true;
    coin->setActive(false);
    GameObject* hand = Make("hand", root, {120, -300}, {150, 150});
    Img(hand, "help_hand");
    hand->setActive(false);
    // A close of its own at the card's corner, over the backdrop that opens the cash-out screen.
    GameObject* close = Make("btn_close", root, {410, 370}, {90, 90});
    // Lies exactly on the card's top right corner: 820 / 2 = 410 and 60 + 620 / 2 = 370. It is
    // made after the shade, so its taps do not fall through.
    Img(close, "btn_close", true);
    close->addComponent<Button>();
    auto* tips = root->addComponent<KuaiSuTiXianTips>();
    // Runs only now, because the children have to exist before they can be bound.
    tips->Bind();
    return tips;
}

// Walks the tree and swaps the picture of each object named "note" or "cashIcon", so a renamed
// object keeps the dollar art it was built with. Areas other than PHP and ID get the dollar
// picture. It can be run again on the same tree, since it sets the sprite from the current area
// each time.
void TiXianLayout::ApplyAreaArt(GameObject& root) {
    const Area area = I18NManager::area;
    const char* sprite = area == Area::PHP  ? "icon_cash_php"
                         : area == Area::ID ? "icon_cash_idr"
                                            : "icon_cash_usd";
    // A matching object without an Image is passed over, but its children are still visited.
    if (root.name() == "note" || root.name() == "cashIcon")
        if (auto* img = root.getComponent<Image>()) img->sprite = sprite;
    for (const auto& c : root.children()) ApplyAreaArt(*c);
}

}  // namespace corvel
