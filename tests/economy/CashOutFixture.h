/*
 * Lets a test open the cash-out screen, type into it and read back what the player would see.
 * OpenScreen builds the screen for the area set at that moment, and the small helpers read the
 * text and visibility of its parts. What the screen asks of its services ends up in the counters
 * and lists of `services`, whose flags the test may change beforehand.
 */
#pragma once
// The cash-out screens built as the game builds them, on a fresh engine, with the features
// beside them played by a recording stand-in.
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "economy/cashout/CashOutServices.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/cashout/TiXianLayout.h"
#include "economy/cashout/TiXianSystem.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"

namespace corvel::test {

class RecordingServices final : public CashOutServices {
  public:
    bool RoundInPlay() override { return inPlay; }
    void CancelPieceSelection() override { ++cancelledSelections; }
    bool OfferwallAllowed() override { return false; }
    void ShowTipTerm(const std::string& term, float) override { tips.push_back(term); }
    void PlayClick() override { ++clicks; }
    void OpenCashOutScreen() override { ++cashScreenOpens; }
    void OpenCoinCashOutScreen() override { ++coinScreenOpens; }
    bool NetworkReachable() override { return network; }
    bool RewardClosed() override { return rewardClosed; }
    void HideBanners() override { ++bannerHides; }
    void RestoreBanners() override { ++bannerRestores; }
    bool OfferwallAvailable() override { return false; }
    void ShowOfferwall(const std::string&) override {}
    void Track(const std::string& name, const nlohmann::json& p) override { tracked.push_back({name, p}); }
    void Note(const std::string& name, const nlohmann::json& p) override { noted.push_back({name, p}); }
    void ReportOnce(const std::string& property, bool value) override { once.push_back({property, value}); }

    // Answers given to the screen; a test changes them before the step that asks.
    bool inPlay = true, network = true, rewardClosed = false;
    int cancelledSelections = 0, clicks = 0, cashScreenOpens = 0, coinScreenOpens = 0, bannerHides = 0,
        bannerRestores = 0;
    std::vector<std::string> tips;
    std::vector<std::pair<std::string, nlohmann::json>> tracked, noted;
    std::vector<std::pair<std::string, bool>> once;
};

class CashOutTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        Engine::reset();
        CashOutServices::Install(&services);
    }
    void TearDown() override {
        CashOutServices::Install(nullptr);
        Engine::reset();
        EconomyTest::TearDown();
    }
    Engine& e() { return Engine::instance(); }

    // The screen of the current market, copied from its template and opened.
    TiXianSystem& OpenScreen() {
        // The area picks the template, so it must be set before this call; changing it later does
        // not rebuild the screen. The copy is activated and given two frames before its component
        // is returned.
        Scene& scene = e().scene();
        GameObject* tmpl =
            TiXianLayout::BuildTiXianSystemTemplate(scene.root(), I18NManager::area == Area::PHP);
        GameObject* copy = scene.instantiate(*tmpl, &scene.root());
        copy->setActive(true);
        e().runFrames(2);
        return *copy->getComponent<TiXianSystem>();
    }
    static Text* TextOf(const ObjectRef& r) { return r.get() ? r->getComponent<Text>() : nullptr; }
    // An empty string can mean a missing object, no Text on it, a disabled Text, an inactive
    // parent or text that is really empty. Use Active to tell a hidden part from a blank one.
    static std::string Shown(const ObjectRef& r) {
        Text* t = TextOf(r);
        return t && t->enabled() && r->activeInHierarchy() ? t->text : "";
    }
    static bool Active(const ObjectRef& r) { return r.get() && r->activeInHierarchy(); }
    static void Type(TiXianSystem& s, const std::string& text) { s.AccountField()->setText(text); }

    RecordingServices services;
};

}  // namespace corvel::test
