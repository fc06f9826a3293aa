/*
 * Each transaction owns one store batch and one step of a per-thread depth count, and ends both on
 * commit, abandon or destruction. Callbacks queued at any depth wait for the outermost end and are
 * dropped if that one did not commit.
 */
#include "player/RecordTransaction.h"

#include <utility>
#include <vector>

#include "services/KeyValueStore.h"

namespace corvel {
namespace {

thread_local int gDepth = 0;
thread_local std::vector<std::function<void()>> gAfterCommit;

}  // namespace

RecordTransaction::RecordTransaction() {
    batch_.emplace(KeyValueStore::shared());
    ++gDepth;
}

RecordTransaction::~RecordTransaction() {
    Commit();
}

bool RecordTransaction::Commit() {
    if (!batch_) return !abandoned_;
    const bool ok = batch_->commit();
    batch_.reset();
    End(ok);
    return ok;
}

void RecordTransaction::Abandon() {
    if (batch_) {
        batch_.reset();  // a batch ended without commit() rolls back
        End(false);
    }
    abandoned_ = true;
}

void RecordTransaction::End(bool committed) {
    if (--gDepth > 0) return;
    std::vector<std::function<void()>> then;
    // Emptied before any callback runs, so one that opens a transaction of its own starts with a
    // clean queue.
    then.swap(gAfterCommit);
    if (!committed) return;
    for (auto& f : then)
        if (f) f();
}

void RecordTransaction::AfterCommit(std::function<void()> then) {
    if (gDepth == 0) {
        if (then) then();
        return;
    }
    gAfterCommit.push_back(std::move(then));
}

bool RecordTransaction::Open() {
    return gDepth > 0;
}

bool RecordTransaction::Flush() {
    return KeyValueStore::shared().flush();
}

}  // namespace corvel
