#pragma once
// What features ask of the app shell and the play screen, and what the shell asks back.
#include <optional>
#include <string>

#include "ports/Port.h"

namespace corvel {

class GameObject;

// Tips, the loading screen and the attention pulse of titles and ad buttons.
class ShellService {
  public:
    virtual ~ShellService() = default;
    // A tip with a text already in the player's language.
    virtual void ShowTip(const std::string& text, float seconds) = 0;
    // A tip by its localisation term.
    virtual void ShowTipTerm(const std::string& term, float seconds) = 0;
    virtual bool LoadingClosed() = 0;
    // Whether a tip is on screen now; nullopt when there is no tip manager.
    virtual std::optional<bool> TipsShowing() = 0;
    virtual void StartAttentionAnimation(GameObject& target) = 0;
    virtual void StopAttentionAnimation(GameObject& target) = 0;
    // The language switched: screens built with texts rebuild them.
    virtual void LanguageChanged() = 0;
};

// The play screen as the shell sees it.
class PlayScreenService {
  public:
    virtual ~PlayScreenService() = default;
    virtual bool Exists() = 0;
    // Cash rewards on or off for this run.
    virtual void CheckRewardSDKState(bool rewardsOn) = 0;
    // End of the loading screen: the game mode to play ("classic").
    virtual void SelectGameMode(const std::string& mode) = 0;
    // The board's banner rules for popups: a popup opening shows the pop banner, one closing
    // hides it unless the in-game banner may stay; the scratch-card and cash-out screens hide
    // the game banner while open and ask for it back when they close.
    virtual void ShowPopBanner() = 0;
    virtual void HidePopBanner() = 0;
    virtual void ShowGameBanner() = 0;
    virtual void HideGameBanner() = 0;
};

// The operations client as the shell and the features see it.
class OperationsService {
  public:
    virtual ~OperationsService() = default;
    virtual bool Exists() = 0;
    // The reward gate: cash features off.
    virtual bool IsRewardClosed() = 0;
};

// The debug console.
class DebugService {
  public:
    virtual ~DebugService() = default;
    virtual bool Present() = 0;
    // The console's skip-ad toggle.
    virtual bool SkipAd() = 0;
};

class NullShellService final : public ShellService {
  public:
    void ShowTip(const std::string&, float) override { warn("ShowTip"); }
    void ShowTipTerm(const std::string&, float) override { warn("ShowTipTerm"); }
    // No loading screen is a closed one.
    bool LoadingClosed() override { return true; }
    std::optional<bool> TipsShowing() override { return std::nullopt; }
    void StartAttentionAnimation(GameObject&) override { warn("StartAttentionAnimation"); }
    void StopAttentionAnimation(GameObject&) override { warn("StopAttentionAnimation"); }
    void LanguageChanged() override {}

  private:
    static void warn(const char* call) { detail::WarnUnwired("Shell", call); }
};

class NullPlayScreenService final : public PlayScreenService {
  public:
    bool Exists() override { return false; }
    void CheckRewardSDKState(bool) override { detail::WarnUnwired("PlayScreen", "CheckRewardSDKState"); }
    void SelectGameMode(const std::string&) override { detail::WarnUnwired("PlayScreen", "SelectGameMode"); }
    void ShowPopBanner() override { detail::WarnUnwired("PlayScreen", "ShowPopBanner"); }
    void HidePopBanner() override { detail::WarnUnwired("PlayScreen", "HidePopBanner"); }
    void ShowGameBanner() override { detail::WarnUnwired("PlayScreen", "ShowGameBanner"); }
    void HideGameBanner() override { detail::WarnUnwired("PlayScreen", "HideGameBanner"); }
};

// Without an operations client the cash features stay off.
class NullOperationsService final : public OperationsService {
  public:
    bool Exists() override { return false; }
    bool IsRewardClosed() override { return true; }
};

class NullDebugService final : public DebugService {
  public:
    bool Present() override { return false; }
    bool SkipAd() override { return false; }
};

using ShellPort = Port<ShellService, NullShellService>;
using PlayScreenPort = Port<PlayScreenService, NullPlayScreenService>;
using OperationsPort = Port<OperationsService, NullOperationsService>;
using DebugPort = Port<DebugService, NullDebugService>;

namespace ports {
inline ShellService& Shell() {
    return ShellPort::Get();
}
inline PlayScreenService& PlayScreen() {
    return PlayScreenPort::Get();
}
inline OperationsService& Operations() {
    return OperationsPort::Get();
}
inline DebugService& DebugConsole() {
    return DebugPort::Get();
}
}  // namespace ports

}  // namespace corvel
