#pragma once
// The play screen's coin and cash counters: they count up to the record's balances after every
// credit with a "+n" fly-up text, and their icons shake when reward icons land on them. Binds
// to the header objects of the play screen by name; builds the ones it cannot find.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "economy/core/RewardType.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class Text;

class CurrencyHeader : public Component {
  public:
    static constexpr const char* kTypeName = "CurrencyHeader";
    // Shared while it lives (the play screen's header is one).
    static inline thread_local CurrencyHeader* ins = nullptr;

    ObjectRef txtCoin, txtMoney;  // counter texts
    ObjectRef txtCoin_addTips, txtMoney_addTips, txtAmazon_addTips, txtSephore_addTips;
    ObjectRef transCoinIcon, transMoneyIcon;
    TweenPtr updateCoinTw, updateMoneyTw;  // running counts
    TweenPtr coinTweener, moneyTweener;    // running shakes

    // Both counters follow the record after delay seconds.
    void Update_CoinAndMoney(float delay = 0.f);
    // Shakes the cash (or coin) icon for 1 s and puts it back where it rests.
    void HeadCurrencyShake(bool isCash);
    // A fly-up text from its start position: in over 0.2 s, up 30 units over 1 s, out after 0.7 s.
    void Add_CoinAndMoney_Tips(GameObject& tip, const std::string& text, Vec2 startPosition);
    // "+n" of a gift-card prize above the cash counter (not in area PHP).
    void ShowAmazonOrSephore(int amount, RewardType type);

    // Whole number of a counter text: digits, '.' and '-' kept; nullopt when that is no number.
    static std::optional<std::int64_t> ParseCounter(const std::string& text);

    Vec2 MoneyIconWorld() const;
    Vec2 CoinIconWorld() const;

    // Finds the header objects by their names below root; returns how many were missing.
    int Bind(GameObject& root);
    // Builds the missing header objects under parent in the reference layout.
    void BuildMissing(GameObject& parent);

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    Text* text(const ObjectRef& ref) const;
    Vec2 tipStart(const ObjectRef& tip);

    std::map<std::uint64_t, Vec2> restPositions_;
    std::map<std::uint64_t, Vec2> tipStarts_;
    std::optional<std::int64_t> lastCashHundredths_;  // the exact cash behind the text we wrote
};

}  // namespace corvel
