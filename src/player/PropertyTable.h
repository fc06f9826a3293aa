#pragma once
// A table of named properties over a store: each row has its description (stored key,
// accessor name, kind) and the accessor's reader and writer. The player record and the SDK-side
// settings answer by-name reads and writes (automation, the debug console) through it.
#include <optional>
#include <string_view>
#include <vector>

namespace corvel {

template <class Info, class Value>
class PropertyTable {
  public:
    struct Row {
        Info info;
        Value (*get)();
        void (*set)(const Value&);  // null: read-only
    };
    // Whether a value may be written to the row (its kind and form).
    using Accepts = bool (*)(const Info& info, const Value& value);

    // byKey: names may also be stored keys (the record); otherwise accessor names only.
    PropertyTable(std::vector<Row> rows, Accepts accepts, bool byKey)
        : rows_(std::move(rows)), accepts_(accepts), byKey_(byKey) {
        for (const Row& r : rows_) infos_.push_back(r.info);
    }

    const std::vector<Info>& Infos() const { return infos_; }
    // By stored key first (when the table allows it), then by accessor name.
    const Row* Find(std::string_view name) const {
        if (byKey_)
            for (const Row& r : rows_)
                if (r.info.key == name) return &r;
        for (const Row& r : rows_)
            if (r.info.property == name) return &r;
        return nullptr;
    }
    std::optional<Info> FindInfo(std::string_view name) const {
        const Row* r = Find(name);
        return r ? std::optional<Info>(r->info) : std::nullopt;
    }
    std::optional<Value> Get(std::string_view name) const {
        const Row* r = Find(name);
        if (!r) return std::nullopt;
        return r->get();
    }
    // False when the name is unknown, the row is read-only or the value is refused.
    bool Set(std::string_view name, const Value& value) const {
        const Row* r = Find(name);
        if (!r || !r->set || !accepts_(r->info, value)) return false;
        r->set(value);
        return true;
    }

  private:
    std::vector<Row> rows_;
    std::vector<Info> infos_;
    Accepts accepts_;
    bool byKey_;
};

}  // namespace corvel
