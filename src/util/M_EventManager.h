/*
 * Listeners register under an event id and an owner key, and a dispatch hands each of them the
 * same M_Event filled with the sender's parameters. What the fields of M_EventParams mean is
 * agreed between sender and listener for each id.
 */
#pragma once
// A tiny typed event bus with pooled events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math2D.h"

namespace corvel {

// MAX_Tag is the size of the handler array and not an event; a new id must take a value below it.
enum class M_EventID { None = 0, InitMap = 1, ChangeCoin = 2, ChangeMoney = 3, ChangePoint = 4, MAX_Tag = 5 };

struct M_EventParams {
    int int_param1 = 0;
    int int_param2 = 0;
    std::int64_t long_param1 = 0;
    std::int64_t long_param2 = 0;
    std::string str_gameType;
    bool bool_param1 = false;
    float float_param1 = 0;
    Color color_param1;
};

// Handlers get a reference to a pooled event that is reused after the dispatch, so they must copy
// what they want to keep.
struct M_Event {
    M_EventID m_eventID = M_EventID::None;
    M_EventParams m_eventParams;
    bool m_inUse = false;
};

class M_EventManager {
  public:
    using Handler = std::function<void(const M_Event&)>;
    // Handlers are told apart by the key given at registration (a handler's owner).
    using HandlerKey = const void*;

    static M_EventManager& Instance();
    static void Destroy();

    void AddEventListener(M_EventID id, HandlerKey key, Handler handler);
    // Needs the same key that was given at registration.
    void RemoveEventListener(M_EventID id, HandlerKey key);
    bool HasUIEventListener(M_EventID id) const;
    void DispatchEvent(M_EventID id);
    void DispatchEvent(M_EventID id, const M_EventParams& params);

    std::size_t PooledEventCount() const { return m_Events.size(); }
    std::size_t EventsInUse() const;

  private:
    struct Entry {
        HandlerKey key;
        Handler fn;
    };
    std::vector<Entry> m_EventHandlerMap[static_cast<int>(M_EventID::MAX_Tag)];
    // Held by pointer so that an event in use keeps its address when a nested dispatch grows the
    // pool.
    std::vector<std::unique_ptr<M_Event>> m_Events;
};

}  // namespace corvel
