#pragma once
// Board occupancy as one 128-bit word: bit (row * 10 + column) is set when the cell is taken.
// The rules core and the simulator test fits and lines on this instead of walking cell records.
#include <array>
#include <bit>
#include <cstdint>

namespace corvel {

__extension__ typedef unsigned __int128 BoardBits;

namespace board {

constexpr int kRows = 10;
constexpr int kColumns = 10;
constexpr int kCells = kRows * kColumns;

constexpr BoardBits Bit(int cell) {
    return BoardBits{1} << cell;
}
constexpr BoardBits kFull = (BoardBits{1} << kCells) - 1;

constexpr int CellId(int row, int column) {
    return row * kColumns + column;
}
constexpr int RowOf(int cell) {
    return cell / kColumns;
}
constexpr int ColumnOf(int cell) {
    return cell % kColumns;
}
constexpr bool InBoard(int row, int column) {
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}

constexpr bool Test(BoardBits bits, int cell) {
    return ((bits >> cell) & 1) != 0;
}

// Moves bit (a + k) to bit a; negative k moves the other way.
constexpr BoardBits Shift(BoardBits bits, int k) {
    return k >= 0 ? bits >> k : bits << -k;
}

// Shifts by 0..63 bits, which the fit test's offsets always are: word by word, without the
// test a general 128-bit shift makes for 64 and more.
inline BoardBits ShiftDownBelow64(BoardBits bits, int k) {
    const auto lo = static_cast<std::uint64_t>(bits), hi = static_cast<std::uint64_t>(bits >> 64);
    return (BoardBits{hi >> k} << 64) | ((lo >> k) | ((hi << 1) << (63 - k)));
}
inline BoardBits ShiftUpBelow64(BoardBits bits, int k) {
    const auto lo = static_cast<std::uint64_t>(bits), hi = static_cast<std::uint64_t>(bits >> 64);
    return (BoardBits{(hi << k) | ((lo >> 1) >> (63 - k))} << 64) | (lo << k);
}

constexpr BoardBits RowMask(int row) {
    return BoardBits{0x3FF} << (row * kColumns);
}
constexpr BoardBits ColumnMask(int column) {
    BoardBits m = 0;
    for (int r = 0; r < kRows; ++r) m |= Bit(CellId(r, column));
    return m;
}

namespace detail {

// Bit counts of each byte of x, one count per byte.
constexpr std::uint64_t ByteCounts(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

constexpr std::uint64_t kByteOnes = 0x0101010101010101ull;

// Position of the n-th set bit of each byte value, n = 0..7 (8 when the byte has fewer).
constexpr std::array<std::array<std::uint8_t, 8>, 256> kSelectInByte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int n = 0;
        for (auto& slot : table[static_cast<std::size_t>(byte)]) slot = 8;
        for (int bit = 0; bit < 8; ++bit)
            if ((byte >> bit) & 1)
                table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(n++)] =
                    static_cast<std::uint8_t>(bit);
    }
    return table;
}();

// The n-th set bit of a word without a loop over its bits: byte counts, their running sums,
// the byte where the sum passes n, then a table for the bit inside that byte.
inline int SelectInWord(std::uint64_t word, int n) {
    const std::uint64_t sums = ByteCounts(word) * kByteOnes;  // byte i: bits in bytes 0..i
    const std::uint64_t passed =
        ((sums | (kByteOnes << 7)) - kByteOnes * static_cast<std::uint64_t>(n + 1)) & (kByteOnes << 7);
    const int byte = __builtin_ctzll(passed) >> 3;  // never zero: the word has more than n bits
    // Bits in the bytes below: the running sums moved up one byte, so byte 0 reads nothing.
    const int before = static_cast<int>(((sums << 8) >> (8 * byte)) & 0xFF);
    const auto bits = static_cast<std::size_t>((word >> (8 * byte)) & 0xFF);
    return 8 * byte + kSelectInByte[bits][static_cast<std::size_t>(n - before)];
}

}  // namespace detail

inline int PopCountWord(std::uint64_t word) {
    return std::popcount(word);
}
inline int PopCount(BoardBits bits) {
    return std::popcount(static_cast<std::uint64_t>(bits)) +
           std::popcount(static_cast<std::uint64_t>(bits >> 64));
}

// For the hottest loops: builds a second copy that uses the popcount instruction, picked at
// start-up where the processor has it (every x86-64 made since about 2009). Without it a
// count is a library call.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__POPCNT__)
#define CORVEL_COUNTS_BITS __attribute__((target_clones("popcnt", "default")))
#else
#define CORVEL_COUNTS_BITS
#endif

// Index of the lowest set bit; bits must not be zero.
inline int LowestBit(BoardBits bits) {
    const auto lo = static_cast<std::uint64_t>(bits);
    if (lo != 0) return std::countr_zero(lo);
    return 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}
// Index of the n-th set bit (0-based); n must be below PopCount(bits).
inline int NthBit(BoardBits bits, int n) {
    const auto lo = static_cast<std::uint64_t>(bits);
    const int loCount = PopCountWord(lo);
    // Masks, not a branch: either word is as likely to hold the bit.
    const std::uint64_t high = 0 - static_cast<std::uint64_t>(n >= loCount);
    const std::uint64_t word = (lo & ~high) | (static_cast<std::uint64_t>(bits >> 64) & high);
    const int skipped = loCount & static_cast<int>(high);
    return (64 & static_cast<int>(high)) + detail::SelectInWord(word, n - skipped);
}

// Cell 0 of every row: bits 0, 10, ..., 90.
constexpr BoardBits kFirstColumn = [] {
    BoardBits m = 0;
    for (int r = 0; r < kRows; ++r) m |= Bit(CellId(r, 0));
    return m;
}();

// Complete lines as masks: `rows` has bit 10 * r set for a full row r (the row's first cell),
// `columns` bit c for a full column c. Each is a few shifted ANDs that double the run tested.
struct LineBits {
    BoardBits rows = 0;
    std::uint32_t columns = 0;
    bool Any() const { return rows != 0 || columns != 0; }
    int Count() const { return PopCount(rows) + PopCountWord(columns); }
    // Every cell of the complete lines.
    BoardBits Cells() const { return rows * BoardBits{0x3FF} | kFirstColumn * BoardBits{columns}; }
};

// On the two 64-bit words: rows 0..5 lie in the low word, 7..9 in the high one and row 6 across
// both, so each word finds its own rows and the straddling row is read as one field.
constexpr LineBits FullLineBits(BoardBits occupied) {
    constexpr std::uint64_t kField = 0x3FF;
    const auto lo = static_cast<std::uint64_t>(occupied);
    const auto hi = static_cast<std::uint64_t>(occupied >> 64) & 0xFFFFFFFFFull;  // cells 64..99
    auto fullRows = [](std::uint64_t w, std::uint64_t firsts) {
        const std::uint64_t pairs = w & (w >> 1);
        const std::uint64_t fours = pairs & (pairs >> 2);
        return fours & (fours >> 4) & (pairs >> 8) & firsts;
    };
    const std::uint64_t row6 = ((lo >> 60) | (hi << 4)) & kField;
    const std::uint64_t lowRows =
        fullRows(lo, 0x0004010040100401ull) | (static_cast<std::uint64_t>(row6 == kField) << 60);
    const std::uint64_t highRows = fullRows(hi, 0x0000000004010040ull);  // cells 70, 80, 90
    // A column is full when all ten row fields have its bit.
    const std::uint64_t twoRows = lo & (lo >> kColumns);
    const std::uint64_t rows0to5 = twoRows & (twoRows >> (2 * kColumns)) & (twoRows >> (4 * kColumns));
    const std::uint64_t rows7to9 = (hi >> 6) & (hi >> 16) & (hi >> 26);
    const auto columns = static_cast<std::uint32_t>(rows0to5 & row6 & rows7to9 & kField);
    return {(BoardBits{highRows} << 64) | lowRows, columns};
}

}  // namespace board
}  // namespace corvel
