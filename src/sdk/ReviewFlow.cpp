/*
 * Simulates the review flow by giving each request a serial number and answering requests and
 * launches from real-time timers after answerSeconds.
 */
#include "sdk/ReviewFlow.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace corvel {

void SimulatedReviewFlow::requestReviewFlow(InfoHandler done) {
    ++requests;
    // Copied now, so changing requestError before the timer fires does not alter this answer.
    const int error = requestError;
    // A request that will fail also takes a number, which makes earlier information stale.
    const int serial = ++serial_;
    Debug::Log("review: request " + std::to_string(serial));
    Engine::instance().timers().Register(
        answerSeconds,
        [done = std::move(done), error, serial] {
            if (error != 0)
                done(error, std::nullopt);
            else
                done(0, ReviewInfo{serial});
        },
        false, /*realtime=*/true);
}

void SimulatedReviewFlow::launchReviewFlow(const ReviewInfo& info, LaunchHandler done) {
    // With serial_ at 2, information numbered 1 answers kErrInvalidRequest and number 2 answers 0.
    ++launches;
    // Information is good for one launch, the latest request's.
    const int error = info.serial == serial_ ? 0 : kErrInvalidRequest;
    Debug::Log("review: launch " + std::to_string(info.serial) + (error ? " (stale)" : ""));
    Engine::instance().timers().Register(
        answerSeconds, [done = std::move(done), error] { done(error); }, false,
        /*realtime=*/true);
}

}  // namespace corvel
