#pragma once
// The carriers' tunable tables: one JSON object per carrier in assets/carriers/, read through
// the asset-table reader and checked field by field at load. The first bad entry is the error,
// named by its path ("days[3].coins: ..."); a carrier whose table is missing or broken stays
// off (it shows and pays nothing) rather than guessing.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/AssetTable.h"

namespace corvel {

class TableCheck {
  public:
    explicit TableCheck(std::string* error) : error_(error) {}
    bool ok() const { return ok_; }
    // A whole number in [min, max] at obj[key]; 0 (and the error) when it is not.
    int Whole(const nlohmann::json& obj, const char* key, int min, int max, const std::string& at = "");
    // A number of seconds in (0, max] at obj[key].
    float Seconds(const nlohmann::json& obj, const char* key, float max, const std::string& at = "");
    // The array at obj[key] with a length in [minSize, maxSize]; an empty array when it is not.
    const nlohmann::json& Array(const nlohmann::json& obj, const char* key, std::size_t minSize,
                                std::size_t maxSize, const std::string& at = "");
    // Each of `values` at least the one before it (strictly more when `rising`).
    void Ordered(const std::vector<int>& values, bool rising, const std::string& what);
    void Fail(const std::string& why);

  private:
    static std::string Path(const std::string& at, const char* key) {
        return at.empty() ? key : at + "." + key;
    }
    std::string* error_;
    bool ok_ = true;
};

// The object of a carrier's table text, or nullopt with the error when it is no JSON object.
std::optional<nlohmann::json> CarrierTableObject(const std::string& text, std::string* error);

// One carrier's table, read on its first use and kept (per thread, as the simulator runs a game
// on each of its threads). Tests put a table of their own, or none, in its place.
template <class T>
class CarrierTableSlot {
  public:
    using Parse = std::optional<T> (*)(const std::string& text, std::string* error);
    CarrierTableSlot(const char* relativePath, const char* what, Parse parse)
        : path_(relativePath), what_(what), parse_(parse) {}
    const T* Get() {
        if (!loaded_) {
            table_ = LoadAssetRecord<T>(path_, what_, parse_);
            loaded_ = true;
        }
        return table_ ? &*table_ : nullptr;
    }
    void Set(std::optional<T> table) {
        table_ = std::move(table);
        loaded_ = true;
    }
    // Read again from the file at the next use.
    void Reload() { loaded_ = false; }

  private:
    const char* path_;
    const char* what_;
    Parse parse_;
    std::optional<T> table_;
    bool loaded_ = false;
};

}  // namespace corvel
