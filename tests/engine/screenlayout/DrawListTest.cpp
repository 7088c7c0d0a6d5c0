#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

// A command whose kind, subkind, texture and alpha the test chooses; `tag`
// names it in the executed order.
struct TestCommand : IDrawCommand {
    std::uint32_t kind = 0, sub = 0, tag = 0, mask = 0xFFFFFFFFu;
    std::uint64_t texture = 0;
    float alpha = 1.0f;
    bool takesMask = false;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    std::uint32_t Kind() const override { return kind; }
    std::uint32_t Subkind() const override { return sub; }
    bool TakesMaskId() const override { return takesMask; }
    void SetMaskId(std::uint32_t id) override { mask = id; }
    const float* WorldMatrix() const override { return matrix; }
    IDrawCommand* CloneInto(void* memory) const override { return new (memory) TestCommand(*this); }
    std::uint32_t ByteSize() const override { return sizeof(TestCommand); }
    float AlphaScale() const override { return alpha; }
    bool UsesResources() const override { return texture != 0; }
    void AppendResources(CArray<std::uint64_t>& out) const override { out.Add(texture); }
    std::uint32_t TextureCount() const override { return texture ? 1 : 0; }
    std::uint64_t TextureIdentity(std::uint32_t) const override { return texture; }
};

TestCommand drawListQuad(std::uint32_t tag, std::uint64_t texture = 0, float alpha = 1.0f) {
    TestCommand c;
    c.tag = tag;
    c.texture = texture;
    c.alpha = alpha;
    return c;
}
TestCommand drawListOfKind(std::uint32_t tag, std::uint32_t kind, std::uint32_t sub = 0) {
    TestCommand c;
    c.tag = tag;
    c.kind = kind;
    c.sub = sub;
    return c;
}

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = CDrawList::CreateDrawList(&memory);
        ASSERT_NE(list, nullptr);
        list->AddRef();
        ASSERT_TRUE(list->InitDrawList(nullptr, 400, 0, 8, 0));
    }
    void TearDown() override {
        list->Release();
        EXPECT_EQ(memory.live, 0);
    }
    std::vector<std::uint32_t> order() {
        std::vector<std::uint32_t> tags;
        for (std::uint32_t i = 0; i < list->commands().GetCount(); ++i)
            tags.push_back(static_cast<TestCommand*>(list->NodeAt(i)->command)->tag);
        return tags;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups() {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> v;
        for (std::uint32_t i = 0; i < list->groups().GetCount(); ++i)
            v.emplace_back(list->groups()[i].first, list->groups()[i].count);
        return v;
    }
    TestAllocator memory;
    CDrawList* list = nullptr;
};

TEST_F(DrawListTest, MasksAreLimitedTo33AFrameAndNumberedInOrder) {
    std::vector<TestCommand> commands(40, drawListOfKind(0, 0, 2));
    ASSERT_TRUE(list->BeginRecording());
    EXPECT_FALSE(list->BeginRecording());
    std::uint32_t id = 0;
    for (int i = 0; i < 33; ++i) {
        ASSERT_TRUE(list->RecordCommand(nullptr, &commands[i], false, &id));
        EXPECT_EQ(id, std::uint32_t(i));
    }
    EXPECT_FALSE(list->RecordCommand(nullptr, &commands[33], false, &id));
    TestCommand plain = drawListQuad(1);
    ASSERT_TRUE(list->RecordCommand(nullptr, &plain, false, &id));
    EXPECT_EQ(id, 32u);
    // Taking back a mask frees its number.
    list->UndoLastCommand();
    list->UndoLastCommand();
    EXPECT_EQ(list->maskCounter(), 31);
    // A kind-6 command that takes a mask id gets the next number.
    TestCommand offscreen = drawListOfKind(2, 6);
    offscreen.takesMask = true;
    ASSERT_TRUE(list->RecordCommand(nullptr, &offscreen, false, &id));
    EXPECT_EQ(offscreen.mask, 32u);
    EXPECT_EQ(id, 32u);
}

TEST_F(DrawListTest, FinishingPutsMasksFirstAndGroupsCompatibleQuads) {
    struct Case {
        const char* name;
        std::vector<TestCommand> commands;
        std::uint32_t palette;
        std::vector<std::uint32_t> order;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
    };
    const Case cases[] = {
        {"an empty list gets one empty group", {}, 16, {}, {{0, 0}}},
        {"masks after other commands go first, in their order",
         {drawListQuad(1), drawListOfKind(2, 0, 2), drawListQuad(3), drawListOfKind(4, 0, 2)},
         16,
         {2, 4, 1, 3},
         {{0, 1}, {1, 1}, {2, 2}}},
        {"quads differing only in alpha share a group",
         {drawListQuad(1, 7, 1.0f), drawListQuad(2, 7, 0.5f), drawListQuad(3, 7, 0.25f)},
         16,
         {1, 2, 3},
         {{0, 3}}},
        {"another texture starts a new group",
         {drawListQuad(1, 7), drawListQuad(2, 8), drawListQuad(3, 8)},
         16,
         {1, 2, 3},
         {{0, 1}, {1, 2}}},
        {"a palette of one quad makes every quad its own group",
         {drawListQuad(1), drawListQuad(2), drawListQuad(3)},
         1,
         {1, 2, 3},
         {{0, 1}, {1, 1}, {2, 1}}},
        {"a kind-4 node or another subkind splits compatible quads",
         {drawListQuad(1), drawListOfKind(2, 4), drawListQuad(3), drawListOfKind(4, 0, 1), drawListQuad(5),
          drawListOfKind(6, 3), drawListQuad(7)},
         16,
         {1, 2, 3, 4, 5, 6, 7},
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TestCommand> commands = c.commands;
        list->SetColourScale(true, c.palette);
        ASSERT_TRUE(list->BeginRecording());
        for (TestCommand& command : commands)
            ASSERT_TRUE(list->RecordCommand(nullptr, &command, false, nullptr));
        list->EndRecording();
        EXPECT_FALSE(list->recording());
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(groups(), c.groups);
    }
}

// The group's count is a byte: a larger palette is taken as 255, so 300
// compatible quads make groups of 255 and 45, not one whose count wrapped.
TEST_F(DrawListTest, APaletteAbove255IsClampedSoGroupCountsNeverWrap) {
    std::vector<TestCommand> commands(300, drawListQuad(0, 5));
    list->SetColourScale(true, 1000);
    ASSERT_TRUE(list->BeginRecording());
    for (TestCommand& command : commands) ASSERT_TRUE(list->RecordCommand(nullptr, &command, false, nullptr));
    list->EndRecording();
    EXPECT_EQ(groups(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 255}, {255, 45}}));
}

TEST_F(DrawListTest, SortingKeepsTheRecordedOrderOfEqualKeys) {
    std::vector<TestCommand> commands;
    const float depths[] = {5.0f, 1.0f, 5.0005f, 3.0f, 1.0f};
    for (std::uint32_t i = 0; i < 5; ++i) {
        commands.push_back(drawListQuad(i));
        commands.back().matrix[14] = depths[i];
    }
    ASSERT_TRUE(list->BeginRecording());
    for (TestCommand& command : commands) ASSERT_TRUE(list->RecordCommand(nullptr, &command, false, nullptr));
    list->SortByDepth(false);
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{1, 4, 3, 0, 2}));
    list->SortByDepth(true);
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{0, 2, 3, 1, 4}));
    const float from[3] = {0.0f, 0.0f, 3.0f};
    list->SortByDistance(from, false);
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 0, 2, 1, 4}));
    // Walking both ways reaches every node.
    EXPECT_EQ(list->commands().PopBack().command, &commands[4]);
    list->EndRecording();
    list->SortByDepth(false);  // closed: nothing changes
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 0, 2, 1}));
}

TEST_F(DrawListTest, FullListsAndTextureSlotsRefuseCommands) {
    CDrawList* small = CDrawList::CreateDrawList(&memory);
    small->AddRef();
    ASSERT_TRUE(small->InitDrawList(nullptr, 3, 0, 2, 0));
    ASSERT_TRUE(small->BeginRecording());
    TestCommand a = drawListQuad(1, 10), b = drawListQuad(2, 11), c = drawListQuad(3, 10),
                d = drawListQuad(4, 12);
    EXPECT_TRUE(small->RecordCommand(nullptr, &a, false, nullptr));
    EXPECT_TRUE(small->RecordCommand(nullptr, &b, false, nullptr));
    EXPECT_TRUE(small->RecordCommand(nullptr, &c, false, nullptr));  // texture 10 is already there
    EXPECT_EQ(small->FindResource(11), 1u);
    EXPECT_EQ(small->FindResource(12), 0xFFFFFFFFu);
    small->UndoLastCommand();
    EXPECT_FALSE(small->RecordCommand(nullptr, &d, false, nullptr));  // no third texture slot
    EXPECT_TRUE(small->RecordCommand(nullptr, &c, false, nullptr));
    EXPECT_FALSE(small->RecordCommand(nullptr, &c, false, nullptr));  // three commands at most
    small->Release();
}

TEST_F(DrawListTest, CopiedCommandsLiveInTheFrameBlockWhichEachFrameResets) {
    CDrawList* copying = CDrawList::CreateDrawList(&memory);
    copying->AddRef();
    const std::uint32_t copyBytes = 3 * ((sizeof(TestCommand) + 15) & ~15u);
    ASSERT_TRUE(copying->InitDrawList(nullptr, 8, copyBytes, 4, 64));
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(copying->BeginRecording());
        TestCommand source = drawListQuad(9);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(copying->RecordCommand(nullptr, &source, false, nullptr));
        EXPECT_NE(copying->NodeAt(0)->command, &source);
        source.tag = 1;  // the recorded frame no longer depends on its source
        EXPECT_EQ(static_cast<TestCommand*>(copying->NodeAt(2)->command)->tag, 9u);
        EXPECT_NE(copying->AllocFrameBytes(64, 16), nullptr);
        EXPECT_EQ(copying->AllocFrameBytes(1, 1), nullptr);
        copying->EndRecording();
    }
    copying->Release();
}

// Runs ending at the given glyph indexes.
struct TestRuns : ITextRunIterator {
    std::vector<std::uint32_t> ends;
    std::size_t next = 0;
    bool AtEnd() const override { return next >= ends.size(); }
    std::uint32_t NextRunEnd() override { return ends[next++]; }
};

TEST_F(DrawListTest, TextRecordsCopyTheirBytesAndSplitIntoRuns) {
    CDrawList* texts = CDrawList::CreateDrawList(&memory);
    texts->AddRef();
    ASSERT_TRUE(texts->InitDrawList(nullptr, 8, 0, 4, 200, 4));
    ASSERT_TRUE(texts->BeginRecording());
    const std::uint64_t handles[3] = {1, 2, 3};
    STextStyleRecord style;
    // Nothing to copy: no bytes taken.
    ASSERT_TRUE(texts->RecordText(handles, style, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    EXPECT_EQ(texts->frameBytesUsed(), 0u);
    EXPECT_EQ(texts->texts()[0].firstRun, 1);
    // An empty string still takes its terminator.
    const std::uint16_t empty[] = {0};
    style.text = empty;
    ASSERT_TRUE(texts->RecordText(handles, style, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    EXPECT_EQ(texts->frameBytesUsed(), 2u);
    // String, glyphs and extra bytes are copied in that order; the record
    // points at the copies.
    std::uint16_t ab[] = {'a', 'b', 0};
    style.text = ab;
    SGlyphRecord glyphs[5];
    for (int i = 0; i < 5; ++i) std::memset(glyphs[i].bytes, 0x10 + i, sizeof glyphs[i].bytes);
    const std::uint8_t extra[4] = {9, 8, 7, 6};
    TestRuns runs;
    runs.ends = {2, 99};
    ASSERT_TRUE(texts->RecordText(handles, style, glyphs, 5, extra, 4, 1, 7, &runs));
    EXPECT_EQ(texts->frameBytesUsed(), 2u + 6u + 100u + 4u);
    ab[0] = 'z';
    ASSERT_EQ(texts->texts().GetCount(), 4u);
    const STextRecord& first = texts->texts()[2];
    const STextRecord& second = texts->texts()[3];
    EXPECT_EQ(first.style.text[0], u'a');
    EXPECT_EQ(first.firstRun, 1);
    EXPECT_EQ(first.glyphCount, 2u);
    EXPECT_EQ(first.glyphs[1].bytes[0], 0x11);
    EXPECT_EQ(second.firstRun, 0);
    EXPECT_EQ(second.glyphCount, 3u);  // the run end is held to the glyphs given
    EXPECT_EQ(second.glyphs[0].bytes[0], 0x12);
    EXPECT_EQ(static_cast<const std::uint8_t*>(second.extra)[3], 6);
    EXPECT_EQ(second.handles[2], 3u);
    EXPECT_EQ(second.option2, 7u);
    // A finished iterator records nothing; a full record array refuses.
    TestRuns done;
    style.text = nullptr;
    EXPECT_TRUE(texts->RecordText(handles, style, nullptr, 0, nullptr, 0, 0, 0, &done));
    EXPECT_EQ(texts->texts().GetCount(), 4u);
    EXPECT_FALSE(texts->RecordText(handles, style, nullptr, 0, nullptr, 0, 0, 0, nullptr));
    texts->EndRecording();
    // The frame block starts empty every frame, copying or not.
    ASSERT_TRUE(texts->BeginRecording());
    EXPECT_EQ(texts->frameBytesUsed(), 0u);
    EXPECT_EQ(texts->texts().GetCount(), 0u);
    SGlyphRecord many[11];
    EXPECT_FALSE(texts->RecordText(handles, style, many, 11, nullptr, 0, 0, 0, nullptr));  // 220 bytes
    texts->EndRecording();
    texts->Release();
}

TEST_F(DrawListTest, FramesTakeTheirViewFromALayoutCamera) {
    vexa::scl::CLayoutSystem* system = vexa::scl::CLayoutSystem::Create(nullptr, nullptr, &memory, 0);
    ASSERT_NE(system, nullptr);
    system->SetCamera(2, kLayoutPerspective, 800, 600);
    ASSERT_TRUE(list->BeginRecording(2));
    ASSERT_NE(list->GetView(), nullptr);
    EXPECT_EQ(list->GetView()->width, 800u);
    EXPECT_EQ(list->GetView()->camera.eye.z, system->GetCamera(2)->camera.eye.z);
    list->EndRecording();
    ASSERT_TRUE(list->BeginRecording());
    EXPECT_EQ(list->GetView(), nullptr);
    list->EndRecording();
    ASSERT_TRUE(list->BeginRecording(8));  // no such camera
    EXPECT_EQ(list->GetView(), nullptr);
    list->EndRecording();
    system->Release();
}

// ---- ring ----

class DrawListRingTest : public ::testing::Test {
protected:
    CDrawListRing* make(std::uint32_t lists) {
        CDrawListRing* ring = CDrawListRing::CreateRing(&memory);
        ring->AddRef();
        EXPECT_TRUE(ring->InitRing(lists, SDrawListSizes{}));
        return ring;
    }
    // Records one frame; the list's index in the ring, or -1 when the write
    // list was busy.
    int record(CDrawListRing* ring) {
        CDrawList* l = ring->AcquireWriteList();
        if (!l) return -1;
        l->BeginRecording();
        l->EndRecording();
        ring->ReleaseWriteList(true);
        return index(ring, l);
    }
    int render(CDrawListRing* ring, bool latest) {
        CDrawList* l = ring->AcquireRenderList(latest);
        if (!l) return -1;
        ring->ReleaseRenderList();
        return index(ring, l);
    }
    static int index(CDrawListRing* ring, CDrawList* l) {
        for (std::uint32_t i = 0; i < ring->listCount(); ++i)
            if (ring->listAt(i) == l) return int(i);
        return -2;
    }
    void TearDown() override { EXPECT_EQ(memory.live, 0); }
    TestAllocator memory;
};

TEST_F(DrawListRingTest, HandOverWithOneTwoAndThreeLists) {
    {
        CDrawListRing* ring = make(1);
        // One list: writing never moves; rendering takes the same list when
        // it is not being written.
        EXPECT_EQ(record(ring), 0);
        EXPECT_EQ(record(ring), 0);
        CDrawList* w = ring->AcquireWriteList();
        EXPECT_EQ(ring->AcquireWriteList(), nullptr);  // a write claim is held
        EXPECT_EQ(ring->AcquireRenderList(false), nullptr);
        ring->ReleaseWriteList(true);
        EXPECT_EQ(render(ring, false), 0);
        EXPECT_NE(w, nullptr);
        ring->Release();
    }
    {
        CDrawListRing* ring = make(2);
        // Two lists: the renderer always gets the list just completed.
        EXPECT_EQ(record(ring), 0);
        EXPECT_EQ(render(ring, false), 0);
        EXPECT_EQ(record(ring), 1);
        EXPECT_EQ(record(ring), 0);
        EXPECT_EQ(render(ring, false), 0);
        ring->Release();
    }
    {
        CDrawListRing* ring = make(3);
        // Three lists, in order: completed frames one by one, and the last
        // one again while the next is still being written.
        EXPECT_EQ(record(ring), 0);
        EXPECT_EQ(record(ring), 1);
        EXPECT_EQ(render(ring, false), 1);  // the first render takes the latest
        EXPECT_EQ(record(ring), 2);
        EXPECT_EQ(render(ring, false), 2);
        EXPECT_EQ(render(ring, false), 2);  // list 0 is the write list
        EXPECT_EQ(record(ring), 0);
        EXPECT_EQ(render(ring, false), 0);
        // Writing does not move onto the list the renderer holds.
        CDrawList* held = ring->AcquireRenderList(true);
        ASSERT_EQ(index(ring, held), 0);
        EXPECT_EQ(record(ring), 1);
        EXPECT_EQ(record(ring), 2);
        EXPECT_EQ(index(ring, ring->writeList()), 2);
        ring->ReleaseRenderList();
        EXPECT_EQ(record(ring), 2);
        EXPECT_EQ(index(ring, ring->writeList()), 0);
        ring->Release();
    }
}

TEST_F(DrawListRingTest, TheAtlasPacksFromEmptyEveryFrame) {
    CDrawListRing* ring = CDrawListRing::CreateRing(&memory);
    ring->AddRef();
    ASSERT_TRUE(ring->InitRing(2, SDrawListSizes{}, &memory, 64, 32));
    std::uint32_t at[2] = {}, size[2] = {};
    for (int frame = 0; frame < 2; ++frame) {
        CDrawList* l = ring->AcquireWriteList();
        ASSERT_NE(l, nullptr);
        l->GetAtlasSize(size);
        EXPECT_EQ(size[0], 64u);
        EXPECT_EQ(size[1], 32u);
        ASSERT_TRUE(l->AllocAtlasRect(10, 10, at));
        EXPECT_EQ(at[0], 0u);
        ASSERT_TRUE(l->AllocAtlasRect(10, 10, at));
        EXPECT_EQ(at[0], 14u);
        EXPECT_FALSE(l->AllocAtlasRect(10, 40, at));
        ring->ReleaseWriteList(true);
    }
    ring->Release();
    CDrawListRing* plain = make(1);
    CDrawList* l = plain->AcquireWriteList();
    EXPECT_FALSE(l->AllocAtlasRect(1, 1, at));
    plain->ReleaseWriteList(false);
    plain->Release();
}

// A list that cannot be made fails the ring as a whole and leaves nothing.
TEST_F(DrawListRingTest, AFailedListCreationLeavesNoHalfMadeRing) {
    struct Refusing : TestAllocator {
        int allowed = 1000;
        int calls = 0;
        void* Align(std::uint64_t size, std::uint64_t alignment, const vexa::AllocInfo* info) override {
            ++calls;
            if (allowed-- <= 0) return nullptr;
            return TestAllocator::Align(size, alignment, info);
        }
    };
    int needed = 0;
    {
        Refusing counting;
        CDrawListRing* ring = CDrawListRing::CreateRing(&counting);
        ring->AddRef();
        counting.calls = 0;
        ASSERT_TRUE(ring->InitRing(3, SDrawListSizes{}));
        needed = counting.calls;
        ring->Release();
    }
    ASSERT_GT(needed, 3);
    for (int allowed : {0, needed / 3, needed / 2, needed - 1}) {
        SCOPED_TRACE(allowed);
        Refusing lists;
        CDrawListRing* ring = CDrawListRing::CreateRing(&lists);
        ASSERT_NE(ring, nullptr);
        ring->AddRef();
        lists.allowed = allowed;
        EXPECT_FALSE(ring->InitRing(3, SDrawListSizes{}));
        EXPECT_EQ(ring->listCount(), 0u);
        EXPECT_EQ(ring->AcquireWriteList(), nullptr);
        EXPECT_EQ(ring->AcquireRenderList(true), nullptr);
        lists.allowed = 1000;
        EXPECT_TRUE(ring->InitRing(3, SDrawListSizes{}));
        ring->Release();
        EXPECT_EQ(lists.live, 0);
    }
}

// The recording and the rendering thread share a ring of `n` lists: every
// frame the renderer gets is complete, frames come in order, and neither
// side ever holds a list the other holds.
TEST_F(DrawListRingTest, TwoThreadsHandFramesOver) {
    for (std::uint32_t n : {1u, 2u, 3u}) {
        SCOPED_TRACE(n);
        CDrawListRing* ring = make(n);
        constexpr std::uint32_t kFrames = 300;
        std::atomic<bool> stop{false};
        std::atomic<std::uint32_t> clash{0};
        std::vector<std::uint32_t> seen;
        TestCommand commands[kFrames];
        std::thread renderer([&] {
            while (!stop.load()) {
                CDrawList* l = ring->AcquireRenderList(false);
                if (!l) {
                    std::this_thread::yield();
                    continue;
                }
                if (l->recording()) ++clash;
                if (l->commands().GetCount() == 1)
                    seen.push_back(static_cast<TestCommand*>(l->NodeAt(0)->command)->tag);
                ring->ReleaseRenderList();
            }
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::uint32_t f = 0; f < kFrames && std::chrono::steady_clock::now() < limit;) {
            CDrawList* l = ring->AcquireWriteList();
            if (!l) {
                std::this_thread::yield();
                continue;
            }
            l->BeginRecording();
            commands[f].tag = f + 1;
            l->RecordCommand(nullptr, &commands[f], false, nullptr);
            l->EndRecording();
            ring->ReleaseWriteList(true);
            ++f;
        }
        while (seen.empty() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        stop = true;
        renderer.join();
        EXPECT_EQ(clash.load(), 0u);
        ASSERT_FALSE(seen.empty());
        for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
        ring->ResetAllLists();
        EXPECT_EQ(ring->listAt(0)->commands().GetCount(), 0u);
        ring->Release();
    }
}

}  // namespace
