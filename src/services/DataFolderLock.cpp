/*
 * Keeps a second game off a data folder by holding two flock locks, one on a small file in the
 * folder and one on the store's file. Acquire comes first and returns the object owning the first
 * descriptor; HoldStore then adds the second, and may be called again when the store's file has
 * been replaced. Both locks are tried without waiting, so a conflict becomes a message at once.
 * The locks last as long as the descriptors stay open, which is until the destructor runs.
 */
#include "services/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvel {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& dir,
                                                        std::string& error) {
    const std::string name = dir.string();
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = "the data folder " + name + " is a file, not a folder";
        return nullptr;
    }
    if (!std::filesystem::exists(status)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            error = "cannot create the data folder " + name + ": " + ec.message();
            return nullptr;
        }
    }
    const std::string path = (dir / kFileName).string();
    // Opened without O_TRUNC: at this point another game may hold the lock, and emptying the file
    // would erase the process number read below.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot use the data folder " + name + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since the calls that follow may overwrite errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            // Empty when the holder has locked the file but not yet written its number; the
            // message then leaves the process out.
            std::string holder = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            error = "another Corvel Puzzle" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                    " is using the data folder " + name + "; close it first";
        } else {
            error = "cannot lock the data folder " + name + ": " + std::strerror(why);
        }
        ::close(fd);
        return nullptr;
    }
    // Who holds it, for the message the next game shows; a failure here changes nothing.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first because a shorter number would leave the old tail behind: "99\n" over
    // "12345\n" would read "99\n45\n".
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the other game's message loses the process number.
    }
    return std::make_unique<DataFolderLock>(fd, dir);
}

bool DataFolderLock::HoldStore(const std::filesystem::path& storeFile, std::string& error) {
    struct stat held {
    }, now{};
    // Device and inode tell whether the path still names the file already locked. If so it must
    // not be opened again: flock belongs to each open, so a second one would conflict with our own
    // lock, and closing it would drop SQLite's locks.
    if (storeFd_ >= 0 && ::fstat(storeFd_, &held) == 0 && ::stat(storeFile.c_str(), &now) == 0 &&
        held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        return true;
    const int fd = ::open(storeFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot use the player record " + storeFile.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        error = why == EWOULDBLOCK
                    ? "another Corvel Puzzle is using the data folder " + dir_.string() +
                          " (it holds the player record " + storeFile.filename().string() +
                          "); close it first"
                    : "cannot lock the player record " + storeFile.string() + ": " + std::strerror(why);
        ::close(fd);
        return false;
    }
    // The file it replaces was the store's before the store let go of it: nothing holds SQLite
    // locks on it any more.
    if (storeFd_ >= 0) ::close(storeFd_);
    storeFd_ = fd;
    return true;
}

DataFolderLock::~DataFolderLock() {
    // The store's lock goes before the folder's, so a game that was waiting to get the folder does
    // not then find the store still held by this one.
    if (storeFd_ >= 0) ::close(storeFd_);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvel
