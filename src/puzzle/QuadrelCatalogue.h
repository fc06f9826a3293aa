#pragma once
// The piece catalogue: the shapes the tray deals, read from assets/pieces.json and checked
// before the game may use it. Position in the list is the catalogue index (`blockIndex`).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/Bitboard.h"

namespace corvel {

// One cell of a shape, relative to the reference cell; rows count downwards.
struct CellOffset {
    int rowID = 0;
    int columnId = 0;
    friend bool operator==(const CellOffset&, const CellOffset&) = default;
};

struct QuadrelTemplate {
    int blockIndex = 0;
    std::string name;
    std::string sprite;
    std::vector<CellOffset> cells;  // row by row as drawn; always holds (0, 0)
    int quadrelProbability = 0;     // tickets in the dealing pool
    int maxRotateCount = 4;         // orientations in its turn cycle; 0 = cannot be turned
    int nextRotateQuadrel = -1;     // the entry that is this shape turned 90 degrees clockwise
    int totalRows = 1;
    int totalColumns = 1;
    int referenceRow = 0;  // where the reference cell sits in the drawn shape
    int referenceColumn = 0;

    // Derived at load, kept together as the rules read them on every move: the shape's cells
    // as bits from its top-left corner, the reference cell's distance from that corner, the
    // anchors at which every cell lies on the board, and the fit test's program (the shape
    // covered by a few straight runs of cells, each as the board's empty-run mask to read and
    // its distance from the corner).
    BoardBits shapeMask = 0;
    BoardBits validAnchors = 0;
    int anchorShift = 0;
    int fitTermCount = 0;
    static constexpr int kMaxCells = 25;
    struct FitTerm {
        std::uint8_t run = 0;    // index into EmptyRuns::run
        std::uint8_t shift = 0;  // 0..44
    };
    // At least three terms (repeats of the first when fewer cover it), so the usual test
    // runs without a loop.
    std::array<FitTerm, kMaxCells> fitTerms{};

    bool CanTurn() const { return nextRotateQuadrel >= 0; }
    int CellCount() const { return static_cast<int>(cells.size()); }
};

class QuadrelCatalogue {
  public:
    // Both report the first broken entry by index and name through `error`.
    static std::optional<QuadrelCatalogue> LoadFromFile(const std::filesystem::path& file,
                                                        std::string* error);
    static std::optional<QuadrelCatalogue> LoadFromText(std::string_view jsonText, std::string* error);
    // "<asset folder>/pieces.json"
    static std::filesystem::path DefaultPath();

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Contains(int index) const { return index >= 0 && index < Count(); }
    const QuadrelTemplate& operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }
    const std::vector<QuadrelTemplate>& Entries() const { return entries_; }
    int TotalWeight() const;

    static constexpr int kMinimumEntries = 35;

  private:
    std::vector<QuadrelTemplate> entries_;
};

}  // namespace corvel
