/*
 * Turns a drawn prize into one line of text in the player's record and back, and builds the grant
 * that pays it. Hold writes the line, Held reads and checks it, and GrantOf joins the payout with
 * the clearing of that line. PayHeld runs the chain from reading to paying. An empty line means
 * that no prize is held.
 */
#include "economy/wheel/TurnplatePrize.h"

#include <charconv>

#include "economy/core/RewardGrant.h"
#include "engine/Log.h"
#include "player/UserData.h"

namespace corvel {
namespace {

// Hold and Decode both ask this list, so its types must match the cases of PayoutOf: a type listed
// only here would be held and then pay an empty payout.
bool Pays(RewardType t) {
    switch (t) {
        case RewardType::DiamondOrCoin:
        case RewardType::Money:
        case RewardType::RefreshTools:
        case RewardType::RotateTools:
        case RewardType::UndoTools:
        case RewardType::Gold:
        case RewardType::AmazonCard:
        case RewardType::SephoraCard:
            return true;
        default:
            return false;
    }
}

// The whole text must be a number that fits an int: "12" gives 12, while "12x", "" and an
// overflowing number give nullopt. A minus sign parses, so Decode checks the count's sign itself.
std::optional<int> Number(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// The type is stored as its enum number, so renumbering RewardType would change the meaning of
// lines already stored.
std::string TurnplatePrize::Encode(const HeldPrize& p) {
    return std::to_string(static_cast<int>(p.type)) + "|" + std::to_string(p.count) + "|" +
           (p.intoPiggyBank ? "1" : "0");
}

std::optional<HeldPrize> TurnplatePrize::Decode(std::string_view text) {
    const auto a = text.find('|');
    // A missing first separator is passed on as npos, because npos + 1 would wrap to 0 and search
    // from the start.
    const auto b = a == std::string_view::npos ? a : text.find('|', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const auto type = Number(text.substr(0, a));
    const auto count = Number(text.substr(a + 1, b - a - 1));
    const std::string_view piggy = text.substr(b + 1);
    // Extra fields fail here too: after "|50|1|" the last part is "1|", which is neither flag.
    if (!type || !count || *count <= 0 || (piggy != "0" && piggy != "1")) return std::nullopt;
    const auto t = static_cast<RewardType>(*type);
    if (!Pays(t)) return std::nullopt;
    return HeldPrize{t, *count, piggy == "1"};
}

Payout TurnplatePrize::PayoutOf(const HeldPrize& p) {
    Payout out;
    switch (p.type) {
        case RewardType::DiamondOrCoin:
            (p.intoPiggyBank ? out.piggyCoins : out.coins) = p.count;
            break;
        case RewardType::Money:
            out.money = p.count;
            break;
        case RewardType::RefreshTools:
            out.refresh = p.count;
            break;
        case RewardType::RotateTools:
            out.rotate = p.count;
            break;
        case RewardType::UndoTools:
            out.undo = p.count;
            break;
        case RewardType::Gold:
            out.gold = p.count;
            break;
        case RewardType::AmazonCard:
            out.amazon = p.count;
            break;
        case RewardType::SephoraCard:
            out.sephora = p.count;
            break;
        default:
            break;
    }
    return out;
}

// Overwrites whatever was held, so an earlier prize has to be paid first.
void TurnplatePrize::Hold(const HeldPrize& prize) {
    UserData::PendingTurnplatePrize(Pays(prize.type) && prize.count > 0 ? Encode(prize) : std::string());
}

std::optional<HeldPrize> TurnplatePrize::Held() {
    const std::string text = UserData::PendingTurnplatePrize();
    if (text.empty()) return std::nullopt;
    auto held = Decode(text);
    if (!held) Debug::LogWarning("wheel: the held prize \"" + text + "\" is not a prize; it pays nothing");
    return held;
}

RewardGrant TurnplatePrize::GrantOf(const HeldPrize& prize) {
    RewardGrant g{"Wheel"};
    g.payout = PayoutOf(prize);
    g.marks = [] {
        UserData::PendingTurnplatePrize("");
        return true;
    };
    g.counterDelay = 0.f;
    g.gatePassed = true;  // the wheel opens only with the gate open
    return g;
}

bool TurnplatePrize::PayHeld() {
    const auto held = Held();
    if (!held) {
        // Text that does not decode is dropped here, since Held itself leaves it in the record. A
        // paid prize is cleared by its grant's marks instead.
        if (!UserData::PendingTurnplatePrize().empty()) UserData::PendingTurnplatePrize("");
        return false;
    }
    Debug::Log("wheel: paying the prize held since the last run");
    return static_cast<bool>(RewardGrants::Apply(GrantOf(*held)));
}

}  // namespace corvel
