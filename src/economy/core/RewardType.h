#pragma once
// What rewards are made of: the reward kinds every feature hands around (the wheel tables use
// their numbers), the wheel prize grades and the icon kinds of the fly-in effects.
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvel {

enum class RewardType : std::int32_t {
    DiamondOrCoin = 0,
    Money = 1,
    RefreshTools = 2,
    RotateTools = 3,
    UndoTools = 4,
    Gold = 5,
    Empty = 6,
    AmazonCard = 7,
    SephoraCard = 8,
    InteractiveAd = 11,
};

// Wheel prize grade; OutRange prizes are never drawn.
enum class RewardRange : std::int32_t { Small = 0, Big = 1, OutRange = 2 };

// Icons of the fly-in effects. MaxCount has no icon.
enum class CurrencyParitcleType : std::int32_t {
    Money = 0,
    Coin = 1,
    Power = 2,
    ItemCorvel = 3,
    ItemFresh = 4,
    ItemRotate = 5,
    MaxCount = 6,
    Amazon = 7,
    Sephora = 8,
};

std::string_view RewardTypeName(RewardType type);
// From the number a table file holds; nullopt for a number that names no kind (9, 10, ...).
std::optional<RewardType> RewardTypeFromInt(int value);
std::optional<RewardRange> RewardRangeFromInt(int value);

}  // namespace corvel
