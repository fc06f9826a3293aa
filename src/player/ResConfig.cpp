/*
 * Registers the first live component of a thread as its shared instance, and picks the cash icon
 * by market.
 */
#include "player/ResConfig.h"

#include "player/I18NManager.h"

namespace corvel {

ResConfig::ResConfig() {
    // A later component does not replace the first, and its destructor leaves ins_ alone.
    if (!ins_) ins_ = this;
}

ResConfig::~ResConfig() {
    if (ins_ == this) ins_ = nullptr;
}

ResConfig* ResConfig::Ins() {
    return ins_;
}

const std::string& ResConfig::GetMeiyuanIcon() const {
    return GetMeiyuanIcon(I18NManager::area);
}

const std::string& ResConfig::GetMeiyuanIcon(Area area) const {
    switch (area) {
        case Area::PHP:
            return spIconMoney_PH;
        case Area::ID:
            return spIconMoney_ID;
        default:
            return spIconMoney_EN;
    }
}

}  // namespace corvel
