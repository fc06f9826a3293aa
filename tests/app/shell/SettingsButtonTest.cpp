/*
 * Drives the settings panel from outside, through a game process that takes JSON operations and
 * answers in JSON. Each test starts its own game on a temporary folder with a fixed seed, advances
 * past loading, taps btn_settings, and reads labels, stored keys or opened links back over the
 * same channel. The country argument decides the language of the expected labels, so the two have
 * to change together. Time or frames must pass after the taps that open and close the panel before
 * its state is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

// A reply without an "active" field counts as inactive, so a wrong path and a hidden object look
// the same. The check that the panel is active after the tap is what proves the path right.
bool Active(GameProcess& game, const std::string& path) {
    return game.send({{"op", "find"}, {"path", path}}).value("active", false);
}

}  // namespace

// The play screen's settings button opens the panel, in the market's language, and its
// switches keep the player's choice; the close button puts the game back.
TEST(SettingsButton, OpensThePanelWhoseSwitchesKeepTheChoice) {
    TempDir data;
    GameProcess game({"--data-dir", data.str(), "--seed", "5", "--country", "ID"});
    game.send({{"op", "advance"}, {"seconds", 5.0}});  // past the loading screen
    ASSERT_FALSE(Active(game, "Settings"));

    game.send({{"op", "tap"}, {"name", "btn_settings"}});
    game.send({{"op", "advance"}, {"seconds", 0.5}});
    ASSERT_TRUE(Active(game, "Settings"));
    EXPECT_EQ(game.send({{"op", "find"}, {"path", "Settings/Panel/Header/Title"}})["text"], "Pengaturan");
    EXPECT_EQ(game.send({{"op", "find"}, {"path", "Settings/Panel/Sound/Title"}})["text"], "Suara");
    EXPECT_EQ(game.send({{"op", "find"}, {"path", "Settings/Panel/Music/Title"}})["text"], "Musik");

    // The keys store mute, not sound on, so switching the sound off turns false into true. The
    // starting value is asserted first because the tap only flips it.
    ASSERT_EQ(game.send({{"op", "get"}, {"key", "SoundMute"}})["value"], false);
    game.send({{"op", "tap"}, {"path", "Settings/Panel/Sound/Toggle"}});
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "SoundMute"}})["value"], true);
    ASSERT_EQ(game.send({{"op", "get"}, {"key", "MusicMute"}})["value"], false);
    game.send({{"op", "tap"}, {"path", "Settings/Panel/Music/Toggle"}});
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "MusicMute"}})["value"], true);

    game.send({{"op", "tap"}, {"path", "Settings/Panel/Close"}});
    game.send({{"op", "step"}, {"frames", 2}});
    EXPECT_FALSE(Active(game, "Settings"));
}

// The privacy policy and the contact entries read in the market's language and hand their
// addresses to the link opener (recorded headless).
TEST(SettingsButton, PrivacyAndContactOpenTheirLinks) {
    TempDir data;
    GameProcess game({"--data-dir", data.str(), "--seed", "5", "--country", "PH"});
    game.send({{"op", "advance"}, {"seconds", 5.0}});
    game.send({{"op", "tap"}, {"name", "btn_settings"}});
    game.send({{"op", "advance"}, {"seconds", 0.5}});
    ASSERT_TRUE(Active(game, "Settings"));
    EXPECT_EQ(game.send({{"op", "find"}, {"path", "Settings/Panel/Links/btn_privacy/Label"}})["text"],
              "Patakaran sa Privacy");
    EXPECT_EQ(game.send({{"op", "find"}, {"path", "Settings/Panel/Links/btn_contact/Label"}})["text"],
              "Makipag-ugnayan");
    // The list starts empty, so the comparison below accounts for both taps, in the order they
    // were made.
    ASSERT_EQ(game.send({{"op", "links"}})["opened"], json::array());
    game.send({{"op", "tap"}, {"path", "Settings/Panel/Links/btn_privacy"}});
    game.send({{"op", "tap"}, {"path", "Settings/Panel/Links/btn_contact"}});
    EXPECT_EQ(game.send({{"op", "links"}})["opened"],
              json::array({"https://corvelpuzzle.example/privacy", "mailto:support@corvelpuzzle.example"}));
}
