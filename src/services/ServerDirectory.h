#pragma once
// Where the outside services are: base URLs ("http://127.0.0.1:8080"), no trailing slash.
// The app fills it at start (from --server, the data folder's servers.json, or the embedded
// reference server); clients append their paths ("/time", "/v2/user", "/api/config", ...).
#include <filesystem>
#include <optional>
#include <string>

namespace corvel {

struct ServerDirectory {
    std::string operations;    // the operations server (/v2/...)
    std::string remoteConfig;  // the remote-configuration server (/api/config)
    std::string time;          // the time server (/time)
    std::string collector;     // the analytics collector (/collect)
    std::string attribution;   // the attribution service's conversion answer

    // Every service at one base URL.
    static ServerDirectory AllAt(const std::string& baseUrl);
    bool empty() const;

    // The app's directory (per thread, like the engine).
    static ServerDirectory& shared();
};

// servers.json: {"url": "http://..."} for all, and/or per service ("operations",
// "remote_config", "time", "collector", "attribution"), with "ca_file" (an extra trusted
// authority).
struct ServerSettings {
    std::string url;
    ServerDirectory services;
    std::string caFile;

    // Nullopt (the reason in error) when the file is there but unusable; no file: empty settings.
    static std::optional<ServerSettings> Read(const std::filesystem::path& file, std::string& error);
    // The services, each from its own entry, else from url.
    ServerDirectory Resolve() const;
};

}  // namespace corvel
