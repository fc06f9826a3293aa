#pragma once
// The localisation package: one term table per UI language, read from <assets>/i18n/<Language>.json
// (an object of term -> text). Player-facing messages use their English wording as the term, so an
// English table entry normally reads as its term.
#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel {

class LocalizationManager {
  public:
    static constexpr std::array<std::string_view, 3> kLanguages{"English", "Tagalog", "Indonesian"};
    static constexpr std::string_view kDefaultLanguage = kLanguages[0];

    static LocalizationManager& Instance();

    // Reads all three tables again from Platform::instance().assetDir() / "i18n". The current
    // language is kept; missing-term warnings may appear again. Tables are otherwise read on first use.
    void Reload();
    // Reads the tables from another folder (tests, tools).
    void LoadFrom(const std::filesystem::path& dir);

    // "English", "Tagalog" or "Indonesian"; any other name is logged and ignored (returns false).
    // Listeners are told only when the language actually changes.
    bool SetLanguage(std::string_view name);
    const std::string& CurrentLanguage() const { return current_; }
    static bool IsKnownLanguage(std::string_view name);

    // Text of the term in the current language; a term the current table lacks (or leaves empty)
    // falls back to English, and to the term itself when English lacks it too. Each missing term is
    // logged once per table.
    std::string GetTermTranslation(std::string_view term);
    // True when the named table holds a non-empty text for the term.
    bool HasTerm(std::string_view language, std::string_view term);
    std::size_t TermCount(std::string_view language);

    // Told after every language change (localised texts and pictures re-apply themselves).
    // Listeners may add or remove listeners while being told.
    using Listener = std::function<void()>;
    int AddLanguageListener(Listener listener);
    void RemoveLanguageListener(int id);

    // Replaces "{0}", "{1}", ... by the arguments; an index without an argument stays as written.
    static std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

  private:
    using Table = std::map<std::string, std::string, std::less<>>;

    LocalizationManager() = default;
    friend class GameContext;  // which makes the game's one
    void ensureLoaded();
    static Table loadTable(const std::filesystem::path& file);
    const Table* table(std::string_view language) const;
    const std::string* find(std::string_view language, std::string_view term) const;
    void logMissingOnce(std::string_view language, std::string_view term, std::string_view fallback);

    bool loaded_ = false;
    std::array<Table, kLanguages.size()> tables_;
    std::string current_{kDefaultLanguage};
    std::set<std::string> reportedMissing_;  // language + '\n' + term
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

// Short forms for game code.
inline std::string Tr(std::string_view term) {
    return LocalizationManager::Instance().GetTermTranslation(term);
}
inline std::string TrFormat(std::string_view term, std::initializer_list<std::string_view> args) {
    return LocalizationManager::Format(Tr(term), args);
}

}  // namespace corvel
