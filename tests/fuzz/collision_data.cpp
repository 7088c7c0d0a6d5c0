// Collision data reader: any file image; what loads is walked and released,
// and the stream form reads the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionData.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"
#include "engine/collision/EngineSystemScope.h"
#include "support/CollisionDataWriter.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

struct PlainObject : vexa::CResource {
    explicit PlainObject(vexa::CResource* held) : held_(held) {
        if (held_) held_->AddRef();
    }
    ~PlainObject() override {
        if (held_) held_->Release();
    }
    void Destroy() override { delete this; }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    vexa::CResource* held_;
};

struct FuzzCreator : vexa::ICollisionDataCreator {
    testsupport::TestAllocator heap;
    bool planes = false;
    vexa::IMemoryAllocator* GetDataAllocator() override { return &heap; }
    bool GetComputePlanes() override { return planes; }
    vexa::CResource* CreateOBB(const vexa::COBB&) override { return new PlainObject(nullptr); }
    vexa::CResource* CreateSphere(const vexa::CSphere&) override { return nullptr; }
    vexa::CResource* CreateCylinder(const vexa::CCylinder&) override { return new PlainObject(nullptr); }
    vexa::CResource* CreateCapsule(const vexa::CCapsule&) override { return new PlainObject(nullptr); }
    vexa::CResource* CreateMeshFromBvh(vexa::CBvhResource* bvh) override { return new PlainObject(bvh); }
    vexa::CResource* CreateConvexFromHull(vexa::CConvexHullResource* hull) override {
        return new PlainObject(hull);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool planes : {false, true}) {
        FuzzCreator creator;
        creator.planes = planes;
        if (vexa::CCollisionData* d = vexa::CCollisionData::Create(creator, data, size)) {
            for (std::uint32_t i = 0; i < d->GetObjectCount(); ++i) d->GetObject(i);
            if (const float* p = d->GetBvh() ? d->GetBvh()->GetPlanes() : nullptr) (void)p[0];
            d->Release();
        }
    }
    FuzzCreator creator;
    vexa::CMemoryInputStream stream;
    if (stream.Open(data, 0, size))
        if (vexa::CCollisionData* d = vexa::CCollisionData::Load(creator, stream)) d->Release();
    // The same bytes as a lone mesh or hull block.
    // The collision system holds a reference on an engine system; one serves every input.
    static collisiontest::EngineSystemScope engine;
    testsupport::TestAllocator heap;
    if (vexa::CCollisionSystem* system = vexa::CCollisionSystem::Create(&heap, 1, false)) {
        for (bool planes : {false, true}) {
            system->SetComputePlanes(planes);
            vexa::CMemoryInputStream blockStream;
            if (blockStream.Open(data, 0, size))
                if (vexa::CBvhResource* bvh = system->LoadBvh(blockStream)) bvh->Release();
        }
        vexa::CMemoryInputStream hullStream;
        if (hullStream.Open(data, 0, size))
            if (vexa::CConvexHullResource* hull = system->LoadConvexHull(hullStream)) hull->Release();
        system->Destroy();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::CollisionDataWriter prims;
    prims.box({1, 0, 0, 0}, {1, 1, 1, 0}).sphere({0, 0, 0, 0}, 1).code(9);
    prims.cylinder({0, 0, 0, 0}, {0, 1, 0, 0}, 1, 1).capsule({0, 0, 0, 0}, {0, 1, 0, 0}, 1, 1);
    testsupport::CollisionDataWriter skipped = prims;
    skipped.skipLength = 5;
    const auto tri = testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}, {0, 1, 2});
    const std::vector<testsupport::HullPoint> tetra = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    return {
        prims.primitives(),
        skipped.primitives(),
        testsupport::CollisionDataWriter().mesh(tri),
        tri,
        testsupport::CollisionDataWriter().hull(testsupport::writeConvexHull(tetra, true)),
    };
}
