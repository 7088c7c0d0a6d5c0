#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "TypedResourceFixture.h"
#include "engine/model/CModelObject.h"
#include "engine/physics/swing/CSwingSet.h"
#include "framework/resource/QVResourceSwg.h"
#include "support/FieldSectionWriters.h"

namespace {

using restest::CountingAllocator;
using restest::SectionStream;
using testsupport::SwingFileWriter;

std::string record(std::uint16_t id, std::uint16_t boneId, std::uint8_t type, std::uint8_t group,
                   float windDelay = 3.7f) {
    std::string r(72, '\0');
    std::memcpy(&r[0], &id, 2);
    std::memcpy(&r[2], &boneId, 2);
    std::memcpy(&r[44], &windDelay, 4);
    r[66] = static_cast<char>(type);
    r[67] = static_cast<char>(group);
    return r;
}

// Joints 0 (root), 1 and 2 (children of 0 and 1); bone ids 4, 5, 6 map to
// them, bone id 7 to nothing.
vexa::S_MODEL_OBJECT model() {
    vexa::S_MODEL_OBJECT m;
    vexa::S_SKELETON s;
    s.joints.resize(3);
    s.joints[1].parent = 0;
    s.joints[2].parent = 1;
    for (auto& j : s.joints) j.translation[1] = 2.0f;
    s.boneIdMap = {-1, -1, -1, -1, 0, 1, 2, -1};
    m.skeletons.push_back(s);
    return m;
}

struct Built {
    Built(const std::string& file, vexa::S_MODEL_OBJECT* m) : in(file) {
        swing =
            brisal::QVResourceSwg::CreateSwg(&in.stream, static_cast<std::uint32_t>(in.size()), &swingHeap);
        set = brisal::createPhysicsSet(swing, m, &setHeap);
    }
    ~Built() {
        brisal::destroyPhysicsSet(set, &setHeap);
        if (swing) swing->Release();
    }
    CountingAllocator swingHeap, setHeap;
    SectionStream in;
    brisal::QVResourceSwg* swing = nullptr;
    vexa::CSwingSet* set = nullptr;
};

TEST(PhysicsSet, BuildsSwingBonesFromTheRecords) {
    SwingFileWriter w(32, 2, 14);
    w.extra(80.0f, 0, 0, 0).body(record(11, 5, 2, 3) + record(12, 6, 0, 1));
    vexa::S_MODEL_OBJECT m = model();
    Built b(w.build(), &m);
    ASSERT_NE(b.set, nullptr);
    EXPECT_EQ(b.setHeap.tags.begin()->second, brisal::kPhysicsSetAllocTag);
    EXPECT_EQ(m.poseUpdates, 1u);
    ASSERT_EQ(m.palette.size(), 3u);
    EXPECT_FLOAT_EQ(m.palette[2].m[3][1], 6.0f);  // three joints up from the identity root
    ASSERT_EQ(b.set->BoneCount, 2);
    EXPECT_EQ(b.set->Version, 14u);
    EXPECT_EQ(b.set->WindStrength, 80.0f);
    EXPECT_EQ(b.set->Model, &m);
    EXPECT_EQ(b.set->Allocator, &b.swingHeap);
    const vexa::CSwingBone& first = b.set->Bones[0];
    EXPECT_EQ(first.Id, 11);
    EXPECT_EQ(first.BoneId, 5u);
    EXPECT_EQ(first.Type, 2);
    EXPECT_EQ(first.Group, 3);
    EXPECT_EQ(first.WindDelay, 3);
    EXPECT_EQ(first.Enabled, 1);
    EXPECT_EQ(first.ResetPending, 1);
    EXPECT_EQ(first.ParentBoneId, 0xFFFFu);  // the model getter is off
    EXPECT_EQ(first.Set, b.set);
    EXPECT_EQ(first.WindRingLength, 600u);
    EXPECT_EQ(b.set->Bones[1].BoneId, 6u);
}

TEST(PhysicsSet, WindDelaysAtTheRingEdgesTruncateTowardsZero) {
    SwingFileWriter w(32, 2, 14);
    w.extra(80.0f, 0, 0, 0).body(record(11, 5, 2, 3, 599.9f) + record(12, 6, 0, 1, -0.9f));
    vexa::S_MODEL_OBJECT m = model();
    Built b(w.build(), &m);
    ASSERT_NE(b.set, nullptr);
    ASSERT_EQ(b.set->BoneCount, 2);
    EXPECT_EQ(b.set->Bones[0].WindDelay, 599);
    EXPECT_EQ(b.set->Bones[1].WindDelay, 0);
}

TEST(PhysicsSet, FailedBuildsStillGiveTheSet) {
    struct Case {
        const char* what;
        std::uint32_t valueA, valueB, version;
        std::string body;
    };
    const Case cases[] = {
        {"bone without a joint", 32, 1, 14, record(1, 7, 0, 0)},
        {"bone id past the map", 32, 1, 14, record(1, 900, 0, 0)},
        {"count past the data", 32, 3, 14, record(1, 4, 0, 0) + record(2, 5, 0, 0)},
        {"negative count", 32, 0xFFFF, 14, record(1, 4, 0, 0)},
        {"header refused", 40, 1, 13, record(1, 4, 0, 0)},
        // A wind delay must name a sample of the 600-sample ring.
        {"NaN wind delay", 32, 1, 14, record(1, 4, 0, 0, std::numeric_limits<float>::quiet_NaN())},
        {"infinite wind delay", 32, 1, 14, record(1, 4, 0, 0, std::numeric_limits<float>::infinity())},
        {"huge wind delay", 32, 1, 14, record(1, 4, 0, 0, 3.0e9f)},
        {"wind delay of the ring length", 32, 1, 14, record(1, 4, 0, 0, 600.0f)},
        {"negative wind delay", 32, 1, 14, record(1, 4, 0, 0, -1.0f)},
    };
    for (const Case& c : cases) {
        SwingFileWriter w(c.valueA, c.valueB, c.version);
        if (c.version >= 14) w.extra(100.0f, 0, 0, 0);
        w.body(c.body);
        vexa::S_MODEL_OBJECT m = model();
        Built b(w.build(), &m);
        ASSERT_NE(b.set, nullptr) << c.what;
        EXPECT_EQ(b.set->BoneCount, 0) << c.what;
        EXPECT_EQ(b.set->Bones, nullptr) << c.what;
        EXPECT_EQ(b.swingHeap.live, 2) << c.what;  // resource and its buffer only
    }
}

TEST(PhysicsSet, OlderLayoutZeroRecordsAndAllocationFailure) {
    {
        SwingFileWriter w(20, 1, 13);
        w.body(record(9, 4, 0, 0));
        vexa::S_MODEL_OBJECT m = model();
        Built b(w.build(), &m);
        ASSERT_EQ(b.set->BoneCount, 1);
        EXPECT_EQ(b.set->WindStrength, 100.0f);
        EXPECT_EQ(b.set->Bones[0].BoneId, 4u);
    }
    {
        SwingFileWriter w(20, 0, 13);
        w.body(std::string(8, '\0'));
        vexa::S_MODEL_OBJECT m = model();
        Built b(w.build(), &m);
        EXPECT_EQ(b.set->BoneCount, 0);
        EXPECT_EQ(b.set->Model, &m);  // an empty set still binds the model
    }
    {
        SwingFileWriter w(20, 1, 13);
        w.body(record(9, 4, 0, 0));
        const std::string file = w.build();
        SectionStream in(file);
        CountingAllocator heap, setHeap;
        brisal::QVResourceSwg* swing =
            brisal::QVResourceSwg::CreateSwg(&in.stream, static_cast<std::uint32_t>(in.size()), &heap);
        setHeap.failNext = true;
        vexa::S_MODEL_OBJECT m = model();
        EXPECT_EQ(brisal::createPhysicsSet(swing, &m, &setHeap), nullptr);
        swing->Release();
    }
}

}  // namespace
