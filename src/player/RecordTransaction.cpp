/*
 * Holds record writes in one store batch from construction until Commit(), Abandon() or the
 * destructor ends it.
 */
#include "player/RecordTransaction.h"

#include "services/KeyValueStore.h"

namespace corvel {

RecordTransaction::RecordTransaction() {
    batch_.emplace(KeyValueStore::shared());
}

RecordTransaction::~RecordTransaction() {
    Commit();
}

bool RecordTransaction::Commit() {
    // An empty batch_ means already ended, so the destructor's Commit() after an explicit one
    // writes nothing.
    if (!batch_) return !abandoned_;
    const bool ok = batch_->commit();
    batch_.reset();
    return ok;
}

void RecordTransaction::Abandon() {
    batch_.reset();  // a batch ended without commit() rolls back
    abandoned_ = true;
}

bool RecordTransaction::Flush() {
    return KeyValueStore::shared().flush();
}

}  // namespace corvel
