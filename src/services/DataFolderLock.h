#pragma once
// One game per data folder. The first game on a folder takes an advisory lock on a small file in
// it for as long as it runs; a second game finds the lock taken and stops before touching
// anything there. The lock goes with the process, so a crashed game never leaves it behind.
#include <filesystem>
#include <memory>
#include <string>

namespace corvel {

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "corvel.lock";

    // Creates the folder when missing and takes its lock; null with a message naming the folder
    // and the reason when the folder cannot be used or another game holds it.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& dir, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Holds an open, locked descriptor; made by Acquire.
    explicit DataFolderLock(int fd) : fd_(fd) {}

  private:
    int fd_ = -1;
};

}  // namespace corvel
