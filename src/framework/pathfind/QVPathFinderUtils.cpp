#include "framework/pathfind/QVPathFinderUtils.h"

#include <cfloat>
#include <cstring>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/navigation/CNaviMesh.h"
#include "framework/pathfind/BvhBuilder.h"

namespace pfu {

namespace {

const vexa::AllocInfo kTempInfo{vexa::kAllocTagNew, 0, nullptr};

// Words of a region attribute record that the walls read.
enum AttributeWord : std::uint32_t {
    kWallDepth = 0,
    kWallHeight = 1,
    kWallGroup = 2,
    kWalled = 4,
    kWallFlip = 11,
};

struct Attribute {
    const std::uint32_t* words = nullptr;
    std::uint32_t count = 0;
    // Records shorter than a word read it as 0.
    std::uint32_t word(std::uint32_t i) const { return i < count ? words[i] : 0u; }
    std::int32_t integer(std::uint32_t i) const { return static_cast<std::int32_t>(word(i)); }
    float real(std::uint32_t i) const {
        const std::uint32_t bits = word(i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

Attribute attributeOf(const vexa::CNaviMeshData& data, std::int32_t polygon) {
    Attribute a;
    const vexa::S_NAVI_REGION* region = data.GetRegion(data.GetPolygon(polygon).region);
    if (region) a.words = data.GetAttributeRecord(region->attribute, &a.count);
    return a;
}

struct WallSide {
    std::int32_t polygon;
    std::int32_t side;
    float depth;
    float height;
    std::uint8_t flip;
};

float groundHeight(const vexa::CNaviMeshData& data, float x, float z, std::int32_t layer) {
    float h = FLT_MAX;
    return data.FindPolygonWithHeight(x, z, layer, &h) == vexa::kNaviNone ? -1.0f : h;
}

}  // namespace

void CreateWall(vexa::CBvhResource* walls[kWallKinds], vexa::CNaviMeshHandle* mesh,
                vexa::IMemoryAllocator* allocator, const CreateWallParam* param, void*) {
    if (!walls || !mesh) return;
    const vexa::CNaviMeshData* data = mesh->GetData();
    if (!data || !data->IsBound()) return;
    if (!allocator) {
        vexa::CSystem* system = vexa::CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
        if (!allocator) return;
    }
    vexa::IMemoryAllocator* temp = param && param->tempAllocator ? param->tempAllocator : allocator;
    const std::int32_t layer = param ? param->layer : 0;
    if (layer < 0 || layer >= data->GetLayerCount()) return;

    std::vector<WallSide> groups[kWallKinds];
    const std::int32_t first = data->GetPolygonBase(layer);
    const std::int32_t count = data->GetLayer(layer)->polygonCount;
    for (std::int32_t p = first; p < first + count; ++p) {
        const Attribute own = attributeOf(*data, p);
        if (!own.words || own.integer(kWalled) != 1) continue;
        const std::int32_t group = own.integer(kWallGroup);
        const std::int32_t sides = data->GetPolygon(p).vertexCount;
        for (std::int32_t i = 0; i < sides; ++i) {
            const std::uint16_t q = data->GetNeighbour(p, i);
            bool wall;
            if (q == vexa::kNaviNone) {
                wall = group != 0;
            } else {
                const Attribute other = attributeOf(*data, q);
                wall = other.words &&
                       (other.integer(kWalled) <= 0 || (group == 2 && other.integer(kWallGroup) == 3));
            }
            if (!wall || group < 0 || group >= kWallKinds) continue;
            groups[group].push_back({p, i, own.real(kWallDepth), own.real(kWallHeight),
                                     static_cast<std::uint8_t>(own.word(kWallFlip) != 0)});
        }
    }

    for (int g = 0; g < kWallKinds; ++g) {
        const std::uint64_t n = groups[g].size();
        if (n == 0) continue;
        auto* positions = static_cast<float*>(temp->Align(4 * n * 4 * sizeof(float), 16, &kTempInfo));
        auto* indices = static_cast<std::uint32_t*>(temp->Alloc(6 * n * sizeof(std::uint32_t), &kTempInfo));
        if (!positions || !indices) {
            // Without room for this group's arrays the later groups would not
            // fit either.
            if (positions) temp->Free(positions);
            if (indices) temp->Free(indices);
            return;
        }
        for (std::uint64_t k = 0; k < n; ++k) {
            const WallSide& s = groups[g][k];
            const std::int32_t corners = data->GetPolygon(s.polygon).vertexCount;
            const vexa::S_NAVI_VERTEX& a = data->GetPolygonVertex(s.polygon, s.side);
            const vexa::S_NAVI_VERTEX& b = data->GetPolygonVertex(s.polygon, (s.side + 1) % corners);
            if (a.x == b.x && a.z == b.z) {
                vexa::ReportSuperAssertion("framework/QVPathFinderUtils", 208, "pfu::CreateWall",
                                           "NaviMesh error:x=%.2f, z=%.2f\n", a.x, a.z);
                temp->Free(positions);
                temp->Free(indices);
                return;
            }
            const float ha = groundHeight(*data, a.x, a.z, layer);
            const float hb = groundHeight(*data, b.x, b.z, layer);
            const float quad[16] = {a.x, ha + s.height, a.z, 1.0f, a.x, ha - s.depth,  a.z, 1.0f,
                                    b.x, hb - s.depth,  b.z, 1.0f, b.x, hb + s.height, b.z, 1.0f};
            std::memcpy(positions + 16 * k, quad, sizeof quad);
            const auto v = static_cast<std::uint32_t>(4 * k);
            const std::uint32_t front[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            const std::uint32_t back[6] = {v, v + 2, v + 1, v, v + 3, v + 2};
            std::memcpy(indices + 6 * k, s.flip ? back : front, sizeof front);
        }
        walls[g] = CreateBvh(allocator, positions, 4 * n, indices, 6 * n, 8, 1);
        temp->Free(positions);
        temp->Free(indices);
    }
}

}  // namespace pfu
