/*
 * Answers term lookups from one in-memory table per language, loaded together on first use or by
 * an explicit load. A lookup goes through GetTermTranslation to find, trying the current table,
 * then English, then the term itself. SetLanguage changes which table comes first and tells the
 * listeners, which can look up new texts at once. Load errors and missing terms are logged and do
 * not stop the caller.
 */
#include "player/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/GameContext.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {

namespace {

// The position in kLanguages, or kLanguages.size() for an unknown name; callers must compare with
// the size before indexing. The match is exact, so "english" gives 3.
std::size_t languageIndex(std::string_view name) {
    const auto it =
        std::find(LocalizationManager::kLanguages.begin(), LocalizationManager::kLanguages.end(), name);
    return static_cast<std::size_t>(std::distance(LocalizationManager::kLanguages.begin(), it));
}

}  // namespace

LocalizationManager& LocalizationManager::Instance() {
    static GameValue<LocalizationManager> manager;
    return manager.get();
}

void LocalizationManager::Reload() {
    LoadFrom(Platform::instance().assetDir() / "i18n");
}

void LocalizationManager::LoadFrom(const std::filesystem::path& dir) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        // Replaces the old table even when loading fails: an unreadable file leaves that language
        // empty, not on its earlier texts.
        tables_[i] = loadTable(dir / (std::string(kLanguages[i]) + ".json"));
    }
    reportedMissing_.clear();
    // Set even if files were missing, so lookups do not go back to the disk each time. A later
    // ensureLoaded also leaves tables from another folder in place.
    loaded_ = true;
}

void LocalizationManager::ensureLoaded() {
    if (!loaded_) Reload();
}

LocalizationManager::Table LocalizationManager::loadTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("i18n: cannot open term table " + file.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();

    // A broken table must not take the game down: it is reported and left empty, and every
    // lookup falls back to English (or to the term).
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        Debug::LogError("i18n: term table " + file.string() + " is not valid JSON; it is left empty");
        return {};
    }
    if (!doc.is_object()) {
        Debug::LogError("i18n: term table " + file.string() +
                        " is not an object of term -> text; it is left empty");
        return {};
    }
    Table table;
    for (const auto& [term, value] : doc.items()) {
        // Only the bad entry is dropped: {"Play": 5, "OK": "OK"} still gives a table with "OK".
        if (!value.is_string()) {
            Debug::LogError("i18n: " + file.filename().string() + ": term \"" + term +
                            "\" has no text (not a string); skipped");
            continue;
        }
        table.emplace(term, value.get<std::string>());
    }
    return table;
}

bool LocalizationManager::IsKnownLanguage(std::string_view name) {
    return languageIndex(name) < kLanguages.size();
}

bool LocalizationManager::SetLanguage(std::string_view name) {
    if (!IsKnownLanguage(name)) {
        Debug::LogError("i18n: unknown language \"" + std::string(name) + "\"; staying with " + current_);
        return false;
    }
    ensureLoaded();
    if (name == current_) return true;
    // Changed before the listeners run, so their lookups already use the new language.
    current_ = std::string(name);

    // Tell a snapshot of the listeners, skipping any removed while we go.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (const int id : ids) {
        // Searched again by id for each call, because a listener that adds or removes entries can
        // invalidate iterators and shift positions. Listeners added during the round are not in
        // the snapshot and wait for the next change.
        const auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& e) { return e.first == id; });
        if (it == listeners_.end()) continue;
        Listener call = it->second;  // the listener may remove itself
        if (call) call();
    }
    return true;
}

const LocalizationManager::Table* LocalizationManager::table(std::string_view language) const {
    const std::size_t i = languageIndex(language);
    return i < tables_.size() ? &tables_[i] : nullptr;
}

// The result points into the table, so it must be copied out before the tables are loaded again.
// The table's transparent comparison lets a string_view be looked up without building a string.
const std::string* LocalizationManager::find(std::string_view language, std::string_view term) const {
    const Table* t = table(language);
    if (!t) return nullptr;
    const auto it = t->find(term);
    // An empty text counts as not translated yet.
    if (it == t->end() || it->second.empty()) return nullptr;
    return &it->second;
}

void LocalizationManager::logMissingOnce(std::string_view language, std::string_view term,
                                         std::string_view fallback) {
    std::string key(language);
    key += '\n';
    key += term;
    // The insertion fails when this language and term were already reported, which ends the call
    // without a log line.
    if (!reportedMissing_.insert(std::move(key)).second) return;
    // A plain line: the log file writes a stack trace under every warning, and a missing text
    // says everything in its one line.
    Debug::Log("i18n: no " + std::string(language) + " text for term \"" + std::string(term) +
                      "\"; showing " + std::string(fallback));
}

std::string LocalizationManager::GetTermTranslation(std::string_view term) {
    ensureLoaded();
    if (const std::string* text = find(current_, term)) return *text;
    // When English is the current language this log is skipped, and the failed lookup below
    // reports the term once. For Tagalog, a term missing from both tables gives two lines, one per
    // table.
    if (current_ != kDefaultLanguage) logMissingOnce(current_, term, "the English text");
    if (const std::string* text = find(kDefaultLanguage, term)) return *text;
    logMissingOnce(kDefaultLanguage, term, "the term itself");
    return std::string(term);
}

bool LocalizationManager::HasTerm(std::string_view language, std::string_view term) {
    ensureLoaded();
    // Looks in the named table alone, with no fall back to English.
    return find(language, term) != nullptr;
}

std::size_t LocalizationManager::TermCount(std::string_view language) {
    ensureLoaded();
    const Table* t = table(language);
    // Counts empty texts too: a table {"A": "", "B": "x"} has two terms, though HasTerm is false
    // for "A". An unknown language gives 0.
    return t ? t->size() : 0;
}

int LocalizationManager::AddLanguageListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    // Ids keep rising and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    return nextListenerId_++;
}

void LocalizationManager::RemoveLanguageListener(int id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

// Makes one pass over the pattern and does not scan inserted text again, so an argument containing
// "{1}" appears as it is. "{0} of {1}" with "3" and "10" gives "3 of 10".
std::string LocalizationManager::Format(std::string_view pattern,
                                        std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            // Reads at most three digits, which keeps index at 999 or below. In "{1234}" the scan
            // stops at the 4, finds no closing brace there and leaves the text unchanged. The cast
            // matters because isdigit is undefined for negative char values, which UTF-8 bytes can
            // be.
            while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && j - i <= 3) {
                index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < args.size()) {
                out += *(args.begin() + index);
                i = j + 1;
                continue;
            }
        }
        // Copies one character, even after a brace that opened no valid placeholder, so the scan
        // resumes right behind it: "{{0}" with "x" gives "{x".
        out += pattern[i++];
    }
    return out;
}

}  // namespace corvel
