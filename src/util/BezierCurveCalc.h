#pragma once
// Points along a uniform Catmull-Rom spline through a path (reward icons fly along it).
#include <vector>

#include "engine/Math2D.h"

namespace corvel {

struct BezierCurveCalc {
    // baseCount x n positions at t = k / (baseCount x n), k = 1..baseCount x n.
    static std::vector<Vec3> GetTrackPoint(const std::vector<Vec3>& points, int baseCount);
};

}  // namespace corvel
