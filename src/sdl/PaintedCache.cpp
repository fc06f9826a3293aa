#include "sdl/PaintedCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/ArtTable.h"
#include "engine/Log.h"

namespace corvel {
namespace {

constexpr char kMagic[4] = {'C', 'V', 'P', 'X'};
constexpr std::size_t kHeader = 32;  // magic, w, h, opaque, check (8), reserved

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

void PutU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return v;
}

}  // namespace

PaintedCache::PaintedCache(std::filesystem::path folder, std::string build) {
    if (folder.empty() || build.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Debug::LogWarning("painted pictures are not kept: " + ec.message());
        return;
    }
    for (const auto& old : std::filesystem::directory_iterator(folder, ec))
        if (old.path().filename() != build) std::filesystem::remove_all(old.path(), ec);
    dir_ = folder / build;
    std::filesystem::create_directories(dir_, ec);
    if (ec) dir_.clear();
}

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
    auto hashWith = [&](std::uint64_t seed) {
        std::uint64_t k = Fnv(seed, entry.draw.data(), entry.draw.size());
        k = Fnv(k, "\n", 1);
        k = Fnv(k, params.data(), params.size());
        return Fnv(k, dims, sizeof dims);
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
              std::memcmp(head.data(), kMagic, 4) == 0 && GetU32(&head[4]) == static_cast<std::uint32_t>(w) &&
              GetU32(&head[8]) == static_cast<std::uint32_t>(h) &&
              (static_cast<std::uint64_t>(GetU32(&head[16])) | (static_cast<std::uint64_t>(GetU32(&head[20])) << 32)) ==
                  check;
    if (ok) {
        words.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ok = std::fread(words.data(), 4, words.size(), f) == words.size() && std::fgetc(f) == EOF;
        opaque = GetU32(&head[12]) != 0;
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
    PutU32(&head[4], static_cast<std::uint32_t>(w));
    PutU32(&head[8], static_cast<std::uint32_t>(h));
    PutU32(&head[12], opaque ? 1u : 0u);
    PutU32(&head[16], static_cast<std::uint32_t>(check));
    PutU32(&head[20], static_cast<std::uint32_t>(check >> 32));
    // Written beside its place and renamed over it: a reader never sees half a picture. Not
    // synced: a picture lost to a crash is painted again.
    auto temp = file;
    temp += ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
              std::fwrite(words.data(), 4, words.size(), f) == words.size();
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
