// The prizes of a dealt scratch card and the mask of its scratch layer.
#include <gtest/gtest.h>

#include <map>

#include "economy/EconomyFixture.h"
#include "economy/scratch/ScrapingReward.h"
#include "economy/scratch/Scratchers.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/PixelTexture.h"

namespace corvel {
namespace {

using test::EconomyTest;

TEST_F(EconomyTest, EveryDealtCardKeepsItsShape) {
    // Two positive coin totals, and -1 for a card that may hold no coins at all.
    for (int coinTotal : {9000, 4000, -1}) {
        // Draws are random, so each total is tried many times to reach the rarer layouts as well.
        for (int i = 0; i < 3000; ++i) {
            const ScrapingCard card = ScrapingDeal::Draw(coinTotal);
            // Counts cells by type. Reading a type the card does not have adds it with zero, which
            // is what the limits below need.
            std::map<RewardType, int> cells;
            for (const auto& c : card) {
                ++cells[c.type];
                if (c.type == RewardType::Empty) {
                    EXPECT_EQ(c.count, 0);
                } else if (c.type == RewardType::RefreshTools || c.type == RewardType::RotateTools) {
                    ASSERT_GE(c.count, 1);
                    ASSERT_LE(c.count, 2);
                } else {
                    ASSERT_GE(c.count, 1) << "every money and coin cell pays something";
                }
            }
            const int m = cells[RewardType::Money];
            ASSERT_GE(m, 2);
            ASSERT_LE(m, 6);
            ASSERT_LE(cells[RewardType::Empty], 2);
            // Money and coin cells together fill at most eight places: with six money cells, at
            // most two can hold coins.
            ASSERT_LE(cells[RewardType::DiamondOrCoin], 8 - m);
            const int money = ScrapingDeal::Total(card, RewardType::Money);
            // The number of money cells decides the sum: five or six pay 15 to 23 together, two to
            // four pay 10 to 15. A sum of 15 is valid in both cases.
            if (m > 4) {
                ASSERT_GE(money, 15);
                ASSERT_LE(money, 23);
            } else {
                ASSERT_GE(money, 10);
                ASSERT_LE(money, 15);
            }
            if (coinTotal <= 0) {
                // A positive total does not force coins onto the card. If there are coin cells,
                // though, they must add up to exactly that total, with nothing lost in the split.
                ASSERT_EQ(cells[RewardType::DiamondOrCoin], 0);
            } else if (cells[RewardType::DiamondOrCoin] > 0) {
                ASSERT_EQ(ScrapingDeal::Total(card, RewardType::DiamondOrCoin), coinTotal);
            }
        }
    }
}

TEST_F(EconomyTest, SplitsGiveEveryCellAtLeastOneAndTheLastTheRest) {
    // Ten is divided among one to six cells. However the parts fall, none may be zero and the sum
    // must remain ten.
    for (int n = 1; n <= 6; ++n) {
        ScrapingReward out[6];
        ScrapingDeal::Split(10, n, RewardType::Money, out);
        int sum = 0;
        for (int j = 0; j < n; ++j) {
            EXPECT_GE(out[j].count, 1);
            sum += out[j].count;
        }
        EXPECT_EQ(sum, 10);
    }
    ScrapingReward one[1];
    // With a single cell there is nothing to divide, so it gets the whole 7300.
    ScrapingDeal::Split(7300, 1, RewardType::DiamondOrCoin, one);
    EXPECT_EQ(one[0], (ScrapingReward{RewardType::DiamondOrCoin, 7300}));
}

class ScratchersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::reset();
        Engine::instance().scene().setScreenSize({540, 960});
        GameObject* o = Engine::instance().scene().createObject("Layer");
        // The mask sizes expected below follow from this 800 by 600 layer.
        o->setSize({800, 600});
        s = o->addComponent<Scratchers>();
    }
    void TearDown() override { Engine::reset(); }
    Scratchers* s = nullptr;
};

TEST_F(ScratchersTest, MaskResolutionFollowsTheRatioAndNeverDividesByZero) {
    struct Case {
        BrushResolutionRatio ratio;
        int w, h;
    };
    // Each side is the layer's side times the ratio over 16, rounded down: at 1x, 800 / 16 = 50
    // and 600 / 16 = 37.5, which becomes 37.
    const Case cases[] = {{BrushResolutionRatio::_1x, 50, 37},
                          {BrushResolutionRatio::_2x, 100, 75},
                          {BrushResolutionRatio::_4x, 200, 150},
                          {BrushResolutionRatio::_8x, 400, 300},
                          {BrushResolutionRatio::_16x, 800, 600}};
    for (const Case& c : cases) {
        s->ratio = c.ratio;
        // Reset makes the mask anew from the current ratio, so it has to follow the change.
        s->Reset();
        EXPECT_EQ(s->mask()->width(), c.w) << static_cast<int>(c.ratio);
        EXPECT_EQ(s->mask()->height(), c.h) << static_cast<int>(c.ratio);
        EXPECT_EQ(s->mask()->format(), PixelFormat::Alpha8);
    }
}

TEST_F(ScratchersTest, StampsCoverTheStrokeAndProgressCountsSamples) {
    s->Reset();
    EXPECT_EQ(s->Progress(), 0.f);
    EXPECT_EQ(s->gameObject().getComponent<RawImage>()->mask, s->mask());
    // One stamp in the middle: a 1/10-wide round brush (size 90) covers a few samples.
    s->Stamp({0.5f, 0.5f});
    // Kept for comparison with the value after the stamp that misses the layer.
    const float one = s->Progress();
    EXPECT_GT(one, 0.f);
    EXPECT_LT(one, 0.02f);
    // A point outside the layer changes nothing.
    EXPECT_FALSE(s->StampAtScreen({5, 5}));
    EXPECT_EQ(s->Progress(), one);
    // Rows of stamps every 0.05 across the layer: everything sampled is scratched.
    for (float y = 0; y <= 1.001f; y += 0.05f)
        for (float x = 0; x <= 1.001f; x += 0.05f) s->Stamp({x, y});
    // The stamps lie half a brush width apart, so they overlap. The loops run to 1.001 because
    // repeated adding of 0.05 may end slightly above 1 and would then skip the far edge.
    EXPECT_EQ(s->Progress(), 1.f);
    s->Reset();
    EXPECT_EQ(s->Progress(), 0.f);
}

}  // namespace
}  // namespace corvel
