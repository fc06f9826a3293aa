/*
 * Keeps the open windows in a stack and the others in a priority queue. Open either shows a
 * request at once through OpenEntry or queues it; RemoveAt takes a window out, uncovers the one
 * below and lets Advance open the next waiting one when the stack is empty. Windows leave through
 * Closed, through the check after their open step, or through update, which drops those that Gone
 * reports. Request callbacks may call back into the stack, so they are copied before they run and
 * entries are looked up again afterwards.
 */
#include "shell/WindowStack.h"

#include <algorithm>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"

namespace corvel {

WindowStack* WindowStack::Build(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* layer = scene.createObject("WindowLayer", &parent);
    layer->stretchToParent();
    GameObject* blocker = scene.createObject("WindowBlocker", layer);
    blocker->stretchToParent();
    auto* shade = blocker->addComponent<Image>();
    // Clear but still a raycast target, so it takes taps without being seen.
    shade->color = Color::clear();
    shade->raycastTarget = true;
    blocker->setActive(false);
    auto* stack = layer->addComponent<WindowStack>();
    stack->blocker_ = blocker;
    return stack;
}

void WindowStack::awake() {
    ClaimSharedInstance(ins, this);
}

void WindowStack::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// A request's own showing callback decides first. Otherwise request.window only tells whether
// there was an object at all, while the entry's reference tells whether it still exists and is
// active in the hierarchy.
bool WindowStack::Gone(const Entry& e) {
    if (e.request.showing) return !e.request.showing();
    if (!e.request.window) return false;  // no object of its own: open until Closed
    GameObject* o = e.window.get();
    return !o || !o->activeInHierarchy();
}

void WindowStack::Open(WindowRequest request) {
    Entry e;
    // The window is read before the request is moved into the entry.
    e.window = request.window;
    e.seq = nextSeq_++;
    e.request = std::move(request);
    if (open_.empty() || e.request.asked) {
        OpenEntry(std::move(e));
        return;
    }
    Debug::Log("window waits: " + e.request.name);
    // Lower priority values go first, and the strict comparison puts a newcomer behind its equals:
    // with 1, 1, 3 waiting, a new 1 lands just before the 3.
    const auto at = std::find_if(waiting_.begin(), waiting_.end(), [&](const Entry& w) {
        return static_cast<int>(w.request.priority) > static_cast<int>(e.request.priority);
    });
    waiting_.insert(at, std::move(e));
}

void WindowStack::OpenEntry(Entry entry) {
    if (!open_.empty()) Cover(open_.back(), true);
    if (GameObject* w = entry.window.get()) {
        w->setParent(&gameObject());
        w->setAsLastSibling();
    }
    // The open step can add or remove windows, which shifts indexes and moves entries, so the
    // entry is found again by its sequence number and the callback runs from a copy.
    const std::uint64_t seq = entry.seq;
    auto open = entry.request.open;
    Debug::Log("window opens: " + entry.request.name);
    // Listed before its open step runs, so a window opened from inside that step finds the stack
    // occupied and covers this one or waits.
    open_.push_back(std::move(entry));
    RefreshBlocker();
    if (open) open();
    // Its open step may have declined (nothing to show) or closed it again at once.
    for (std::size_t i = 0; i < open_.size(); ++i)
        if (open_[i].seq == seq) {
            if (Gone(open_[i])) RemoveAt(i);
            break;
        }
}

void WindowStack::Cover(Entry& entry, bool covered) {
    if (GameObject* w = entry.window.get()) {
        auto* group = w->getComponent<CanvasGroup>();
        if (covered) {
            if (!group) group = w->addComponent<CanvasGroup>();
            // Remembered so that uncovering gives back the window's own setting, which may have
            // been false already.
            entry.raycastsBefore = group->blocksRaycasts;
            group->blocksRaycasts = false;
        } else if (group) {
            group->blocksRaycasts = entry.raycastsBefore;
        }
    }
    if (entry.request.covered) {
        auto cb = entry.request.covered;
        cb(covered);
    }
}

void WindowStack::RemoveAt(std::size_t index) {
    if (index >= open_.size()) return;
    const bool top = index + 1 == open_.size();
    // Taken out of the list before any callback runs, so a callback that re-enters the stack no
    // longer finds this window.
    Entry gone = std::move(open_[index]);
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
    Debug::Log("window closed: " + gone.request.name);
    // A covered window that goes away takes its own cover off too.
    if (!top) Cover(gone, false);
    if (top && !open_.empty()) Cover(open_.back(), false);
    RefreshBlocker();
    Advance();
}

void WindowStack::Advance() {
    // A window that closes during its own open step gets here again through RemoveAt. The inner
    // call returns, and the outer loop goes on to the next waiting window instead of nesting
    // deeper.
    if (advancing_) return;
    advancing_ = true;
    while (open_.empty() && !waiting_.empty()) {
        Entry next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        OpenEntry(std::move(next));
    }
    advancing_ = false;
}

void WindowStack::Closed(GameObject& window) {
    // Searched from the top, so the newest entry for the window goes; a window not on the stack is
    // ignored.
    for (std::size_t i = open_.size(); i-- > 0;)
        if (open_[i].window.get() == &window) {
            RemoveAt(i);
            return;
        }
}

namespace {

bool IsCloseName(const std::string& n) {
    static const char* const kNames[] = {"btn_close", "btn_back", "btn_nothanks", "btn_no", "CancelButton"};
    for (const char* k : kNames)
        if (n == k) return true;
    // The prefix and suffix take nine characters, so at least one must stand between them:
    // "btn_xClose" matches, "btn_Close" does not.
    return n.size() > 9 && n.rfind("btn_", 0) == 0 && n.compare(n.size() - 5, 5, "Close") == 0;
}

// The close button drawn last (on top) among those showing and pressable.
void FindCloseButton(GameObject& o, Button*& found) {
    if (!o.activeInHierarchy()) return;
    // Children are visited after their parent and in order, so a later match replaces an earlier
    // one.
    if (auto* b = o.getComponent<Button>(); b && b->interactable && IsCloseName(o.name())) found = b;
    for (const auto& child : o.children()) FindCloseButton(*child, found);
}

}  // namespace

Button* WindowStack::CloseButtonOf(GameObject& window) {
    Button* found = nullptr;
    FindCloseButton(window, found);
    return found;
}

// True whenever a window is open, even if it had nothing to press, so the caller can tell that the
// key was meant for a window.
bool WindowStack::Back() {
    if (open_.empty()) return false;
    Entry& top = open_.back();
    if (auto back = top.request.back) {
        back();
    } else if (GameObject* w = top.window.get()) {
        // Without a back of its own the back key presses its close button, when one shows.
        if (Button* close = CloseButtonOf(*w)) close->click();
    }
    return true;
}

bool WindowStack::IsOpen(const GameObject& window) {
    // A window that has already hidden counts as not open, even before update drops its entry.
    return std::any_of(open_.begin(), open_.end(),
                       [&](const Entry& e) { return e.window.get() == &window && !Gone(e); });
}

std::vector<std::string> WindowStack::OpenNames() {
    std::vector<std::string> names;
    for (const Entry& e : open_) names.push_back(e.request.name);
    return names;
}

std::vector<std::string> WindowStack::WaitingNames() {
    std::vector<std::string> names;
    for (const Entry& e : waiting_) names.push_back(e.request.name);
    return names;
}

void WindowStack::RefreshBlocker() {
    GameObject* b = blocker_.get();
    if (!b) return;
    b->setActive(!open_.empty());
    // First sibling means drawn under the windows, which OpenEntry moves to the end.
    b->setAsFirstSibling();
}

void WindowStack::update(float) {
    for (std::size_t i = open_.size(); i-- > 0;)
        if (i < open_.size() && Gone(open_[i])) RemoveAt(i);
    if (open_.empty()) Advance();
}

}  // namespace corvel
