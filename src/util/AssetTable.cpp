/*
 * Reads the whole asset as raw bytes, so line endings arrive unchanged; an empty file yields an
 * empty string, while one that cannot be opened yields nullopt.
 */
#include "util/AssetTable.h"

#include <fstream>
#include <sstream>

#include "engine/Platform.h"

namespace corvel {

std::optional<std::string> ReadAssetText(const std::string& relativePath, const std::string& what) {
    const auto path = Platform::instance().assetDir() / relativePath;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError(what + ": cannot read " + path.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace corvel
