/*
 * Turns the flying box's JSON text into a checked FlyBoxTable and keeps it in a slot, one per
 * thread, that FlyBoxTableGet reads.
 */
#include "economy/flybox/FlyBoxTable.h"

namespace corvel {

std::optional<FlyBoxTable> ParseFlyBoxTable(const std::string& text, std::string* error) {
    const std::optional<nlohmann::json> doc = CarrierTableObject(text, error);
    if (!doc) return std::nullopt;
    TableCheck check(error);
    FlyBoxTable t;
    t.riseSeconds = check.Seconds(*doc, "riseSeconds", 3600.f);
    t.swingSeconds = check.Seconds(*doc, "swingSeconds", 3600.f);
    t.nextFlightSeconds = check.Seconds(*doc, "nextFlightSeconds", 3600.f);
    t.panelRotateMin = check.Whole(*doc, "panelRotateMin", 1, 1000);
    t.panelRotateMax = check.Whole(*doc, "panelRotateMax", 1, 1000);
    // Compared only when the single fields passed, since the order of two bad values means
    // nothing. Equal bounds such as 3 and 3 pass; a minimum of 4 with a maximum of 3 fails.
    if (check.ok() && t.panelRotateMax < t.panelRotateMin) check.Fail("panelRotateMax: below panelRotateMin");
    if (!check.ok()) return std::nullopt;
    return t;
}

CarrierTableSlot<FlyBoxTable>& FlyBoxTableSlot() {
    static thread_local CarrierTableSlot<FlyBoxTable> slot{"carriers/flying_box.json", "flying box table",
                                                           ParseFlyBoxTable};
    return slot;
}

const FlyBoxTable* FlyBoxTableGet() {
    return FlyBoxTableSlot().Get();
}

}  // namespace corvel
