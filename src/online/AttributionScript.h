#pragma once
// The attribution side of the start-up: starts the attribution layer with the analytics ids,
// marks the first open and the next-day return ("d1rr", once per install), and turns the
// conversion answer into the player's natural (organic) state, which a new login reports.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "sdk/Attribution.h"

namespace corvel {

class AttributionScript : public Component, public AttributionListener {
  public:
    static constexpr const char* kFirstOpenKey = "M_FIRST_OPEN_TIME";
    static constexpr const char* kD1rrKey = "Af_event_d1rr";

    bool isDebug = false;
    bool hasInitAf = false;

    void start() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;

    void D1RREvent();

    void onConversionDataSuccess(const std::string& payload) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& payload) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    // The short date form kept under "M_FIRST_OPEN_TIME" ("M/d/yyyy") and its reader.
    static std::string ShortDate(const LocalDateTime& t);
    static std::optional<LocalDateTime> ParseShortDate(const std::string& text);
};

}  // namespace corvel
