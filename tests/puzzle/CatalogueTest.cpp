// The shipped catalogue loads, and a broken one is refused with the offending entry named.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel {
namespace {

// The shipped file is parsed afresh on each call, so a caller may damage its copy freely. If the
// file cannot be read, the text is empty and parse throws, which fails the calling test.
nlohmann::json ShippedJson() {
    std::ifstream in(QuadrelCatalogue::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(QuadrelCatalogue, ShippedCatalogueLoadsAndMeetsTheRoundsNeeds) {
    std::string error;
    const auto catalogue = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_GE(catalogue->Count(), 35);
    // These positions are pinned because pieces are referred to by index: the single cell at 0, a
    // bar of four at 9 and a block of nine at 18. Reordering the file would break them even with
    // valid shapes.
    EXPECT_EQ((*catalogue)[0].CellCount(), 1);
    EXPECT_EQ((*catalogue)[9].CellCount(), 4);
    EXPECT_EQ((*catalogue)[18].CellCount(), 9);
    for (const auto& t : catalogue->Entries()) {
        // Every orientation cycle closes, and blockIndex is the position.
        EXPECT_EQ(PuzzleRules::TurnedIndex(*catalogue, t.blockIndex, t.maxRotateCount), t.blockIndex)
            << t.name;
        // Comparing addresses shows that indexing returns the entry itself, not merely an equal
        // one.
        EXPECT_EQ(&(*catalogue)[t.blockIndex], &t);
    }
}

// One way to damage the catalogue, with the text its refusal must contain.
struct BrokenCase {
    const char* what;
    std::function<void(nlohmann::json&)> breakIt;
    const char* expectedInMessage;
};

TEST(QuadrelCatalogue, RefusesBrokenCatalogueNamingTheEntry) {
    // Returns a reference, so an edit made through it changes the document itself.
    auto p = [](nlohmann::json& j, int i) -> nlohmann::json& {
        return j["pieces"][static_cast<std::size_t>(i)];
    };
    const BrokenCase cases[] = {
        {"too few entries",
         [](nlohmann::json& j) {
             // The highest index goes first because erasing shifts the later entries down.
             // Removing three of the 37 leaves 34, one short of the minimum.
             j["pieces"].erase(36);
             j["pieces"].erase(35);
             j["pieces"].erase(34);
         },
         "at least 35"},
        {"entry 0 not a single cell", [&](nlohmann::json& j) { p(j, 0)["shape"] = {"O#"}; }, "entry 0"},
        {"no reference cell",
         [&](nlohmann::json& j) {
             // The letter O marks the reference cell, and this shape has none.
             p(j, 20)["shape"] = {".#", "##", ".#"};
         },
         "entry 20"},
        {"turn points at a wrong shape", [&](nlohmann::json& j) { p(j, 5)["nextRotateQuadrel"] = 7; },
         "entry 5"},
        {"cycle does not close", [&](nlohmann::json& j) { p(j, 27)["maxRotateCount"] = 3; }, "entry 27"},
        {"turn past the catalogue", [&](nlohmann::json& j) { p(j, 3)["nextRotateQuadrel"] = 99; }, "entry 3"},
        {"negative weight", [&](nlohmann::json& j) { p(j, 17)["weight"] = -1; }, "entry 17"},
        {"weight not a number", [&](nlohmann::json& j) { p(j, 17)["weight"] = "many"; }, "entry 17"},
        {"bad shape character",
         [&](nlohmann::json& j) {
             // The reference cell is present here, so the unknown character x is the sole reason
             // for refusal.
             p(j, 17)["shape"] = {"O#", "#x"};
         },
         "entry 17"},
        {"turnable without a turn", [&](nlohmann::json& j) { p(j, 18)["maxRotateCount"] = 4; }, "entry 18"},
        // Tutorial needs: swapping orientations keeps every cycle valid but breaks a taught move.
        {"tutorial bar is vertical",
         [&](nlohmann::json& j) { std::swap(p(j, 9)["shape"], p(j, 10)["shape"]); }, "entry 9"},
        {"tutorial column filler is horizontal",
         [&](nlohmann::json& j) { std::swap(p(j, 11)["shape"], p(j, 12)["shape"]); }, "entry 12"},
        {"tutorial turn piece turns into the wrong corner",
         [&](nlohmann::json& j) {
             // The first shape is copied before the loop overwrites it. Entries 13 to 16 then take
             // the shape of their successor and 16 takes the saved one, so the turning cycle still
             // closes but starts from a different corner.
             const auto first = p(j, 13)["shape"];
             for (int i = 13; i < 16; ++i) p(j, i)["shape"] = p(j, i + 1)["shape"];
             p(j, 16)["shape"] = first;
         },
         "entry 13"},
    };
    for (const auto& c : cases) {
        // A fresh document for each case keeps one damage from hiding another.
        nlohmann::json doc = ShippedJson();
        c.breakIt(doc);
        std::string error;
        EXPECT_FALSE(QuadrelCatalogue::LoadFromText(doc.dump(), &error)) << c.what;
        // The message must name the right entry, since a refusal for some other reason would
        // otherwise pass.
        EXPECT_NE(error.find(c.expectedInMessage), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // Cut-off JSON is reported through the return value and the error text, not as an exception.
    EXPECT_FALSE(QuadrelCatalogue::LoadFromText("{\"pieces\": [", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvel
