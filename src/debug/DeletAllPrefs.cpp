/*
 * On start, empties the key-value store and logs an error if that fails.
 */
#include "debug/DeletAllPrefs.h"

#include "engine/Log.h"
#include "services/KeyValueStore.h"

namespace corvel {

void DeletAllPrefs::start() {
    if (!KeyValueStore::shared().deleteAll()) Debug::LogError("wipe: the store could not be emptied");
}

}  // namespace corvel
