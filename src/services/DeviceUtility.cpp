/*
 * Answers questions about the device in two ways: with empty strings when nothing is wired, or
 * from the computer it runs on. The desktop's two ids are hashes of one shared seed, so they need
 * no storage and repeat for as long as the machine id and data folder path stay the same. The
 * facts come from a fresh uname call each time, while the address draws on the platform's random
 * generator and differs between calls. Failures show as empty strings rather than exceptions from
 * these helpers' own checks.
 */
#include "services/DeviceUtility.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {
namespace {

// A missing or unreadable file gives an empty line, which InstallSeed takes as the sign to try the
// next place.
std::string ReadFirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

// Hex of the first 16 bytes of SHA-256 over text.
std::string HashHex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A failed digest gives an empty string, which getDeviceId passes on and getGAID detects by
    // its length.
    if (!EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr)) return {};
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < 16 && i < len; ++i) {
        // High half first, so the byte 0xaf becomes "af"; 16 bytes make 32 characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

// Both ids hang on this exact text, so a change to its order, separator or path form gives
// existing installs new ids. With no machine id the folder path alone tells installs apart.
std::string InstallSeed() {
    std::string machine = ReadFirstLine("/etc/machine-id");
    if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
    std::error_code ec;
    // Resolves links and relative parts so that different spellings of one folder give the same
    // seed; the weak form also accepts a path that does not exist yet.
    const auto dir = std::filesystem::weakly_canonical(Platform::instance().dataDir(), ec);
    return machine + "|" + (ec ? Platform::instance().dataDir().string() : dir.string());
}

utsname Uname() {
    utsname u{};
    // A failed call leaves every field an empty string.
    if (uname(&u) != 0) u = {};
    return u;
}

}  // namespace

std::string NullDeviceUtility::unwired() {
    // The flag is shared by all the getters of this object, so whichever is called first gives the
    // only warning.
    if (!warned_) Debug::LogWarning("device utility is not wired: device facts are empty");
    warned_ = true;
    return {};
}
std::string NullDeviceUtility::getDeviceId() {
    return unwired();
}
std::string NullDeviceUtility::getGAID(std::string* error) {
    if (error) *error = "no device utility";
    return unwired();
}
std::string NullDeviceUtility::getManufacturer() {
    return unwired();
}
std::string NullDeviceUtility::getBrand() {
    return unwired();
}
std::string NullDeviceUtility::getModel() {
    return unwired();
}
std::string NullDeviceUtility::getOsVersion() {
    return unwired();
}
std::string NullDeviceUtility::getMacAddr() {
    return unwired();
}
std::string NullDeviceUtility::operatingSystem() {
    return unwired();
}

std::string DesktopDeviceUtility::getDeviceId() {
    // The prefix keeps this id different from the advertising id, which hashes the same seed.
    return HashHex("device|" + InstallSeed());
}
std::string DesktopDeviceUtility::getGAID(std::string* error) {
    const std::string h = HashHex("adid|" + InstallSeed());
    // The cuts below need exactly 32 characters; substr would throw on an empty digest, as its
    // start positions lie past the end.
    if (h.size() != 32) {
        if (error) *error = "no digest";
        return {};
    }
    // The advertising id's usual 8-4-4-4-12 form.
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}
std::string DesktopDeviceUtility::getManufacturer() {
    return Uname().sysname;
}
std::string DesktopDeviceUtility::getBrand() {
    return "Desktop";
}
std::string DesktopDeviceUtility::getModel() {
    return Uname().machine;
}
std::string DesktopDeviceUtility::getOsVersion() {
    return Uname().release;
}
std::string DesktopDeviceUtility::getMacAddr() {
    // No hardware address leaves the machine: a fresh random id in the address's form, marked
    // locally administered and unicast (first byte 0bxxxxxx10) so it can never name real hardware.
    // The caller keeps the first one in the record.
    Rng& rng = Platform::instance().rng();
    std::string out;
    for (int i = 0; i < 6; ++i) {
        int byte = rng.rangeInt(0, 255);
        // Clears the two lowest bits, then sets the second: 0xff becomes 0xfe and 0x01 becomes
        // 0x02.
        if (i == 0) byte = (byte & 0xfc) | 0x02;
        // Room for a colon, two hex digits and the closing NUL.
        char buf[4];
        std::snprintf(buf, sizeof buf, i ? ":%02x" : "%02x", byte);
        out += buf;
    }
    return out;
}
std::string DesktopDeviceUtility::operatingSystem() {
    const utsname u = Uname();
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

}  // namespace corvel
