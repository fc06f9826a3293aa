#pragma once
// Tables shipped as data assets (the wheel's prizes, the cash-out tiers, the carriers' tables): read from the asset
// folder and parsed by the feature; a missing or broken file is logged and reads as an empty
// table, so the feature shows nothing instead of guessing.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace corvel {

// The whole text of the asset at `relativePath`, or nullopt (logged under `what`).
std::optional<std::string> ReadAssetText(const std::string& relativePath, const std::string& what);

// `parse(text, &error)` answers an optional table.
template <class T, class Parse>
std::vector<T> LoadAssetTable(const std::string& relativePath, const std::string& what, Parse&& parse) {
    const std::optional<std::string> text = ReadAssetText(relativePath, what);
    if (!text) return {};
    std::string error;
    if (std::optional<std::vector<T>> table = parse(*text, &error)) return std::move(*table);
    Debug::LogError(what + " " + relativePath + ": " + error);
    return {};
}

// `parse(text, &error)` answers an optional record (one object of settings); nullopt when the
// file is missing or broken (logged).
template <class T, class Parse>
std::optional<T> LoadAssetRecord(const std::string& relativePath, const std::string& what, Parse&& parse) {
    const std::optional<std::string> text = ReadAssetText(relativePath, what);
    if (!text) return std::nullopt;
    std::string error;
    if (std::optional<T> record = parse(*text, &error)) return record;
    Debug::LogError(what + " " + relativePath + ": " + error);
    return std::nullopt;
}

}  // namespace corvel
