/*
 * Makes a test authority first, then uses its key to sign two server certificates, and last a
 * self-signed one, by running openssl commands through the shell. The first three steps stop at a
 * failure; the failed command is left in `error`, which callers must check because the paths are
 * filled in beforehand either way.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <fstream>

namespace corvel::testing {

namespace {

// Command output is thrown away, so `error` names the command but not openssl's own message. It is
// written on failure alone.
bool run(const std::string& command, std::string& error) {
    const std::string line = command + " >/dev/null 2>&1";
    if (std::system(line.c_str()) == 0) return true;
    error = "failed: " + command;
    return false;
}

std::string q(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// A key and a certificate for the given names, signed by the test authority.
bool signedCert(const std::filesystem::path& dir, const std::string& stem, const std::string& subjectAltName,
                std::string& error) {
    const auto key = dir / (stem + ".key"), csr = dir / (stem + ".csr"), cert = dir / (stem + ".pem");
    const auto ext = dir / (stem + ".ext");
    // The unnamed stream closes at the end of this statement, so the extension file is complete
    // before openssl reads it.
    std::ofstream(ext) << "subjectAltName=" << subjectAltName << "\nbasicConstraints=CA:FALSE\n";
    return run("openssl req -newkey rsa:2048 -nodes -keyout " + q(key) + " -out " + q(csr) +
                   " -subj /CN=" + stem,
               error) &&
           run("openssl x509 -req -in " + q(csr) + " -CA " + q(dir / "ca.pem") + " -CAkey " +
                   q(dir / "ca.key") + " -CAcreateserial -days 2 -out " + q(cert) + " -extfile " + q(ext),
               error);
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& dir) {
    TestCertificates c;
    std::filesystem::create_directories(dir);
    c.caCert = dir / "ca.pem";
    c.serverCert = dir / "server.pem";
    c.serverKey = dir / "server.key";
    c.otherHostCert = dir / "other.pem";
    c.otherHostKey = dir / "other.key";
    c.selfSignedCert = dir / "self.pem";
    c.selfSignedKey = dir / "self.key";
    if (!run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + q(dir / "ca.key") + " -out " +
                 q(c.caCert) +
                 " -days 2 -subj '/CN=Corvel Test Authority' -addext basicConstraints=critical,CA:TRUE"
                 " -addext keyUsage=critical,keyCertSign,cRLSign",
             c.error))
        return c;
    // The stem also becomes the common name, while the address and host name to be matched go into
    // subjectAltName.
    if (!signedCert(dir, "server", "IP:127.0.0.1,DNS:localhost", c.error)) return c;
    if (!signedCert(dir, "other", "DNS:other.example", c.error)) return c;
    run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + q(c.selfSignedKey) + " -out " +
            q(c.selfSignedCert) + " -days 2 -subj /CN=self -addext subjectAltName=IP:127.0.0.1",
        c.error);
    return c;
}

}  // namespace corvel::testing
