/*
 * Turns a JSON push configuration into typed records and builds lists of timed notification
 * entries from them or from built-in texts. Parse reads the whole document or rejects it, so the
 * builders see complete records in which absent members hold their defaults. The server builder
 * narrows by A/B group, source, country and version before it writes entries, and it reports a
 * fallback or an error with an empty list instead of a partial plan. Both builders take the time
 * and player state from the context they are given, so equal input gives an equal plan.
 */
#include "online/PushSchedule.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace corvel {

using nlohmann::json;

namespace {

// Built-in texts per slot: noon (13:15), evening (19:15).
constexpr const char* kNoon[7] = {
    "Easy Game Easy Money.",
    "I see dollars in the Game. Come back and win the MONEY.",
    "Tough day?You may find some surprises in Corvel Puzzle!",
    "We've got a gift for you!",
    "Don't forget today's bonus.Play now to get it!",
    "Come and claim your cash reward!!",
    "A huge daily bonus awaits.Play now to get it!",
};
constexpr const char* kEvening[7] = {
    "81.17% of  players have withdrawn today.",
    "Today all players cash out totally 1.0172 million dollars!",
    "Thousands of players completed withdrawals today.",
    "Secret gift is ready for you. Come to try.",
    "Temporary lucky rewards have started, open game to have a look.",
    "More new cash tiers has been unlocked.",
    "Come back to play the game to speed up the review.",
};
constexpr const char* kClosedNoon = "block is ready, click to enter the game.";
constexpr const char* kClosedEvening = "It's been a hard day, let's relax tonight.";

// Absent and null members leave the default in place. A value of the wrong type makes get_to
// throw, and Parse turns that into an empty result.
template <class T>
void Member(const json& j, const char* name, T& out) {
    if (!j.is_object()) throw json::type_error::create(302, "expected an object", &j);
    auto it = j.find(name);
    if (it != j.end() && !it->is_null()) it->get_to(out);
}

// Appends to the vector one element per array entry, in document order, since the builder later
// takes the first match. An exception from the element reader passes through and ends the whole
// parse.
template <class T, class F>
void Array(const json& j, const char* name, std::vector<T>& out, F each) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw json::type_error::create(302, std::string(name) + " is not an array", &j);
    for (const json& e : *it) out.push_back(each(e));
}

// An item that is not an object passes the four find calls below, which then find nothing, and is
// rejected by the first Member call made on the item itself.
PushDataItem ParseItem(const json& j) {
    PushDataItem item;
    if (auto c = j.find("country"); c != j.end() && !c->is_null()) {
        Member(*c, "is_all", item.country.is_all);
        Member(*c, "list", item.country.list);
    }
    if (auto v = j.find("version"); v != j.end() && !v->is_null()) {
        Member(*v, "compare", item.version.compare);
        Member(*v, "value", item.version.value);
    }
    if (auto t = j.find("timing"); t != j.end() && !t->is_null()) {
        Member(*t, "timing_type", item.timing.timing_type);
        Member(*t, "delay_seconds", item.timing.delay_seconds);
        Member(*t, "datetime", item.timing.datetime);
    }
    if (auto c = j.find("content"); c != j.end() && !c->is_null()) {
        Member(*c, "title", item.content.title);
        Member(*c, "text", item.content.text);
        Member(*c, "img_path", item.content.img_path);
        Member(*c, "internal_name", item.content.internal_name);
    }
    Member(j, "content_id", item.content_id);
    Member(j, "group_id", item.group_id);
    Member(j, "rule_id", item.rule_id);
    return item;
}

PushDataTime Entry(const std::string& contentId, const std::string& title, const std::string& text,
                   const LocalDateTime& at) {
    PushDataTime e;
    e.contentId = contentId;
    e.title = title;
    e.text = text;
    e.time = at;
    return e;
}

LocalDateTime At(const LocalDateTime& day, int hour, int minute) {
    LocalDateTime t = day.date();
    t.hour = hour;
    t.minute = minute;
    return t;
}

}  // namespace

std::optional<PushPostData> PushPostData::Parse(const std::string& text, std::string* error) {
    // With exceptions switched off, malformed text gives a discarded value instead of throwing.
    // That value is not an object, so bad syntax and a wrong root type leave by the same catch
    // block.
    const json j = json::parse(text, nullptr, false);
    try {
        if (!j.is_object()) throw json::type_error::create(302, "not a JSON object", &j);
        PushPostData d;
        Member(j, "code", d.code);
        if (auto data = j.find("data"); data != j.end() && !data->is_null()) {
            if (!data->is_object()) throw json::type_error::create(302, "data is not an object", &j);
            Array(*data, "config", d.data.config, [](const json& c) {
                PushDataConfig config;
                Member(c, "ab_test", config.ab_test);
                Array(c, "config", config.config, [](const json& s) {
                    PushDataSubConfig sub;
                    Member(s, "source", sub.source);
                    Member(s, "max_times_per_day", sub.max_times_per_day);
                    Array(s, "items", sub.items, ParseItem);
                    return sub;
                });
                return config;
            });
        }
        return d;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// The first differing character decides, ignoring case. If one text is the start of the other, the
// shorter sorts first, so "1.2" comes before "1.2.0". Letter case counts only when everything else
// is equal.
int CompareVersionText(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i])),
                  cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Same letters: lower case sorts first, as the culture comparison does.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
    return 0;
}

// The rule's value is the left operand: 1 keeps app versions that sort at or below it, 2 those
// equal to it, 3 those at or above it. With value "2.0" and app "1.5" the result is positive, so 1
// passes and 3 does not. An item without a version rule has compare 0 and is dropped.
bool PushVersionPasses(const PushDataVersion& v, const std::string& appVersion) {
    const int c = CompareVersionText(v.value, appVersion);
    switch (v.compare) {
        case 1:
            return c >= 0;
        case 2:
            return c == 0;
        case 3:
            return c <= 0;
        default:
            return false;
    }
}

std::vector<PushDataTime> BuildLocalPushSchedule(const PushContext& ctx) {
    std::vector<PushDataTime> out;
    for (int d = 0; d < 7; ++d) {
        const LocalDateTime day = ctx.now.addDays(d);
        if (ctx.rewardClosed) {
            // While the reward is closed the ids depend on the day offset, not on the active days:
            // 100010 to 100016 at 13:00 and 100020 to 100026 at 19:00.
            out.push_back(Entry(std::to_string(100010 + d), ctx.productName, kClosedNoon, At(day, 13, 0)));
            out.push_back(Entry(std::to_string(100020 + d), ctx.productName, kClosedEvening, At(day, 19, 0)));
            continue;
        }
        // Active days choose where the seven-text cycle begins. Zero and one both start at slot 0;
        // nine gives 8 % 7 = 1, so day 0 uses slot 1 and day 6 wraps round to slot 0.
        const int start = std::max(ctx.userActiveDays - 1, 0) % 7;
        const int slot = (start + d) % 7;
        // The id follows the text slot, not the calendar day, and both entries of a day carry the
        // same one.
        const std::string id = std::to_string(100100 + slot);
        if (*kNoon[slot]) out.push_back(Entry(id, ctx.productName, kNoon[slot], At(day, 13, 15)));
        if (*kEvening[slot]) out.push_back(Entry(id, ctx.productName, kEvening[slot], At(day, 19, 15)));
    }
    return out;
}

ServerPushSchedule BuildServerPushSchedule(const PushPostData& data, const PushContext& ctx) {
    ServerPushSchedule r;
    // Captures the result by reference but returns a copy of it, so each early exit can hand back
    // the reason and an empty list in one statement.
    auto fallback = [&r](std::string why) {
        r.outcome = ServerPushSchedule::Outcome::Fallback;
        r.why = std::move(why);
        r.entries.clear();
        return r;
    };
    const auto& configs = data.data.config;
    const PushDataConfig* config = nullptr;
    // Without a group the first configuration applies. With one, the name must match exactly, and
    // an unknown group falls back instead of borrowing the first configuration.
    if (ctx.abGroup.empty()) {
        if (!configs.empty()) config = &configs.front();
    } else {
        for (const auto& c : configs)
            if (c.ab_test == ctx.abGroup) {
                config = &c;
                break;
            }
    }
    if (!config) return fallback("no configuration for the A/B group \"" + ctx.abGroup + "\"");
    const std::string source = ctx.rewardClosed ? "organic" : "non-organic";
    const PushDataSubConfig* sub = nullptr;
    for (const auto& s : config->config)
        if (s.source == source) {
            sub = &s;
            break;
        }
    if (!sub) return fallback("no " + source + " part");
    // These pointers refer to items inside the caller's data, which must stay unchanged until the
    // function returns.
    std::vector<const PushDataItem*> kept;
    for (const auto& item : sub->items) {
        const auto& list = item.country.list;
        const bool countryOk =
            item.country.is_all || std::find(list.begin(), list.end(), ctx.country) != list.end();
        if (countryOk && PushVersionPasses(item.version, ctx.appVersion)) kept.push_back(&item);
    }
    if (kept.empty()) return fallback("every item filtered away");

    // Unlike the filters above, a fault in a kept item is an Error and also discards the entries
    // already built from earlier items.
    auto fail = [&r](std::string why) {
        r.outcome = ServerPushSchedule::Outcome::Error;
        r.why = std::move(why);
        r.entries.clear();
        return r;
    };
    for (const PushDataItem* item : kept) {
        const auto& texts = item->content.text;
        // The text map alone picks the language, and the title must then exist in it too. If "fr"
        // has a text but no title, the plan fails rather than switching to "en".
        std::string lang = texts.count(ctx.language) ? ctx.language : "en";
        auto title = item->content.title.find(lang);
        auto text = texts.find(lang);
        if (title == item->content.title.end() || text == texts.end())
            return fail("content " + std::to_string(item->content_id) + " has no \"" + lang + "\" text");
        std::vector<LocalDateTime> times;
        if (item->timing.timing_type == 1) {
            // The sum is in milliseconds: creation time, plus the delay, plus the local offset to
            // get wall-clock time. A delay of 3600 adds 3,600,000. Fixed dates in the other branch
            // are used as parsed, without the offset.
            times.push_back(LocalDateTime::fromMs(ctx.userCreateDateMs + item->timing.delay_seconds * 1000 +
                                                  ctx.localMinusUtcMs));
        } else {
            for (const auto& t : item->timing.datetime) {
                auto parsed = LocalDateTime::parse(t);
                if (!parsed) return fail("date-time \"" + t + "\" does not parse");
                times.push_back(*parsed);
            }
        }
        for (const auto& t : times) {
            PushDataTime e = Entry(std::to_string(item->content_id), title->second, text->second, t);
            e.icon = item->content.img_path;
            r.entries.push_back(std::move(e));
        }
    }
    r.outcome = ServerPushSchedule::Outcome::Registered;
    r.group = kept.front()->group_id;
    r.rule = kept.front()->rule_id;
    return r;
}

}  // namespace corvel
