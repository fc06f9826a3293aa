/*
 * Replaces a file by writing a temporary one and renaming it. The constructor opens the temporary
 * file, the caller writes to its stream, and commit flushes, syncs, closes and renames in that
 * order. Leaving without a successful commit removes the temporary file through discard.
 */
#include "engine/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvel {

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path dir = target_.has_parent_path() ? target_.parent_path() : ".";
    // It sits in the target's own folder because rename cannot cross file systems. For save.json
    // the pattern is .save.json.XXXXXX.
    temp_ = (dir / ("." + target_.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    // mkstemp opens with O_EXCL: it makes a new file, never follows a link someone left there.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
        temp_.clear();
        return;
    }
    temp_ = name.data();
    ::fchmod(fd, 0644);  // mkstemp's 0600 would hide screenshots from other tools
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error_ = std::string("cannot write: ") + std::strerror(errno);
        ::close(fd);
        discard();
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

// Can run more than once: the handle and the name are cleared after use, so the destructor finds
// nothing left to do.
void AtomicFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::commit(std::string* error) {
    auto fail = [&](const std::string& why) {
        error_ = why;
        if (error) *error = why;
        discard();
        return false;
    };
    // Also reached by a second commit after a successful one, which then fails with "nothing to
    // write".
    if (!file_) return fail(error_.empty() ? "nothing to write" : error_);
    if (std::fflush(file_) != 0 || std::ferror(file_))
        return fail("cannot write " + target_.string() + ": " + std::strerror(errno));
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (::fsync(::fileno(file_)) != 0)
        return fail("cannot sync " + target_.string() + ": " + std::strerror(errno));
    const int closed = std::fclose(file_);
    // fclose releases the stream even when it fails, so the pointer is cleared before the check;
    // otherwise discard would close it twice.
    file_ = nullptr;
    if (closed != 0) return fail("cannot write " + target_.string() + ": " + std::strerror(errno));
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        return fail("cannot replace " + target_.string() + ": " + std::strerror(errno));
    temp_.clear();
    return true;
}

bool AtomicFile::write(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    AtomicFile out(target);
    // A null stream skips the write and lets commit report why the file could not be made.
    if (out.stream() && !bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size()) {
        const std::string why = "cannot write " + target.string() + ": " + std::strerror(errno);
        if (error) *error = why;
        return false;
    }
    return out.commit(error);
}

}  // namespace corvel
