#pragma once
// The economy report: one self-contained HTML page (charts drawn by Vega-Lite, inlined, with a
// table of the same figures under each) for one or more runs, or two runs side by side.
#include <filesystem>
#include <string>
#include <vector>

#include "sim/SimReport.h"

namespace corvel::sim {

// Where the plotting library's browser bundles are (set by the build; CORVEL_VEGA_DIR overrides).
std::filesystem::path VegaDir();

// One section per run (a market, or a settings file); `dir`/index.html and `dir`/runs.json.
bool WriteReport(const std::vector<RunData>& runs, const std::filesystem::path& dir, std::string* error);

// Runs A and B market by market: the per-round means, their difference and its 95 % interval.
struct MetricComparison {
    std::string area, metric;
    double meanA = 0, meanB = 0, diff = 0, low = 0, high = 0;
    std::size_t nA = 0, nB = 0;
};
std::vector<MetricComparison> CompareRuns(const std::vector<RunData>& a, const std::vector<RunData>& b);
void PrintComparison(const std::vector<MetricComparison>& rows, const std::string& nameA,
                     const std::string& nameB);
bool WriteComparisonReport(const std::vector<RunData>& a, const std::vector<RunData>& b,
                           const std::string& nameA, const std::string& nameB,
                           const std::filesystem::path& dir, std::string* error);

}  // namespace corvel::sim
