#include <gtest/gtest.h>

#include "engine/geometry/CFrustum.h"
#include "engine/geometry/FrustumTriangle.h"
#include "engine/graphics/CCamera.h"

namespace {

using vexa::CTriangle;

// Eye at the origin looking down -z, 90 degrees, square: at depth d the view
// spans -d .. d on both axes.
vexa::CFrustum view() {
    vexa::CCamera cam;
    cam.Set({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0, 0}, 0.0f, 1.5707964f, 1.0f, 100.0f, 1.0f, 1.0f);
    vexa::CFrustum f{};
    f.SetFromMatrix(cam.viewProjection, false, vexa::CFrustum::kDepthZeroToOne);
    return f;
}

CTriangle tri(Vector4 a, Vector4 b, Vector4 c) {
    CTriangle t{{a, b, c}, {}};
    t.CalcPlane();
    return t;
}

}  // namespace

TEST(FrustumTriangle, SeparatingAxesTable) {
    const vexa::CFrustum f = view();
    struct Case {
        const char* name;
        CTriangle t;
        bool hits;
    } cases[] = {
        {"inside", tri({-1, -1, -10, 1}, {1, -1, -10, 1}, {0, 1, -10, 1}), true},
        {"beyond the left plane", tri({-30, -1, -10, 1}, {-20, -1, -10, 1}, {-25, 1, -10, 1}), false},
        {"across the left plane", tri({-30, -1, -10, 1}, {0, -1, -10, 1}, {-15, 1, -10, 1}), true},
        {"behind the eye", tri({-1, -1, 5, 1}, {1, -1, 5, 1}, {0, 1, 5, 1}), false},
        {"beyond the far plane", tri({-1, -1, -150, 1}, {1, -1, -150, 1}, {0, 1, -150, 1}), false},
        // Every corner outside some plane, but the triangle covers the view.
        {"covering the view", tri({-500, -500, -10, 1}, {500, -500, -10, 1}, {0, 500, -10, 1}), true},
        // Outside the top-right corner: no single frustum plane holds all
        // three corners, an edge cross product separates them.
        {"past the corner edge", tri({12, 9, -10, 1}, {9, 12, -10, 1}, {12, 12, -10, 1}), false},
        {"cutting the corner", tri({12, 7, -10, 1}, {7, 12, -10, 1}, {12, 12, -10, 1}), true},
        // Piercing the view lengthwise from in front of the eye to past the far plane.
        {"along the axis", tri({0, 0, -0.5f, 1}, {0.1f, 0, -200, 1}, {0, 0.1f, -200, 1}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(vexa::FrustumIntersectsTriangle(f, c.t), c.hits) << c.name;
}

TEST(FrustumTriangle, DegenerateFrustumHoldsEverything) {
    vexa::CFrustum f{};
    f.SetFromMatrix(Matrix4{}, false, 0);
    EXPECT_TRUE(vexa::FrustumIntersectsTriangle(f, tri({1e6f, 0, 0, 1}, {1e6f, 1, 0, 1}, {1e6f, 0, 1, 1})));
}
