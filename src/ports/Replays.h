#pragma once
// The replay of the running game, as the debug console asks for it: a copy of the play so far
// kept beside the log.
#include <string>

#include "ports/Port.h"

namespace corvel {

class ReplayService {
  public:
    virtual ~ReplayService() = default;
    // True with the file written in *where; false with the reason.
    virtual bool SaveReplay(std::string* where) = 0;
};

// A run that is not recorded has no replay to keep.
class NullReplayService final : public ReplayService {
  public:
    bool SaveReplay(std::string* where) override {
        detail::WarnUnwired("Replays", "SaveReplay");
        if (where) *where = "this run is not recorded";
        return false;
    }
};

using ReplayPort = Port<ReplayService, NullReplayService>;

}  // namespace corvel
