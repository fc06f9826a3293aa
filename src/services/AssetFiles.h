#pragma once
// The game's own packed files, read by the location its content names ("/gif/coins.gif": the
// asset folder directly followed by the location). A location can only name a regular file
// below the folder: no "..", no backslash or control character, and no link is followed below
// the folder (one pointing out would lead anywhere; the packed assets have none). Anything else
// fails with the reason, never with a read outside.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct AssetRead {
    bool ok = false;
    std::string bytes;
    std::string error;  // why not, when !ok
};

class AssetFiles {
  public:
    static constexpr std::size_t kMaxLocation = 1024;
    static constexpr std::size_t kMaxBytes = 32u << 20;  // a packed picture is far smaller

    // The folder names and file name a location stands for, or why it is refused.
    static std::optional<std::vector<std::string>> Parts(std::string_view location, std::string& why);
    static AssetRead Read(const std::filesystem::path& root, std::string_view location);
};

}  // namespace corvel
