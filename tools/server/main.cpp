// corvel-server: the reference servers on this machine, until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/ReferenceServer.h"

using namespace corvel::refserver;

namespace {

// The handler does nothing but set this flag, a type a signal handler may write; the loop in main
// polls it.
volatile std::sig_atomic_t quit = 0;
void onSignal(int) {
    quit = 1;
}

const char* kUsage =
    "usage: corvel-server [--host ADDR] [--port N] [--settings FILE] [--data-dir DIR]\n"
    "                     [--cert FILE.pem --key FILE.pem]\n"
    "Serves /time, the analytics collector (/collect) and the other services on ADDR (default\n"
    "127.0.0.1), HTTPS with a certificate. Prints the base URL on its first line.\n";

}  // namespace

int main(int argc, char** argv) {
    ServerConfig config;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. With nothing left it ends the process with code 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvel-server: missing value after %s\n%s", argv[i], kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--host") {
            config.host = value();
        } else if (a == "--port") {
            const char* v = value();
            char* end = nullptr;
            const long port = std::strtol(v, &end, 10);
            // Refuses empty text and trailing characters: for "80x" strtol stops at the x, so *end
            // is not zero. Port 0 is let through.
            if (!*v || *end || port < 0 || port > 65535) {
                std::fprintf(stderr, "corvel-server: bad port %s\n", v);
                return 2;
            }
            config.port = static_cast<int>(port);
        } else if (a == "--settings") {
            config.settingsFile = value();
        } else if (a == "--data-dir") {
            config.dataDir = value();
        } else if (a == "--cert") {
            config.certFile = value();
        } else if (a == "--key") {
            config.keyFile = value();
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "corvel-server: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (config.certFile.empty() != config.keyFile.empty()) {
        std::fprintf(stderr, "corvel-server: --cert and --key go together\n");
        return 2;
    }
    // Installed before the start, so a signal during startup still sets quit and the loop below
    // ends at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Writing to a connection the client has closed would otherwise raise SIGPIPE, which ends the
    // process by default.
    std::signal(SIGPIPE, SIG_IGN);
    ReferenceServer server(config);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "corvel-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.baseUrl().c_str());
    // Output to a pipe is held in a buffer; without the flush a program waiting for the URL would
    // not see it while the server runs.
    std::fflush(stdout);
    while (!quit) {
        // Sleeps 100 ms at a time, so quit is noticed within about that long.
        struct timespec ts {
            0, 100 * 1000 * 1000
        };
        nanosleep(&ts, nullptr);
    }
    server.stop();
    return 0;
}
