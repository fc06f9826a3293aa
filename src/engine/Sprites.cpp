/*
 * Keeps a separate picture catalogue for each thread, created on first use; unknown names give
 * nullopt, not zero size.
 */
#include "engine/Sprites.h"

namespace corvel {

SpriteCatalog& SpriteCatalog::instance() {
    thread_local SpriteCatalog catalog;
    return catalog;
}

std::optional<Vec2> SpriteCatalog::nativeSize(const std::string& name) const {
    auto it = sizes_.find(name);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

}  // namespace corvel
