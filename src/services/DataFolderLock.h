#pragma once
// One game per data folder. The first game on a folder takes an advisory lock on a small file in
// it for as long as it runs (the file names the process, for the next game's message), and one
// on the player-record store's own file: deleting the small file cannot let a second game in,
// since the store it needs is still held. A second game finds a lock taken and stops before
// touching anything there. The locks go with the process, so a crashed game never leaves them
// behind. (They are flock locks, which SQLite's own byte-range locks do not see.)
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

    // Locks the store file (made empty when missing) for the rest of the run; again after the
    // store replaced the file (a broken one moved aside), the new file. False with a message
    // when another game holds it.
    bool HoldStore(const std::filesystem::path& storeFile, std::string& error);

    // Holds an open, locked descriptor; made by Acquire.
    explicit DataFolderLock(int fd, std::filesystem::path dir) : fd_(fd), dir_(std::move(dir)) {}

  private:
    int fd_ = -1;
    int storeFd_ = -1;  // closed only at the end: closing it would drop SQLite's locks on the file
    std::filesystem::path dir_;
};

}  // namespace corvel
