// The tutorial end to end through the real binary on a fresh data folder, in each market: the
// automation places the taught pieces (and in PHP presses refresh and turns the piece), each
// step's board, tray and guide cells match the table, and the round then plays normally.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "puzzle/PuzzleLayout.h"
#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelCatalogue.h"
#include "puzzle/TutorialSteps.h"
#include "support/GameProcess.h"

namespace corvel {
namespace {

using nlohmann::json;
using testing::GameProcess;
using testing::TempDir;

// One character per cell in cell id order, '#' filled and '.' empty. The result is compared as a
// whole string with the "board" field of the replies, so order and characters must stay as the
// binary writes them.
std::string BoardText(BoardBits bits) {
    std::string s(board::kCells, '.');
    for (int i = 0; i < board::kCells; ++i)
        if (board::Test(bits, i)) s[static_cast<std::size_t>(i)] = '#';
    return s;
}

// A negative index, an empty slot, becomes null: {4, -1, 7} gives [4,null,7], the form the "tray"
// field is compared in.
json TrayJson(const HandIndices& hand) {
    json t = json::array();
    for (int i : hand) t.push_back(i < 0 ? json(nullptr) : json(i));
    return t;
}

struct BinaryMarket {
    const char* country;
    Area area;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BinaryMarket; a failure then names the country.
void PrintTo(const BinaryMarket& m, std::ostream* os) {
    *os << m.country;
}

// Each case starts its own process on its own data folder and speaks to it in JSON requests. Game
// time is moved on by "advance" requests.
class TutorialThroughBinary : public ::testing::TestWithParam<BinaryMarket> {
  protected:
    void SetUp() override {
        std::string error;
        // The catalogue is loaded in the test process too, because the expected turns and
        // placements are worked out here from piece indices.
        auto c = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
        ASSERT_TRUE(c) << error;
        catalogue_ = std::move(*c);
        game_ = std::make_unique<GameProcess>(std::vector<std::string>{"--data-dir", data_.str(), "--seed",
                                                                       "11", "--country", GetParam().country,
                                                                       "--now", "2026-03-01T10:00:00"});
        ASSERT_TRUE(game_->running());
        const json state = Send({{"op", "state"}});
        // A skip here, like a failed assertion above, also keeps the test body from running.
        if (!state.value("ok", false)) GTEST_SKIP() << "the binary has no play screen: " << state.dump();
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at the catalogue, and game_ is still null then.
        if (game_) game_->quit();
    }

    json Send(const json& req) { return game_->send(req); }
    int HelpStep() { return Send({{"op", "get"}, {"key", "HelpStep"}})["value"].get<int>(); }

    // Advances the game until pred holds (a quarter second at a time).
    template <typename Pred>
    bool AdvanceUntil(Pred pred, double maxSeconds = 15) {
        // The condition is checked before any time passes, so one that already holds costs
        // nothing. With 15 seconds the loop makes 61 checks, at 0, 0.25 and so on to 15, and the
        // last advance is followed by the check below.
        for (double t = 0; t <= maxSeconds; t += 0.25) {
            if (pred()) return true;
            Send({{"op", "advance"}, {"seconds", 0.25}});
        }
        return pred();
    }

    // Cells whose overlay shows the guide sprite.
    BoardBits GuideCells() {
        BoardBits bits = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                // One request per cell, a hundred for a full scan. A reply without a sprite yields
                // null, which counts as no guide cell.
                const json cell =
                    Send({{"op", "find"},
                          {"path", "Canvas/GamePlay/GamePlayer/QuadrelManager/Block_" + std::to_string(r) +
                                       "_" + std::to_string(c) + "/filledImg"}});
                if (cell.value("sprite", json()) == PuzzleSprites::spBlockGuide)
                    bits |= board::Bit(board::CellId(r, c));
            }
        return bits;
    }

    void Screenshot(const std::string& name) {
        // With the variable set, the pictures go to that folder; otherwise they go into the test's
        // data folder. The area in the file name keeps the markets from overwriting each other.
        const char* keep = std::getenv("CORVEL_RENDER_OUT");
        const std::filesystem::path file =
            (keep ? std::filesystem::path(keep) : data_.path()) /
            ("tutorial_" + std::string(AreaName(GetParam().area)) + "_" + name + ".png");
        const json shot =
            Send({{"op", "screenshot"}, {"file", file.string()}, {"width", 540}, {"height", 960}});
        if (shot.value("error", std::string()).rfind("unknown op", 0) == 0)
            return;  // a build without drawing
        // A fatal failure here only leaves this helper; the calling test carries on with its
        // steps.
        ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }

    QuadrelCatalogue catalogue_;
    TempDir data_;
    // Declared after data_, so it is destroyed first: the process object goes before the folder it
    // was given.
    std::unique_ptr<GameProcess> game_;
};

TEST_P(TutorialThroughBinary, TheAutomationFinishesTheTutorialWithTheTaughtMoves) {
    ASSERT_EQ(Send({{"op", "get"}, {"key", "HelpStep"}})["value"], 0)
        << "a fresh data folder starts the tutorial";
    const bool all = TutorialSteps::PlaysAllSteps(GetParam().area);
    // The test's own model of board and tray. A step without a board or tray in the table keeps
    // what the last move left, so both carry over between iterations.
    BoardBits board = 0;
    HandIndices tray{-1, -1, -1};
    for (int step = 0; step < (all ? 7 : 1); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TutorialStep& s = TutorialSteps::Get(step);
        if (s.board) board = s.BoardBitsOrZero();
        if (s.tray) tray = *s.tray;
        const int stored = step == 6 ? 7 : step;
        json state;
        // All four conditions are needed: the stored step can change before the step has filled
        // its board. The last state is kept outside the lambda for the failure message.
        const bool shown = AdvanceUntil([&] {
            state = Send({{"op", "state"}});
            const json hand = Send({{"op", "find"}, {"name", "helpHand"}});
            return HelpStep() == stored && state["board"] == BoardText(board) &&
                   state["tray"] == TrayJson(tray) && hand.value("active", false);
        });
        ASSERT_TRUE(shown) << state.dump() << " HelpStep " << HelpStep();
        EXPECT_EQ(state["state"], "Help");
        // The step's waits (slots that open a second in) are over.
        Send({{"op", "advance"}, {"seconds", 1.2}});
        // The table's guide cells may include filled ones; only the empty ones are marked.
        EXPECT_TRUE(GuideCells() == (s.GuideBits() & ~board)) << BoardText(GuideCells());
        if (step == 0 || step == 2) Screenshot("step" + std::to_string(step));

        switch (s.advancedBy) {
            case TutorialAdvance::RefreshButton:
                // The tray model is left alone here, so the hand after the press has to come from
                // the next step's table entry.
                ASSERT_TRUE(Send({{"op", "tap"}, {"name", "btn_refresh"}})["ok"]);
                break;
            case TutorialAdvance::TurningPiece: {
                ASSERT_TRUE(
                    Send({{"op", "tap"}, {"name", "objcontainer_" + std::to_string(s.handSlot)}})["ok"]);
                Send({{"op", "advance"}, {"seconds", 0.3}});
                // A reference, so the turned index lands in the tray model that the next step is
                // checked against.
                int& piece = tray[static_cast<std::size_t>(s.handSlot)];
                piece = PuzzleRules::TurnedIndex(catalogue_, piece, 1);
                break;
            }
            case TutorialAdvance::Clearing: {
                const QuadrelTemplate& piece = catalogue_[tray[static_cast<std::size_t>(s.handSlot)]];
                if (step == 0) {
                    // A locked cell where the piece would fit is refused.
                    ASSERT_TRUE(PuzzleRules::Fits(piece, board, board::CellId(5, 7)));
                    // "ok" tells that the request was carried out, "placed" whether the piece went
                    // down; a refused drop is true and false. Slot 2 is written out and must be
                    // the hand slot of step 0, whose piece was tested above.
                    const json refused = Send({{"op", "place"}, {"slot", 2}, {"row", 5}, {"col", 7}});
                    ASSERT_TRUE(refused["ok"]) << refused.dump();
                    EXPECT_FALSE(refused["placed"]);
                    EXPECT_EQ(refused["board"], BoardText(board));
                    EXPECT_TRUE(GuideCells() == (s.GuideBits() & ~board));
                }
                // The anchor whose cells are the guide cells.
                int anchor = -1;
                // a &= a - 1 drops the lowest anchor each round: 1100 becomes 1000, then 0. Two
                // anchors never cover the same cells, so at most one matches.
                for (BoardBits a = PuzzleRules::FitAnchors(piece, board); a != 0; a &= a - 1)
                    if (PuzzleRules::PlacementCells(piece, board::LowestBit(a)) == (s.GuideBits() & ~board))
                        anchor = board::LowestBit(a);
                ASSERT_GE(anchor, 0);
                const json placed = Send({{"op", "place"},
                                          {"slot", s.handSlot},
                                          {"row", board::RowOf(anchor)},
                                          {"col", board::ColumnOf(anchor)}});
                ASSERT_TRUE(placed["ok"]) << placed.dump();
                ASSERT_TRUE(placed["placed"]) << placed.dump();
                // Full lines are looked for after the piece is added. If a row holds seven cells
                // and the piece brings the last three, all ten are in the result and leave the
                // model together.
                const BoardBits after = board | PuzzleRules::PlacementCells(piece, anchor);
                board = after & ~PuzzleRules::FindFullLines(after, nullptr, 0).cells;
                EXPECT_EQ(placed["board"], BoardText(board));
                tray[static_cast<std::size_t>(s.handSlot)] = -1;
                break;
            }
        }
    }

    json state;
    ASSERT_TRUE(AdvanceUntil([&] {
        state = Send({{"op", "state"}});
        // Only the presence of three pieces is checked, not which ones were dealt.
        return state["state"] == "Play" && state["tray"][0].is_number() && state["tray"][1].is_number() &&
               state["tray"][2].is_number();
    })) << state.dump();
    EXPECT_EQ(HelpStep(), 8);
    EXPECT_EQ(state["best"], 0);
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["board"], BoardText(0));
    // The stored record is read as well as the value the play screen reports above.
    EXPECT_EQ(Send({{"op", "get"}, {"key", "BestScore_classic"}})["value"], 0);
    EXPECT_FALSE(Send({{"op", "find"}, {"name", "helpHand"}})["active"]);
    EXPECT_FALSE(Send({{"op", "find"}, {"name", "btnTutorialsBg"}})["active"]);
    EXPECT_TRUE(Send({{"op", "find"}, {"name", "btn_refresh"}})["interactable"]);
    EXPECT_TRUE(Send({{"op", "find"}, {"name", "btn_rotate"}})["interactable"]);
}

INSTANTIATE_TEST_SUITE_P(Markets, TutorialThroughBinary,
                         ::testing::Values(BinaryMarket{"US", Area::USD}, BinaryMarket{"PH", Area::PHP},
                                           BinaryMarket{"ID", Area::ID}),
                         [](const auto& info) { return std::string(AreaName(info.param.area)); });

}  // namespace
}  // namespace corvel
