/*
 * Claims a data folder for this process by holding an exclusive flock on a small file inside it.
 * Acquire makes sure the folder exists, opens the file, tries the lock without waiting and writes
 * its process number there. The descriptor then passes to the returned object, whose destructor
 * closes it, so the claim lasts as long as that object.
 */
#include "services/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvel {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& dir,
                                                        std::string& error) {
    const std::string name = dir.string();
    std::error_code ec;
    // A status query that fails counts as not existing below, so create_directories runs and its
    // error is the one reported.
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
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and with it the
    // lock; O_NOFOLLOW makes open fail when the lock file is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot use the data folder " + name + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because later calls may overwrite errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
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
    // Emptied first: writing 678 over an older 12345 would otherwise leave a stray 5 behind.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the other game's message loses the process number.
    }
    return std::make_unique<DataFolderLock>(fd);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvel
