/*
 * Keeps one handler list per event id and calls the handlers synchronously, in registration order,
 * before DispatchEvent returns. Each dispatch borrows an event from a pool that grows only when
 * all its events are busy, which happens when a handler dispatches in turn.
 */
#include "util/M_EventManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "util/M_Singleton.h"

namespace corvel {

M_EventManager& M_EventManager::Instance() {
    return M_Singleton<M_EventManager>::Instance();
}
void M_EventManager::Destroy() {
    M_Singleton<M_EventManager>::Destroy();
}

namespace {
bool validId(M_EventID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < static_cast<int>(M_EventID::MAX_Tag);
}
}  // namespace

void M_EventManager::AddEventListener(M_EventID id, HandlerKey key, Handler handler) {
    if (!validId(id)) return;
    // Registering a key again replaces its handler and moves it to the end of the call order.
    RemoveEventListener(id, key);  // at most once per handler
    m_EventHandlerMap[static_cast<int>(id)].push_back({key, std::move(handler)});
}

void M_EventManager::RemoveEventListener(M_EventID id, HandlerKey key) {
    if (!validId(id)) return;
    std::erase_if(m_EventHandlerMap[static_cast<int>(id)], [key](const Entry& e) { return e.key == key; });
}

bool M_EventManager::HasUIEventListener(M_EventID id) const {
    return validId(id) && !m_EventHandlerMap[static_cast<int>(id)].empty();
}

void M_EventManager::DispatchEvent(M_EventID id) {
    // Default parameters overwrite whatever the pooled event carried last time.
    DispatchEvent(id, M_EventParams{});
}

void M_EventManager::DispatchEvent(M_EventID id, const M_EventParams& params) {
    M_Event* ev = nullptr;
    for (auto& e : m_Events)
        if (!e->m_inUse) {
            ev = e.get();
            break;
        }
    if (!ev) {
        m_Events.push_back(std::make_unique<M_Event>());
        ev = m_Events.back().get();
    }
    ev->m_eventID = id;
    ev->m_eventParams = params;
    // Marked before the handlers run, so a nested dispatch takes another event instead of
    // overwriting this one.
    ev->m_inUse = true;
    if (validId(id)) {
        // Handlers may add or remove listeners while running, so the loop walks a copy: one
        // removed midway is still called for this event, and one added waits for the next.
        auto handlers = m_EventHandlerMap[static_cast<int>(id)];
        for (auto& h : handlers) {
            try {
                if (h.fn) h.fn(*ev);
            } catch (...) {
                // A failing handler must not stop the others.
            }
        }
    }
    ev->m_eventID = M_EventID::None;
    // Reached even when handlers throw, so the event returns to the pool.
    ev->m_inUse = false;
}

std::size_t M_EventManager::EventsInUse() const {
    return static_cast<std::size_t>(
        std::count_if(m_Events.begin(), m_Events.end(), [](const auto& e) { return e->m_inUse; }));
}

}  // namespace corvel
