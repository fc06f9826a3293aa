/*
 * Supplies the opener that refuses links, logging only the first one per instance, and builds
 * store page addresses from package ids.
 */
#include "services/UrlOpener.h"

#include "engine/Log.h"

namespace corvel {

bool NullUrlOpener::open(const std::string& url) {
    if (!warned_) {
        warned_ = true;
        Debug::LogWarning("url: no link opener is wired; not opened: " + url);
    }
    return false;
}

std::string StorePageUrl(const std::string& packageId) {
    return "https://play.google.com/store/apps/details?id=" + packageId;
}

}  // namespace corvel
