/*
 * Names for the reward kinds, and checked conversions from plain numbers to the reward enums.
 */
#include "economy/core/RewardType.h"

namespace corvel {

std::string_view RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::DiamondOrCoin:
            return "DiamondOrCoin";
        case RewardType::Money:
            return "Money";
        case RewardType::RefreshTools:
            return "RefreshTools";
        case RewardType::RotateTools:
            return "RotateTools";
        case RewardType::UndoTools:
            return "UndoTools";
        case RewardType::Gold:
            return "Gold";
        case RewardType::Empty:
            return "Empty";
        case RewardType::AmazonCard:
            return "AmazonCard";
        case RewardType::SephoraCard:
            return "SephoraCard";
        case RewardType::InteractiveAd:
            return "InteractiveAd";
    }
    // Reached only by a value outside the enumerators, such as one made by an unchecked cast.
    return "";
}

std::optional<RewardType> RewardTypeFromInt(int value) {
    // The enum has a gap at 9 and 10, so a plain range check up to 11 would let through numbers
    // without a name. A new kind must be added here as well.
    if ((value >= 0 && value <= 8) || value == 11) return static_cast<RewardType>(value);
    return std::nullopt;
}

std::optional<RewardRange> RewardRangeFromInt(int value) {
    if (value >= 0 && value <= 2) return static_cast<RewardRange>(value);
    return std::nullopt;
}

}  // namespace corvel
