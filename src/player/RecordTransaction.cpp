#include "player/RecordTransaction.h"

#include "services/KeyValueStore.h"

namespace corvel {

// The shared store is looked up at both ends: a store reopened in between starts with no batch,
// and the old one committed what it held when it closed.
RecordTransaction::RecordTransaction() {
    KeyValueStore::shared().beginBatch();
}

RecordTransaction::~RecordTransaction() {
    Commit();
}

bool RecordTransaction::Commit() {
    if (!open_) return true;
    open_ = false;
    return KeyValueStore::shared().endBatch();
}

bool RecordTransaction::Flush() {
    return KeyValueStore::shared().flush();
}

}  // namespace corvel
