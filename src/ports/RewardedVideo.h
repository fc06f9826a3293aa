#pragma once
// What the round needs from the ad controller: a rewarded video for a named source that ends in
// exactly one of two handlers. The ad controller installs itself here; until it does, every
// request finds no ad and runs the failure handler, as an unfilled request would.
#include <functional>
#include <string>
#include <string_view>

#include "names/AdPlacements.h"

namespace corvel {

std::string_view RvFromTypeName(RvFromType type);

class RewardedVideoService {
  public:
    using Handler = std::function<void(const std::string& from)>;
    virtual ~RewardedVideoService() = default;
    // At most one of the handlers runs, now or later. A video closed before its end is no
    // answer: onClosed (when given) hears at once that it left the screen, and a reward the
    // network still reports for it runs the completion handler, as long as stillWanted says the
    // requesting screen is there (an empty stillWanted: until the next request).
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) = 0;
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                      std::function<bool()> stillWanted) {
        (void)stillWanted;
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError));
    }
    virtual void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                      std::function<bool()> stillWanted, std::function<void()> onClosed) {
        (void)onClosed;
        RequestRewardedVideo(from, std::move(onComplete), std::move(onError), std::move(stillWanted));
    }

    // The installed service, or the built-in one that never has an ad.
    static RewardedVideoService& Current();
    // The wiring installs the provider (nullptr restores the built-in one). Not owned.
    static void Install(RewardedVideoService* service);
};

}  // namespace corvel
