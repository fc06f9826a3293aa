// artgen: the game's pictures as PNG files, painted from assets/art/sprites.json.
//   artgen --sheet sheet.png [--scale 0.5]   every picture on one labelled sheet
//   artgen --out folder [--scale 1]          one PNG per picture
//   artgen --icons folder                    the app icon as a hicolor tree (PNG sizes and SVG)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/AppIcon.h"
#include "art/ArtRecipes.h"
#include "engine/ArtTable.h"
#include "engine/Platform.h"
#include "sdl/ArtPainter.h"
#include "sdl/TextRenderer.h"

using namespace corvel;

namespace {

// The caller owns the surface and frees it; null means SDL could not make one. RGBA32 names the
// byte order R, G, B, A in memory on any machine, so the bytes from toRgba8 go in with no channel
// swap.
SDL_Surface* toSurface(const Pixmap& pm) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pm.w, pm.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const auto bytes = pm.toRgba8();
    // Copied row by row because a surface row may be padded: for a picture 10 pixels wide, row 2
    // starts at byte 80 of the packed source but at 2 * pitch in the surface.
    for (int y = 0; y < pm.h; ++y)
        std::copy_n(bytes.data() + static_cast<std::size_t>(y * pm.w * 4), pm.w * 4,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    return s;
}

// Status 2 marks a bad command line, apart from the 1 that main and writeIcons return when loading
// or writing fails.
int usage() {
    std::fputs(
        "usage: artgen (--sheet FILE.png | --out FOLDER | --icons FOLDER) [--scale S] [--table "
        "sprites.json]\n",
        stderr);
    return 2;
}

// FOLDER/<N>x<N>/apps/NAME.png for the sizes desktops ask for, and FOLDER/scalable/apps/NAME.svg.
int writeIcons(const std::filesystem::path& root) {
    // The PNGs and the SVG share this base name, so all sizes answer to one icon name.
    const std::string name = Platform::instance().app().packageId;
    // Folder errors land here and are not looked at: the save into a folder that could not be made
    // fails, and that is what gets reported.
    std::error_code ec;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const auto dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir, ec);
        const auto file = dir / (name + ".png");
        SDL_Surface* s = toSurface(PaintAppIcon(size));
        // A null surface counts as a failed write without a save being tried, and SDL_FreeSurface
        // accepts null, so one free serves both ways.
        const bool ok = s && IMG_SavePNG(s, file.string().c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) {
            std::fprintf(stderr, "artgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    const auto dir = root / "scalable" / "apps";
    std::filesystem::create_directories(dir, ec);
    std::ofstream svg(dir / (name + ".svg"), std::ios::binary);
    svg << AppIconSvg();
    // The flush pushes buffered bytes out before the test. Without it a full disk would show up
    // only in the destructor, where nobody hears of it. A file that never opened fails here too.
    if (!svg.flush()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", (dir / (name + ".svg")).string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sheet, out, icons, table;
    // Stands for both the sheet and the folder unless --scale is given; that value is held to
    // 0.05..4, so 10 becomes 4.
    float scale = 0.5f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so a last argument with nothing after it is refused before
        // its name is even looked at.
        if (i + 1 >= argc) return usage();
        if (a == "--sheet")
            sheet = argv[++i];
        else if (a == "--out")
            out = argv[++i];
        else if (a == "--icons")
            icons = argv[++i];
        else if (a == "--scale")
            scale = std::clamp(std::stof(argv[++i]), 0.05f, 4.f);
        else if (a == "--table")
            table = argv[++i];
        else
            return usage();
    }
    // Icons need neither the table nor the recipes. This run ends here, even if --sheet or --out
    // was given with it.
    if (!icons.empty()) return writeIcons(icons);
    if (sheet.empty() && out.empty()) return usage();
    if (table.empty()) {
        std::string error;
        if (!Platform::instance().locateAssets(Platform::executablePath(argv[0]), error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
        table = (Platform::instance().assetDir() / "art" / "sprites.json").string();
    }
    auto& art = ArtTable::instance();
    if (!art.load(table)) return 1;
    installArtRecipes();
    std::vector<const ArtEntry*> entries;
    // Pointers into the table's own entries, so the table must stay as loaded while they are in
    // use.
    for (std::size_t i = 0; i < art.size(); ++i) entries.push_back(&art.entry(static_cast<int>(i)));
    if (!out.empty()) {
        std::filesystem::create_directories(out);
        for (const ArtEntry* e : entries) {
            SDL_Surface* s = toSurface(ArtPainter::paint(*e, scale));
            const auto file = std::filesystem::path(out) / (e->name + ".png");
            // A picture that fails is named and the loop goes on to the next.
            if (!s || IMG_SavePNG(s, file.string().c_str()) != 0)
                std::fprintf(stderr, "artgen: cannot write %s\n", file.string().c_str());
            SDL_FreeSurface(s);
        }
        std::printf("%zu pictures in %s\n", entries.size(), out.c_str());
    }
    // Not an else: one run may fill the folder and then paint the sheet.
    if (!sheet.empty()) {
        // Cells sized to the pictures, a label under each, on the play background's colour.
        const int cell = 180, cols = 8, label = 18;
        // Rounded up so a part row gets its space: 17 pictures in 8 columns give (17 + 7) / 8 = 3
        // rows.
        const int rows = static_cast<int>((entries.size() + cols - 1) / cols);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * (cell + label), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x2a, 0x24, 0x5a));
        TTF_Font* font = FontLibrary::instance().font(false, false, 11);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ArtEntry& e = *entries[i];
            // Never larger than the asked scale, and 6 pixels clear of each cell edge: a 400 x 200
            // picture at 0.5 gets min(0.5, 0.42, 0.84) = 0.42, which brings its 400 down to 168.
            const float fit = std::min({scale, (cell - 12) / e.size.x, (cell - 12) / e.size.y});
            SDL_Surface* p = toSurface(ArtPainter::paint(e, fit));
            // Picture 10 falls in column 2 of row 1, at x 360 and y 198.
            const int cx = static_cast<int>(i % cols) * cell,
                      cy = static_cast<int>(i / cols) * (cell + label);
            SDL_Rect dst{cx + (cell - p->w) / 2, cy + (cell - p->h) / 2, p->w, p->h};
            SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(p, nullptr, s, &dst);
            SDL_FreeSurface(p);
            // With no font the sheet is still written, only without labels.
            if (font) {
                SDL_Surface* t = TTF_RenderUTF8_Blended(font, e.name.c_str(), SDL_Color{230, 230, 255, 255});
                if (t) {
                    // A label wider than its cell stays centred and spills to both sides: 200
                    // pixels in a cell of 180 start 10 to the left of it.
                    SDL_Rect td{cx + (cell - t->w) / 2, cy + cell, t->w, t->h};
                    SDL_BlitSurface(t, nullptr, s, &td);
                    SDL_FreeSurface(t);
                }
            }
        }
        if (IMG_SavePNG(s, sheet.c_str()) != 0) {
            std::fprintf(stderr, "artgen: cannot write %s\n", sheet.c_str());
            return 1;
        }
        SDL_FreeSurface(s);
        std::printf("%zu pictures on %s\n", entries.size(), sheet.c_str());
    }
    return 0;
}
