#pragma once
// The store's in-app review flow, as the game sees it: ask for review information, then launch
// the review with it; both answer later, on the main thread, with an error code (0 = none).
// There is no store here: this stand-in records every request and answers like the real flow,
// which never says whether the player actually wrote a review.
#include <functional>
#include <optional>
#include <string>

namespace corvel {

struct ReviewInfo {
    int serial = 0;
};

class ReviewFlow {
  public:
    virtual ~ReviewFlow() = default;
    using InfoHandler = std::function<void(int error, std::optional<ReviewInfo> info)>;
    using LaunchHandler = std::function<void(int error)>;
    virtual void requestReviewFlow(InfoHandler done) = 0;
    virtual void launchReviewFlow(const ReviewInfo& info, LaunchHandler done) = 0;
};

class SimulatedReviewFlow : public ReviewFlow {
  public:
    static constexpr int kErrNoInfo = -1;          // the store did not hand out review information
    static constexpr int kErrInvalidRequest = -2;  // launched with stale information

    void requestReviewFlow(InfoHandler done) override;
    void launchReviewFlow(const ReviewInfo& info, LaunchHandler done) override;

    // Behaviour and what was asked.
    int requestError = 0;  // answer every request with this error (0: hand out information)
    double answerSeconds = 0.3;
    int requests = 0;
    int launches = 0;

  private:
    int serial_ = 0;
};

}  // namespace corvel
