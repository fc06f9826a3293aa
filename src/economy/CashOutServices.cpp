/*
 * Holds one provider pointer for the cash-out features and falls back to a static null provider
 * while it is unset, so callers of Get need no null check.
 */
#include "economy/CashOutServices.h"

#include <set>
#include <string>

#include "engine/Log.h"

namespace corvel {
namespace {

CashOutServices*& Slot() {
    static CashOutServices* slot = nullptr;
    return slot;
}

}  // namespace

CashOutServices& CashOutServices::Get() {
    static NullCashOutServices null;
    return Slot() ? *Slot() : null;
}

void CashOutServices::Install(CashOutServices* provider) {
    Slot() = provider;
}

void NullCashOutServices::warn(const char* call) {
    static std::set<std::string> told;
    // insert reports true only for a name not yet in the set.
    if (told.insert(call).second)
        Debug::LogWarning(std::string("CashOutServices.") + call + " used with no provider installed");
}

}  // namespace corvel
