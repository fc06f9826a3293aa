#pragma once
// A text that differs per market: the text object and its three strings.
#include <string>

#include "engine/GameObject.h"
#include "player/Area.h"

namespace corvel {

struct TextConfig {
    ObjectRef txt;  // object with the Text
    std::string otherStr;
    std::string PhpStr;
    std::string RpStr;

    // The string of the current area; nothing without a text.
    void InitTextConfig() const;
    const std::string& StrFor(Area area) const;
};

}  // namespace corvel
