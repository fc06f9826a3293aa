#include "app/game/PlayerRecordStart.h"

#include "engine/Platform.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "services/KeyValueStore.h"

namespace corvel {

void StartPlayerRecord(bool chooseLanguage) {
    KeyValueStore::open(Platform::instance().dataDir() / KeyValueStore::kDefaultFileName);
    if (chooseLanguage) I18NManager::InitLanguage();
    RewardGiftSDK::Instance().Start();
}

}  // namespace corvel
