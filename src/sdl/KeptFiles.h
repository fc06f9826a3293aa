#pragma once
// What the window's kept files (painted pictures, synthesised sounds) share: one folder per
// build under the data folder, a file-name hash, and little-endian header fields.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace corvel::kept {

// FNV-1a over the bytes, from h.
std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t n);

// `folder`/`build`, made if need be, with every other build's folder removed; empty (and logged,
// naming `what`) when it cannot be made, so nothing is kept.
std::filesystem::path BuildFolder(const std::filesystem::path& folder, const std::string& build, const char* what);

template <typename T>
void PutLE(unsigned char* at, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
template <typename T>
T GetLE(const unsigned char* at) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
    return v;
}

}  // namespace corvel::kept
