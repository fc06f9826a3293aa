#pragma once
// The layout check: what the screen draws, measured as it is drawn (the real fonts, best fit and
// wrapping), for texts that do not fit their box, their button or their panel, that run off the
// screen, or that lie over another text or a button; and buttons over buttons. Only what the
// player can see counts: whatever an open window's backdrop covers is left out, and so is a text
// inside the button it labels (its badge too).
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/GalleryShots.h"

namespace corvel {
class Scene;
}

namespace corvel::gallery {

// One line per defect: "<what> \"<text>\" ... <other>", naming the objects by path.
std::vector<std::string> CheckLayout(Scene& scene);

struct ShotResult {
    std::string error;  // the shot could not be shown
    std::vector<std::string> defects;
    std::vector<std::string> missingTerms;  // texts the tables lack, as the log named them
};

// Starts a fresh stage, shows the shot, checks it and, with a file, writes its picture.
ShotResult TakeShot(const Shot& shot, const Market& market, const Shape& shape,
                    const std::filesystem::path& png = {});

}  // namespace corvel::gallery
