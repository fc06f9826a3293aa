#include "online/RewardGiftSDK.h"

#include "online/DataManager.h"
#include "player/UserData.h"

namespace corvel {

RewardGiftSDK& RewardGiftSDK::Instance() {
    static thread_local RewardGiftSDK sdk;
    return sdk;
}

void RewardGiftSDK::CheckVersionChangeNatural() {
    if (DataManager::VersionChangeNatural() && DataManager::UserVersion() <= 0 && UserData::Coin() > 0)
        DataManager::VersionChangeNatural(false);
    DataManager::UserVersion(1);
}

void RewardGiftSDK::Start() {
    CheckVersionChangeNatural();
    DataManager::RCSdkVersion(kSdkVersion);
    isRewardOpen = DataManager::IsLocalRewardOpen();
    if (const std::string country = DataManager::LocalCountry(); !country.empty()) CountryID = country;
    started_ = true;
}

bool RewardGiftSDK::IsRewardClosed() const {
    return UserData::Money() <= 0 && DataManager::Natural() && DataManager::VersionChangeNatural() &&
           !isRewardOpen;
}

}  // namespace corvel
