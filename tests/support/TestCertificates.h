#pragma once
// A throw-away certificate authority and server certificates, made with the openssl tool at
// test time (no key is ever kept in the repository).
#include <filesystem>
#include <string>

namespace corvel::testing {

struct TestCertificates {
    std::filesystem::path caCert;                         // the test authority
    std::filesystem::path serverCert, serverKey;          // for 127.0.0.1 and localhost, signed by it
    std::filesystem::path otherHostCert, otherHostKey;    // signed by it, for another host name
    std::filesystem::path selfSignedCert, selfSignedKey;  // for 127.0.0.1, signed by nobody trusted
    std::string error;                                    // empty when everything was made
};

TestCertificates MakeTestCertificates(const std::filesystem::path& dir);

}  // namespace corvel::testing
