/*
 * Builds folder names from the process id and a counter, and ties a folder's removal to the life
 * of a TempDir.
 */
#include "support/TestFolders.h"

#include <unistd.h>

namespace corvel::testing {

std::filesystem::path FreshFolder(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("corvel-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ec;
    // A reused process id can meet a folder left by an earlier run.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

TempDir::TempDir() : path_(FreshFolder("test")) {}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace corvel::testing
