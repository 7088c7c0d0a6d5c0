#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionData.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"
#include "support/CollisionDataWriter.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using testsupport::CollisionDataWriter;

// An object the fake creator hands out: its kind, the first float of its
// record (centre x) and the one after the centre (radius or axis x), and
// the resource it holds a reference to.
struct FakeObject : CResource {
    FakeObject(char k, float a, float b, int& live, CResource* held)
        : kind(k), centreX(a), second(b), live_(live), held_(held) {
        ++live_;
        if (held_) held_->AddRef();
    }
    ~FakeObject() override {
        --live_;
        if (held_) held_->Release();
    }
    void Destroy() override {
        this->~FakeObject();
        std::free(this);
    }
    char kind;
    float centreX, second;

private:
    int& live_;
    CResource* held_;
};

struct FakeCreator : ICollisionDataCreator {
    testsupport::TestAllocator heap;
    int live = 0;
    bool poolEmpty = false;
    bool planes = false;

    CResource* Make(char kind, float a, float b, CResource* held = nullptr) {
        if (poolEmpty) return nullptr;
        return new (std::malloc(sizeof(FakeObject))) FakeObject(kind, a, b, live, held);
    }
    IMemoryAllocator* GetDataAllocator() override { return &heap; }
    bool GetComputePlanes() override { return planes; }
    CResource* CreateOBB(const COBB& s) override { return Make('B', s.center.x, s.extents.x); }
    CResource* CreateSphere(const CSphere& s) override { return Make('S', s.center.x, s.radius); }
    CResource* CreateCylinder(const CCylinder& s) override { return Make('Y', s.center.x, s.radius); }
    CResource* CreateCapsule(const CCapsule& s) override { return Make('C', s.center.x, s.radius); }
    CResource* CreateMeshFromBvh(CBvhResource* bvh) override { return Make('M', 0, 0, bvh); }
    CResource* CreateConvexFromHull(CConvexHullResource* hull) override { return Make('H', 0, 0, hull); }
};

std::string Kinds(const CCollisionData& d) {
    std::string out;
    for (std::uint32_t i = 0; i < d.GetObjectCount(); ++i) {
        auto* o = static_cast<FakeObject*>(d.GetObject(i));
        out += o ? o->kind : '-';
    }
    return out;
}

std::vector<std::uint8_t> Triangle() {
    return testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}, {0, 1, 2});
}

std::vector<std::uint8_t> Tetra() {
    return testsupport::writeConvexHull({{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}, true);
}

CollisionDataWriter FourPrimitives() {
    CollisionDataWriter w;
    w.box({1, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0})
        .sphere({2, 0, 0, 0}, 3)
        .cylinder({4, 0, 0, 0}, {0, 1, 0, 0}, 1, 5)
        .capsule({6, 0, 0, 0}, {0, 1, 0, 0}, 1, 7);
    return w;
}

struct ValidCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint32_t capacity;
    std::string kinds;
};

TEST(CollisionDataTest, ValidFilesBuildTheirObjects) {
    CollisionDataWriter skipped = FourPrimitives();
    skipped.skipLength = 12;
    CollisionDataWriter newer = FourPrimitives();
    newer.version = 77;
    CollisionDataWriter meshOfThree;
    meshOfThree.objectCount = 3;
    const ValidCase cases[] = {
        {"four primitives", FourPrimitives().primitives(), 4, "BSYC"},
        {"skip area", skipped.primitives(), 4, "BSYC"},
        {"version 77", newer.primitives(), 4, "BSYC"},
        {"unknown code takes no record",
         CollisionDataWriter().sphere({2, 0, 0, 0}, 3).code(5).box({1, 0, 0, 0}, {9, 9, 9, 0}).primitives(), 3,
         "SB"},
        {"mesh", CollisionDataWriter().mesh(Triangle()), 1, "M"},
        {"mesh counted as three", meshOfThree.mesh(Triangle()), 3, "M"},
        {"hull", CollisionDataWriter().hull(Tetra()), 1, "H"},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCreator creator;
        CCollisionData* data = CCollisionData::Create(creator, c.file.data(), c.file.size());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetCapacity(), c.capacity);
        EXPECT_EQ(Kinds(*data), c.kinds);
        EXPECT_EQ(data->GetBvh() != nullptr, c.kinds == "M");
        EXPECT_EQ(data->GetHull() != nullptr, c.kinds == "H");
        data->Release();
        EXPECT_EQ(creator.live, 0);
        EXPECT_EQ(creator.heap.live, 0);
    }
}

TEST(CollisionDataTest, RecordsReachTheCreatorsUnchangedAndInOrder) {
    FakeCreator creator;
    const auto file =
        CollisionDataWriter().sphere({2, 0, 0, 0}, 3).code(5).box({1, 0, 0, 0}, {9, 9, 9, 0}).primitives();
    CCollisionData* data = CCollisionData::Create(creator, file.data(), file.size());
    ASSERT_NE(data, nullptr);
    auto* sphere = static_cast<FakeObject*>(data->GetObject(0));
    auto* box = static_cast<FakeObject*>(data->GetObject(1));
    EXPECT_EQ(sphere->centreX, 2);
    EXPECT_EQ(sphere->second, 3);
    // The box record lies directly after the sphere's 20 bytes.
    EXPECT_EQ(box->centreX, 1);
    EXPECT_EQ(box->second, 9);
    data->Release();

    const auto four = FourPrimitives().primitives();
    data = CCollisionData::Create(creator, four.data(), four.size());
    ASSERT_NE(data, nullptr);
    const float radii[] = {0.5f, 3, 5, 7};
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto* o = static_cast<FakeObject*>(data->GetObject(i));
        EXPECT_EQ(o->centreX, static_cast<float>(2 * i == 0 ? 1 : 2 * i)) << i;
        EXPECT_EQ(o->second, radii[i]) << i;
    }
    data->Release();
    EXPECT_EQ(creator.live, 0);
    EXPECT_EQ(creator.heap.live, 0);
}

std::vector<std::uint8_t> Edited(std::vector<std::uint8_t> file, std::size_t at, std::uint32_t value) {
    std::memcpy(file.data() + at, &value, 4);
    return file;
}

TEST(CollisionDataTest, MalformedFilesLeaveNothingBehind) {
    const auto good = FourPrimitives().primitives();
    auto withHeader = [](CollisionDataWriter w) { return w; };
    CollisionDataWriter badMagic = FourPrimitives();
    badMagic.magic = 0x4731434E;
    CollisionDataWriter v49 = FourPrimitives();
    v49.version = 49;
    CollisionDataWriter zero = FourPrimitives();
    zero.objectCount = 0;
    CollisionDataWriter negative = FourPrimitives();
    negative.objectCount = 0x80;  // -128 as a signed byte
    CollisionDataWriter longer = FourPrimitives();
    longer.fileSize = static_cast<std::int64_t>(good.size()) + 1;
    CollisionDataWriter tiny = FourPrimitives();
    tiny.fileSize = 15;
    CollisionDataWriter negativeSkip = withHeader(FourPrimitives());
    negativeSkip.skipLength = -8;
    CollisionDataWriter skipPastEnd;
    skipPastEnd.skipLength = 40;
    skipPastEnd.objectCount = 1;
    skipPastEnd.fileSize = 30;
    CollisionDataWriter moreCodes = FourPrimitives();
    moreCodes.objectCount = 127;
    // A sphere that fits and a box cut one byte short: the sphere made
    // before the failure must be released again.
    CollisionDataWriter cutBox;
    cutBox.sphere({0, 0, 0, 0}, 1).box({0, 0, 0, 0}, {1, 1, 1, 0});
    cutBox.fileSize = 16 + 2 + 20 + 79;
    CollisionDataWriter cutMesh;
    cutMesh.fileSize = 16 + static_cast<std::int64_t>(Triangle().size()) - 16;
    CollisionDataWriter cutHull;
    cutHull.fileSize = 16 + static_cast<std::int64_t>(Tetra().size()) - 2;

    auto badIndex = Triangle();
    const std::uint32_t indexOffset = 96;
    badIndex[indexOffset + 4] = 3;  // third corner past the three vertices
    auto oldMesh = Edited(Triangle(), 4, 49);
    auto hullCount = Edited(Tetra(), 16, 5000);  // more faces than the block holds
    auto hullOffset = Tetra();
    const std::uint16_t farList = 0xFFF0;
    std::memcpy(hullOffset.data() + 32, &farList, 2);

    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"magic", badMagic.primitives()},
        {"version 49", v49.primitives()},
        {"no objects", zero.primitives()},
        {"negative count", negative.primitives()},
        {"file size beyond the bytes", longer.primitives()},
        {"file size under the header", tiny.primitives()},
        {"negative skip", negativeSkip.primitives()},
        {"skip past the end", skipPastEnd.primitives()},
        {"codes past the end", moreCodes.primitives()},
        {"record cut short", cutBox.primitives()},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
        {"mesh cut short", cutMesh.mesh(Triangle())},
        {"mesh index out of range", CollisionDataWriter().mesh(badIndex)},
        {"mesh version 49", CollisionDataWriter().mesh(oldMesh)},
        {"hull cut short", cutHull.hull(Tetra())},
        {"hull face count", CollisionDataWriter().hull(hullCount)},
        {"hull list offset", CollisionDataWriter().hull(hullOffset)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        FakeCreator creator;
        EXPECT_EQ(CCollisionData::Create(creator, file.data(), file.size()), nullptr);
        EXPECT_EQ(creator.live, 0);
        EXPECT_EQ(creator.heap.live, 0);
    }
}

TEST(CollisionDataTest, EmptyPoolLeavesCountedNullSlots) {
    FakeCreator creator;
    creator.poolEmpty = true;
    const auto file = FourPrimitives().primitives();
    CCollisionData* data = CCollisionData::Create(creator, file.data(), file.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetObjectCount(), 4u);
    EXPECT_EQ(Kinds(*data), "----");
    data->Release();
    EXPECT_EQ(creator.heap.live, 0);
}

TEST(CollisionDataTest, RefusedAllocationFailsCleanly) {
    for (const auto& file : {FourPrimitives().primitives(), CollisionDataWriter().mesh(Triangle()),
                             CollisionDataWriter().hull(Tetra())}) {
        FakeCreator creator;
        creator.heap.refuse = true;
        EXPECT_EQ(CCollisionData::Create(creator, file.data(), file.size()), nullptr);
        EXPECT_EQ(creator.live, 0);
        EXPECT_EQ(creator.heap.live, 0);
    }
}

TEST(CollisionDataTest, MeshPlanesFollowTheBlockWhenAsked) {
    // Two triangles in index order: one facing +y, one facing +z.
    const auto block = testsupport::writeBvhLeafBlock(
        {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}, {0, 1, 2, 0, 2, 3});
    const auto file = CollisionDataWriter().mesh(block);
    for (bool planes : {false, true}) {
        SCOPED_TRACE(planes);
        FakeCreator creator;
        creator.planes = planes;
        CCollisionData* data = CCollisionData::Create(creator, file.data(), file.size());
        ASSERT_NE(data, nullptr);
        const S_BVH_HEADER* h = data->GetBvh()->GetHeader();
        if (!planes) {
            EXPECT_EQ(h->planeOffset, 0u);
            EXPECT_EQ(data->GetBvh()->GetPlanes(), nullptr);
        } else {
            EXPECT_EQ(h->planeOffset, h->size);
            const float* p = data->GetBvh()->GetPlanes();
            ASSERT_EQ(reinterpret_cast<const std::uint8_t*>(p), reinterpret_cast<const std::uint8_t*>(h) + h->size);
            EXPECT_NEAR(p[1], 1.0f, 1e-6f);
            EXPECT_NEAR(p[3], 0.0f, 1e-6f);
            EXPECT_NEAR(p[4 + 2], 1.0f, 1e-6f);
        }
        data->Release();
        EXPECT_EQ(creator.live, 0);
        EXPECT_EQ(creator.heap.live, 0);
    }
}

TEST(CollisionDataTest, PlanesStoredInAFileAreDropped) {
    auto block = Triangle();
    const std::uint32_t size = static_cast<std::uint32_t>(block.size());
    block.resize(size + 16, 0x7F);
    std::memcpy(block.data() + 40, &size, 4);  // plane offset pointing behind the block
    auto file = CollisionDataWriter().mesh(block);
    FakeCreator creator;
    CCollisionData* data = CCollisionData::Create(creator, file.data(), file.size());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBvh()->GetPlanes(), nullptr);
    data->Release();
    EXPECT_EQ(creator.heap.live, 0);
}

TEST(CollisionDataTest, LoadReadsTheStreamAndFreesTheImage) {
    const auto file = FourPrimitives().primitives();
    {
        FakeCreator creator;
        CMemoryInputStream stream;
        ASSERT_TRUE(stream.Open(file.data(), 0, file.size()));
        CCollisionData* data = CCollisionData::Load(creator, stream);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Kinds(*data), "BSYC");
        data->Release();
        EXPECT_EQ(creator.heap.live, 0);
    }
    {
        // The image keeps the reserve in front of the header.
        testsupport::TestAllocator heap;
        CMemoryInputStream stream;
        ASSERT_TRUE(stream.Open(file.data(), 0, file.size()));
        std::uint8_t* image = CCollisionData::ReadFileImage(stream, &heap, 32);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::memcmp(image + 32, file.data(), file.size()), 0);
        heap.Free(image);
    }
    // A short stream, and a header claiming far more than the stream holds:
    // null, and nothing of the claimed size is ever asked for.
    CollisionDataWriter huge = FourPrimitives();
    huge.fileSize = 0x7FFFFFF0;
    for (const auto& bytes : {std::vector<std::uint8_t>(file.begin(), file.end() - 1), huge.primitives()}) {
        FakeCreator creator;
        CMemoryInputStream stream;
        ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
        EXPECT_EQ(CCollisionData::Load(creator, stream), nullptr);
        EXPECT_EQ(creator.heap.live, 0);
        EXPECT_LT(creator.heap.lastSize, 0x10000u);
    }
}

}  // namespace
