#pragma once
// Names of scene objects that one module builds and another finds by name. The names are the
// scene's: saved layouts, automation and tests find the same objects.

namespace corvel::SceneName {

// The play screen (puzzle's GamePlayer) and its board panel.
inline constexpr const char* PlayScreen = "GamePlayer";
inline constexpr const char* BoardPanel = "GamePlay";
inline constexpr const char* Header = "Header";
inline constexpr const char* SpotLayer = "SpotLayer";
inline constexpr const char* SettingsButton = "btn_settings";

// The daily gift window's parts (built in app/game, filled by economy's DailyGiftUI).
namespace DailyGift {
inline constexpr const char* DayText = "DayText";
inline constexpr const char* RotateAmount = "RotateAmount";
inline constexpr const char* RotateText = "RotateText";
inline constexpr const char* CoinAmount = "CoinAmount";
inline constexpr const char* CoinText = "CoinText";
inline constexpr const char* TomorrowButton = "btn_tomorrow";
}  // namespace DailyGift

// The piggy bank window's parts.
namespace PiggyBank {
inline constexpr const char* AmountText = "AmountText";
inline constexpr const char* Tomorrow = "Tomorrow";
}  // namespace PiggyBank

}  // namespace corvel::SceneName
