/*
 * Turns the JSON piece list into templates and refuses the whole list at the first broken entry.
 * LoadFromFile reads the text and passes it to LoadFromText, which parses the entries one by one
 * and then hands them to Validate. Validate also fills in the derived masks and fit terms, and it
 * does so before the tutorial replay, which needs them to find placements. Helpers report failure
 * by returning false with a message in `error`, and the loaders turn that into an empty optional.
 */
#include "puzzle/QuadrelCatalogue.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "engine/Platform.h"
#include "puzzle/PuzzleRules.h"
#include "puzzle/TutorialBoards.h"

namespace corvel {

namespace {

// The 5 x 5 grids in DeriveFitTerms and the 25 fit terms of QuadrelTemplate are sized for this
// limit, so raising it alone would index past them.
constexpr int kMaxShapeSide = 5;
// Also keeps the int sum in TotalWeight far from overflow: it would take more than two million
// entries at this weight.
constexpr int kMaxWeight = 1000;

std::string EntryLabel(int index, const std::string& name) {
    return "piece catalogue entry " + std::to_string(index) + (name.empty() ? "" : " (\"" + name + "\")");
}

// Returns false so that a caller can report and leave in one statement. A null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Offsets normalised to their top-left corner, for comparing shapes regardless of reference.
std::set<std::pair<int, int>> Normalised(const std::vector<CellOffset>& cells) {
    // The offsets (0, -1), (0, 0) become (0, 0), (0, 1). Being a set, the result ignores the order
    // of the cells as well as the choice of reference.
    int minR = std::numeric_limits<int>::max(), minC = std::numeric_limits<int>::max();
    for (const auto& c : cells) {
        minR = std::min(minR, c.rowID);
        minC = std::min(minC, c.columnId);
    }
    std::set<std::pair<int, int>> out;
    for (const auto& c : cells) out.emplace(c.rowID - minR, c.columnId - minC);
    return out;
}

// Clockwise quarter turn with rows counting downwards: (r, c) -> (c, -r).
std::vector<CellOffset> TurnedClockwise(const std::vector<CellOffset>& cells) {
    // The cell right of the reference, (0, 1), becomes (1, 0), the one below it. Offsets may turn
    // negative, so compare results through Normalised.
    std::vector<CellOffset> out;
    out.reserve(cells.size());
    for (const auto& c : cells) out.push_back({c.columnId, -c.rowID});
    return out;
}

// Cells are first gathered at their drawn positions, because the 'O' may come after other cells,
// and made relative to it at the end. The rows ".#" and "#O" give (0, 1), (1, 0), (1, 1) with the
// reference at (1, 1), so the offsets are (-1, 0), (0, -1), (0, 0).
bool ParseShape(const nlohmann::json& shape, QuadrelTemplate& t, std::string* error,
                const std::string& label) {
    if (!shape.is_array() || shape.empty())
        return Fail(error, label + ": \"shape\" must be a non-empty list of rows");
    if (shape.size() > kMaxShapeSide) return Fail(error, label + ": shape is taller than 5 rows");
    std::size_t width = 0;
    int refs = 0;
    std::vector<std::pair<int, int>> raw;
    for (std::size_t r = 0; r < shape.size(); ++r) {
        if (!shape[r].is_string())
            return Fail(error, label + ": shape row " + std::to_string(r) + " is not text");
        const std::string row = shape[r].get<std::string>();
        // The first row sets the width that the later rows must match.
        if (r == 0) width = row.size();
        if (row.empty() || row.size() != width)
            return Fail(error, label + ": shape rows must be non-empty and of equal length");
        if (row.size() > kMaxShapeSide) return Fail(error, label + ": shape is wider than 5 columns");
        for (std::size_t c = 0; c < row.size(); ++c) {
            const char ch = row[c];
            if (ch == '.') continue;
            if (ch != '#' && ch != 'O')
                return Fail(error, label + ": shape may hold only '#', 'O' and '.', found '" +
                                       std::string(1, ch) + "'");
            if (ch == 'O') {
                ++refs;
                t.referenceRow = static_cast<int>(r);
                t.referenceColumn = static_cast<int>(c);
            }
            raw.emplace_back(static_cast<int>(r), static_cast<int>(c));
        }
    }
    // This also turns away a shape made of dots alone, so an accepted shape has at least one cell.
    if (refs != 1) return Fail(error, label + ": shape needs exactly one reference cell 'O'");
    // Blank border rows and columns count here, and Quadrel::Build centres the piece by these
    // totals.
    t.totalRows = static_cast<int>(shape.size());
    t.totalColumns = static_cast<int>(width);
    t.cells.clear();
    for (const auto& [r, c] : raw) t.cells.push_back({r - t.referenceRow, c - t.referenceColumn});
    return true;
}

// `fallback` matters only for an optional key that is absent. A key that is present must hold a
// whole number even when it is optional, so null or 1.0 is an error.
bool ReadInt(const nlohmann::json& entry, const char* key, int fallback, bool required, int& out,
             std::string* error, const std::string& label) {
    if (!entry.contains(key)) {
        if (required) return Fail(error, label + ": \"" + key + "\" is missing");
        out = fallback;
        return true;
    }
    const auto& v = entry[key];
    if (!v.is_number_integer()) return Fail(error, label + ": \"" + key + "\" must be a whole number");
    // Read wide and then range-checked, so that 3000000000 is refused instead of being cut down to
    // some other int.
    const auto value = v.get<long long>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return Fail(error, label + ": \"" + key + "\" is out of range");
    out = static_cast<int>(value);
    return true;
}

// Covers the shape with as few straight runs as a greedy choice finds (runs may overlap: the
// fit test ANDs them), longest first, rows before columns.
void DeriveFitTerms(QuadrelTemplate& t) {
    // Starting from 0 is right because the cells include the reference (0, 0), so neither minimum
    // can be above 0. Validate checks for that cell before it calls Derive.
    int top = 0, left = 0;
    for (const auto& c : t.cells) {
        top = std::min(top, c.rowID);
        left = std::min(left, c.columnId);
    }
    // Cells (-1, 0), (0, -1), (0, 0) have top = -1 and left = -1, so the reference lies kColumns +
    // 1 bits past the corner.
    t.anchorShift = -top * board::kColumns - left;
    constexpr int kSide = 5;
    std::array<std::array<bool, kSide>, kSide> inShape{};
    // Measured from the corner, rows and columns fall in 0..4, as ParseShape caps both sides at 5.
    for (const auto& c : t.cells)
        inShape[static_cast<std::size_t>(c.rowID - top)][static_cast<std::size_t>(c.columnId - left)] = true;
    auto has = [&](int r, int c) {
        return r >= 0 && r < kSide && c >= 0 && c < kSide &&
               inShape[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    };
    struct Run {
        int row, column, length;
        bool vertical;
    };
    std::vector<Run> runs;  // the maximal runs, rows then columns
    for (int vertical = 0; vertical < 2; ++vertical)
        for (int line = 0; line < kSide; ++line)
            for (int at = 0; at < kSide;) {
                // Along a row when `vertical` is 0, down a column when it is 1. `has` answers
                // false past the grid, which ends a run at the edge.
                auto cell = [&](int k) { return vertical ? has(k, line) : has(line, k); };
                if (!cell(at)) {
                    ++at;
                    continue;
                }
                int length = 0;
                while (cell(at + length)) ++length;
                runs.push_back({vertical ? at : line, vertical ? line : at, length, vertical != 0});
                // Jumping over the whole run keeps its shorter parts out of the list.
                at += length;
            }
    std::array<std::array<bool, kSide>, kSide> covered{};
    int uncovered = t.CellCount();
    t.fitTermCount = 0;
    // Each cell belongs to a row run and a column run, if only of length 1. While a cell is
    // uncovered some run therefore gains at least 1, so `best` is set and the loop ends.
    while (uncovered > 0) {
        const Run* best = nullptr;
        int bestGain = 0;
        for (const auto& run : runs) {
            int gain = 0;
            for (int k = 0; k < run.length; ++k)
                if (!covered[static_cast<std::size_t>(run.row + (run.vertical ? k : 0))]
                            [static_cast<std::size_t>(run.column + (run.vertical ? 0 : k))])
                    ++gain;
            // A plus of five cells shows the choice: its middle row gains 3 and goes first, then
            // its middle column gains the remaining 2, and two terms cover it. The strict
            // comparison leaves a tie with the earlier run, hence rows before columns.
            if (gain > bestGain) {
                best = &run;
                bestGain = gain;
            }
        }
        for (int k = 0; k < best->length; ++k)
            covered[static_cast<std::size_t>(best->row + (best->vertical ? k : 0))]
                   [static_cast<std::size_t>(best->column + (best->vertical ? 0 : k))] = true;
        uncovered -= bestGain;
        // Index 0 is a single cell, 1..4 are rows of 2..5 cells and 5..8 are columns of 2..5
        // cells. A column of 3 gives 3 + 3 = 6. The order must match that of EmptyRuns::run.
        const int run = best->length == 1 ? 0 : (best->vertical ? 3 : -1) + best->length;
        // Every pass covers a new cell, so a shape of at most 25 cells cannot overrun the 25
        // terms.
        t.fitTerms[static_cast<std::size_t>(t.fitTermCount++)] = {
            static_cast<std::uint8_t>(run),
            static_cast<std::uint8_t>(best->row * board::kColumns + best->column)};
    }
    // Repeating a term does not change the ANDed result, so short programs can be filled up to
    // three.
    for (; t.fitTermCount < 3; ++t.fitTermCount)
        t.fitTerms[static_cast<std::size_t>(t.fitTermCount)] = t.fitTerms[0];
}

// DeriveFitTerms goes first because the mask below uses the anchorShift it sets.
void Derive(QuadrelTemplate& t) {
    DeriveFitTerms(t);
    t.shapeMask = 0;
    // The shift makes every bit number non-negative. With offsets (-1, 0), (0, -1), (0, 0) the
    // bits are 1, kColumns and kColumns + 1.
    for (const auto& c : t.cells)
        t.shapeMask |= board::Bit(t.anchorShift + c.rowID * board::kColumns + c.columnId);
    t.validAnchors = 0;
    for (int anchor = 0; anchor < board::kCells; ++anchor) {
        const int r = board::RowOf(anchor), col = board::ColumnOf(anchor);
        bool inside = true;
        // Row and column are tested apart, so a piece cannot hang over the right edge and count as
        // lying in the next row.
        for (const auto& c : t.cells) inside = inside && board::InBoard(r + c.rowID, col + c.columnId);
        if (inside) t.validAnchors |= board::Bit(anchor);
    }
}

// Replays a taught move: some anchor must put the whole piece inside `region` (covering
// `mustCover`) and complete at least one line. Returns the board after the clear.
std::optional<BoardBits> ReplayStep(const QuadrelTemplate& piece, BoardBits boardBits, BoardBits region,
                                    BoardBits mustCover) {
    // Anchors are tried from the lowest bit up and the first that qualifies decides the returned
    // board, even if others would do.
    BoardBits anchors = PuzzleRules::FitAnchors(piece, boardBits);
    while (anchors != 0) {
        const int anchor = board::LowestBit(anchors);
        // Drops the anchor just taken, so each `continue` below moves on to the next one.
        anchors &= anchors - 1;
        const BoardBits cells = PuzzleRules::PlacementCells(piece, anchor);
        // Rejects a placement that leaves the region or misses a required cell.
        if ((cells & ~region) != 0 || (cells & mustCover) != mustCover) continue;
        const BoardBits after = boardBits | cells;
        const FullLines lines = PuzzleRules::FindFullLines(after, nullptr, 0);
        if (lines.count == 0) continue;
        return after & ~lines.cells;
    }
    return std::nullopt;
}

// Steps 0 and 1 are replayed on boards of their own. From step 3 on, the board left by one move is
// the start of the next, so a change to one piece can make a later step fail. FitAnchors needs
// derived entries, so Derive must have run on them all.
bool ValidateTutorialEntries(const std::vector<QuadrelTemplate>& entries, std::string* error) {
    using TB = TutorialBoards;
    auto label = [&](int i) { return EntryLabel(i, entries[static_cast<std::size_t>(i)].name); };
    // Compared in normalised form, so the catalogue may put the reference on any cell of the
    // shape.
    auto shapeIs = [&](int i, std::set<std::pair<int, int>> want) {
        return Normalised(entries[static_cast<std::size_t>(i)].cells) == want;
    };
    if (!shapeIs(TB::kFourInARow, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}))
        return Fail(error, label(TB::kFourInARow) + ": the tutorial needs four cells in a row here");
    if (!shapeIs(TB::kSquare3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}))
        return Fail(error, label(TB::kSquare3) + ": the tutorial needs a 3 x 3 square here");

    auto at = [&](int i) -> const QuadrelTemplate& { return entries[static_cast<std::size_t>(i)]; };
    if (!ReplayStep(at(TB::kFourInARow), TB::Step0(), TB::Block(9, 9, 6, 9), 0))
        return Fail(error, label(TB::kFourInARow) + ": cannot complete row 9 in tutorial step 0");
    if (!ReplayStep(at(TB::kSquare3), TB::Step1(), TB::Block(3, 5, 3, 5), 0))
        return Fail(error, label(TB::kSquare3) + ": cannot fill the centre in tutorial step 1");
    const auto afterStep3 = ReplayStep(at(TB::kSingle), TB::Step2(), TB::Block(6, 6, 3, 3), 0);
    if (!afterStep3) return Fail(error, label(TB::kSingle) + ": cannot complete row 6 in tutorial step 3");
    // Checked for a negative value before it is used as an index. Its upper bound was already
    // checked in Validate.
    const int turned = at(TB::kTurnPiece).nextRotateQuadrel;
    if (turned < 0)
        return Fail(error, label(TB::kTurnPiece) + ": the tutorial turns this piece; it must have a turn");
    const auto afterStep5 = ReplayStep(at(turned), *afterStep3, TB::Block(6, 8, 5, 7), 0);
    if (!afterStep5)
        return Fail(error, label(TB::kTurnPiece) +
                               ": its next orientation does not clear a line inside rows 6..8 x "
                               "columns 5..7 in tutorial step 5");
    // The piece must stay in rows 5..9 of column 2 and must cover row 7 there.
    if (!ReplayStep(at(TB::kColumnFiller), *afterStep5, TB::Block(5, 9, 2, 2), TB::Block(7, 7, 2, 2)))
        return Fail(error,
                    label(TB::kColumnFiller) + ": cannot complete column 2 from (7, 2) in tutorial step 6");
    return true;
}

// Works in two passes. The first checks and derives every entry on its own, the second follows
// links between entries, which needs all the links range-checked beforehand.
bool Validate(std::vector<QuadrelTemplate>& entries, std::string* error) {
    const int count = static_cast<int>(entries.size());
    if (count < QuadrelCatalogue::kMinimumEntries)
        return Fail(error, "piece catalogue has " + std::to_string(count) + " entries; at least " +
                               std::to_string(QuadrelCatalogue::kMinimumEntries) + " are needed");
    // Summed in a wider type. A single entry may weigh 0 and so never add to the pool, but not all
    // of them.
    long long totalWeight = 0;
    for (auto& t : entries) {
        const std::string label = EntryLabel(t.blockIndex, t.name);
        if (t.quadrelProbability < 0 || t.quadrelProbability > kMaxWeight)
            return Fail(error, label + ": weight must be 0.." + std::to_string(kMaxWeight));
        totalWeight += t.quadrelProbability;
        if (t.maxRotateCount < 0 || t.maxRotateCount > 4)
            return Fail(error, label + ": maxRotateCount must be 0..4");
        if (t.nextRotateQuadrel >= count)
            return Fail(error, label + ": nextRotateQuadrel " + std::to_string(t.nextRotateQuadrel) +
                                   " is past the catalogue");
        // Either both say the piece cannot turn or neither does.
        if ((t.nextRotateQuadrel < 0) != (t.maxRotateCount == 0))
            return Fail(
                error,
                label + ": a piece without nextRotateQuadrel has maxRotateCount 0, and only such a piece");
        // DeriveFitTerms takes its minimums from 0 and relies on this cell being there.
        if (std::find(t.cells.begin(), t.cells.end(), CellOffset{0, 0}) == t.cells.end())
            return Fail(error, label + ": shape lacks its reference cell");
        Derive(t);
        if (t.validAnchors == 0) return Fail(error, label + ": shape does not fit on the board");
    }
    if (totalWeight <= 0) return Fail(error, "piece catalogue: the weights add up to nothing");

    for (const auto& t : entries) {
        if (!t.CanTurn()) continue;
        const std::string label = EntryLabel(t.blockIndex, t.name);
        const auto& next = entries[static_cast<std::size_t>(t.nextRotateQuadrel)];
        // The link must lead to the clockwise shape, as the slot swaps in that entry and spins it
        // into place.
        if (Normalised(next.cells) != Normalised(TurnedClockwise(t.cells)))
            return Fail(error, label + ": nextRotateQuadrel " + std::to_string(next.blockIndex) +
                                   " is not this shape turned clockwise");
        // Walks maxRotateCount links and must end where it began. Two bars that link to each other
        // pass with a count of 2, and a square that links to itself passes with 1.
        int at = t.blockIndex;
        for (int i = 0; i < t.maxRotateCount; ++i) {
            at = entries[static_cast<std::size_t>(at)].nextRotateQuadrel;
            // Stops before -1 can be used as an index; the comparison below then fails.
            if (at < 0) break;
        }
        if (at != t.blockIndex)
            return Fail(error, label + ": following nextRotateQuadrel " + std::to_string(t.maxRotateCount) +
                                   " times does not come back to it");
    }

    if (entries[0].cells.size() != 1)
        return Fail(error, EntryLabel(0, entries[0].name) +
                               ": entry 0 must be a single cell (fallback and revive hand)");
    // Comes last because the replays use the masks derived above.
    return ValidateTutorialEntries(entries, error);
}

}  // namespace

std::filesystem::path QuadrelCatalogue::DefaultPath() {
    return Platform::instance().assetDir() / "pieces.json";
}

int QuadrelCatalogue::TotalWeight() const {
    int total = 0;
    for (const auto& t : entries_) total += t.quadrelProbability;
    return total;
}

std::optional<QuadrelCatalogue> QuadrelCatalogue::LoadFromFile(const std::filesystem::path& file,
                                                               std::string* error) {
    // An unreadable file gives an empty optional and a message, not an exception.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(error, "piece catalogue: cannot read " + file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromText(text.str(), error);
}

std::optional<QuadrelCatalogue> QuadrelCatalogue::LoadFromText(std::string_view jsonText,
                                                               std::string* error) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    const auto doc = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (doc.is_discarded()) {
        Fail(error, "piece catalogue: not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("pieces") || !doc["pieces"].is_array()) {
        Fail(error, "piece catalogue: expected an object with a \"pieces\" list");
        return std::nullopt;
    }
    QuadrelCatalogue catalogue;
    const auto& list = doc["pieces"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        QuadrelTemplate t;
        // The index is the position in the list. Inserting or moving an entry therefore shifts the
        // targets of nextRotateQuadrel and of the tutorial's fixed indices.
        t.blockIndex = static_cast<int>(i);
        if (!entry.is_object()) {
            Fail(error, EntryLabel(t.blockIndex, "") + ": not an object");
            return std::nullopt;
        }
        // A name or sprite that is absent or not text is passed over and stays empty, unlike the
        // fields below, which stop the load.
        if (entry.contains("name") && entry["name"].is_string()) t.name = entry["name"].get<std::string>();
        if (entry.contains("sprite") && entry["sprite"].is_string())
            t.sprite = entry["sprite"].get<std::string>();
        const std::string label = EntryLabel(t.blockIndex, t.name);
        if (!entry.contains("shape") || !ParseShape(entry["shape"], t, error, label)) {
            // ParseShape has already reported its own errors, so only the absent key still needs a
            // message.
            if (!entry.contains("shape")) Fail(error, label + ": \"shape\" is missing");
            return std::nullopt;
        }
        // maxRotateCount defaults to 4 but the link defaults to none, and Validate refuses that
        // pair. A piece that cannot turn must therefore state a maxRotateCount of 0.
        if (!ReadInt(entry, "weight", 0, true, t.quadrelProbability, error, label) ||
            !ReadInt(entry, "maxRotateCount", 4, false, t.maxRotateCount, error, label))
            return std::nullopt;
        if (!entry.contains("nextRotateQuadrel") || entry["nextRotateQuadrel"].is_null()) {
            t.nextRotateQuadrel = -1;
        } else if (!ReadInt(entry, "nextRotateQuadrel", -1, true, t.nextRotateQuadrel, error, label)) {
            return std::nullopt;
        } else if (t.nextRotateQuadrel < 0) {
            // -1 is the internal mark for no link, so the file has to say null or leave the key
            // out.
            Fail(error, label + ": nextRotateQuadrel must be an index or null");
            return std::nullopt;
        }
        catalogue.entries_.push_back(std::move(t));
    }
    // Until this succeeds the entries lack their masks, so the catalogue is not returned earlier.
    if (!Validate(catalogue.entries_, error)) return std::nullopt;
    return catalogue;
}

}  // namespace corvel
