#include "app/game/PlayerRecordStart.h"

#include "engine/Platform.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "services/KeyValueStore.h"

namespace corvel {

void StartPlayerRecord(bool chooseLanguage) {
    // The game's start opened and checked it already; anything else opens it here.
    const auto file = Platform::instance().dataDir() / KeyValueStore::kDefaultFileName;
    if (!KeyValueStore::isSharedOpen() || KeyValueStore::shared().file() != file) KeyValueStore::open(file);
    if (chooseLanguage) I18NManager::InitLanguage();
    RewardGiftSDK::Instance().Start();
}

}  // namespace corvel
