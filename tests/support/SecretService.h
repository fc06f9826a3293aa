#pragma once
// For the tests of the desktop's real secret service: skipped where none can be reached, unless
// the run asks for one (scripts/secret_service_test.sh sets CORVEL_REQUIRE_SECRET_SERVICE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#define CORVEL_NEED_SECRET_SERVICE(service)                                                        \
    if (std::string why_; !(service).Reachable(why_)) {                                            \
        if (std::getenv("CORVEL_REQUIRE_SECRET_SERVICE")) FAIL() << "no secret service: " << why_; \
        GTEST_SKIP() << "no secret service: " << why_                                              \
                     << " (the SecretServiceKeyring test runs this on a private bus)";             \
    }
