#pragma once
// What the play-screen fixtures reach on the running game, and the app closed and opened again
// on the same record.
#include <cstddef>
#include <filesystem>

#include "engine/Engine.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "services/KeyValueStore.h"

namespace corvel::testing {

struct BoardAccess {
    static GamePlayer& Player() { return *GamePlayer::ins; }
    static QuadrelManager& Board() { return *QuadrelManager::ins; }
    static QuadrelTrayMgr& Tray() { return *QuadrelTrayMgr::ins; }
    static QuadrelContainer& Slot(int s) { return *Tray().nextBlockContainers[static_cast<std::size_t>(s)]; }

    // Everything thrown away as a closed app would leave it, the store reopened on `dir`; the
    // fixture then starts its game again.
    static void CloseAndReopen(const std::filesystem::path& dir) {
        Engine::instance().setFocus(false);
        Engine::reset();
        KeyValueStore::closeShared();
        KeyValueStore::open(dir / KeyValueStore::kDefaultFileName);
    }
};

}  // namespace corvel::testing
