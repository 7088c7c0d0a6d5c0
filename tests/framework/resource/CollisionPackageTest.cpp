#include <gtest/gtest.h>

#include <cstdlib>

#include "TypedResourceFixture.h"
#include "engine/fs/CCompressedInputStream.h"
#include "framework/core/HeapMgrFixture.h"
#include "framework/resource/QVResourceColl.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceOpl2.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "support/ChunkedZlibWriter.h"
#include "support/FieldSectionWriters.h"

namespace {

std::vector<std::uint8_t> packed(const std::string& inflated) {
    testsupport::ChunkedZlibWriter w(16384);
    w.addData(inflated);
    return w.build();
}

struct Parsed {
    explicit Parsed(const std::string& inflated) : stored(packed(inflated)) {
        vexa::CCompressedInputStream::SetInlineWorkersForTest(true);
        ok = brisal::parseCollisionPackage(stored.data(), static_cast<std::uint32_t>(stored.size()), items);
    }
    ~Parsed() {
        for (auto& item : items) std::free(item.data);
        vexa::CCompressedInputStream::SetInlineWorkersForTest(false);  // the process's setting
    }
    heapmgrtest::FrameworkMemory memory;
    std::vector<std::uint8_t> stored;
    QVVector<brisal::CollisionPackageItem> items;
    bool ok;
};

TEST(CollisionPackage, EntriesWithDataBecomeItemsInTableOrder) {
    testsupport::CollisionPackageWriter w;
    w.add("a.oc1g", "OC1G-first").add("empty", "").add("b.oc1g", std::string("OC1G") + std::string(16, 'z'));
    Parsed p(w.buildInflated());
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.items[0].data), p.items[0].size), "OC1G-first");
    EXPECT_EQ(p.items[1].size, 20u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.items[1].data), 4), "OC1G");
}

TEST(CollisionPackage, BadTablesAndSizesAreRejected) {
    testsupport::CollisionPackageWriter count;
    count.add("a", "1234").claimCount(5000);
    testsupport::CollisionPackageWriter sizes;
    sizes.add("a", "1234").add("b", "5678").claimSize(1, 900);
    const std::pair<std::string, const char*> cases[] = {
        {count.buildInflated(), "entry table of 5000 entries"},
        {sizes.buildInflated(), "entry data of 900 bytes"},
        {std::string(10, 'h'), "header needs"},
        // Highly compressible data that inflates past 48 times its stored size.
        {std::string(28, '\0') + std::string(200000, 'x'), "inflates past"},
    };
    for (const auto& [bytes, message] : cases) {
        platform::DebugCapture capture;
        Parsed p(bytes);
        EXPECT_FALSE(p.ok) << message;
        EXPECT_TRUE(p.items.empty());
        EXPECT_TRUE(restest::mentions(capture, message)) << capture.text();
    }
}

TEST(TypedResourceReaders, PlacementReaderPutsThePackPrefixBeforeMainGroupNames) {
    brisal::registerTypedResourceReaders();
    testsupport::PlacementGroupSpec main, extra;
    main.name = "tree";
    extra.name = "rock";
    testsupport::PlacementSectionWriter w;
    w.main(main).extra(extra);
    restest::CountingAllocator alloc;
    restest::SectionStream in(w.build());
    brisal::ResourceReadArgs args;
    args.entrySize = static_cast<std::uint32_t>(in.size());
    args.allocator = &alloc;
    args.readExtra = true;
    args.namePrefix = "F01_";
    auto reader = brisal::getResourceReader(brisal::ResourceReaderKind::Placement);
    ASSERT_NE(reader, nullptr);
    auto* placement = static_cast<brisal::QVResourceOpl2*>(reader(&in.stream, args));
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->mainGroups.groups[0].name, "F01_tree");
    EXPECT_EQ(placement->mainGroups.groups[0].nameLength, 8u);
    EXPECT_EQ(placement->extraGroups.groups[0].name, "rock");
    placement->Release();
    for (auto kind : {brisal::ResourceReaderKind::Environment, brisal::ResourceReaderKind::Light,
                      brisal::ResourceReaderKind::Swing, brisal::ResourceReaderKind::River})
        EXPECT_NE(brisal::getResourceReader(kind), nullptr);
}

}  // namespace
