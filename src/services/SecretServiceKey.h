#pragma once
// The desktop's secret service (GNOME Keyring, KWallet and the like, over D-Bus through
// libsecret) keeps the install key, one item per record, in the default collection. The store
// keeps only the item's name. A locked collection may make the desktop ask to unlock it.
#include "services/InstallKeyCustody.h"

namespace corvel {

class SecretServiceKey final : public InstallKeyCustody {
  public:
    bool Reachable(std::string& why) override;
    std::string Keep(const Key& key, std::string& why) override;
    Recovered Recover(std::string_view row) override;
    // Removes the item a row names (a record wiped for good; tests). False when it could not.
    bool Forget(std::string_view row, std::string& why);
};

}  // namespace corvel
