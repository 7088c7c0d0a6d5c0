// Convex-hull block reader: any block; what loads answers the queries that
// walk its faces, vertices and octant lists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry/CConvexHull.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::TestAllocator heap;
    vexa::CConvexHullResource* res = vexa::CConvexHullResource::Create(data, size, &heap);
    if (!res) return 0;
    vexa::CConvexHull hull{Matrix4::identity(), {}, 1.0f, res};
    res->GetVertexBounds(hull.localBounds);
    const Vector4 probes[] = {{1, 2, 3, 0}, {-1, 0.5f, -2, 0}, {0, 0, 0, 0}, {-3, -3, 4, 0}};
    for (const Vector4& p : probes) {
        Vector4 out;
        hull.GetSupportPoint(out, p, nullptr);
        hull.ContainsPoint(p);
        hull.ClosestSurfacePoint(out, p, nullptr);
        vexa::S_SUPPORT_SET set;
        hull.GetSupportFeature(set, p);
        hull.GetTopVertices(set, p);
    }
    vexa::CConvexHull copy;
    vexa::CConvexHull::Copy(hull, copy);
    if (copy.data) copy.data->Release();
    res->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::vector<testsupport::HullPoint> tetra = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    return {
        testsupport::writeConvexHull(tetra, false),
        testsupport::writeConvexHull(tetra, true),
        testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 2, 3), true),
    };
}
