#pragma once
// The analytics collector: POST /collect takes a batch {"events": [record, ...]}, each record
// with a unique "uuid". A record whose uuid it already has is a repeat (a batch sent again after
// its answer was lost) and is ignored. Everything received is kept (in server-collector.db in the
// server's data folder, else in memory) and answers the control query "events".
#include <string>

#include "server/EventInbox.h"
#include "server/ReferenceServer.h"

namespace corvel::refserver {

class AnalyticsCollector final : public ServerModule {
  public:
    static constexpr const char* kName = "collector";
    static constexpr const char* kPath = "/collect";

    explicit AnalyticsCollector(const std::filesystem::path& dataDir, EventInbox::Limits limits = {});

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    // "events": [{"name","id","type","properties"}] in arrival order; "count": {"events","repeats"}.
    nlohmann::json query(const std::string& what) override;

    ServerAnswer receive(const std::string& body);

  private:
    EventInbox inbox_;
};

}  // namespace corvel::refserver
