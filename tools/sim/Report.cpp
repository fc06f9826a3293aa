/*
 * Turns the rounds of simulated runs into one self-contained HTML page of charts and tables, with
 * a runs.json beside it. Each figure builder walks the runs' rounds and fills a Figure: a
 * Vega-Lite spec that carries its own data, and table rows already formatted as text. Page joins
 * the plotting bundles and the figures into one string, and WritePage stores it. WriteReport
 * describes one set of runs; WriteComparisonReport pairs two sets through CompareRuns, whose rows
 * PrintComparison can also print. An empty string from Page means failure, so both writers stop
 * before touching the folder.
 */
#include "sim/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "economy/cashout/TiXianConfigMgr.h"
#include "engine/Platform.h"

namespace corvel::sim {

namespace {

using nlohmann::json;

// Fits text for HTML content and double-quoted attributes. Each input character is replaced once
// and the output is not scanned again, so the ampersand of an added entity is not escaped twice.
// Single quotes pass through, so an attribute filled from here must use double quotes.
std::string Esc(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    return out;
}

// JSON inside a script element: "</" would end the element.
std::string ScriptJson(const json& j) {
    std::string text = j.dump();
    std::string out;
    out.reserve(text.size());
    // Puts a backslash between < and /. JSON reads \/ as a plain slash, so JSON.parse in the page
    // gets the original text back.
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') out += '\\';
    }
    return out;
}

// Formats a table cell: 12.345 with one decimal gives 12.3. Infinite and NaN values become a dash
// instead of the text printf would give.
std::string Fixed(double v, int decimals = 2) {
    if (!std::isfinite(v)) return "–";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

struct Summary {
    // These stay 0 for an empty sample; only n tells that apart from a sample of zeros.
    double mean = 0, sd = 0, median = 0, p10 = 0, p90 = 0, min = 0, max = 0;
    std::size_t n = 0;
};

// Takes its own copy of the values because the percentiles need them sorted.
Summary Summarise(std::vector<double> v) {
    Summary s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    double sq = 0;
    for (double x : v) sq += (x - s.mean) * (x - s.mean);
    // The sample deviation divides by n - 1, so a single value is given 0 rather than a division
    // by zero.
    s.sd = v.size() > 1 ? std::sqrt(sq / static_cast<double>(v.size() - 1)) : 0;
    // Interpolates between the two sorted values around the position. For 1, 2, 3, 4 and q = 0.9
    // the position is 2.7, giving 3 + 0.7 * (4 - 3) = 3.7. Capping hi at the last index keeps a
    // one-value sample within bounds.
    auto at = [&v](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const auto lo = static_cast<std::size_t>(std::floor(pos));
        const auto hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    s.median = at(0.5);
    s.p10 = at(0.1);
    s.p90 = at(0.9);
    s.min = v.front();
    s.max = v.back();
    return s;
}

// The label is also the value of the charts' market field, so runs with equal labels are drawn as
// one series; the comparison report gives its two sides different names for this.
std::string Label(const RunInfo& i) {
    return i.configName.empty() ? i.area : i.area + " · " + i.configName;
}

// The cash paid by the board itself (line clears) is what the carriers' ledger does not hold.
constexpr const char* kBoardCarrier = "LineClear";

// Returns the round's carriers with the board added as one more, so that the amounts add up to the
// round's totals. With cash 120 and carriers holding 80, LineClear gets the other 40. When both
// sums already match, no board entry is added.
std::map<std::string, CarrierTally> RoundCarriers(const RoundRecord& r) {
    std::map<std::string, CarrierTally> c = r.carriers;
    std::int64_t money = 0, coins = 0;
    for (const auto& [name, t] : r.carriers) money += t.money, coins += t.coins;
    if (r.cash != money || r.coins != coins) {
        CarrierTally& board = c[kBoardCarrier];
        board.money += r.cash - money;
        board.coins += r.coins - coins;
        // Counts one payout for the whole round, however many times the board paid during it.
        board.payouts += 1;
    }
    return c;
}

struct Tier {
    std::string label;
    // In hundredths of a cash unit, while a round's moneyAfter is in whole units.
    std::int64_t hundredths = 0;
};

// Lists the cash-out tiers of the run's area, with OTHER using the USD table. A table inside the
// run's own config wins over the one in the asset folder, so a run made with changed tiers is
// judged by those. A table that does not parse gives an empty list, not an error.
std::vector<Tier> CashOutTiers(const RunInfo& info) {
    const std::string area = info.area == "OTHER" ? "USD" : info.area;
    const std::string file = "cashout/tiers_" + area + ".json";
    std::string text;
    if (const auto t = info.config.find("tables");
        t != info.config.end() && t->is_object() && t->contains(file)) {
        // ParseTable takes text, so the table already held as JSON is written out again to go
        // through the same parser as a file.
        text = (*t)[file].dump();
    } else {
        std::ifstream in(Platform::instance().assetDir() / file);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    std::vector<Tier> tiers;
    std::string error;
    if (auto parsed = TiXianConfigMgr::ParseTable(text, &error))
        for (const auto& t : *parsed) {
            // Decimals appear only when needed: 2000 is labelled 20 and 2050 is labelled 20.50.
            const std::int64_t h = t.tixianMoney;
            tiers.push_back(
                {area + " " + (h % 100 ? Fixed(static_cast<double>(h) / 100.0) : std::to_string(h / 100)),
                 h});
        }
    return tiers;
}

// One chart and the table of its figures.
struct Figure {
    // The id becomes both the chart element's id and the selector that vegaEmbed looks up, so it
    // must be unique on the page and hold only characters a CSS selector takes unescaped.
    std::string id, title, note;
    json chart;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

json Axis(const std::string& field, const std::string& type, const std::string& title) {
    return {{"field", field}, {"type", type}, {"title", title}};
}

// Gives the common frame of a chart, with the data embedded so that the page loads nothing.
// Callers add mark and encoding and may replace the size.
json BaseChart(json values) {
    return {{"data", {{"values", std::move(values)}}}, {"width", 520}, {"height", 220}};
}

json MarketColor() {
    return {{"field", "market"}, {"type", "nominal"}, {"title", "run"}};
}

// Builds a histogram and a row of summary figures per run. The name in field is used both as the
// key of each data point and in the encoding, so the two cannot drift apart. The plain function
// pointer accepts only lambdas without captures.
Figure Distribution(const std::vector<RunData>& runs, const std::string& id, const std::string& title,
                    const std::string& field, const std::string& unit, double (*value)(const RoundRecord&)) {
    Figure f{id, title, "", {}, {"run", "rounds", "mean", "sd", "p10", "median", "p90", "max"}, {}};
    // Starts as an array so that runs without rounds still give an empty list and not a JSON null.
    json values = json::array();
    for (const auto& run : runs) {
        std::vector<double> v;
        const std::string label = Label(run.info);
        run.rounds.ForEach([&](const RoundRecord& r) {
            v.push_back(value(r));
            values.push_back({{"market", label}, {field, value(r)}});
        });
        const Summary s = Summarise(v);
        f.rows.push_back({label, std::to_string(s.n), Fixed(s.mean), Fixed(s.sd), Fixed(s.p10),
                          Fixed(s.median), Fixed(s.p90), Fixed(s.max)});
    }
    // One small histogram per run, side by side, on a shared axis.
    f.chart = BaseChart(values);
    // The width applies to each run's column, not to the whole chart: four runs get 150 each,
    // while five would get 120 and are raised to 140.
    f.chart["width"] = runs.size() > 1 ? std::max(140, 600 / static_cast<int>(runs.size())) : 520;
    f.chart["mark"] = {{"type", "bar"}};
    f.chart["encoding"] = {
        {"x", {{"field", field}, {"type", "quantitative"}, {"bin", {{"maxbins", 25}}}, {"title", unit}}},
        {"y", {{"aggregate", "count"}, {"type", "quantitative"}, {"title", "rounds"}}},
        {"color", MarketColor()},
        {"column", {{"field", "market"}, {"type", "nominal"}, {"title", nullptr}}}};
    return f;
}

// Draws each run's growing cash total and tabulates it at fixed round counts shared by all runs.
Figure Cumulative(const std::vector<RunData>& runs) {
    Figure f{"cumulative",
             "Cumulative cash against rounds played",
             "cash units credited since the first round",
             {},
             {"run"},
             {}};
    std::vector<std::size_t> marks;
    std::size_t most = 0;
    for (const auto& run : runs) most = std::max(most, run.rounds.size());
    for (std::size_t m : {10, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 100000})
        if (m < most) marks.push_back(m);
    // The loop above takes only marks below the longest run, so adding its length here makes no
    // column twice. A longest run of 300 rounds gives 10, 25, 50, 100, 200 and 300.
    marks.push_back(most);
    for (std::size_t m : marks) f.header.push_back("after " + std::to_string(m));
    json values = json::array();
    for (const auto& run : runs) {
        const std::string label = Label(run.info);
        std::int64_t sum = 0;
        std::size_t n = 0;
        std::vector<std::string> row{label};
        // A point per round up to a few thousand, then every k-th, so the page stays small.
        const std::size_t step = std::max<std::size_t>(1, run.rounds.size() / 2000);
        // Keeps the total after every round, because a mark need not fall on a plotted point. A
        // run of 10000 rounds has step 5, so only every fifth round is plotted; the last round is
        // plotted whatever the step, so the line ends at the full total.
        std::map<std::size_t, std::int64_t> at;
        run.rounds.ForEach([&](const RoundRecord& r) {
            sum += r.cash;
            ++n;
            if (n % step == 0 || n == run.rounds.size())
                values.push_back({{"market", label}, {"round", n}, {"cash", sum}});
            at[n] = sum;
        });
        // A run shorter than the mark shows a dash instead of repeating its final total.
        for (std::size_t m : marks) row.push_back(at.count(m) ? std::to_string(at[m]) : "–");
        f.rows.push_back(row);
    }
    f.chart = BaseChart(values);
    f.chart["mark"] = {{"type", "line"}};
    f.chart["encoding"] = {{"x", Axis("round", "quantitative", "rounds played")},
                           {"y", Axis("cash", "quantitative", "cumulative cash (units)")},
                           {"color", MarketColor()}};
    return f;
}

// Finds, for each run and tier, the first round whose closing balance covers the tier.
Figure TiersReachable(const std::vector<RunData>& runs) {
    Figure f{"tiers",
             "Rounds until each cash-out tier is reachable",
             "the first round after which the cash balance covers the tier (no cash-out taken)",
             {},
             {"run"},
             {}};
    json values = json::array();
    std::vector<std::string> tierNames;
    for (const auto& run : runs) {
        const std::string label = Label(run.info);
        std::vector<std::string> row{label};
        for (const Tier& t : CashOutTiers(run.info)) {
            int reached = 0, n = 0;
            run.rounds.ForEach([&](const RoundRecord& r) {
                ++n;
                // Scaling the balance to hundredths keeps the test in integers: for a tier of
                // 2050, a balance of 20 gives 2000 and falls short, while 21 gives 2100 and
                // reaches it. Rounds count from 1, so 0 can stand for not reached; once set, a
                // later drop in the balance changes nothing.
                if (!reached && r.moneyAfter * 100 >= t.hundredths) reached = n;
            });
            // A tier that was not reached gets no bar, since a bar of height 0 would read as
            // reached at once; the table states how many rounds were tried.
            if (reached) values.push_back({{"market", label}, {"tier", t.label}, {"rounds", reached}});
            row.push_back(t.label + ": " +
                          (reached ? std::to_string(reached) : "not within " + std::to_string(n)));
        }
        f.rows.push_back(row);
    }
    // Areas may have different numbers of tiers, so the header grows to the longest row. Counting
    // starts at 1 because the first column is the run's name.
    std::size_t cols = 1;
    for (const auto& r : f.rows) cols = std::max(cols, r.size());
    for (std::size_t c = 1; c < cols; ++c) f.header.push_back("tier " + std::to_string(c));
    f.chart = BaseChart(values);
    f.chart["mark"] = {{"type", "bar"}};
    // The null sort keeps the tiers in the order of the data; Vega-Lite would otherwise sort the
    // labels as text, putting 100 before 20.
    f.chart["encoding"] = {
        {"x", {{"field", "tier"}, {"type", "nominal"}, {"title", "tier"}, {"sort", nullptr}}},
        {"xOffset", {{"field", "market"}}},
        {"y", Axis("rounds", "quantitative", "rounds played")},
        {"color", MarketColor()}};
    return f;
}

// Sums the carriers over a whole run and gives each one's part of the cash or of the coins. The
// flag changes only the amount being shared out; the shown, payouts and tools columns are the same
// in both versions.
Figure CarrierShares(const std::vector<RunData>& runs, bool cash) {
    Figure f{cash ? "carriers-cash" : "carriers-coins",
             std::string("Each carrier's share of ") + (cash ? "cash" : "coins") + " paid",
             cash ? "LineClear is the board's pay for cleared lines"
                  : "coins actually credited (the cap drops the rest)",
             {},
             {"run", "carrier", "shown", "payouts", cash ? "cash" : "coins", "share", "tools"},
             {}};
    json values = json::array();
    for (const auto& run : runs) {
        const std::string label = Label(run.info);
        std::map<std::string, CarrierTally> total;
        run.rounds.ForEach([&](const RoundRecord& r) {
            // Goes through RoundCarriers and not r.carriers, so the board's own pay is part of the
            // total that the shares are taken from.
            for (const auto& [name, t] : RoundCarriers(r)) {
                CarrierTally& into = total[name];
                into.shown += t.shown;
                into.payouts += t.payouts;
                into.coins += t.coins;
                into.money += t.money;
                into.tools += t.tools;
            }
        });
        double all = 0;
        for (const auto& [name, t] : total) all += static_cast<double>(cash ? t.money : t.coins);
        for (const auto& [name, t] : total) {
            const double amount = static_cast<double>(cash ? t.money : t.coins);
            // A run that paid nothing gets shares of 0 instead of a division by zero.
            const double share = all > 0 ? amount / all : 0;
            // Carriers that paid nothing are left out of the chart but keep their table row, which
            // still tells how often they were shown.
            if (amount > 0)
                values.push_back(
                    {{"market", label}, {"carrier", name}, {"amount", amount}, {"share", share}});
            f.rows.push_back({label, name, std::to_string(t.shown), std::to_string(t.payouts),
                              Fixed(amount, 0), Fixed(100 * share, 1) + " %", std::to_string(t.tools)});
        }
    }
    f.chart = BaseChart(values);
    f.chart["mark"] = {{"type", "bar"}};
    f.chart["encoding"] = {{"y", Axis("market", "nominal", "run")},
                           {"x",
                            {{"field", "share"},
                             {"type", "quantitative"},
                             {"title", "share"},
                             {"axis", {{"format", "%"}}},
                             {"stack", "normalize"}}},
                           {"color", {{"field", "carrier"}, {"type", "nominal"}}},
                           {"tooltip", json::array({Axis("carrier", "nominal", "carrier"),
                                                    Axis("amount", "quantitative", "amount")})}};
    return f;
}

// Makes one figure per prize table, gathering all runs that drew from it. The map orders the
// figures by table name. Until the last loop a figure's chart member holds only the bare list of
// data points; there it is wrapped into a full spec.
std::vector<Figure> Draws(const std::vector<RunData>& runs) {
    std::map<std::string, Figure> byTable;
    for (const auto& run : runs) {
        const std::string label = Label(run.info);
        std::map<std::string, DrawTally> total;
        run.rounds.ForEach([&](const RoundRecord& r) {
            for (const auto& [name, d] : r.draws) {
                DrawTally& into = total[name];
                into.draws += d.draws;
                for (const auto& [k, n] : d.drawn) into.drawn[k] += n;
                for (const auto& [k, x] : d.expected) into.expected[k] += x;
            }
        });
        for (const auto& [table, d] : total) {
            Figure& f = byTable[table];
            // An empty id marks an entry that the map has just created, so title and header are
            // set by the first run that used the table and later runs only add to it.
            if (f.id.empty()) {
                // Characters other than letters and digits become hyphens so that the id works as
                // a CSS selector: a table called "Big Wheel" would give draws-big-wheel.
                std::string id = "draws-";
                for (char c : table)
                    id += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                      : '-';
                f = Figure{id,
                           table + ": prizes drawn against the table's weights",
                           "expected: the sum over draws of each prize's weight among that draw's candidates",
                           json::array(),
                           {"run", "prize", "drawn", "expected", "drawn %", "expected %"},
                           {}};
            }
            // Takes the union of both sides, so a prize that was expected but not drawn still
            // shows, and so does the reverse.
            std::set<std::string> prizes;
            for (const auto& [k, n] : d.drawn) prizes.insert(k);
            for (const auto& [k, x] : d.expected) prizes.insert(k);
            double chi = 0;
            int cells = 0;
            for (const std::string& p : prizes) {
                const double drawn = d.drawn.count(p) ? d.drawn.at(p) : 0;
                const double expected = d.expected.count(p) ? d.expected.at(p) : 0;
                // Adds the prize's part of the chi-square sum: 30 drawn against 25 expected adds
                // 25 / 25 = 1. Prizes with no expectation are skipped, since they would divide by
                // zero, and do not count towards the degrees of freedom.
                if (expected > 0) chi += (drawn - expected) * (drawn - expected) / expected, ++cells;
                // At least 1, so a table with no draws gives shares of 0.
                const double n = std::max(1, d.draws);
                f.chart.push_back({{"market", label}, {"prize", p}, {"kind", "drawn"}, {"share", drawn / n}});
                f.chart.push_back(
                    {{"market", label}, {"prize", p}, {"kind", "table weight"}, {"share", expected / n}});
                f.rows.push_back({label, p, Fixed(drawn, 0), Fixed(expected, 1), Fixed(100 * drawn / n, 1),
                                  Fixed(100 * expected / n, 1)});
            }
            // Each run appends its own result, because the tallies are tested per run and not
            // pooled.
            f.note += (f.note.empty() ? "" : "; ") + label + ": " + std::to_string(d.draws) +
                      " draws, chi-square " + Fixed(chi, 1) + " over " +
                      std::to_string(std::max(0, cells - 1)) + " degrees of freedom";
        }
    }
    std::vector<Figure> out;
    for (auto& [table, f] : byTable) {
        json values = std::move(f.chart);
        f.chart = BaseChart(values);
        f.chart["mark"] = {{"type", "bar"}};
        f.chart["encoding"] = {{"x", {{"field", "prize"}, {"type", "nominal"}, {"title", "prize"}}},
                               {"xOffset", {{"field", "kind"}}},
                               {"y",
                                {{"field", "share"},
                                 {"type", "quantitative"},
                                 {"title", "share of draws"},
                                 {"axis", {{"format", "%"}}}}},
                               {"color", {{"field", "kind"}, {"type", "nominal"}, {"title", ""}}},
                               {"row", {{"field", "market"}, {"type", "nominal"}, {"title", nullptr}}}};
        f.chart["height"] = 160;
        out.push_back(std::move(f));
    }
    return out;
}

// Relates the ads of a whole run to the cash it credited. Dividing the run's totals, rather than
// averaging a ratio per round, keeps rounds without cash from breaking the figure.
Figure AdsPerCash(const std::vector<RunData>& runs) {
    Figure f{"ads",
             "Rewarded videos and interstitials per cash unit",
             "ads shown over cash credited, whole run",
             {},
             {"run", "rewarded", "interstitials", "cash", "rewarded per cash", "interstitials per cash",
              "rewarded per round"},
             {}};
    json values = json::array();
    for (const auto& run : runs) {
        const std::string label = Label(run.info);
        double rv = 0, iv = 0, cash = 0;
        run.rounds.ForEach([&](const RoundRecord& r) {
            rv += r.rewardedVideos;
            iv += r.interstitials;
            cash += static_cast<double>(r.cash);
        });
        // Without any cash the ratios are shown as 0, while the ad counts in the table stay as
        // they are.
        const double per = cash > 0 ? 1 / cash : 0;
        values.push_back({{"market", label}, {"kind", "rewarded videos"}, {"perCash", rv * per}});
        values.push_back({{"market", label}, {"kind", "interstitials"}, {"perCash", iv * per}});
        f.rows.push_back({label, Fixed(rv, 0), Fixed(iv, 0), Fixed(cash, 0), Fixed(rv * per, 3),
                          Fixed(iv * per, 3),
                          Fixed(run.rounds.size() ? rv / static_cast<double>(run.rounds.size()) : 0, 2)});
    }
    f.chart = BaseChart(values);
    f.chart["mark"] = {{"type", "bar"}};
    f.chart["encoding"] = {{"x", Axis("kind", "nominal", "")},
                           {"xOffset", {{"field", "market"}}},
                           {"y", Axis("perCash", "quantitative", "ads per cash unit")},
                           {"color", MarketColor()}};
    return f;
}

// Builds the whole page as one string that needs no other file or network access. Returns an empty
// string, with the reason in error when the caller gave one, if a plotting bundle cannot be
// opened.
std::string Page(const std::string& title, const std::string& intro, const std::vector<Figure>& figures,
                 std::string* error) {
    std::string bundles;
    // The order matters: vega-lite builds on vega, and vega-embed uses both.
    for (const char* name : {"vega.min.js", "vega-lite.min.js", "vega-embed.min.js"}) {
        std::ifstream in(VegaDir() / name);
        if (!in) {
            if (error)
                *error = "the plotting library is not at " + (VegaDir() / name).string() +
                         " (the build fetches it; CORVEL_VEGA_DIR names another folder)";
            return {};
        }
        std::stringstream s;
        s << in.rdbuf();
        std::string js = s.str();
        // The bundle's source-map comment would point outside the page.
        if (const auto at = js.rfind("//# sourceMappingURL="); at != std::string::npos) js.erase(at);
        // The HTML parser ends a script at this text even inside a JavaScript string. In a string
        // or regular expression \/ means the same as /, so the bundle still behaves as before.
        for (std::size_t p = 0; (p = js.find("</script", p)) != std::string::npos; p += 2)
            js.replace(p, 2, "<\\/");
        bundles += "<script>" + js + "</script>\n";
    }
    json charts = json::array();
    std::string body;
    for (const Figure& f : figures) {
        // Chart and section share the figure's id, which is how the script at the end of the page
        // finds the element to draw into.
        charts.push_back({{"id", f.id}, {"chart", f.chart}});
        body += "<section><h2>" + Esc(f.title) + "</h2>\n";
        if (!f.note.empty()) body += "<p class=\"note\">" + Esc(f.note) + "</p>\n";
        body += "<div class=\"chart\" id=\"" + Esc(f.id) + "\"></div>\n<table><thead><tr>";
        for (const auto& h : f.header) body += "<th>" + Esc(h) + "</th>";
        body += "</tr></thead><tbody>\n";
        for (const auto& row : f.rows) {
            body += "<tr>";
            for (const auto& c : row) body += "<td>" + Esc(c) + "</td>";
            body += "</tr>\n";
        }
        body += "</tbody></table></section>\n";
    }
    // The error hook stands before the bundles so that it also records what goes wrong while they
    // load. The page reports on itself through attributes of the html element: data-errors counts
    // errors, and data-rendered is set to the number of finished charts once all are done or one
    // has failed. The specs sit in a script of type application/json, which the browser does not
    // run; the last script parses them.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Esc(title) +
           "</title>\n<style>body{font-family:sans-serif;margin:2em;max-width:1100px;color:#222}"
           "h1{font-size:1.6em}h2{font-size:1.2em;margin-top:2em;border-bottom:1px solid #ccc}"
           "table{border-collapse:collapse;margin:.5em 0 1em;font-size:.85em}"
           "td,th{border:1px solid #ddd;padding:2px 8px;text-align:right}th{background:#f4f4f4}"
           "td:first-child,th:first-child{text-align:left}.note{color:#666;font-size:.9em}</style>\n"
           "<script>window.reportErrors=[];(function(){const e=console.error.bind(console);"
           "console.error=function(...a){window.reportErrors.push(a.join(' '));"
           "document.documentElement.dataset.errors=window.reportErrors.length;e(...a);};"
           "window.addEventListener('error',function(ev){window.reportErrors.push(String(ev.message));"
           "document.documentElement.dataset.errors=window.reportErrors.length;});})();</script>\n" +
           bundles + "</head><body>\n<h1>" + Esc(title) + "</h1>\n<p>" + Esc(intro) + "</p>\n" + body +
           "<script type=\"application/json\" id=\"charts\">" + ScriptJson(charts) +
           "</script>\n<script>\n(function(){const "
           "charts=JSON.parse(document.getElementById('charts').textContent);"
           "let done=0;Promise.all(charts.map(function(s){return vegaEmbed('#'+s.id,s.chart,"
           "{actions:false,renderer:'svg',mode:'vega-lite'}).then(function(){done++;});}))"
           ".then(function(){document.documentElement.dataset.rendered=done;},"
           "function(err){console.error('chart failed: "
           "'+err);document.documentElement.dataset.rendered=done;});"
           "})();\n</script>\n</body></html>\n";
}

bool WritePage(const std::filesystem::path& dir, const std::string& page, const json& data,
               std::string* error) {
    std::error_code ec;
    // The error code is not looked at here: if the folder is missing, the streams fail to open and
    // the check below reports it.
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / "index.html", std::ios::binary);
    out << page;
    std::ofstream raw(dir / "runs.json", std::ios::binary);
    raw << data.dump() << "\n";
    if (!out || !raw) {
        if (error) *error = "cannot write the report into " + dir.string();
        return false;
    }
    return true;
}

std::string Intro(const std::vector<RunData>& runs) {
    std::string s;
    for (const auto& run : runs) {
        const RunInfo& i = run.info;
        s += (s.empty() ? "" : "; ") + Label(i) + ": " + std::to_string(run.rounds.size()) + " " + i.mode +
             " rounds, seed " + std::to_string(i.seed) + ", strategy " + i.strategy +
             (i.revive ? ", revive" : "");
    }
    return s + ". Cash is in the record's units (one dollar; the screens multiply by the market's rate).";
}

json RunsJson(const std::vector<RunData>& runs) {
    json all = json::array();
    for (const auto& run : runs) {
        // The qualified name selects the Summarise of the enclosing namespace, which takes rounds
        // and run info, and not the local one for a list of numbers.
        const Totals t = corvel::sim::Summarise(run.rounds, run.info);
        all.push_back(ToJson(run.rounds, run.info, t, true));
    }
    return all;
}

// Returns one value per round for a metric given by name. The names must match those that
// CompareRuns builds, letter for letter: an unknown name gives an empty list, which would be
// summarised as zeros.
std::vector<double> Metric(const RunData& run, const std::string& metric) {
    std::vector<double> v;
    run.rounds.ForEach([&](const RoundRecord& r) {
        if (metric == "cash per round")
            v.push_back(static_cast<double>(r.cash));
        else if (metric == "coins per round")
            v.push_back(static_cast<double>(r.coins));
        else if (metric == "score")
            v.push_back(r.score);
        else if (metric == "placements")
            v.push_back(r.placements);
        else if (metric == "rewarded videos per round")
            v.push_back(r.rewardedVideos);
        else if (metric == "interstitials per round")
            v.push_back(r.interstitials);
        else if (metric.rfind("cash from ", 0) == 0) {
            // The prefix "cash from " is 10 characters long, so substr(10) is the carrier's name.
            // A round in which the carrier paid nothing counts as 0, which makes the mean one over
            // all rounds and not only over those with a payout.
            const auto c = RoundCarriers(r);
            const auto it = c.find(metric.substr(10));
            v.push_back(it != c.end() ? static_cast<double>(it->second.money) : 0.0);
        }
    });
    return v;
}

}  // namespace

// A non-empty environment variable wins, then the folder set at build time, and last a vega folder
// relative to the working directory.
std::filesystem::path VegaDir() {
    if (const char* dir = std::getenv("CORVEL_VEGA_DIR"); dir && *dir) return dir;
#ifdef CORVEL_VEGA_DIR
    return CORVEL_VEGA_DIR;
#else
    return "vega";
#endif
}

bool WriteReport(const std::vector<RunData>& runs, const std::filesystem::path& dir, std::string* error) {
    std::vector<Figure> figures;
    // One full run is enough to bring in the economy figures, and these then cover all the runs
    // passed in. The score figure below is made in either case.
    const bool full =
        std::any_of(runs.begin(), runs.end(), [](const RunData& r) { return r.info.mode == "full"; });
    if (full) {
        figures.push_back(Distribution(runs, "cash", "Cash per round", "cash", "cash credited (units)",
                                       [](const RoundRecord& r) { return static_cast<double>(r.cash); }));
        figures.push_back(Distribution(runs, "coins", "Coins per round", "coins", "coins credited",
                                       [](const RoundRecord& r) { return static_cast<double>(r.coins); }));
        figures.push_back(Cumulative(runs));
        figures.push_back(TiersReachable(runs));
        figures.push_back(CarrierShares(runs, true));
        figures.push_back(CarrierShares(runs, false));
        for (auto& f : Draws(runs)) figures.push_back(std::move(f));
        figures.push_back(AdsPerCash(runs));
    }
    figures.push_back(Distribution(runs, "score", "Score per round", "score", "score",
                                   [](const RoundRecord& r) { return static_cast<double>(r.score); }));
    const std::string page = Page("Economy report", Intro(runs), figures, error);
    if (page.empty()) return false;
    return WritePage(dir, page, RunsJson(runs), error);
}

// Compares each run of a with each run of b that has the same area and mode, so two such runs in a
// and one in b give two sets of rows. An empty result means that no pair matched.
std::vector<MetricComparison> CompareRuns(const std::vector<RunData>& a, const std::vector<RunData>& b) {
    std::vector<MetricComparison> rows;
    for (const auto& ra : a)
        for (const auto& rb : b) {
            if (ra.info.area != rb.info.area || ra.info.mode != rb.info.mode) continue;
            std::vector<std::string> metrics = {"cash per round", "coins per round", "score", "placements"};
            if (ra.info.mode == "full") {
                metrics.push_back("rewarded videos per round");
                metrics.push_back("interstitials per round");
                // Collects the carriers that paid cash in either run, so one that is found on a
                // single side is still compared, against a mean of 0.
                std::set<std::string> carriers;
                for (const RunData* run : {&ra, &rb})
                    run->rounds.ForEach([&](const RoundRecord& r) {
                        for (const auto& [name, t] : RoundCarriers(r))
                            if (t.money) carriers.insert(name);
                    });
                for (const auto& c : carriers) metrics.push_back("cash from " + c);
            }
            for (const auto& m : metrics) {
                const Summary sa = Summarise(Metric(ra, m)), sb = Summarise(Metric(rb, m));
                // The fields are filled by position; the two zeros hold the places of low and
                // high, which are set below.
                MetricComparison c{ra.info.area, m, sa.mean, sb.mean, sb.mean - sa.mean, 0, 0, sa.n, sb.n};
                // Welch's interval for the difference of the means (normal quantile: many rounds).
                const double se = std::sqrt((sa.n ? sa.sd * sa.sd / static_cast<double>(sa.n) : 0) +
                                            (sb.n ? sb.sd * sb.sd / static_cast<double>(sb.n) : 0));
                // 1.96 standard errors each way cover 95 % of a normal distribution. With a
                // deviation of 10 over 100 rounds on both sides, se is the square root of 1 + 1,
                // about 1.41, and the interval reaches about 2.77 either side of the difference.
                c.low = c.diff - 1.96 * se;
                c.high = c.diff + 1.96 * se;
                rows.push_back(c);
            }
        }
    return rows;
}

// Prints the rows as aligned text, with a star where the whole interval lies on one side of 0.
void PrintComparison(const std::vector<MetricComparison>& rows, const std::string& nameA,
                     const std::string& nameB) {
    // The run names are cut to 12 characters to keep the columns in line. The percent sign in the
    // last heading is an argument and not part of the format, so it is not doubled.
    std::printf("%-6s %-34s %12s %12s %12s  %s\n", "market", "per round", nameA.substr(0, 12).c_str(),
                nameB.substr(0, 12).c_str(), "B - A", "95 % interval");
    for (const auto& r : rows)
        std::printf("%-6s %-34s %12.3f %12.3f %+12.3f  [%+.3f, %+.3f]%s\n", r.area.c_str(), r.metric.c_str(),
                    r.meanA, r.meanB, r.diff, r.low, r.high, (r.low > 0 || r.high < 0) ? "  *" : "");
}

// Writes the page for two sets of runs: the differences first, then a smaller choice of the usual
// figures with both sides in them. Nothing is written when no pair of runs matches.
bool WriteComparisonReport(const std::vector<RunData>& a, const std::vector<RunData>& b,
                           const std::string& nameA, const std::string& nameB,
                           const std::filesystem::path& dir, std::string* error) {
    const auto rows = CompareRuns(a, b);
    if (rows.empty()) {
        if (error) *error = "the two files share no market run the same way (mode and area)";
        return false;
    }
    std::vector<Figure> figures;
    Figure diff{
        "difference",
        "Difference of the per-round means, B − A, with 95 % intervals",
        "A: " + nameA + ", B: " + nameB + "; an interval that leaves 0 out is marked *",
        {},
        {"market", "per round", "A", "B", "B − A", "95 % low", "95 % high", "rounds A", "rounds B", ""},
        {}};
    json values = json::array();
    for (const auto& r : rows) {
        // The chart shows differences as a percentage of A's mean so that cash, score and ad
        // counts fit on one axis: a mean of 50 and a difference of 5 give a scale of 2 and a point
        // at 10 %. With a mean of 0 there is no percentage and the row is drawn at 0; the table
        // keeps the unscaled values.
        const double scale = std::abs(r.meanA) > 0 ? 100 / std::abs(r.meanA) : 0;
        values.push_back({{"market", r.area},
                          {"metric", r.metric},
                          {"diff", r.diff * scale},
                          {"low", r.low * scale},
                          {"high", r.high * scale}});
        diff.rows.push_back({r.area, r.metric, Fixed(r.meanA, 3), Fixed(r.meanB, 3), Fixed(r.diff, 3),
                             Fixed(r.low, 3), Fixed(r.high, 3), std::to_string(r.nA), std::to_string(r.nB),
                             (r.low > 0 || r.high < 0) ? "*" : ""});
    }
    diff.chart = BaseChart(values);
    diff.chart["height"] = 20 * static_cast<int>(rows.size() / std::max<std::size_t>(1, a.size()));
    // One chart: each row names its market and figure, the interval a rule, the mean a point.
    for (auto& v : values) v["row"] = v["market"].get<std::string>() + " · " + v["metric"].get<std::string>();
    diff.chart = BaseChart(values);
    diff.chart["height"] = 20 * static_cast<int>(rows.size());
    // The y channel is set once here and shared by both layers below, which puts each rule and its
    // point on the same row.
    diff.chart["encoding"] = {
        {"y", {{"field", "row"}, {"type", "nominal"}, {"title", nullptr}, {"sort", nullptr}}}};
    diff.chart["layer"] = json::array(
        {{{"mark", "rule"},
          {"encoding",
           {{"x", Axis("low", "quantitative", "B − A, % of A's mean")}, {"x2", {{"field", "high"}}}}}},
         {{"mark", {{"type", "point"}, {"filled", true}}},
          {"encoding", {{"x", Axis("diff", "quantitative", "")}}}}});
    figures.push_back(std::move(diff));
    // The two runs' own figures side by side, each labelled with its file.
    std::vector<RunData> both;
    // Works on copies, so the new names reach only the figures. Replacing configName changes what
    // Label returns, which keeps runs of the same area on the two sides apart.
    for (const auto& r : a) {
        both.push_back(r);
        both.back().info.configName = "A " + nameA;
    }
    for (const auto& r : b) {
        both.push_back(r);
        both.back().info.configName = "B " + nameB;
    }
    if (std::any_of(both.begin(), both.end(), [](const RunData& r) { return r.info.mode == "full"; })) {
        figures.push_back(Distribution(both, "cash", "Cash per round", "cash", "cash credited (units)",
                                       [](const RoundRecord& r) { return static_cast<double>(r.cash); }));
        figures.push_back(Cumulative(both));
        figures.push_back(CarrierShares(both, true));
    }
    figures.push_back(Distribution(both, "score", "Score per round", "score", "score",
                                   [](const RoundRecord& r) { return static_cast<double>(r.score); }));
    const std::string page =
        Page("Economy comparison", "A: " + nameA + ". B: " + nameB + ".", figures, error);
    if (page.empty()) return false;
    // Stores the runs as they were passed in, under A and B, without the names given to the
    // copies.
    return WritePage(dir, page, {{"A", RunsJson(a)}, {"B", RunsJson(b)}}, error);
}

}  // namespace corvel::sim
