/*
 * Lets automation play and inspect the puzzle. An op that takes fields checks them first, then
 * acts through the driver or the engine's input, runs the frames that need to pass and answers
 * with the play state merged in, so a caller sees the result of its own step.
 */
#include "app/game/PuzzleAutomation.h"

#include "app/game/PuzzleDriver.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "puzzle/GameController.h"

namespace corvel {

namespace {

Json WithState(Json reply) {
    Json state = PuzzleDriver::State();
    // A state key replaces a reply key of the same name.
    for (auto it = state.begin(); it != state.end(); ++it) reply[it.key()] = it.value();
    return reply;
}

// Checked as a number before it becomes an int: 4294967296 must not wrap round to slot 0.
int IntField(const Json& request, const char* key, int lo, int hi) {
    // Both bounds are allowed. A missing key, a fraction or a string throws too, and the handlers
    // below do not catch it.
    if (!request.contains(key) || !request[key].is_number_integer() || request[key].get<double>() < lo ||
        request[key].get<double>() > hi)
        throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number " +
                                    std::to_string(lo) + ".." + std::to_string(hi));
    return request[key].get<int>();
}

}  // namespace

void RegisterPuzzleAutomation() {
    auto& registry = AutomationRegistry::instance();
    registry.add("state", [](const Json&) { return WithState(Json{{"ok", true}}); });
    registry.add("place", [](const Json& request) {
        const int slot = IntField(request, "slot", 0, 2);
        const int row = IntField(request, "row", 0, 9);
        const int col = IntField(request, "col", 0, 9);
        std::string error;
        PuzzleDriver driver;
        const bool placed = driver.Place(slot, row, col, &error);
        // Only a message makes this an error; a piece that was not placed without one is an ok
        // reply with placed false.
        if (!error.empty()) return automationError(error);
        return WithState(Json{{"ok", true}, {"placed", placed}});
    });
    registry.add("focus", [](const Json& request) {
        if (!request.contains("focused") || !request["focused"].is_boolean())
            return automationError("\"focused\" must be true or false");
        // As the window does: away from the game its clock stands still.
        const bool focused = request["focused"].get<bool>();
        Engine::instance().setFocus(focused);
        Engine::instance().setHeld(!focused);
        PuzzleDriver().RunFrames(1);
        return WithState(Json{{"ok", true}});
    });
    registry.add("back", [](const Json&) {
        Engine::instance().input().pushBack();
        // The pushed key is handled in a frame, so one must run before the top window is read.
        PuzzleDriver().RunFrames(1);
        GameObject* top = GameController::ins ? GameController::ins->PeekWindow() : nullptr;
        return WithState(Json{{"ok", true}, {"top", top ? top->name() : std::string()}});
    });
}

}  // namespace corvel
