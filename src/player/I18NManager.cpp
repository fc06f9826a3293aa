/*
 * Picks the market from the device country and puts it into effect: the stored choice is
 * consulted, the area is set, the text tables are switched, and the shell is told last, when all
 * of that is in place.
 */
#include "player/I18NManager.h"

#include "engine/Log.h"
#include "engine/Platform.h"
#include "player/LocalizationManager.h"
#include "ports/Shell.h"
#include "services/KeyValueStore.h"

namespace corvel {

std::string_view I18NManager::LanguageName(int language) {
    switch (language) {
        case 1:
            return "Tagalog";
        case 2:
            return "Indonesian";
        default:
            return "English";
    }
}

void I18NManager::InitLanguage() {
    // DeviceCountry follows the device even when SetLanguage then prefers a stored market; other
    // countries are recorded as "US".
    const std::string& cc = Platform::instance().country();
    if (cc == "PH") {
        DeviceCountry = cc;
        SetLanguage(1);
    } else if (cc == "ID") {
        DeviceCountry = cc;
        SetLanguage(2);
    } else {
        DeviceCountry = "US";
        SetLanguage(0);
    }
}

void I18NManager::SetLanguage(int language) {
    // oldLanguage starts at -1, so the first call gets through. The test sees the requested
    // language, before a stored one replaces it.
    if (language == oldLanguage) {
        Debug::LogError("==same language===");
        return;
    }
    KeyValueStore& store = KeyValueStore::shared();
    // A market once chosen stays for the install.
    if (store.hasKey(kLanguageIdKey)) language = store.getInt(kLanguageIdKey, language);
    if (language == 2) {
        store.setInt(kLanguageIdKey, 2);
        area = Area::ID;
    } else if (language == 1) {
        store.setInt(kLanguageIdKey, 1);
        area = Area::PHP;
    } else {
        area = Area::USD;
    }
    // Codes other than 1 and 2 become 0, which has a name and a table.
    Language = language == 1 || language == 2 ? language : 0;
    // The area is set first so that texts and pictures told of the switch read the new market.
    LocalizationManager::Instance().SetLanguage(LanguageName(Language));
    oldLanguage = language;
    ports::Shell().LanguageChanged();
}

}  // namespace corvel
