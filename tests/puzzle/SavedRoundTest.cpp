// The saved board and hand texts, including whatever a damaged record may hold.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "puzzle/SavedRound.h"

namespace corvel {
namespace {

// Exclusive upper bound for a piece index in the hand text: 36 is accepted and 37 refused.
constexpr int kCatalogueSize = 37;

TEST(SavedRound, BoardTextRoundTripsAndSavesSpecialCoinsPlain) {
    SavedBoard cells{};
    cells[0] = SavedCell::Plain;
    cells[1] = SavedCell::GiftBox;
    cells[2] = SavedCell::LightSpot;
    cells[99] = SavedCell::Plain;
    const std::string text = SavedRound::EncodeGameData(cells);
    // An occupied cell takes four characters with its '#', an empty one two, so 3 * 4 + 2 = 14
    // characters cover cells 0 to 3.
    EXPECT_EQ(text.substr(0, 14), "1|0#1|1#1|2#0#");
    const auto back = SavedRound::DecodeGameData(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, cells);
    EXPECT_EQ(SavedRound::Occupancy(*back), board::Bit(0) | board::Bit(1) | board::Bit(2) | board::Bit(99));

    std::string allEmpty;
    for (int i = 0; i < 100; ++i) allEmpty += "0#";
    ASSERT_TRUE(SavedRound::DecodeGameData(allEmpty));
    // A board with nothing on it is a valid result, distinct from a refused text.
    EXPECT_EQ(SavedRound::Occupancy(*SavedRound::DecodeGameData(allEmpty)), BoardBits{0});
    // Unknown kinds come back as plain occupied cells.
    std::string odd = "1|7#" + allEmpty.substr(2);
    // One token replaces the first "0#", so the count stays at 100 and only kind 7 is unusual.
    ASSERT_TRUE(SavedRound::DecodeGameData(odd));
    EXPECT_EQ((*SavedRound::DecodeGameData(odd))[0], SavedCell::Plain);
}

TEST(SavedRound, DamagedBoardTextIsRefused) {
    // This text decodes on its own, so a variant built from it is refused for its one change.
    std::string good;
    for (int i = 0; i < 100; ++i) good += "0#";
    const std::string cases[] = {
        "",
        good.substr(2),           // 99 cells
        good + "0#",              // 101 cells
        "x#" + good.substr(2),    // not a cell token
        "2|0#" + good.substr(2),  // occupied marker other than 1
        std::string(300, '#'),
        "0|0|0",
    };
    for (const auto& text : cases) EXPECT_FALSE(SavedRound::DecodeGameData(text)) << text.substr(0, 20);
}

TEST(SavedRound, HandText) {
    // An empty slot is -1 in memory but no characters before its '#' in the text.
    EXPECT_EQ(SavedRound::EncodeNextBlocks({12, 3, -1}), "12#3##");
    const auto hand = SavedRound::DecodeNextBlocks("12#3##", kCatalogueSize);
    ASSERT_TRUE(hand);
    EXPECT_EQ(*hand, (HandIndices{12, 3, -1}));
    EXPECT_EQ(*SavedRound::DecodeNextBlocks("#0#36#", kCatalogueSize), (HandIndices{-1, 0, 36}));
    // A single slot may be empty, but "###" is refused, and so is a literal -1.
    const char* refused[] = {"",        "12#3", "a#1#2#", "99999999999999999999#1#2#", "37#1#2#", "-1#1#2#",
                             "1 #2#3#", "###",  "+1#2#3#"};
    for (const char* text : refused) EXPECT_FALSE(SavedRound::DecodeNextBlocks(text, kCatalogueSize)) << text;
}

TEST(SavedRound, RandomBytesNeverCrashTheDecoders) {
    Rng rng(99);
    const char alphabet[] = "0123456789|#-xé\n";
    for (int n = 0; n < 5000; ++n) {
        std::string text;
        const int length = rng.rangeInt(0, 420);
        for (int i = 0; i < length; ++i) {
            // Half the draws use the format's own characters; sizeof counts the terminating zero,
            // so minus 2 gives the last index.
            text += rng.unit() < 0.5 ? alphabet[rng.rangeInt(0, sizeof(alphabet) - 2)]
                                     : static_cast<char>(rng.rangeInt(0, 255));
        }
        const auto boardCells = SavedRound::DecodeGameData(text);
        if (boardCells) {
            // Boards are compared, not texts: "1|7#" decodes as plain and would be written back as
            // "1|0#".
            EXPECT_EQ(SavedRound::DecodeGameData(SavedRound::EncodeGameData(*boardCells)), boardCells);
        }
        const auto hand = SavedRound::DecodeNextBlocks(text, kCatalogueSize);
        if (hand) {
            // There is no lower check because -1 marks an empty slot.
            for (int index : *hand) EXPECT_LT(index, kCatalogueSize);
        }
    }
}

}  // namespace
}  // namespace corvel
