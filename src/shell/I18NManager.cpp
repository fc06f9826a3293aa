#include "shell/I18NManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"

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
    Language = language == 1 || language == 2 ? language : 0;
    // The localisation package switches its term tables to LanguageName() here, and the UI hub
    // rebuilds its language-dependent screens (ResetLanguage); both arrive with the UI shell.
    oldLanguage = language;
}

}  // namespace corvel
