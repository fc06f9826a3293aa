#pragma once
// Analytics events sent under a name of their own (the parts and tiers of the analytics
// vocabulary are EventLogKey's). The texts are what the collector receives: never change one.

namespace corvel::EventName {

inline constexpr const char* BlockPlace = "blockPlace";
inline constexpr const char* NewUserBlockPlace = "NewUser_blockPlace";
inline constexpr const char* Push = "Push";
inline constexpr const char* InteractivePage = "jctg_open";
inline constexpr const char* BannerOpen = "banner_open";
inline constexpr const char* AppOpenAd = "ad_appopen";
inline constexpr const char* ScratchCardsOpen = "open_scrapingCardSystem";
inline constexpr const char* ScratchCardsClose = "close_scrapingCardSystem";
inline constexpr const char* ScratchCardFinish = "scrapingCard_finish";

}  // namespace corvel::EventName
