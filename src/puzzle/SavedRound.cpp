/*
 * Turns the board and the hand into texts of tokens separated by "#", and back again. The encoders
 * end each token with "#", so Split yields one extra empty part at the end, which both decoders
 * allow for. A decoder fills a local result and returns it once its checks have passed, so a
 * caller does not see a half-read board or hand.
 */
#include "puzzle/SavedRound.h"

#include <charconv>
#include <vector>

namespace corvel {

namespace {

// Empty parts are kept, since an empty token means an empty slot: "4##7#" gives "4", "", "7" and
// "". The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

std::string SavedRound::EncodeGameData(const SavedBoard& cells) {
    std::string text;
    // The longest token, such as "1|2", takes three characters plus its "#".
    text.reserve(board::kCells * 4);
    for (SavedCell c : cells) {
        switch (c) {
            case SavedCell::Empty:
                text += "0";
                break;
            case SavedCell::Plain:
                text += "1|0";
                break;
            case SavedCell::GiftBox:
                text += "1|1";
                break;
            case SavedCell::LightSpot:
                text += "1|2";
                break;
        }
        text += '#';
    }
    return text;
}

std::optional<SavedBoard> SavedRound::DecodeGameData(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto parts = Split(text, '#');
    // 100 tokens, plus the empty text after the closing "#".
    const bool closed = parts.size() == board::kCells + 1 && parts.back().empty();
    if (!closed && parts.size() != board::kCells) return std::nullopt;
    SavedBoard cells{};
    for (int i = 0; i < board::kCells; ++i) {
        const std::string_view token = parts[static_cast<std::size_t>(i)];
        const auto fields = Split(token, '|');
        SavedCell& cell = cells[static_cast<std::size_t>(i)];
        if (fields.size() == 1) {
            if (token != "0") return std::nullopt;
            cell = SavedCell::Empty;
        } else {
            // This branch has at least two fields, so fields[1] exists. Further fields are
            // ignored: "1|2|9" reads as a light spot.
            if (fields[0] != "1") return std::nullopt;
            cell = fields[1] == "1"   ? SavedCell::GiftBox
                   : fields[1] == "2" ? SavedCell::LightSpot
                                      : SavedCell::Plain;
        }
    }
    return cells;
}

BoardBits SavedRound::Occupancy(const SavedBoard& cells) {
    BoardBits bits = 0;
    for (int i = 0; i < board::kCells; ++i)
        if (cells[static_cast<std::size_t>(i)] != SavedCell::Empty) bits |= board::Bit(i);
    return bits;
}

std::string SavedRound::EncodeNextBlocks(const HandIndices& hand) {
    std::string text;
    for (int index : hand) {
        // An empty slot writes just its "#", which keeps the positions: {4, -1, 7} becomes
        // "4##7#".
        if (index >= 0) text += std::to_string(index);
        text += '#';
    }
    return text;
}

std::optional<HandIndices> SavedRound::DecodeNextBlocks(std::string_view text, int catalogueSize) {
    const auto parts = Split(text, '#');
    // Parts after the third are not read, which covers the empty one behind the closing "#".
    if (parts.size() <= 2) return std::nullopt;
    HandIndices hand{-1, -1, -1};
    bool any = false;
    for (int s = 0; s < kTraySlots; ++s) {
        const std::string_view token = parts[static_cast<std::size_t>(s)];
        if (token.empty()) continue;
        int value = -1;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The end check rejects trailing text such as "7x", and a number too large for int sets
        // ec. One bad token discards the whole hand.
        if (ec != std::errc{} || end != token.data() + token.size() || value < 0 || value >= catalogueSize)
            return std::nullopt;
        hand[static_cast<std::size_t>(s)] = value;
        any = true;
    }
    // A hand saved in the moment between a reset and the first deal holds nothing; resuming it
    // would leave the round without a piece, so it is dealt afresh like any broken hand.
    if (!any) return std::nullopt;
    return hand;
}

}  // namespace corvel
