#pragma once
// Board occupancy as one 128-bit word: bit (row * 10 + column) is set when the cell is taken.
// The rules core and the simulator test fits and lines on this instead of walking cell records.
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

constexpr BoardBits RowMask(int row) {
    return BoardBits{0x3FF} << (row * kColumns);
}
constexpr BoardBits ColumnMask(int column) {
    BoardBits m = 0;
    for (int r = 0; r < kRows; ++r) m |= Bit(CellId(r, column));
    return m;
}

inline int PopCount(BoardBits bits) {
    return std::popcount(static_cast<std::uint64_t>(bits)) +
           std::popcount(static_cast<std::uint64_t>(bits >> 64));
}
// Index of the lowest set bit; bits must not be zero.
inline int LowestBit(BoardBits bits) {
    const auto lo = static_cast<std::uint64_t>(bits);
    if (lo != 0) return std::countr_zero(lo);
    return 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}
// Index of the n-th set bit (0-based); n must be below PopCount(bits).
inline int NthBit(BoardBits bits, int n) {
    const auto lo = static_cast<std::uint64_t>(bits);
    const int loCount = std::popcount(lo);
    std::uint64_t word = lo;
    int base = 0;
    if (n >= loCount) {
        n -= loCount;
        word = static_cast<std::uint64_t>(bits >> 64);
        base = 64;
    }
    for (; n > 0; --n) word &= word - 1;
    return base + std::countr_zero(word);
}

}  // namespace board
}  // namespace corvel
