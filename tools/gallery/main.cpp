// corvel-gallery: every screen and window of the game, in every market and on every screen
// shape, drawn headless into one folder with a contact sheet (index.html) to look at them
// together. Beside each picture the sheet lists what the layout check found on it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "gallery/GalleryShots.h"
#include "gallery/LayoutCheck.h"
#include "sdl/SdlApp.h"

using namespace corvel;
using namespace corvel::gallery;

namespace {

// Each filter is compared for equality with a table name, so part of a name matches nothing.
struct Options {
    std::filesystem::path out = "build/gallery";
    std::string market, shape, shot;  // empty: all
};

const char* kUsage =
    "usage: corvel-gallery [--out DIR] [--market usd|php|id] [--shape 16x9|19.5x9|20x9] [--shot NAME]\n";

// Returns false for an unknown option or one without its value, which makes main print the usage
// and exit with 2. A repeated option keeps its last value.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like: "--out --shot" sets the folder to
        // "--shot". Moving i here keeps the loop from reading the value as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        // With no value left, the condition is false, the later names do not match either, and the
        // chain ends in the final else.
        if (a == "--out" && value(v))
            o.out = v;
        else if (a == "--market" && value(v))
            o.market = v;
        else if (a == "--shape" && value(v))
            o.shape = v;
        else if (a == "--shot" && value(v))
            o.shot = v;
        else
            return false;
    }
    return true;
}

// Looks at each input character once, so the ampersand of an inserted entity is not escaped again.
// Quotes pass unchanged: the result is meant for text between tags.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// What the sheet needs of one ShotResult, kept until every shot is taken.
struct Cell {
    std::string file;  // relative to the sheet; empty when the shot failed
    std::string error;
    std::vector<std::string> defects;
};

}  // namespace

// Exits with 2 when the arguments are bad or match nothing, and with 1 when the output folder
// cannot be made or a shot could not be shown. Layout defects are reported but leave the exit code
// at 0.
int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // With an error_code the call reports failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    if (ec) {
        std::fprintf(stderr, "corvel-gallery: cannot make %s: %s\n", o.out.string().c_str(), ec.message().c_str());
        return 1;
    }
    Logger::instance().setShowLog(false);
    RegisterRenderAutomation();

    // The three lists hold pointers, not copies, so the tables behind Markets(), Shapes() and
    // Shots() must stay in place until the sheet is written.
    std::vector<const Market*> markets;
    for (const Market& m : Markets())
        if (o.market.empty() || o.market == m.name) markets.push_back(&m);
    std::vector<const Shape*> shapes;
    for (const Shape& s : Shapes())
        if (o.shape.empty() || o.shape == s.name) shapes.push_back(&s);
    std::vector<const Shot*> shots;
    for (const Shot& s : Shots())
        if (o.shot.empty() || o.shot == s.name) shots.push_back(&s);
    if (markets.empty() || shapes.empty() || shots.empty()) {
        std::fputs("corvel-gallery: nothing matches\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }

    // cells[shot][market * shapes + shape]
    std::vector<std::vector<Cell>> cells(shots.size(), std::vector<Cell>(markets.size() * shapes.size()));
    // Failures count shots, defects count single findings: one shot with three defects adds 3 to
    // the second and nothing to the first.
    int failures = 0, defects = 0;
    for (std::size_t mi = 0; mi < markets.size(); ++mi)
        for (std::size_t si = 0; si < shapes.size(); ++si) {
            const std::filesystem::path dir = o.out / markets[mi]->name / shapes[si]->name;
            std::filesystem::create_directories(dir, ec);
            for (std::size_t k = 0; k < shots.size(); ++k) {
                // The loops run market, shape, shot, but the sheet has a row for each shot, so
                // results are stored by position. With 3 shapes, the second market (mi = 1) and
                // third shape (si = 2) land in column 1 * 3 + 2 = 5.
                Cell& cell = cells[k][mi * shapes.size() + si];
                const ShotResult r = TakeShot(*shots[k], *markets[mi], *shapes[si], dir / (shots[k]->name + ".png"));
                cell.error = r.error;
                cell.defects = r.defects;
                // An empty file makes the sheet show the error instead of a picture. The path is
                // relative and uses forward slashes on every platform, so the output folder can be
                // moved as a whole.
                if (r.error.empty())
                    cell.file = markets[mi]->name + "/" + shapes[si]->name + "/" + shots[k]->name + ".png";
                failures += r.error.empty() ? 0 : 1;
                defects += static_cast<int>(r.defects.size());
                // The string built for the defect count is a temporary that lives until the end of
                // this statement, so its c_str() holds for the call.
                std::fprintf(stderr, "%s %s %s: %s\n", markets[mi]->name.c_str(), shapes[si]->name.c_str(),
                             shots[k]->name.c_str(),
                             !r.error.empty()       ? r.error.c_str()
                             : r.defects.empty() ? "ok"
                                                 : (std::to_string(r.defects.size()) + " layout defects").c_str());
                for (const std::string& d : r.defects) std::fprintf(stderr, "    %s\n", d.c_str());
            }
        }

    // Written after all shots because the summary above the table already needs both totals.
    std::ofstream html(o.out / "index.html");
    html << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Corvel Puzzle screens</title>\n"
            "<style>body{font:14px sans-serif;background:#15182b;color:#dde}table{border-collapse:collapse}"
            "td,th{vertical-align:top;padding:6px;border:1px solid #334}img{width:180px;display:block}"
            "ul{margin:4px 0;padding-left:16px;max-width:180px;color:#f99;font-size:11px}"
            ".err{color:#f66}</style>\n<h1>Corvel Puzzle: every screen</h1>\n<p>"
         << shots.size() << " screens, " << markets.size() << " markets, " << shapes.size()
         << " screen shapes; " << defects << " layout defects, " << failures
         << " screens not shown.</p>\n<table>\n<tr><th>screen</th>";
    // Markets outside, shapes inside: the same order as the column index in cells, or the headings
    // would stand over the wrong pictures.
    for (const Market* m : markets)
        for (const Shape* s : shapes) html << "<th>" << m->name << " " << s->name << "</th>";
    html << "</tr>\n";
    for (std::size_t k = 0; k < shots.size(); ++k) {
        html << "<tr><th>" << Escape(shots[k]->name) << "<br><small>" << Escape(shots[k]->caption)
             << "</small></th>";
        for (const Cell& c : cells[k]) {
            html << "<td>";
            if (!c.file.empty())
                html << "<a href=\"" << c.file << "\"><img src=\"" << c.file << "\" loading=\"lazy\"></a>";
            else
                html << "<span class=\"err\">" << Escape(c.error) << "</span>";
            if (!c.defects.empty()) {
                html << "<ul>";
                for (const auto& d : c.defects) html << "<li>" << Escape(d) << "</li>";
                html << "</ul>";
            }
            html << "</td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n";
    std::fprintf(stderr, "corvel-gallery: %s (%d layout defects, %d screens not shown)\n",
                 (o.out / "index.html").string().c_str(), defects, failures);
    Engine::reset();
    return failures == 0 ? 0 : 1;
}
