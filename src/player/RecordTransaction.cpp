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
    if (!batch_) return true;
    const bool ok = batch_->commit();
    batch_.reset();
    return ok;
}

bool RecordTransaction::Flush() {
    return KeyValueStore::shared().flush();
}

}  // namespace corvel
