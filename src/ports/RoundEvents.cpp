/*
 * Keeps each listener registered at most once, in joining order; Listening compares addresses
 * only, so Tell can test a departed listener without dereferencing it.
 */
#include "ports/RoundEvents.h"

#include <algorithm>

namespace corvel {

void RoundEventHub::Listen(RoundListener& listener) {
    if (!Listening(&listener)) listeners_.push_back(&listener);
}

void RoundEventHub::Leave(RoundListener& listener) {
    std::erase(listeners_, &listener);
}

bool RoundEventHub::Listening(const RoundListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

}  // namespace corvel
