#pragma once
// Read-only views over a dictionary, and a dictionary with two keys.
//
//   ReadOnlyDictionary view(table);        // reads answer from table; writes are refused
//   MultiKeyDictionary<int, std::string, float> d;
//   d[3]["a"] = 1.5f;                       // the inner dictionary of 3 is made on first use
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel {

// Every writing member of a ReadOnlyDictionary answers this instead of writing.
struct NotSupported {
    static constexpr std::string_view message = "This dictionary is read-only";
};

template <typename Map>
class ReadOnlyDictionary {
  public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;
    using const_iterator = typename Map::const_iterator;

    explicit ReadOnlyDictionary(const Map& inner) : inner_(&inner) {}

    // Null when the key is absent.
    const mapped_type* operator[](const key_type& key) const {
        auto it = inner_->find(key);
        return it == inner_->end() ? nullptr : &it->second;
    }
    bool TryGetValue(const key_type& key, mapped_type& value) const {
        const mapped_type* v = (*this)[key];
        if (v) value = *v;
        return v != nullptr;
    }
    bool ContainsKey(const key_type& key) const { return inner_->count(key) != 0; }
    bool Contains(const std::pair<const key_type, mapped_type>& item) const {
        const mapped_type* v = (*this)[item.first];
        return v && *v == item.second;
    }
    std::vector<key_type> Keys() const {
        std::vector<key_type> keys;
        for (const auto& kv : *inner_) keys.push_back(kv.first);
        return keys;
    }
    std::vector<mapped_type> Values() const {
        std::vector<mapped_type> values;
        for (const auto& kv : *inner_) values.push_back(kv.second);
        return values;
    }
    std::size_t Count() const { return inner_->size(); }
    template <typename Out>
    void CopyTo(Out out) const {
        for (const auto& kv : *inner_) *out++ = kv;
    }
    const_iterator begin() const { return inner_->begin(); }
    const_iterator end() const { return inner_->end(); }
    static constexpr bool IsReadOnly = true;

    [[nodiscard]] NotSupported Add(const key_type&, const mapped_type&) const { return {}; }
    [[nodiscard]] NotSupported Set(const key_type&, const mapped_type&) const { return {}; }
    [[nodiscard]] NotSupported Remove(const key_type&) const { return {}; }
    [[nodiscard]] NotSupported Clear() const { return {}; }

  private:
    const Map* inner_;
};

template <typename K1, typename K2, typename V>
class MultiKeyDictionary {
  public:
    using Inner = std::map<K2, V>;

    // The inner dictionary of key1; an absent one is made empty and kept.
    Inner& operator[](const K1& key1) { return outer_[key1]; }
    bool ContainsKey(const K1& key1, const K2& key2) const {
        auto it = outer_.find(key1);
        return it != outer_.end() && it->second.count(key2) != 0;
    }
    bool ContainsKey(const K1& key1) const { return outer_.count(key1) != 0; }
    std::size_t Count() const { return outer_.size(); }
    auto begin() const { return outer_.begin(); }
    auto end() const { return outer_.end(); }

  private:
    std::map<K1, Inner> outer_;
};

}  // namespace corvel
