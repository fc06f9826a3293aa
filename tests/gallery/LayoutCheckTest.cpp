// The layout check over every screen and window the gallery shows, in every market and on every
// screen shape: each text fits its box, its button and the screen, no text lies over another
// text or a button, no button over another, no term is missing from the market's table and no
// dollar sign shows outside the dollar market.
#include <gtest/gtest.h>

#include <string>

#include "gallery/GalleryShots.h"
#include "gallery/LayoutCheck.h"
#include "sdl/TextRenderer.h"

namespace corvel::test {
namespace {

using gallery::Market;
using gallery::Shape;

struct Screen {
    const Market* market;
    const Shape* shape;
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.market->name << " " << s.shape->name;
}

class LayoutCheck : public ::testing::TestWithParam<Screen> {};

TEST_P(LayoutCheck, EveryScreenIsLaidOutCleanly) {
    ASSERT_TRUE(FontLibrary::instance().available()) << "the game's fonts are not installed";
    const Screen& s = GetParam();
    for (const gallery::Shot& shot : gallery::Shots()) {
        const gallery::ShotResult r = gallery::TakeShot(shot, *s.market, *s.shape);
        EXPECT_EQ(r.error, "") << shot.name;
        for (const std::string& d : r.defects) ADD_FAILURE() << shot.name << ": " << d;
    }
}

std::vector<Screen> AllScreens() {
    std::vector<Screen> out;
    for (const Market& m : gallery::Markets())
        for (const Shape& sh : gallery::Shapes()) out.push_back({&m, &sh});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Markets, LayoutCheck, ::testing::ValuesIn(AllScreens()), [](const auto& info) {
    std::string name = info.param.market->name + "_" + info.param.shape->name;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

}  // namespace
}  // namespace corvel::test
