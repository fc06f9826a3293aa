#pragma once
// What the cash-out screens and buttons need from the features beside them: the round, the
// shell, ads, analytics and the operations client. The app's wiring installs the provider; until
// it does, a null provider answers as absent features would and logs each unwired call once.
#include <nlohmann/json.hpp>
#include <string>

#include "ports/Port.h"

namespace corvel {

class CashOutServices {
  public:
    virtual ~CashOutServices() = default;
    static CashOutServices& Get();
    // Not owned; nullptr brings the null provider back.
    static void Install(CashOutServices* provider);
    static void Uninstall(CashOutServices* provider);

    // ---- the play screen
    virtual bool RoundInPlay() = 0;           // the game state is Play
    virtual void CancelPieceSelection() = 0;  // drops a piece held over the board
    virtual bool OfferwallAllowed() = 0;
    // ---- the shell
    virtual void ShowTipTerm(const std::string& term, float seconds) = 0;
    virtual void PlayClick() = 0;
    virtual void OpenCashOutScreen() = 0;      // the hub's ShowTiXianSystem
    virtual void OpenCoinCashOutScreen() = 0;  // the hub's ShowTiXianCoin
    // ---- device, ads, operations
    virtual bool NetworkReachable() = 0;
    virtual bool RewardClosed() = 0;    // the reward gate: cash features off
    virtual void HideBanners() = 0;     // a cash-out screen opened
    virtual void RestoreBanners() = 0;  // it closed: the in-game banner when its rules allow
    virtual bool OfferwallAvailable() = 0;
    virtual void ShowOfferwall(const std::string& placement) = 0;
    // ---- analytics
    virtual void Track(const std::string& name, const nlohmann::json& properties) = 0;  // tracked events
    virtual void Note(const std::string& name,
                      const nlohmann::json& properties) = 0;  // EventLog: sends nothing
    // A once-only user property reported with its value before clearing.
    virtual void ReportOnce(const std::string& property, bool value) = 0;
};

class NullCashOutServices final : public CashOutServices {
  public:
    bool RoundInPlay() override { return warn("RoundInPlay"), false; }
    void CancelPieceSelection() override { warn("CancelPieceSelection"); }
    bool OfferwallAllowed() override { return false; }
    void ShowTipTerm(const std::string&, float) override { warn("ShowTipTerm"); }
    void PlayClick() override {}
    void OpenCashOutScreen() override { warn("OpenCashOutScreen"); }
    void OpenCoinCashOutScreen() override { warn("OpenCoinCashOutScreen"); }
    bool NetworkReachable() override { return true; }
    // Without an operations client the cash features stay off.
    bool RewardClosed() override { return true; }
    void HideBanners() override {}
    void RestoreBanners() override {}
    bool OfferwallAvailable() override { return false; }
    void ShowOfferwall(const std::string&) override { warn("ShowOfferwall"); }
    void Track(const std::string&, const nlohmann::json&) override { warn("Track"); }
    void Note(const std::string&, const nlohmann::json&) override {}
    void ReportOnce(const std::string&, bool) override { warn("ReportOnce"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("CashOutServices", call); }
};

using CashOutServicesPort = Port<CashOutServices, NullCashOutServices>;

inline CashOutServices& CashOutServices::Get() {
    return CashOutServicesPort::Get();
}
inline void CashOutServices::Install(CashOutServices* provider) {
    CashOutServicesPort::Install(provider);
}
inline void CashOutServices::Uninstall(CashOutServices* provider) {
    CashOutServicesPort::Uninstall(provider);
}

}  // namespace corvel
