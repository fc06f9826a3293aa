/*
 * Turns a content location into a file's bytes without leaving a given root folder. Read first has
 * Parts split the location into plain names, then walks down from the root one folder at a time,
 * opening each name relative to the descriptor of the folder before it. The type and size checks
 * are made on the opened descriptor, so they describe the same file the bytes come from. Each
 * failure returns through Refused with its reason, and descriptors close themselves on every path
 * out.
 */
#include "services/AssetFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace corvel {
namespace {

// Sole owner of a descriptor, with -1 meaning none. Copying is deleted because two owners would
// close the same number twice, and the second close could hit an unrelated file opened since.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            // Closes the descriptor held so far; the folder walk in Read relies on this to release
            // each parent as it steps down.
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

AssetRead Refused(std::string_view location, const std::string& why) {
    // At most 200 characters of the location are quoted, so a very long one cannot flood the
    // message.
    return {false, {}, "asset " + std::string(location.substr(0, 200)) + ": " + why};
}

std::string OpenError(int err, bool folder) {
    if (err == ENOENT) return "not found";
    if (err == ELOOP) return "a link (not followed)";
    // With O_DIRECTORY and O_NOFOLLOW together, Linux reports a link as ENOTDIR, so for a folder
    // the two causes cannot be told apart.
    if (err == ENOTDIR) return folder ? "not a folder, or a link (not followed)" : "not found";
    return std::strerror(err);
}

}  // namespace

std::optional<std::vector<std::string>> AssetFiles::Parts(std::string_view location, std::string& why) {
    if (location.empty()) {
        why = "no location";
        return std::nullopt;
    }
    if (location.size() > kMaxLocation) {
        why = "location longer than " + std::to_string(kMaxLocation);
        return std::nullopt;
    }
    // The folder is followed directly by the location: without a leading '/' it would name a
    // sibling of the folder ("assets" + "x.gif" is "assetsx.gif").
    if (location.front() != '/') {
        why = "does not begin with /";
        return std::nullopt;
    }
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters. Refusing NUL here also keeps the later c_str() calls from cutting a name short.
    for (unsigned char c : location)
        if (c < 0x20 || c == 0x7f || c == '\\') {
            why = "control character or backslash";
            return std::nullopt;
        }
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= location.size()) {
        // Without a further slash the part runs to the end. "/gif//a.gif" gives "", "gif", "",
        // "a.gif", and the empty parts are skipped, leaving two names.
        const std::size_t slash = std::min(location.find('/', at), location.size());
        const std::string_view part = location.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            why = "leaves the asset folder (..)";
            return std::nullopt;
        }
        parts.emplace_back(part);
    }
    if (parts.empty()) {
        why = "names the asset folder itself";
        return std::nullopt;
    }
    return parts;
}

AssetRead AssetFiles::Read(const std::filesystem::path& root, std::string_view location) {
    std::string why;
    const auto parts = Parts(location, why);
    if (!parts) return Refused(location, "refused: " + why);
    // The folder itself may be reached through links (an installed tree); nothing below it is.
    Fd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return Refused(location, "no asset folder " + root.string() + ": " + std::strerror(errno));
    // Stops before the last name, which is the file: "/gif/coins.gif" opens one folder here,
    // "/coins.gif" none.
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
        Fd next(::openat(dir.get(), (*parts)[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return Refused(location, (*parts)[i] + ": " + OpenError(errno, true));
        dir = std::move(next);
    }
    // Non-blocking: a pipe put in place of a file must not stall the frame.
    Fd file(::openat(dir.get(), parts->back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) return Refused(location, OpenError(errno, false));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) return Refused(location, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refused(location, "not a regular file");
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxBytes)
        return Refused(location, "larger than " + std::to_string(kMaxBytes) + " bytes");
    AssetRead r;
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the size from fstat is
    // reached. A file that grows meanwhile is still read only up to that size.
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(file.get(), r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refused(location, std::strerror(errno));
        if (n == 0) break;  // shorter than it said: what is there
        got += static_cast<std::size_t>(n);
    }
    r.bytes.resize(got);
    r.ok = true;
    return r;
}

}  // namespace corvel
