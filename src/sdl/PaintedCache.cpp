/*
 * Stores painted pixels as one file per picture and reads them back when the same picture is
 * wanted at the same size. load() and keep() both get the path from fileFor(), which hashes all
 * that decides the pixels: recipe name, parameters, size and the grey flag. keep() writes a fixed
 * header before the pixels, and load() accepts a file only if that header and the length agree
 * with the request. An empty folder path turns both into no-ops.
 */
#include "sdl/PaintedCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/ArtTable.h"
#include "engine/Log.h"
#include "sdl/KeptFiles.h"

namespace corvel {
namespace {

constexpr char kMagic[4] = {'C', 'V', 'P', 'X'};
// The check fills bytes 16 to 23 and the reserved bytes 24 to 31 stay zero. The pixels follow, so
// the file of a 32 x 32 picture has 32 + 4096 = 4128 bytes.
constexpr std::size_t kHeader = 32;  // magic, w, h, opaque, check (8), reserved

}  // namespace

PaintedCache::PaintedCache(std::filesystem::path folder, std::string build)
    : dir_(kept::BuildFolder(folder, build, "painted pictures")) {}

// Uses Linux's link to the running executable. Any failure gives an empty name, with which
// BuildFolder() returns no folder and the cache stays disabled.
std::string PaintedCache::ProgramBuild() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = std::filesystem::file_size(exe, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(exe, ec);
    if (ec) return {};
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(time.time_since_epoch().count()));
    return name;
}

std::filesystem::path PaintedCache::fileFor(const ArtEntry& entry, int w, int h, bool grey,
                                            std::uint64_t* check) const {
    const std::string params = entry.params.dump();
    const std::int32_t dims[3] = {w, h, grey ? 1 : 0};
    // The same key is hashed from two seeds: one result names the file, the other goes into the
    // header. Two pictures whose names collide are then still told apart by the check, and the
    // later one is painted again instead of showing the wrong art.
    auto hashWith = [&](std::uint64_t seed) {
        std::uint64_t k = kept::Hash(seed, entry.draw.data(), entry.draw.size());
        // Marks where the recipe name ends, so that name and parameters cannot run together into
        // the same bytes.
        k = kept::Hash(k, "\n", 1);
        k = kept::Hash(k, params.data(), params.size());
        return kept::Hash(k, dims, sizeof dims);
    };
    *check = hashWith(0x84222325cbf29ce4ull);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(hashWith(0xcbf29ce484222325ull)));
    return dir_ / name;
}

bool PaintedCache::load(const ArtEntry& entry, int w, int h, bool grey, std::vector<std::uint32_t>& words,
                        bool& opaque) const {
    if (!enabled() || w <= 0 || h <= 0 || w * h < kSmallest) return false;
    std::uint64_t check = 0;
    const auto file = fileFor(entry, w, h, grey, &check);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::array<unsigned char, kHeader> head{};
    bool ok = std::fread(head.data(), 1, head.size(), f) == head.size() &&
              std::memcmp(head.data(), kMagic, 4) == 0 && kept::GetLE<std::uint32_t>(&head[4]) == static_cast<std::uint32_t>(w) &&
              kept::GetLE<std::uint32_t>(&head[8]) == static_cast<std::uint32_t>(h) &&
              (static_cast<std::uint64_t>(kept::GetLE<std::uint32_t>(&head[16])) | (static_cast<std::uint64_t>(kept::GetLE<std::uint32_t>(&head[20])) << 32)) ==
                  check;
    if (ok) {
        words.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        // Reading must end exactly here: a file that is too short or has bytes left over is
        // refused.
        ok = std::fread(words.data(), 4, words.size(), f) == words.size() && std::fgetc(f) == EOF;
        opaque = kept::GetLE<std::uint32_t>(&head[12]) != 0;
    }
    std::fclose(f);
    if (!ok) words.clear();
    return ok;
}

void PaintedCache::keep(const ArtEntry& entry, int w, int h, bool grey, const std::vector<std::uint32_t>& words,
                        bool opaque) {
    if (!enabled() || w <= 0 || h <= 0 || w * h < kSmallest ||
        words.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return;
    std::uint64_t check = 0;
    const auto file = fileFor(entry, w, h, grey, &check);
    std::array<unsigned char, kHeader> head{};
    std::memcpy(head.data(), kMagic, 4);
    kept::PutLE<std::uint32_t>(&head[4], static_cast<std::uint32_t>(w));
    kept::PutLE<std::uint32_t>(&head[8], static_cast<std::uint32_t>(h));
    kept::PutLE<std::uint32_t>(&head[12], opaque ? 1u : 0u);
    kept::PutLE<std::uint32_t>(&head[16], static_cast<std::uint32_t>(check));
    kept::PutLE<std::uint32_t>(&head[20], static_cast<std::uint32_t>(check >> 32));
    // Written beside its place and renamed over it: a reader never sees half a picture. Not
    // synced: a picture lost to a crash is painted again.
    auto temp = file;
    temp += ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
              std::fwrite(words.data(), 4, words.size(), f) == words.size();
    // Closing flushes buffered bytes and can fail as a write does, so its result counts. It stands
    // before ok in the test so that the file is closed even after a failed write.
    if (f) ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        if (!failed_) Debug::LogWarning("a painted picture could not be kept in " + dir_.string());
        failed_ = true;
    }
}

}  // namespace corvel
