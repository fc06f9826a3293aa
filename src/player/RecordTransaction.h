#pragma once
// Player-record writes made while one of these is alive are held and land in the store together
// when the outermost one ends: a move's score, cash and saved round are kept all or none.
//
//   RecordTransaction move;
//   ports::Credit().Grant(lineCash);       // held
//   QuadrelManager::ins->SaveRound();      // held
//   move.Commit();                         // one store transaction
//
// Transactions nest; reads see held writes at once. Flush() commits what is held so far
// (the app going to the background mid-move keeps what it has).
#include <functional>
#include <optional>

#include "services/KeyValueStore.h"

namespace corvel {

class RecordTransaction {
  public:
    RecordTransaction();
    ~RecordTransaction();
    RecordTransaction(const RecordTransaction&) = delete;
    RecordTransaction& operator=(const RecordTransaction&) = delete;

    // False when the store refused the writes: then none of them is kept (the failure listener
    // has been told), and reads answer what they did before.
    bool Commit();
    // Drops the held writes: reads answer what they did before. Inside an outer transaction the
    // outer one is dropped with it, so a half-made change never lands. Commit() then answers false.
    void Abandon();
    static bool Flush();

    // Runs `then` once the writes held now are in the store: at once outside a transaction, else
    // when the outermost one commits. Dropped when it does not (what was announced was written).
    static void AfterCommit(std::function<void()> then);
    static bool Open();

  private:
    void End(bool committed);

    std::optional<KeyValueStore::Batch> batch_;
    bool abandoned_ = false;
};

}  // namespace corvel
