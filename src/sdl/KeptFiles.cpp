/*
 * Hashes bytes for file names and prepares a build's own folder for files that can be made again.
 */
#include "sdl/KeptFiles.h"

#include <system_error>

#include "engine/Log.h"

namespace corvel::kept {

// Passing one result in as the next h chains pieces as if they were one run of bytes; n = 0
// returns h.
std::uint64_t Hash(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

std::filesystem::path BuildFolder(const std::filesystem::path& folder, const std::string& build, const char* what) {
    if (folder.empty() || build.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Debug::LogWarning(std::string(what) + " are not kept: " + ec.message());
        return {};
    }
    // Anything not named build goes, loose files too, so folder must hold nothing else.
    for (const auto& old : std::filesystem::directory_iterator(folder, ec))
        if (old.path().filename() != build) std::filesystem::remove_all(old.path(), ec);
    std::filesystem::path dir = folder / build;
    std::filesystem::create_directories(dir, ec);
    return ec ? std::filesystem::path() : dir;
}

}  // namespace corvel::kept
