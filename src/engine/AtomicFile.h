#pragma once
// Writes a file whole or not at all: the bytes go to a fresh temporary file beside the target,
// which is synced and then renamed over it. A full disk or a killed process leaves the old file
// (or none), never a short one; a symbolic link at the target is replaced, not followed.
//
//   AtomicFile out(path);
//   std::fputs(text, out.stream());
//   if (!out.commit(&error)) ...   // not committed: the temporary file is removed
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvel {

class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Null when the temporary file could not be made (see error()).
    std::FILE* stream() const { return file_; }
    const std::string& error() const { return error_; }
    bool commit(std::string* error = nullptr);

    // The whole of `bytes` into `target`.
    static bool write(const std::filesystem::path& target, std::string_view bytes,
                      std::string* error = nullptr);

  private:
    void discard();

    std::filesystem::path target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace corvel
