// Interactive ads by server weights, link placeholders, the offerwall's credits, the promotion
// page's count and the in-house banner's rotation.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/game/GameReset.h"
#include "economy/core/RewardGrant.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "online/DataManager.h"
#include "online/InteractiveAdManager.h"
#include "online/RewardGiftSDK.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"
#include "util/UrlOpenerPort.h"

namespace corvel::test {
namespace {

// Runs the interactive ads, the offerwall and the promotion widgets against recording ports:
// opened links land in urls, tracked events in events with their order kept, and refreshes of the
// coin screen in refreshes. The store is opened on a temporary folder before any setting is
// written. GA-1 is the advertising id that the expected links contain.
class InteractiveAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        Platform::instance().setDataDir(dir.path());
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        services.rewardClosed = [this] { return rewardClosed; };
        services.trackEvent = [this](const std::string& name, const nlohmann::json& props) {
            events.push_back({name, props});
        };
        UrlOpenerPort::Install(&urls);
        CreditPort::Install(&credit);
        InteractiveAdManager::ins().Reset();
        DataManager::GoogleAdId("GA-1");
        services.refreshCoinCashOut = [this] { ++refreshes; };
    }
    // Game state is reset while the store is still open, and the store is closed last. The
    // temporary folder outlives both, because members are destroyed after TearDown returns.
    void TearDown() override {
        InteractiveAdManager::ins().Reset();
        ResetGameState();
        KeyValueStore::closeShared();
    }
    int refreshes = 0;
    // Writes the settings that Init reads: the switch, the links per vendor and the weight list.
    // It has to run before Init, which builds its link tables from them.
    void Configure(const std::string& redirect, const std::string& weights) {
        DataManager::OkSpinOpen(true);
        DataManager::OkSpinRedirectUrl(redirect);
        DataManager::OkSpinOpenConfigV2(weights);
    }
    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    RewardGrants credit;
    RecordingUrlOpener urls;
    bool rewardClosed = false;
    std::vector<std::pair<std::string, nlohmann::json>> events;
};

TEST_F(InteractiveAdsTest, VendorsAreDrawnByTheirWeights) {
    auto& m = InteractiveAdManager::ins();
    m.spinConfigV2s = {{true, "k1", 30}, {true, "k2", 70}};
    m.allShowRate = 100;
    // The weights split the draw into ranges with inclusive ends: k1 with 30 takes 0 to 30, and k2
    // with 70 takes 31 to 100.
    const std::pair<int, const char*> cases[] = {{0, "k1"}, {30, "k1"}, {31, "k2"}, {100, "k2"}};
    for (auto [r, key] : cases) EXPECT_EQ(m.GetNextAdPlatform(r), key) << r;
    m.spinConfigV2s = {{true, "k1", 0}, {true, "k2", 0}};
    EXPECT_EQ(m.GetNextAdPlatform(5), "k1");  // none reaches the draw: the first
    m.spinConfigV2s.clear();
    // An empty vendor list still yields a key, "0", rather than an empty string or a failure.
    EXPECT_EQ(m.GetNextAdPlatform(5), "0");
}

TEST_F(InteractiveAdsTest, PlaceholdersInLinks) {
    // A link that contains {gaid} has just that placeholder filled, and its {did} stays as text.
    // Without {gaid}, {did} takes the same id. Every occurrence of the chosen placeholder is
    // replaced.
    EXPECT_EQ(InteractiveAdManager::FillPlaceholders("https://v.example/{gaid}?d={did}", "A"),
              "https://v.example/A?d={did}");
    EXPECT_EQ(InteractiveAdManager::FillPlaceholders("https://v.example/{did}/{did}", "A"),
              "https://v.example/A/A");
    EXPECT_EQ(InteractiveAdManager::FillPlaceholders("https://v.example/{gaid}{gaid}", "A"),
              "https://v.example/AA");
}

TEST_F(InteractiveAdsTest, InitKeepsLongLinksPerSlotAndOpeningCountsAndReports) {
    Configure(R"({"k1":{"small_icon_redirect":"https://one.example/s?id={gaid}","big_icon_redirect":"short",
                   "banner_redirect":"https://one.example/b","inset_redirect":"https://one.example/i"},
                  "k2":{"small_icon_redirect":"https://two.example/s/{did}"}})",
              R"([{"c":true,"k":"k1","v":30},{"c":true,"k":"k2","v":70}])");
    auto& m = InteractiveAdManager::ins();
    ASSERT_TRUE(m.Init());
    EXPECT_TRUE(m.hasInit);
    // The total is the sum of the vendors' weights, 30 + 70, and is the upper end of the draw.
    EXPECT_EQ(m.allShowRate, 100);
    EXPECT_TRUE(m.hasInitSmallIcon);
    EXPECT_FALSE(m.hasInitBigIcon);  // "short" is 8 characters or fewer
    EXPECT_TRUE(m.hasInitBanner);
    EXPECT_EQ(m.smallIconUrlDic.at("k1"), "https://one.example/s?id=GA-1");
    EXPECT_EQ(m.smallIconUrlDic.at("k2"), "https://two.example/s/GA-1");
    // The banner slot has only k1: whichever vendor is drawn, its link is k1's.
    m.OpenFromBanner();
    m.OpenFromBanner();
    m.OpenFromBigIcon();  // no links: nothing
    // The big icon slot has no usable link, so its call opens nothing, and the counters and events
    // below stay at the two banner openings.
    EXPECT_EQ(urls.opened, (std::vector<std::string>{"https://one.example/b", "https://one.example/b"}));
    EXPECT_EQ(KeyValueStore::shared().getInt("OpenFromBannerCount"), 2);
    EXPECT_EQ(KeyValueStore::shared().getInt("TotalOpenOkspinTimes"), 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, "Interactive_Game");
    // The reported number is the slot's count after this opening, so the second event carries 2.
    EXPECT_EQ(events[1].second, (nlohmann::json{{"Interactive_icon_type", "banner"},
                                                {"Interactive_open", 2},
                                                {"Interactive_from", "https://one.example/b"}}));
}

TEST_F(InteractiveAdsTest, ClosedOrBrokenConfigurationsStayClosed) {
    auto& m = InteractiveAdManager::ins();
    // The links are valid here, so the closed switch alone makes Init refuse. The next case has an
    // open switch and links that don't parse.
    DataManager::OkSpinOpen(false);
    DataManager::OkSpinRedirectUrl(R"({"k":{"small_icon_redirect":"https://x.example/s"}})");
    EXPECT_FALSE(m.Init());
    Configure("{broken", "");
    EXPECT_FALSE(m.Init());
    EXPECT_FALSE(m.hasInit);
    // Without weights Init still succeeds: the total falls back to 100 and the single vendor is
    // the one opened.
    Configure(R"({"k":{"small_icon_redirect":"https://x.example/s"}})", "");
    EXPECT_TRUE(m.Init());
    EXPECT_EQ(m.allShowRate, 100);  // no weight list
    m.OpenFromSmallIcon();
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://x.example/s"});
}

TEST_F(InteractiveAdsTest, OfferwallCreditsBecomeCoinsUpToTheCap) {
    struct Case {
        int coins;
        const char* credits;
        int after;
    };
    // Credits are cut to whole coins and the balance stops at 990000. From 100, "12.9" pays 12;
    // from 989995 it pays 5, as 990007 is over the cap. Zero, negative, non-numeric and empty
    // credits pay nothing.
    const Case cases[] = {
        {100, "12.9", 112}, {989995, "12.9", 990000}, {990000, "1", 990000}, {50, "0", 50},
        {50, "-3", 50},     {50, "abc", 50},          {50, "", 50},
    };
    for (const Case& c : cases) {
        UserData::Coin(c.coins);
        // The tally starts at 7 rather than 0, so the check below tells adding from overwriting:
        // with the 5 coins paid at the cap it must read 12.
        UserData::OfferwallAddCoin(7);
        const int before = refreshes;
        events.clear();
        OfferwallManager::OnOfferwallAdCredited({{"credits", c.credits}, {"totalCredits", "40"}});
        EXPECT_EQ(UserData::Coin(), c.after) << c.coins << " + " << c.credits;
        // A credit refreshes the header and the coin cash-out screen; no credit, neither.
        const bool credited = std::string(c.credits) == "12.9" || std::string(c.credits) == "1";
        EXPECT_EQ(refreshes - before, credited ? 1 : 0) << c.credits;
        // Its own tally and event come with the coins, through the credit path.
        EXPECT_EQ(UserData::OfferwallAddCoin(), 7 + c.after - c.coins) << c.credits;
        if (credited) {
            ASSERT_EQ(events.size(), 1u) << c.credits;
            EXPECT_EQ(events[0].first, "Offwall");
            // The event gives the coins really paid after the cap, next to the credit text exactly
            // as it was received.
            EXPECT_EQ(events[0].second, (nlohmann::json{{"offwallStep", "Offwall_credited"},
                                                        {"coins", c.after - c.coins},
                                                        {"credits", c.credits},
                                                        {"totalCredits", "40"}}));
        } else {
            EXPECT_TRUE(events.empty()) << c.credits;
        }
    }
    EXPECT_TRUE(Logger::instance().contains("OfferwallAdCreditedEvent:"));
    EXPECT_TRUE(Logger::instance().contains("获取到积分信息, current credits = 12.9 ;totalCredits =40"));
}

// A credit the store cannot take pays nothing, counts nothing and announces nothing.
TEST_F(InteractiveAdsTest, AnOfferwallCreditThatCannotBeWrittenPaysNothing) {
    UserData::Coin(100);
    UserData::OfferwallAddCoin(0);
    events.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / KeyValueStore::kDefaultFileName).c_str(), &other), SQLITE_OK);
    // A second connection holds SQLite's exclusive lock on the store's file, so the write made for
    // the credit fails. The lock is released before the checks read the balance and the tally.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    OfferwallManager::OnOfferwallAdCredited({{"credits", "30"}, {"totalCredits", "30"}});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(UserData::Coin(), 100);
    EXPECT_EQ(UserData::OfferwallAddCoin(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(InteractiveAdsTest, ThePromotionPageCountsItsOpenings) {
    ServiceUrls::shared().operations = "https://ops.example:8443";
    DataManager::UID("dev 1");
    Promotion::Show();
    Promotion::Show();
    ASSERT_EQ(events.size(), 2u);
    // click holds the number of openings before this one, so the first opening reports 0 and the
    // second 1.
    EXPECT_EQ(events[0].second, (nlohmann::json{{"click", 0}}));
    EXPECT_EQ(events[1].second, (nlohmann::json{{"click", 1}}));
    ASSERT_EQ(urls.opened.size(), 2u);
    // The configured operations server and its key.
    EXPECT_EQ(urls.opened[0], std::string("https://ops.example:8443/promotion?app_key=") +
                                  RewardGiftSDK::kAppKey +
                                  "&version=" + WebClient::UrlEncode(Platform::instance().app().version) +
                                  "&android_id=dev%201&advertising_id=GA-1");
    Promotion::ShowBannerUrl();
    EXPECT_EQ(events.back().first, "banner_open");
    EXPECT_EQ(urls.opened.back(), "https://ops.example:8443/games?channel=50233");
    // The URLs are shared across the process. Restoring the defaults keeps this server address out
    // of the tests that run later.
    ServiceUrls::shared() = {};
}

TEST_F(InteractiveAdsTest, ThePromotionButtonShowsWhileTheSwitchIsOpenAndOpensThePage) {
    GameObject* header = Engine::instance().scene().createObject("Header");
    PromotionEnter* enter = PromotionEnter::Build(*header);
    auto& sdk = RewardGiftSDK::Instance();
    sdk.isPromotionOpen = false;
    // The button follows the switch by a periodic check, and 1.1 s is enough for one to happen.
    // The check has to go on while the object is inactive, or the button could never come back.
    Engine::instance().advance(1.1);
    EXPECT_FALSE(enter->gameObject().activeSelf());
    sdk.isPromotionOpen = true;
    Engine::instance().advance(1.1);
    ASSERT_TRUE(enter->gameObject().activeSelf());
    enter->gameObject().getComponent<Button>()->click();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_NE(urls.opened[0].find("/promotion?app_key="), std::string::npos);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "jctg_open");
    sdk.isPromotionOpen = false;
    Engine::instance().advance(1.1);
    EXPECT_FALSE(enter->gameObject().activeSelf());
}

TEST_F(InteractiveAdsTest, TheInHouseBannerSlidesToTheNextIcon) {
    rewardClosed = true;
    GameObject* banner = Engine::instance().scene().createObject("InHouseBanner");
    // The object is deactivated before Build so that the start, which draws the first index, waits
    // until the generator has been seeded.
    banner->setActive(false);
    BannerButton* b = BannerButton::Build(*banner);
    // index_ is drawn at start; start it at 2 of 3 by the seed.
    for (std::uint64_t seed = 1;; ++seed) {
        Rng r(seed);
        if (r.rangeInt(0, 2) == 2) {
            Platform::instance().rng().seed(seed);
            break;
        }
    }
    banner->setActive(true);
    Engine::instance().frame(0);
    EXPECT_EQ(b->FrontIcon(), 2);
    // The back icon is the next one in a ring of three: after 2 comes 0. The slide completes
    // between 10.7 and 10.9 s, and then front and back each move on by one.
    EXPECT_EQ(b->BackIcon(), 0);
    Engine::instance().advance(10.7);
    EXPECT_EQ(b->FrontIcon(), 2);
    Engine::instance().advance(0.2);
    EXPECT_EQ(b->FrontIcon(), 0);
    EXPECT_EQ(b->BackIcon(), 1);
    b->OnClick();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_NE(urls.opened[0].find("com.corvel.game"), std::string::npos);  // no "BannerSc" here
}

}  // namespace
}  // namespace corvel::test
