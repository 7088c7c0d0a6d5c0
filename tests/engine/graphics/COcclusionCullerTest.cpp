#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/COcclusionCuller.h"
#include "support/OccluderFileWriter.h"

namespace {

testsupport::OccluderQuad quadAt(float z) {
    return testsupport::OccluderQuad{{{-1, -1, z, 7}, {1, -1, z, 7}, {1, 1, z, 7}, {-1, 1, z, 7}}};
}

std::int32_t load(vexa::COcclusionCuller& culler, const std::vector<std::uint8_t>& bytes) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return culler.LoadOccluderFile(&stream);
}

std::vector<std::uint32_t> usedIds(const vexa::COcclusionCuller& culler) {
    std::vector<std::uint32_t> ids;
    for (const vexa::S_OCCLUDER* r = culler.usedHead(); r; r = vexa::COcclusionCuller::Next(r)) ids.push_back(r->id);
    return ids;
}

}  // namespace

TEST(COcclusionCuller, FileGroupsAndSingleOccludersShareTheRecords) {
    vexa::COcclusionCuller culler(8);
    const testsupport::OccluderQuad q = quadAt(5);
    const std::uint32_t single = culler.AddOccluder(&q.points[0][0]);
    EXPECT_EQ(single, 0u);

    testsupport::OccluderFile file;
    file.quads = {quadAt(1), quadAt(2), quadAt(3)};
    const std::int32_t group = load(culler, testsupport::writeOccluderFile(file));
    EXPECT_EQ(group, 3);  // index of the record taken last
    EXPECT_EQ(culler.activeCount(), 4u);
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{3, 3, 3, 0}));
    // Stored w values become 1; single occluders keep theirs.
    const vexa::S_OCCLUDER* head = culler.usedHead();
    EXPECT_EQ(head->points[2][3], 1.0f);
    EXPECT_EQ(head->points[0][2], 3.0f);
    EXPECT_EQ(head->fromFile, 1);
    EXPECT_EQ(culler.GetEditableOccluder(3), nullptr);
    ASSERT_NE(culler.GetEditableOccluder(0), nullptr);
    EXPECT_EQ(culler.GetEditableOccluder(0)->points[1][3], 7.0f);

    // A second file makes a distinct group; removing one leaves the other.
    file.quads = {quadAt(9), quadAt(10)};
    const std::int32_t second = load(culler, testsupport::writeOccluderFile(file));
    EXPECT_EQ(second, 5);
    EXPECT_TRUE(culler.RemoveOccluder(3));
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{5, 5, 0}));
    EXPECT_EQ(culler.activeCount(), 3u);
    EXPECT_FALSE(culler.RemoveOccluder(3));
    EXPECT_FALSE(culler.RemoveOccluder(4));   // in a group, but not its id
    EXPECT_FALSE(culler.RemoveOccluder(99));  // beyond the capacity
    EXPECT_TRUE(culler.RemoveOccluder(0));
    EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{5, 5}));

    // Freed records are reused; the culler fills up to its capacity.
    std::vector<std::uint32_t> added;
    for (int i = 0; i < 7; ++i) added.push_back(culler.AddOccluder(&q.points[0][0]));
    EXPECT_NE(added[5], vexa::COcclusionCuller::kNoId);
    EXPECT_EQ(added[6], vexa::COcclusionCuller::kNoId);
    EXPECT_EQ(culler.activeCount(), 8u);
    culler.Reset();
    EXPECT_EQ(culler.activeCount(), 0u);
    EXPECT_EQ(culler.usedHead(), nullptr);
}

TEST(COcclusionCuller, MalformedFilesFailAndLeaveTheCullerAsItWas) {
    testsupport::OccluderFile good;
    good.quads = {quadAt(1), quadAt(2)};
    const std::vector<std::uint8_t> valid = testsupport::writeOccluderFile(good);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 15)});
    std::vector<std::uint8_t> magic = valid;
    magic[0] = 'X';
    cases.push_back({"magic", magic});
    testsupport::OccluderFile f = good;
    f.version[3] = '1';
    cases.push_back({"version", testsupport::writeOccluderFile(f)});
    f = good;
    f.forgeSize = true;
    f.forgedSize = 16 + 64;
    cases.push_back({"size disagrees with count", testsupport::writeOccluderFile(f)});
    f = testsupport::OccluderFile{};
    cases.push_back({"count 0 with size 16", testsupport::writeOccluderFile(f)});
    f = good;
    f.forgeCount = true;
    f.forgedCount = 0x04000000u;  // count * 64 wraps to 0 in 32 bits
    f.forgeSize = true;
    f.forgedSize = 16;
    cases.push_back({"count that wraps", testsupport::writeOccluderFile(f)});
    f = good;
    f.quads.assign(5, quadAt(3));
    cases.push_back({"more quads than free records", testsupport::writeOccluderFile(f)});
    cases.push_back({"truncated in the last quad", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)});

    for (const Case& c : cases) {
        vexa::COcclusionCuller culler(4);
        const testsupport::OccluderQuad q = quadAt(4);
        culler.AddOccluder(&q.points[0][0]);
        EXPECT_EQ(load(culler, c.bytes), -1) << c.name;
        EXPECT_EQ(culler.activeCount(), 1u) << c.name;
        EXPECT_EQ(usedIds(culler), (std::vector<std::uint32_t>{0})) << c.name;
        // The freed records are usable again.
        EXPECT_EQ(load(culler, valid), 2) << c.name;
    }
    vexa::COcclusionCuller culler(4);
    EXPECT_EQ(culler.LoadOccluderFile(nullptr), -1);
}

TEST(COcclusionCuller, EnableAndEditKeepValidOnlyWithoutChange) {
    vexa::COcclusionCuller culler(4);
    testsupport::OccluderQuad q = quadAt(1);
    const std::uint32_t id = culler.AddOccluder(&q.points[0][0]);
    EXPECT_TRUE(culler.SetOccluderEnabled(id, 0));
    EXPECT_EQ(culler.GetEditableOccluder(id)->enabled, 0);
    EXPECT_FALSE(culler.SetOccluderEnabled(2, 1));
    q.points[0][0] = -2;
    EXPECT_TRUE(culler.SetOccluderQuad(id, &q.points[0][0]));
    EXPECT_EQ(culler.GetEditableOccluder(id)->points[0][0], -2.0f);
    EXPECT_FALSE(culler.SetOccluderQuad(3, &q.points[0][0]));

    const testsupport::OccluderQuad flat = quadAt(1);
    EXPECT_TRUE(vexa::IsQuadPlanar(&flat.points[0][0]));
    testsupport::OccluderQuad bent = quadAt(1);
    bent.points[3][2] = 2.0f;  // 45 degrees out of the plane
    EXPECT_FALSE(vexa::IsQuadPlanar(&bent.points[0][0]));
    bent.points[3][2] = 1.1f;  // about 3 degrees
    EXPECT_TRUE(vexa::IsQuadPlanar(&bent.points[0][0]));
}
