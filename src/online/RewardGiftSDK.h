#pragma once
// Client of the operations server. So far: the stored answers it applies at start and the
// reward gate that every cash feature reads. Login, switches and push requests join it later.
#include <string>

namespace corvel {

class RewardGiftSDK {
  public:
    static constexpr const char* kSdkVersion = "7.4.7";

    static RewardGiftSDK& Instance();

    // The client's start: the upgrade gate, the SDK version, and the last stored answers
    // (incentive card, country) so they apply before the network answers.
    void Start();
    bool started() const { return started_; }

    // True when the cash-reward features must be hidden: no cash, a natural player, the
    // upgrade gate still set and no incentive card from the server.
    bool IsRewardClosed() const;

    // At every start while VersionChangeNatural is set: a player with coins but no stored user
    // version (an upgrade from before the gate) loses the gate for good; then UserVersion = 1.
    static void CheckVersionChangeNatural();

    // The server's incentive-card answer, or its stored copy.
    bool isRewardOpen = false;
    bool hasSendNetErrorMisMatch = false;
    int checkNetCount = 0;

    static inline thread_local std::string CountryID = "US";

    RewardGiftSDK(const RewardGiftSDK&) = delete;
    RewardGiftSDK& operator=(const RewardGiftSDK&) = delete;

  private:
    RewardGiftSDK() = default;
    bool started_ = false;
};

}  // namespace corvel
