#pragma once
// The undo stack: one record per placement, enough to put the board, the hand and the score
// back as they were before it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"

namespace corvel {

struct UndoData {
    std::vector<int> QuadrelPos;                // cells filled by the placement
    std::vector<std::vector<int>> DestroyData;  // the lines it cleared, as cell ids
    int score = 0;                              // points of its clears
    std::map<int, std::string> nextBlockDic;    // slot -> catalogue index (text) before the move
};

class UndoManager : public ComponentOf<UndoManager> {
  public:
    static constexpr const char* kTypeName = "UndoManager";
    static inline GameValue<UndoManager*> ins;

    void awake() override;
    void onDestroy() override;

    void AddUndoQuadrel(UndoData record);
    void ClearUndo() { stack_.clear(); }
    // Takes the top record off the stack.
    std::optional<UndoData> PeekUndoData();
    bool IsRevocable() const { return !stack_.empty(); }
    std::size_t Count() const { return stack_.size(); }
    // Puts the last placement back; false with an empty stack.
    bool UndoGame();

  private:
    std::vector<UndoData> stack_;
};

}  // namespace corvel
