#include "engine/geometry/CHeightMap.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/ImageRead.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr char kMagic[4] = {'_', 'M', 'H', 'V'};
constexpr char kVersion[4] = {'0', '1', '0', '0'};
constexpr std::uint16_t kHeightMapAllocTag = 28;
// One unit in the last place above 2^-24: the decoder's step, not 2^-24.
constexpr float kQuantStep = 5.960465e-8f;

float readF32(const std::uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
void writeF32(std::uint8_t* p, float v) { std::memcpy(p, &v, 4); }

IMemoryAllocator* orDefault(IMemoryAllocator* allocator) {
    if (allocator) return allocator;
    CSystem* system = CSystem::Get();
    return system ? system->GetAllocator() : nullptr;
}

void* allocBlock(IMemoryAllocator* allocator, std::uint64_t imageSize) {
    const AllocInfo info{kHeightMapAllocTag, 0, nullptr};
    return allocator->Align(CHeightMapResource::BlockSize(imageSize), 16, &info);
}

// Corner offsets (dx, dz) of the four triangle cases in their corner order.
constexpr int kCaseCorners[4][3][2] = {
    {{0, 0}, {0, 1}, {1, 0}},
    {{1, 1}, {1, 0}, {0, 1}},
    {{0, 1}, {1, 1}, {0, 0}},
    {{1, 0}, {0, 0}, {1, 1}},
};

// Case of the point (fx, fz) in a cell split by attribute a, and its (u, v).
std::uint32_t chooseCase(std::uint32_t a, float c, float fx, float fz, float& u, float& v) {
    if (a != 0) {
        if (fz >= fx) {
            u = fx;
            v = c - fz;
            return 2;
        }
        u = c - fx;
        v = fz;
        return 3;
    }
    if (fx + fz >= c) {
        u = c - fx;
        v = c - fz;
        return 1;
    }
    u = fx;
    v = fz;
    return 0;
}

float interpolate(std::uint32_t a, float c, float u, float v, float y0, float y1, float y2) {
    if (a != 0) return y0 + (u / c) * (y1 - y0) + (v / c) * (y2 - y0);
    return y0 + (u / c) * (y2 - y0) + (v / c) * (y1 - y0);
}

Vector4 planeNormal(const Vector4& a, const Vector4& b, const Vector4& c) {
    CTriangle t{{a, b, c}, {}};
    t.CalcPlane();
    return withW(t.plane, 0.0f);
}

// Fractions of a grid coordinate inside its cell with the far-edge rule: a
// point exactly on the far side of its cell measures c, not 0.
float fraction(float g, float c, std::uint32_t cell) {
    float f = std::fmod(g, c);
    if (f == 0.0f && static_cast<float>(cell) * c < g) f = c;
    return f;
}

}  // namespace

CHeightMapResource::~CHeightMapResource() = default;

std::uint64_t CHeightMapResource::BlockSize(std::uint64_t imageSize) {
    return sizeof(CHeightMapResource) + imageSize;
}

std::uint64_t CHeightMapResource::CheckHeader(const void* header, std::uint64_t size) {
    if (!header || size < kHeaderSize) return 0;
    const auto* h = static_cast<const std::uint8_t*>(header);
    if (std::memcmp(h, kMagic, 4) != 0 || std::memcmp(h + 4, kVersion, 4) != 0) return 0;
    const std::uint64_t width = readU16(h + 16), height = readU16(h + 18);
    // In 64 bits: the 32-bit product wraps for large grids and would let a
    // small stated size pass for a large grid.
    const std::uint64_t total = (width + 1) * (height + 1) * 4 + kHeaderSize;
    if (readU32(h + 12) != total) return 0;
    // An empty grid has no cell to answer from, and a cell size that is not
    // a positive number puts every point in no cell.
    const float cell = readF32(h + 20);
    if (width == 0 || height == 0 || !(cell > 0.0f) || !std::isfinite(cell)) return 0;
    return total;
}

CHeightMapResource* CHeightMapResource::CreateFromStream(IInputStream* stream, IMemoryAllocator* allocator) {
    if (!stream) return nullptr;
    std::uint8_t header[kHeaderSize];
    if (stream->Read(header, 0, kHeaderSize) != kHeaderSize) return nullptr;
    const std::uint64_t total = CheckHeader(header, kHeaderSize);
    allocator = orDefault(allocator);
    if (total == 0 || !allocator) return nullptr;
    // The stream cannot tell its length, so the header's size (up to 4 GB) is
    // trusted only as far as bytes arrive: the block grows with the data.
    constexpr std::uint64_t kFirstImage = 64 * 1024;
    std::uint64_t capacity = total < kFirstImage ? total : kFirstImage;
    void* block = allocBlock(allocator, capacity);
    if (!block) return nullptr;
    const auto image = [](void* b) { return static_cast<std::uint8_t*>(b) + sizeof(CHeightMapResource); };
    std::memcpy(image(block), header, kHeaderSize);
    std::uint64_t filled = kHeaderSize;
    while (filled < total) {
        if (filled == capacity) {
            const std::uint64_t grown = capacity > total / 2 ? total : capacity * 2;
            void* bigger = allocBlock(allocator, grown);
            if (!bigger) {
                allocator->Free(block);
                return nullptr;
            }
            std::memcpy(image(bigger), image(block), filled);
            allocator->Free(block);
            block = bigger;
            capacity = grown;
        }
        const std::uint64_t got = stream->Read(image(block) + filled, 0, capacity - filled);
        if (got == 0) {
            allocator->Free(block);
            return nullptr;
        }
        filled += got;
    }
    return Init(block, allocator);
}

CHeightMapResource* CHeightMapResource::CreateFromMemory(const void* image, std::uint64_t size,
                                                         IMemoryAllocator* allocator) {
    const std::uint64_t total = CheckHeader(image, size);
    allocator = orDefault(allocator);
    if (total == 0 || size < total || !allocator) return nullptr;
    void* block = allocBlock(allocator, total);
    if (!block) return nullptr;
    std::memcpy(static_cast<std::uint8_t*>(block) + sizeof(CHeightMapResource), image, total);
    return Init(block, allocator);
}

CHeightMapResource* CHeightMapResource::Init(void* block, IMemoryAllocator* allocator) {
    auto* res = new (block) CHeightMapResource;
    res->allocator = allocator;
    res->RecalcDerived();
    return res;
}

void CHeightMapResource::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CHeightMapResource();
    if (owner) owner->Free(this);
}

std::uint32_t CHeightMapResource::GetWidth() const { return readU16(GetImage() + 16); }
std::uint32_t CHeightMapResource::GetHeightCells() const { return readU16(GetImage() + 18); }
float CHeightMapResource::GetCellSize() const { return readF32(GetImage() + 20); }
float CHeightMapResource::GetMinimum() const { return readF32(GetImage() + 24); }
float CHeightMapResource::GetMaximum() const { return readF32(GetImage() + 28); }

void CHeightMapResource::RecalcDerived() {
    range = GetMaximum() - GetMinimum();
    heightScale = range * kQuantStep;
    extentX = static_cast<float>(GetWidth()) * GetCellSize();
    extentZ = static_cast<float>(GetHeightCells()) * GetCellSize();
}

void CHeightMapResource::Scale(const Vector4& v) {
    std::uint8_t* h = GetImage();
    writeF32(h + 20, GetCellSize() * v.x);
    writeF32(h + 24, GetMinimum() * v.y);
    writeF32(h + 28, GetMaximum() * v.y);
    RecalcDerived();
    offsetX *= v.x;
    offsetZ *= v.z;
}

std::uint32_t CHeightMapResource::GetAttribute(std::uint32_t x, std::uint32_t z) const {
    return GetSamples()[(GetWidth() + 1) * z + x] & 0xFFu;
}

float CHeightMapResource::GetVertexHeight(std::uint32_t x, std::uint32_t z) const {
    return static_cast<float>(GetSamples()[(GetWidth() + 1) * z + x] >> 8) * heightScale + GetMinimum();
}

void CHeightMapResource::GetVertex(Vector4& out, std::uint32_t x, std::uint32_t z) const {
    const float c = GetCellSize();
    out = V(static_cast<float>(x) * c, GetVertexHeight(x, z), static_cast<float>(z) * c, 1.0f);
}

void CHeightMapResource::GetCellTriangleIndices(std::uint32_t out[3], std::uint32_t x, std::uint32_t z,
                                                bool second) const {
    const std::uint32_t w = GetWidth();
    const std::uint32_t i = (w + 1) * z + x;
    const bool diagonal = GetAttribute(x, z) != 0;
    if (!second && diagonal) {
        out[0] = i + 1, out[1] = i, out[2] = i + w + 2;
    } else if (!second) {
        out[0] = i + w + 2, out[1] = i + 1, out[2] = i + w + 1;
    } else if (diagonal) {
        out[0] = i + w + 1, out[1] = i + w + 2, out[2] = i;
    } else {
        out[0] = i, out[1] = i + w + 1, out[2] = i + 1;
    }
}

void CHeightMapResource::GetCell(std::uint32_t& cx, std::uint32_t& cz, float gx, float gz) const {
    const float c = GetCellSize();
    auto cell = [c](float g, std::uint32_t cells) -> std::uint32_t {
        if (!(g >= 0.0f)) return 0;
        const float f = std::floor(g / c);
        if (!(f > 0.0f)) return 0;
        return f >= static_cast<float>(cells) ? cells - 1 : static_cast<std::uint32_t>(f);
    };
    cx = cell(gx, GetWidth());
    cz = cell(gz, GetHeightCells());
}

float CHeightMapResource::GetHeight(float px, float pz) const {
    const float c = GetCellSize();
    const float gx = px + offsetX, gz = pz + offsetZ;
    std::uint32_t cx, cz;
    GetCell(cx, cz, gx, gz);
    const float fx = fraction(gx, c, cx), fz = fraction(gz, c, cz);
    const std::uint32_t a = GetAttribute(cx, cz);
    float u, v;
    const std::uint32_t k = chooseCase(a, c, fx, fz, u, v);
    float y[3];
    for (int i = 0; i < 3; ++i)
        y[i] = GetVertexHeight(cx + kCaseCorners[k][i][0], cz + kCaseCorners[k][i][1]);
    return interpolate(a, c, u, v, y[0], y[1], y[2]);
}

void CHeightMapResource::Locate(S_HEIGHTMAP_CURSOR& cur, float px, float pz) const {
    const float c = GetCellSize();
    const std::uint32_t w = GetWidth(), h = GetHeightCells();
    const float gx = px + offsetX, gz = pz + offsetZ;
    GetCell(cur.cellX, cur.cellZ, gx, gz);
    cur.cellSize = c;
    cur.resource = this;
    const std::uint32_t* samples = GetSamples();
    for (int j = 0; j < 4; ++j) {
        std::int64_t z = static_cast<std::int64_t>(cur.cellZ) - 1 + j;
        z = z < 0 ? 0 : (z > h ? h : z);
        for (int i = 0; i < 4; ++i) {
            std::int64_t x = static_cast<std::int64_t>(cur.cellX) - 1 + i;
            x = x < 0 ? 0 : (x > w ? w : x);
            cur.window[i + 4 * j] = samples[(w + 1) * z + x];
        }
    }
    cur.attribute = cur.window[5] & 0xFFu;
    const float fx = std::fmod(gx, c), fz = std::fmod(gz, c);
    cur.originX = px - (fx + c);
    cur.originZ = pz - (fz + c);
    cur.fractionX = fraction(gx, c, cur.cellX);
    cur.fractionZ = fraction(gz, c, cur.cellZ);
    cur.triangleCase = chooseCase(cur.attribute, c, cur.fractionX, cur.fractionZ, cur.u, cur.v);
    for (int i = 0; i < 3; ++i) {
        const int wx = 1 + kCaseCorners[cur.triangleCase][i][0],
                  wz = 1 + kCaseCorners[cur.triangleCase][i][1];
        const float y =
            static_cast<float>(cur.window[wx + 4 * wz] >> 8) * heightScale + GetMinimum() - offsetY;
        cur.triangle[i] =
            V(static_cast<float>(wx) * c + cur.originX, y, static_cast<float>(wz) * c + cur.originZ);
    }
}

float CHeightMapResource::CursorHeight(const S_HEIGHTMAP_CURSOR& cur) const {
    return interpolate(cur.attribute, cur.cellSize, cur.u, cur.v, cur.triangle[0].y, cur.triangle[1].y,
                       cur.triangle[2].y);
}

namespace {

// Window helpers of the smooth normal: positions and triangles from the
// cursor's cached samples (window coordinates, no origin added).
struct Window {
    const S_HEIGHTMAP_CURSOR& cur;
    const CHeightMapResource& res;

    Vector4 vertex(int i, int j) const {
        const float y =
            static_cast<float>(cur.window[i + 4 * j] >> 8) * res.heightScale + res.GetMinimum() - res.offsetY;
        return V(static_cast<float>(i) * cur.cellSize, y, static_cast<float>(j) * cur.cellSize);
    }
    std::uint32_t attribute(int i, int j) const { return cur.window[i + 4 * j] & 0xFFu; }
    // Normal of triangle case k of window cell (i, j).
    Vector4 normal(int i, int j, std::uint32_t k) const {
        Vector4 p[3];
        for (int n = 0; n < 3; ++n) p[n] = vertex(i + kCaseCorners[k][n][0], j + kCaseCorners[k][n][1]);
        return planeNormal(p[0], p[1], p[2]);
    }
    Vector4 vertexNormal(int i, int j) const {
        const Vector4 v = vertex(i, j);
        const Vector4 a = normalize3(sub(v, vertex(i - 1, j))), b = normalize3(sub(vertex(i + 1, j), v));
        const Vector4 tx = a.y * b.y >= 0.0f ? normalize3(add(a, b)) : V(1, 0, 0);
        const Vector4 c = normalize3(sub(v, vertex(i, j - 1))), d = normalize3(sub(vertex(i, j + 1), v));
        const Vector4 tz = c.y * d.y >= 0.0f ? normalize3(add(c, d)) : V(0, 0, 1);
        return cross3(tz, tx);
    }
};

Vector4 edgeNormal(const Vector4& nT, const Vector4& nN, const Vector4& h, const Vector4& e) {
    if (dot3(h, nN) * dot3(h, nT) >= 0.0f) return normalize3(withW(add(nT, nN), 0.0f));
    return cross3(h, e);
}

}  // namespace

void CHeightMapResource::CursorNormal(const S_HEIGHTMAP_CURSOR& cur, Vector4& out) const {
    const Window win{cur, *this};
    const float c = cur.cellSize, m = 0.05f * c, M = c - m;
    const float fx = cur.fractionX, fz = cur.fractionZ;
    Vector4 n;
    if (fx < m && fz < m) {
        n = win.vertexNormal(1, 1);
    } else if (fx < m && fz > M) {
        n = win.vertexNormal(1, 2);
    } else if (fx > M && fz < m) {
        n = win.vertexNormal(2, 1);
    } else if (fx > M && fz > M) {
        n = win.vertexNormal(2, 2);
    } else {
        const std::uint32_t k = cur.triangleCase;
        const Vector4 nT = win.normal(1, 1, k);
        const bool diagonalCut = cur.attribute != 0;
        if (cur.u + cur.v > M) {
            const Vector4 nN = win.normal(1, 1, k ^ 1u);
            const float h = 0.70709997f;
            const Vector4 e = diagonalCut ? normalize3(sub(win.vertex(2, 2), win.vertex(1, 1)))
                                          : normalize3(sub(win.vertex(2, 1), win.vertex(1, 2)));
            n = edgeNormal(nT, nN, diagonalCut ? V(-h, 0, h) : V(h, 0, h), e);
        } else if (cur.u < m) {
            // The leg along z: the low-x edge for cases 0 and 2, else the high-x one.
            const bool low = k == 0 || k == 2;
            const int ni = low ? 0 : 2;
            const std::uint32_t na = win.attribute(ni, 1);
            const std::uint32_t nk = low ? (na ? 3u : 1u) : (na ? 2u : 0u);
            const int ex = low ? 1 : 2;
            const Vector4 e = normalize3(sub(win.vertex(ex, 2), win.vertex(ex, 1)));
            n = edgeNormal(nT, win.normal(ni, 1, nk), V(-1, 0, 0), e);
        } else if (cur.v >= m) {
            n = nT;
        } else {
            const bool low = std::fabs(cur.v - fz) <= kEps;
            const int nj = low ? 0 : 2;
            const std::uint32_t na = win.attribute(1, nj);
            const std::uint32_t nk = low ? (na ? 2u : 1u) : (na ? 3u : 0u);
            const int ez = low ? 1 : 2;
            const Vector4 e = normalize3(sub(win.vertex(2, ez), win.vertex(1, ez)));
            n = edgeNormal(nT, win.normal(1, nj, nk), V(0, 0, 1), e);
        }
    }
    out = withW(normalize3(n), 0.0f);
}

float CHeightMapResource::GetHeightAndNormal(Vector4& normal, float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    CursorNormal(cur, normal);
    return CursorHeight(cur);
}

void CHeightMapResource::GetNormal(Vector4& normal, float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    CursorNormal(cur, normal);
}

bool CHeightMapResource::InsideGrid(float px, float pz, std::uint32_t& cx, std::uint32_t& cz) const {
    const float c = GetCellSize();
    const float fx = std::floor((px + offsetX) / c), fz = std::floor((pz + offsetZ) / c);
    if (!(fx >= 0.0f && fx < static_cast<float>(GetWidth()) && fz >= 0.0f &&
          fz < static_cast<float>(GetHeightCells())))
        return false;
    cx = static_cast<std::uint32_t>(fx);
    cz = static_cast<std::uint32_t>(fz);
    return true;
}

bool CHeightMapResource::GetTriangleAndHeight(float& height, CTriangle& out, float px, float pz) const {
    std::uint32_t cx, cz;
    if (!InsideGrid(px, pz, cx, cz)) return false;
    height = GetTriangleAndHeightUnchecked(out, px, pz);
    return true;
}

float CHeightMapResource::GetTriangleAndHeightUnchecked(CTriangle& out, float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    for (int i = 0; i < 3; ++i) out.p[i] = cur.triangle[i];
    out.CalcPlane();
    return CursorHeight(cur);
}

void CHeightMapResource::GetTriangle(CTriangle& out, float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    for (int i = 0; i < 3; ++i) out.p[i] = cur.triangle[i];
    out.CalcPlane();
}

namespace {

// The two triangles of window cell (i, j), corners placed at world
// (x0 + dx c, y, z0 + dz c).
void windowCellTriangles(const Window& win, int i, int j, float x0, float z0, CTriangle out[2]) {
    const std::uint32_t first = win.attribute(i, j) ? 2u : 0u;
    for (std::uint32_t t = 0; t < 2; ++t) {
        const std::uint32_t k = first + t;
        for (int n = 0; n < 3; ++n) {
            const int dx = kCaseCorners[k][n][0], dz = kCaseCorners[k][n][1];
            Vector4 p = win.vertex(i + dx, j + dz);
            p.x = x0 + static_cast<float>(dx) * win.cur.cellSize;
            p.z = z0 + static_cast<float>(dz) * win.cur.cellSize;
            out[t].p[n] = p;
        }
        out[t].CalcPlane();
    }
}

}  // namespace

void CHeightMapResource::GetWindowTriangles(CTriangle out[18], float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    const Window win{cur, *this};
    const float c = cur.cellSize;
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i, n += 2)
            windowCellTriangles(win, i, j, cur.originX + static_cast<float>(i) * c,
                                cur.originZ + static_cast<float>(j) * c, out + n);
}

int CHeightMapResource::GetTrianglesAround(CTriangle out[18], float px, float pz) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, px, pz);
    const Window win{cur, *this};
    const float c = cur.cellSize, inv = 1.0f / c;
    const float gx = px + offsetX, gz = pz + offsetZ;
    auto unclamped = [inv](float g) {
        const float t = std::trunc(g * inv);
        std::int64_t k = std::fabs(t) < 9.0e18f ? static_cast<std::int64_t>(t) : 0;
        return g < 0.0f ? k - 1 : k;
    };
    // The grid columns (rows) around k that exist; at most one outside the
    // grid: the nearest grid column.
    auto pick = [](std::int64_t k, std::int64_t cells, std::int64_t& first, std::int64_t& last) {
        first = k - 1 < 0 ? 0 : k - 1;
        last = k + 1 > cells - 1 ? cells - 1 : k + 1;
        if (last - first < 1) {
            if (first > last)
                first = last = k < 0 ? 0 : cells - 1;
            else
                last = first;
        }
    };
    // The window holds only the cells next to the clamped cell; where
    // rounding of the two cell computations disagrees, stay inside it.
    auto fit = [](std::int64_t& first, std::int64_t& last, std::int64_t cell) {
        first = first < cell - 1 ? cell - 1 : first;
        last = last > cell + 1 ? cell + 1 : last;
        if (first > last) first = last = cell;
    };
    std::int64_t x0, x1, z0, z1;
    pick(unclamped(gx), GetWidth(), x0, x1);
    pick(unclamped(gz), GetHeightCells(), z0, z1);
    fit(x0, x1, cur.cellX);
    fit(z0, z1, cur.cellZ);
    int n = 0;
    for (std::int64_t row = z0; row <= z1; ++row)
        for (std::int64_t col = x0; col <= x1; ++col) {
            // Columns and rows picked always lie within one cell of the
            // clamped cell the window was filled around.
            const int i = static_cast<int>(col - cur.cellX + 1), j = static_cast<int>(row - cur.cellZ + 1);
            windowCellTriangles(win, i, j, static_cast<float>(col) * c - offsetX,
                                static_cast<float>(row) * c - offsetZ, out + n);
            n += 2;
        }
    return n;
}

bool CHeightMapResource::Probe(S_HEIGHTMAP_PROBE& probe) const {
    std::uint32_t cx, cz;
    if (!InsideGrid(probe.x, probe.z, cx, cz)) return false;
    ProbeUnchecked(probe);
    return true;
}

void CHeightMapResource::ProbeUnchecked(S_HEIGHTMAP_PROBE& probe) const {
    S_HEIGHTMAP_CURSOR cur;
    Locate(cur, probe.x, probe.z);
    CursorNormal(cur, probe.normal);
    probe.height = CursorHeight(cur);
    probe.cellIndex = static_cast<std::uint64_t>(GetWidth()) * cur.cellZ + cur.cellX;
    probe.triangleCase = cur.triangleCase;
    probe.attribute = cur.attribute;
}

void CHeightMapResource::GetCellFeature(S_HEIGHTMAP_CELL_FEATURE& f) const {
    const std::uint32_t w = GetWidth();
    const std::uint32_t cx = static_cast<std::uint32_t>(f.cellIndex % w);
    const std::uint32_t cz = static_cast<std::uint32_t>(f.cellIndex / w);
    if (cz >= GetHeightCells()) return;  // not a cell of this grid
    const float c = GetCellSize();
    auto corner = [&](std::uint32_t x, std::uint32_t z) {
        return V(static_cast<float>(x) * c - offsetX, GetVertexHeight(x, z) - offsetY,
                 static_cast<float>(z) * c - offsetZ, 1.0f);
    };
    Vector4* p = f.corners;
    p[0] = corner(cx, cz);
    p[1] = corner(cx, cz + 1);
    p[2] = corner(cx + 1, cz + 1);
    p[3] = corner(cx + 1, cz);
    static const int kTri[4][3] = {{0, 1, 3}, {3, 1, 2}, {0, 1, 2}, {0, 2, 3}};
    const int k = f.triangleCase & 3;
    f.normal = withW(planeNormal(p[kTri[k][0]], p[kTri[k][1]], p[kTri[k][2]]), 0.0f);
}

void CHeightMapResource::GetCellTriangle(CTriangle& out, std::uint32_t x, std::uint32_t z,
                                         bool second) const {
    const bool diagonal = GetAttribute(x, z) != 0;
    const std::uint32_t k = second ? (diagonal ? 2u : 0u) : (diagonal ? 3u : 1u);
    for (int n = 0; n < 3; ++n) GetVertex(out.p[n], x + kCaseCorners[k][n][0], z + kCaseCorners[k][n][1]);
    out.CalcPlane();
}

void CHeightMapResource::GetCellTriangles(CTriangle out[2], std::uint32_t x, std::uint32_t z) const {
    GetCellTriangle(out[0], x, z, true);
    GetCellTriangle(out[1], x, z, false);
}

// ---- kind-7 record ------------------------------------------------------------

void CHeightMap::Refresh() {
    if (!resource) return;
    const CHeightMapResource& r = *resource;
    const float values[7] = {r.offsetX, r.offsetY,      r.offsetZ,     r.extentX,
                             r.extentZ, r.GetMaximum(), r.GetMinimum()};
    for (int i = 0; i < 7; ++i) copy[i] = values[i];
}

void CHeightMap::GetCenter(Vector4& out) const {
    const CHeightMapResource& r = *resource;
    out = V(r.extentX * 0.5f - r.offsetX, (r.GetMaximum() + r.GetMinimum()) * 0.5f - r.offsetY,
            r.extentZ * 0.5f - r.offsetZ, 0.0f);
}

void CHeightMap::SetPosition(const Vector4& p) {
    CHeightMapResource& r = *resource;
    r.offsetX = r.extentX * 0.5f - p.x;
    r.offsetY = (r.GetMaximum() + r.GetMinimum()) * 0.5f - p.y;
    r.offsetZ = r.extentZ * 0.5f - p.z;
    Refresh();
}

void CHeightMap::GetBounds(CAABB& out) const {
    const CHeightMapResource& r = *resource;
    out.max = V(r.extentX - r.offsetX, r.GetMaximum() - r.offsetY, r.extentZ - r.offsetZ, 0.0f);
    out.min = V(-r.offsetX, r.GetMinimum() - r.offsetY, -r.offsetZ, 0.0f);
}

void CHeightMap::GetLocalBounds(CAABB& out) const {
    const CHeightMapResource& r = *resource;
    out.max = V(r.extentX, r.GetMaximum(), r.extentZ, 0.0f);
    out.min = V(0.0f, r.GetMinimum(), 0.0f, 0.0f);
}

void CHeightMap::GetBoundingOBB(COBB& out) const {
    CAABB b;
    GetBounds(b);
    b.ToOBB(out);
}

void CHeightMap::Support(Vector4& out, const Vector4& d) const {
    CAABB b;
    GetBounds(b);
    b.Support(out, d);
}

bool CHeightMap::ContainsPoint(const Vector4& p) const { return resource->GetHeight(p.x, p.z) >= p.y; }

void CHeightMap::Scale(const Vector4& v) {
    resource->Scale(v);
    Refresh();
}

bool CHeightMap::SetVertexHeight(std::int64_t x, std::int64_t z, float h) {
    CHeightMapResource& r = *resource;
    const float lo = r.GetMinimum(), hi = r.GetMaximum();
    if (x < 0 || x > r.GetWidth() || z < 0 || z > r.GetHeightCells() || !(h >= lo) || !(h <= hi))
        return false;
    std::uint32_t& s = r.GetSamples()[(r.GetWidth() + 1) * z + x];
    float q = r.heightScale > 0.0f ? std::trunc((h - lo) / r.heightScale) : 0.0f;
    if (q > static_cast<float>(CHeightMapResource::kMaxQuantized))
        q = static_cast<float>(CHeightMapResource::kMaxQuantized);
    s = (static_cast<std::uint32_t>(q) << 8) | (s & 0xFFu);
    return true;
}

void CHeightMap::SetHeightRange(float maximum, float minimum) {
    CHeightMapResource& r = *resource;
    const float newScale = (maximum - minimum) * kQuantStep;
    const float oldScale = r.heightScale, oldMinimum = copy[6];
    const std::uint32_t w = r.GetWidth(), h = r.GetHeightCells();
    std::uint32_t* samples = r.GetSamples();
    for (std::uint32_t z = 0; z <= h; ++z)
        for (std::uint32_t x = 0; x <= w; ++x) {
            std::uint32_t& s = samples[(w + 1) * z + x];
            const float height = static_cast<float>(s >> 8) * oldScale + oldMinimum;
            float q = newScale > 0.0f ? std::trunc((height - minimum) / newScale) : 0.0f;
            // Heights that fall outside the new range are pinned to its ends
            // instead of wrapping into other bits.
            if (!(q >= 0.0f)) q = 0.0f;
            if (q > static_cast<float>(CHeightMapResource::kMaxQuantized))
                q = static_cast<float>(CHeightMapResource::kMaxQuantized);
            s = (static_cast<std::uint32_t>(q) << 8) | (s & 0xFFu);
        }
    std::uint8_t* img = r.GetImage();
    writeF32(img + 28, maximum);
    writeF32(img + 24, minimum);
    r.RecalcDerived();
    r.heightScale = newScale;
    Refresh();
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CHeightMap& map, std::uint64_t id) {
    if (!map.resource) return 0;
    S_HEIGHTMAP_CELL_FEATURE f{};
    f.cellIndex = (id >> 8) & 0x1FFFFFFull;
    f.triangleCase = static_cast<std::int32_t>((id >> 33) & 0xF);
    const std::uint32_t w = map.resource->GetWidth();
    if (w == 0 || f.cellIndex / w >= map.resource->GetHeightCells()) return 0;
    map.resource->GetCellFeature(f);
    for (int i = 0; i < 4; ++i) out.points[i] = withW(f.corners[i], 1.0f);
    out.normal = f.normal;
    return 4;
}

}  // namespace vexa
