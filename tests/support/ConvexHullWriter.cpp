#include "support/ConvexHullWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsupport {

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

template <class T>
void putHullAt(std::vector<std::uint8_t>& out, std::size_t at, T v) {
    std::memcpy(out.data() + at, &v, sizeof v);
}

struct Face {
    int v[3];
    V3 n;
};

}  // namespace

std::vector<HullPoint> hullBoxPoints(float x, float y, float z) {
    std::vector<HullPoint> p;
    for (int i = 0; i < 8; ++i) p.push_back({i & 1 ? x : -x, i & 2 ? y : -y, i & 4 ? z : -z});
    return p;
}

std::vector<std::uint8_t> writeConvexHull(const std::vector<HullPoint>& points, bool octantTables) {
    const int n = static_cast<int>(points.size());
    std::vector<V3> p;
    for (const HullPoint& q : points) p.push_back({q[0], q[1], q[2]});
    const double eps = 1e-9;

    // Every plane through three points with all points on its inner side;
    // each plane once, its points fanned around their centre.
    std::vector<Face> faces;
    std::vector<std::pair<V3, double>> planes;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c) {
                V3 nrm = cross(sub(p[b], p[a]), sub(p[c], p[a]));
                const double len = std::sqrt(dot(nrm, nrm));
                if (len < eps) continue;
                nrm = {nrm[0] / len, nrm[1] / len, nrm[2] / len};
                double d = -dot(nrm, p[a]);
                if (d > 0) {  // make it face away from the origin
                    nrm = {-nrm[0], -nrm[1], -nrm[2]};
                    d = -d;
                }
                bool hull = true;
                for (int k = 0; k < n && hull; ++k) hull = dot(nrm, p[k]) + d <= 1e-6;
                if (!hull) continue;
                bool seen = false;
                for (const auto& pl : planes)
                    seen =
                        seen || (std::fabs(dot(pl.first, nrm) - 1) < 1e-9 && std::fabs(pl.second - d) < 1e-6);
                if (seen) continue;
                planes.push_back({nrm, d});
                std::vector<int> on;
                V3 centre{0, 0, 0};
                for (int k = 0; k < n; ++k)
                    if (std::fabs(dot(nrm, p[k]) + d) <= 1e-6) {
                        on.push_back(k);
                        for (int i = 0; i < 3; ++i) centre[i] += p[k][i];
                    }
                for (double& x : centre) x /= static_cast<double>(on.size());
                const V3 u0 = sub(p[on[0]], centre);
                const V3 u1 = cross(nrm, u0);
                std::sort(on.begin(), on.end(), [&](int i, int j) {
                    const V3 ri = sub(p[i], centre), rj = sub(p[j], centre);
                    return std::atan2(dot(ri, u1), dot(ri, u0)) < std::atan2(dot(rj, u1), dot(rj, u0));
                });
                // Counter-clockwise about the outward normal: the plane of
                // (c0, c1, c2) along (c1 - c0) x (c2 - c0) faces out.
                for (std::size_t i = 1; i + 1 < on.size(); ++i)
                    faces.push_back({{on[0], on[i], on[i + 1]}, nrm});
            }

    const std::size_t header = 80, vertOff = header, faceOff = vertOff + 16 * n;
    std::size_t end = faceOff + 6 * faces.size();
    end = (end + 3) & ~std::size_t{3};
    const std::size_t faceTable = octantTables ? end : 0;
    if (octantTables) end += 32;
    std::vector<std::uint8_t> out(end, 0);
    putHullAt<std::uint32_t>(out, 0, 0x5F504C48);
    putHullAt<std::uint32_t>(out, 4, 51);
    putHullAt<std::uint32_t>(out, 16, static_cast<std::uint32_t>(faces.size()));
    putHullAt<std::uint32_t>(out, 20, static_cast<std::uint32_t>(faceOff));
    putHullAt<std::uint32_t>(out, 24, static_cast<std::uint32_t>(n));
    putHullAt<std::uint16_t>(out, 28, static_cast<std::uint16_t>(vertOff));
    putHullAt<std::uint16_t>(out, 30, static_cast<std::uint16_t>(faceTable));
    for (int i = 0; i < n; ++i) {
        const float v[4] = {points[i][0], points[i][1], points[i][2], 0.0f};
        std::memcpy(out.data() + vertOff + 16 * i, v, 16);
    }
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k)
            putHullAt<std::uint16_t>(out, faceOff + 6 * f + 2 * k, static_cast<std::uint16_t>(faces[f].v[k]));

    if (octantTables) {
        auto append = [&](std::size_t entry, const std::vector<std::uint16_t>& list) {
            putHullAt<std::uint16_t>(out, entry, static_cast<std::uint16_t>(out.size()));
            putHullAt<std::uint16_t>(out, entry + 2, static_cast<std::uint16_t>(list.size()));
            for (std::uint16_t x : list) {
                out.push_back(static_cast<std::uint8_t>(x & 0xFF));
                out.push_back(static_cast<std::uint8_t>(x >> 8));
            }
        };
        for (int o = 0; o < 8; ++o) {
            const double s[3] = {o & 1 ? 1.0 : -1.0, o & 2 ? 1.0 : -1.0, o & 4 ? 1.0 : -1.0};
            // A vertex stays unless another beats it for every direction of
            // the octant; a face stays when some direction of the octant
            // faces it.
            std::vector<std::uint16_t> verts, fl;
            for (int v = 0; v < n; ++v) {
                bool dominated = false;
                for (int w = 0; w < n && !dominated; ++w) {
                    if (w == v) continue;
                    const V3 d = sub(p[w], p[v]);
                    bool all = true, some = false;
                    for (int k = 0; k < 3; ++k) {
                        all = all && d[k] * s[k] >= 0;
                        some = some || d[k] * s[k] > 0;
                    }
                    dominated = all && some;
                }
                if (!dominated) verts.push_back(static_cast<std::uint16_t>(v));
            }
            for (std::size_t f = 0; f < faces.size(); ++f) {
                bool facing = false;
                for (int k = 0; k < 3; ++k) facing = facing || faces[f].n[k] * s[k] > 1e-9;
                if (facing) fl.push_back(static_cast<std::uint16_t>(f));
            }
            append(32 + 4 * o, verts);
            append(faceTable + 4 * o, fl);
        }
    }
    putHullAt<std::uint32_t>(out, 12, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace testsupport
