/*
 * Stores a clip as one file: a 24-byte header, then the interleaved 16-bit samples. Both load and
 * keep go through fileFor, which turns name and recipe into the file's path and a second hash for
 * the header. load accepts the samples only when the magic, that hash, the count and the file's
 * length all agree. Without a folder both return at once.
 */
#include "sdl/SoundCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/Log.h"
#include "sdl/KeptFiles.h"

namespace corvel {
namespace {

constexpr char kClipMagic[4] = {'C', 'V', 'S', 'N'};
constexpr std::size_t kClipHeader = 24;  // magic, sample count (8), check (8), reserved

}  // namespace

SoundCache::SoundCache(std::filesystem::path folder, const std::string& build)
    : dir_(kept::BuildFolder(folder, build, "synthesised sounds")) {}

// The same bytes are hashed with two seeds. One result names the file and the other goes to the
// check, so two recipes that land on one file name are still told apart by load.
std::filesystem::path SoundCache::fileFor(const std::string& name, const nlohmann::json& recipe,
                                          std::uint64_t* check) const {
    const std::string text = recipe.dump();
    auto hashWith = [&](std::uint64_t seed) {
        std::uint64_t k = kept::Hash(seed, name.data(), name.size());
        // Marks where the name ends, so that moving a character between name and recipe changes
        // the hash.
        k = kept::Hash(k, "\n", 1);
        return kept::Hash(k, text.data(), text.size());
    };
    *check = hashWith(0x84222325cbf29ce4ull);
    char file[32];
    std::snprintf(file, sizeof file, "%016llx.pcm",
                  static_cast<unsigned long long>(hashWith(0xcbf29ce484222325ull)));
    return dir_ / file;
}

bool SoundCache::load(const std::string& name, const nlohmann::json& recipe, PcmClip& clip) const {
    if (!enabled()) return false;
    std::uint64_t check = 0;
    const auto file = fileFor(name, recipe, &check);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::array<unsigned char, kClipHeader> head{};
    bool ok = std::fread(head.data(), 1, head.size(), f) == head.size() &&
              std::memcmp(head.data(), kClipMagic, 4) == 0 && kept::GetLE<std::uint64_t>(&head[12]) == check;
    const std::uint64_t count = ok ? kept::GetLE<std::uint64_t>(&head[4]) : 0;
    // A clip is minutes at most; a count past that is a damaged file, not a size to allocate.
    constexpr std::uint64_t kMostSamples = 2ull * PcmClip::kRate * 600;
    // Samples come in left and right pairs, so an odd count is refused.
    ok = ok && count > 0 && count <= kMostSamples && count % 2 == 0;
    if (ok) {
        clip.samples.resize(static_cast<std::size_t>(count));
        // The read past the last sample must hit the end: a file longer than its count is refused
        // like a short one.
        ok = std::fread(clip.samples.data(), sizeof(std::int16_t), clip.samples.size(), f) ==
                 clip.samples.size() &&
             std::fgetc(f) == EOF;
    }
    std::fclose(f);
    if (!ok) clip.samples.clear();
    return ok;
}

void SoundCache::keep(const std::string& name, const nlohmann::json& recipe, const PcmClip& clip) {
    if (!enabled() || clip.samples.empty()) return;
    std::uint64_t check = 0;
    const auto file = fileFor(name, recipe, &check);
    std::array<unsigned char, kClipHeader> head{};
    std::memcpy(head.data(), kClipMagic, 4);
    kept::PutLE<std::uint64_t>(&head[4], clip.samples.size());
    kept::PutLE<std::uint64_t>(&head[12], check);
    // Written beside its place and renamed over it: a reader never sees half a clip. Not
    // synced: a clip lost to a crash is synthesised again.
    auto temp = file;
    temp += ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok =
        f && std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
        std::fwrite(clip.samples.data(), sizeof(std::int16_t), clip.samples.size(), f) == clip.samples.size();
    // fclose stands first so that it runs even after a failed write. Its result counts because
    // buffered bytes may only be written out here.
    if (f) ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        if (!failed_) Debug::LogWarning("a synthesised sound could not be kept in " + dir_.string());
        // Silences later warnings only; the next keep still tries to write.
        failed_ = true;
    }
}

}  // namespace corvel
