#pragma once
// The saved board ("GameData") and saved hand ("NextBlocks") texts. Decoding never trusts its
// input: anything malformed gives nullopt and the caller falls back as the round rules say.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/Bitboard.h"
#include "puzzle/PuzzleRules.h"

namespace corvel {

// Kind of a saved cell; a special coin is saved as a plain occupied cell.
enum class SavedCell : unsigned char { Empty, Plain, GiftBox, LightSpot };

using SavedBoard = std::array<SavedCell, board::kCells>;

class SavedRound {
  public:
    static std::string EncodeGameData(const SavedBoard& cells);
    // Exactly 100 tokens, each "0" or "1|" + kind ("1" gift box, "2" light spot, anything else
    // plain), each followed by "#" (the last "#" may be missing).
    static std::optional<SavedBoard> DecodeGameData(std::string_view text);
    static BoardBits Occupancy(const SavedBoard& cells);

    static std::string EncodeNextBlocks(const HandIndices& hand);
    // Three slots; an empty token is an empty slot. Fewer than three parts, a token that is not a
    // plain decimal below `catalogueSize`, or a hand with no piece at all gives nullopt.
    static std::optional<HandIndices> DecodeNextBlocks(std::string_view text, int catalogueSize);
};

}  // namespace corvel
