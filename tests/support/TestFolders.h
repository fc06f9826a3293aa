#pragma once
// Fresh temporary folders for tests that need their own data folder.
#include <filesystem>
#include <string>

namespace corvel::testing {

// An empty folder "corvel-<tag>-<pid>-<n>" under the system's temporary folder, new each call.
std::filesystem::path FreshFolder(const std::string& tag);

// A fresh folder removed at destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace corvel::testing
