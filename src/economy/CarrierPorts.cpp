#include "economy/CarrierPorts.h"

#include "engine/Platform.h"

namespace corvel {

LocalDateTime DeviceRewardClock::Now() const {
    return Platform::instance().clock().now();
}

// The switch has no default, so a compiler can warn when a new opener lacks a case; a value
// outside the enum falls through to "unknown".
const char* TurnplateFromName(TurnplateFrom from) {
    switch (from) {
        case TurnplateFrom::gamePlay_clear_blockGiftBox:
            return "gamePlay_clear_blockGiftBox";
        case TurnplateFrom::gameplay_destroy_giftBlock_autoOpen:
            return "gameplay_destroy_giftBlock_autoOpen";
        case TurnplateFrom::gameplay_top_stageGift:
            return "gameplay_top_stageGift";
        case TurnplateFrom::gameplay_FlyGiftBox:
            return "gameplay_FlyGiftBox";
        case TurnplateFrom::gameplay_GiftBlock:
            return "gameplay_GiftBlock";
        case TurnplateFrom::gameplay_top_butterfly:
            return "gameplay_top_butterfly";
    }
    return "unknown";
}

}  // namespace corvel
