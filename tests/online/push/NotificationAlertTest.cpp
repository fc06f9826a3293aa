// The notification permission prompt: allow asks the device and closes at once, close fades
// out first.
#include <gtest/gtest.h>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "online/NotificationAlertUI.h"
#include "online/PushManager.h"
#include "sdk/AdMediation.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// Permission is derived from the request count: refused until the first request, allowed from then
// on. One counter therefore shows both whether the device was asked and what the permission check
// should answer afterwards.
class CountingNotifications final : public NullNotificationService {
  public:
    int requests = 0;
    void requestPermission() override { ++requests; }
    bool permissionAllowed() const override { return requests > 0; }
};

class NotificationAlertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        AdMediation::reset();
        Platform::instance().setDataDir(dir.path());
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        // Cues are kept in the order they play, so a test can compare the whole list and notice an
        // extra sound as well as a missing one.
        services.playAudio = [this](const std::string& cue) { cues.push_back(cue); };
        NotificationsPort::Install(&device);
        ui = NotificationAlertUI::Build(Engine::instance().scene().root());
        // A frame of zero length takes the newly built prompt through the engine once without
        // using up any animation time.
        Engine::instance().frame(0);
    }
    void TearDown() override {
        ResetGameState();
        AdMediation::reset();
        KeyValueStore::closeShared();
    }
    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    CountingNotifications device;
    NotificationAlertUI* ui = nullptr;
    std::vector<std::string> cues;
};

TEST_F(NotificationAlertTest, AllowAsksTheDeviceAndClosesAtOnce) {
    EXPECT_FALSE(NotificationTools::CheckNotificationAllow());
    ui->Show();
    EXPECT_TRUE(ui->IsOpen());
    // The panel grows from nothing. It is checked before any time passes, then again after 0.35 s,
    // when the growth must be complete.
    EXPECT_FLOAT_EQ(ui->panel->localScale().x, 0.f);
    Engine::instance().advance(0.35);
    EXPECT_FLOAT_EQ(ui->panel->localScale().x, 1.f);
    ui->OnClickAllow();
    // No time is advanced between the click and this check, so a fade on this path would fail
    // here.
    EXPECT_FALSE(ui->IsOpen());
    EXPECT_EQ(device.requests, 1);
    EXPECT_TRUE(NotificationTools::CheckNotificationAllow());
    EXPECT_EQ(cues, std::vector<std::string>{"ButtonClick"});
}

TEST_F(NotificationAlertTest, CloseFadesOutThenCloses) {
    ui->Show();
    Engine::instance().advance(0.35);
    ui->OnClickClose();
    Engine::instance().advance(0.2);
    // The two checks bracket the fade: still open 0.2 s after the click, closed by 0.35 s.
    EXPECT_TRUE(ui->IsOpen());
    Engine::instance().advance(0.15);
    EXPECT_FALSE(ui->IsOpen());
    EXPECT_EQ(device.requests, 0);
    // Shown again: opaque again.
    ui->Show();
    EXPECT_FLOAT_EQ(ui->gameObject().getComponent<CanvasGroup>()->alpha, 1.f);
}

}  // namespace
}  // namespace corvel::test
