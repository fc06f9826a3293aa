// Asset locations from arbitrary bytes: a read never answers anything but a file below the
// asset folder, whatever links, "..", absolute paths or odd bytes the location holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "services/AssetFiles.h"

namespace {

namespace fs = std::filesystem;

// assets/{a.gif, d/b.gif, out -> .., up.gif -> ../secret}, secret beside it.
fs::path Tree() {
    static const fs::path root = [] {
        const fs::path base = fs::temp_directory_path() / ("corvel-asset-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base / "assets" / "d");
        std::ofstream(base / "assets" / "a.gif") << "inside";
        std::ofstream(base / "assets" / "d" / "b.gif") << "inside";
        std::ofstream(base / "secret") << "SECRET";
        std::error_code ec;
        fs::create_directory_symlink(base, base / "assets" / "out", ec);
        fs::create_symlink(base / "secret", base / "assets" / "up.gif", ec);
        return base / "assets";
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view location(reinterpret_cast<const char*>(data), size);
    const corvel::AssetRead r = corvel::AssetFiles::Read(Tree(), location);
    if (r.ok && r.bytes != "inside") std::abort();
    if (!r.ok && (!r.bytes.empty() || r.error.empty())) std::abort();
    return 0;
}
