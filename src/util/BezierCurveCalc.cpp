/*
 * Turns a path into evenly numbered samples of a curve that passes through its points, adding one
 * extra control point at each end so the first and last stretches have the four neighbours the
 * formula needs.
 */
#include "util/BezierCurveCalc.h"

#include <algorithm>
#include <cmath>

namespace corvel {

std::vector<Vec3> BezierCurveCalc::GetTrackPoint(const std::vector<Vec3>& p, int baseCount) {
    const int n = static_cast<int>(p.size());
    if (n < 2 || baseCount <= 0) return {};
    std::vector<Vec3> c;
    c.reserve(p.size() + 2);
    const bool closed = p.front() == p.back();
    // A closed path borrows its neighbours across the seam; an open one mirrors its end step.
    c.push_back(closed ? p[static_cast<std::size_t>(n - 2)] : p[0] + (p[0] - p[1]));
    c.insert(c.end(), p.begin(), p.end());
    c.push_back(closed ? p[1]
                       : p[static_cast<std::size_t>(n - 1)] +
                             (p[static_cast<std::size_t>(n - 1)] - p[static_cast<std::size_t>(n - 2)]));
    const int sections = static_cast<int>(c.size()) - 3;
    // Three points with baseCount 10 give 30 samples over 2 sections: k = 15 lands on p[1] and k =
    // 30 on p[2], while p[0] itself is not emitted.
    const int total = baseCount * n;
    std::vector<Vec3> out;
    out.reserve(static_cast<std::size_t>(total));
    for (int k = 1; k <= total; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(total);
        const float s = t * static_cast<float>(sections);
        // At t = 1 the floor equals sections, so the clamp keeps i + 3 inside c and lets u reach
        // 1.
        const int i = std::min(static_cast<int>(std::floor(s)), sections - 1);
        const float u = s - static_cast<float>(i);
        const Vec3 a = c[static_cast<std::size_t>(i)], b = c[static_cast<std::size_t>(i + 1)],
                   cc = c[static_cast<std::size_t>(i + 2)], d = c[static_cast<std::size_t>(i + 3)];
        const Vec3 r = ((a * -1.f + b * 3.f - cc * 3.f + d) * (u * u * u) +
                        (a * 2.f - b * 5.f + cc * 4.f - d) * (u * u) + (a * -1.f + cc) * u + b * 2.f) *
                       0.5f;
        out.push_back(r);
    }
    return out;
}

}  // namespace corvel
