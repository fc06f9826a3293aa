#pragma once
// The market language and area, chosen once per run from the device country. A Tagalog or
// Indonesian choice is kept in the engine store ("vexoLanguageId") for the life of the install;
// an English install follows the device country at each start.
#include <string>
#include <string_view>

#include "engine/GameContext.h"
#include "player/Area.h"

namespace corvel {

class I18NManager {
  public:
    static constexpr const char* kLanguageIdKey = "vexoLanguageId";

    // 0 English, 1 Tagalog, 2 Indonesian.
    static inline GameValue<int> Language{0};
    static inline GameValue<Area> area{Area::USD};
    static inline GameValue<std::string> DeviceCountry{"US"};
    static inline GameValue<std::string> CountryID{"US"};
    static inline GameValue<std::string> ServiceCounttry{"US"};
    static inline GameValue<int> oldLanguage{-1};

    // Once, when the UI hub is created: from the device country (Platform::country()).
    static void InitLanguage();
    static void SetLanguage(int language);

    // "English", "Tagalog", "Indonesian": the names the localisation package switches by.
    static std::string_view LanguageName(int language);
    static std::string_view LanguageName() { return LanguageName(Language); }
};

}  // namespace corvel
