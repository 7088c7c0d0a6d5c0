#include <gtest/gtest.h>

#include <string>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawObject.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/DrawJobCreators.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

std::string gSeen;
CDrawJob* recordingCreator(vexa::IMemoryAllocator* allocator, const CJobCreateContext* context) {
    gSeen = context->GetName();
    return reinterpret_cast<CDrawJob*>(allocator);
}

TEST(LayoutSystemTest, OneSystemPerProcess) {
    TestAllocator heap;
    CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &heap, 7);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(CLayoutSystem::GetInstance(), system);
    EXPECT_EQ(CLayoutSystem::Create(nullptr, nullptr, &heap, 8), nullptr);
    EXPECT_EQ(system->systemParameter(), 7u);
    EXPECT_EQ(system->GetCamera(8), nullptr);
    ASSERT_NE(system->GetCamera(7), nullptr);
    EXPECT_EQ(system->GetCamera(7)->viewWidth, 1920u);
    std::uint32_t w = 1, h = 1;
    system->GetScreenSize(&w, &h);
    EXPECT_EQ(w, 0u);
    system->SetScreenSize(1280, 720);
    system->GetScreenSize(&w, &h);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
    system->Release();
    EXPECT_EQ(CLayoutSystem::GetInstance(), nullptr);
    EXPECT_EQ(GetFallbackHeap(), nullptr);
    EXPECT_EQ(heap.live, 0);
    // Once the first is gone a new one can be made.
    heap.refuse = true;
    EXPECT_EQ(CLayoutSystem::Create(nullptr, nullptr, &heap, 0), nullptr);
}

TEST(LayoutSystemTest, PoolsAndHeapsOfTheDefaultRecord) {
    TestAllocator heap;
    CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &heap, 0);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->vertexStride(), 40u);
    ASSERT_NE(system->GetPool(CLayoutSystem::kPool3), nullptr);
    EXPECT_LE(system->GetPool(CLayoutSystem::kPool3)->GetTotalSize(), 204800u);
    EXPECT_EQ(system->GetPool(CLayoutSystem::kPool4), nullptr);
    EXPECT_NE(system->GetPool(CLayoutSystem::kPool0), nullptr);
    EXPECT_NE(system->GetPool(CLayoutSystem::kPool1), nullptr);
    ASSERT_NE(system->pool3Heap(), nullptr);
    EXPECT_EQ(system->pool3Heap()->allocator(), system->GetPool(CLayoutSystem::kPool3));
    EXPECT_NE(GetFallbackHeap(), nullptr);
    // A block that its heap cannot hold moves to the fallback heap.
    CMemoryHandle handle;
    handle.SetHeap(system->pool3Heap());
    void* big = handle.Reallocate(nullptr, 300000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(handle.current(), GetFallbackHeap());
    handle.Free(big);
    handle.Release();
    system->Release();
    EXPECT_EQ(heap.live, 0);

    SLayoutSystemParams large;
    large.largeMode = 1;
    large.extendedVertex = 1;
    large.pool3Size = 0;
    system = CLayoutSystem::CreateFromParams(nullptr, nullptr, &heap, large);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->vertexStride(), 44u);
    EXPECT_EQ(system->GetPool(CLayoutSystem::kPool3), nullptr);
    EXPECT_NE(system->GetPool(CLayoutSystem::kPool4), nullptr);
    system->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(LayoutSystemTest, NamedJobCreators) {
    const SDrawJobCreatorEntry* table = GetDrawJobCreatorTable();
    EXPECT_STREQ(table[kJobResetFontSystem].contextName, "S_RESET_FONTSYSTEM_JOB_CREATE_CTX");
    EXPECT_EQ(table[kJobUnused].contextName, nullptr);
    EXPECT_FALSE(SetDrawJobCreator(kJobUnused, recordingCreator));
    EXPECT_FALSE(SetDrawJobCreator(kDrawJobEntryCount, recordingCreator));

    TestAllocator heap;
    CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &heap, 0);
    ASSERT_NE(system, nullptr);
    SDrawJobRegistry& jobs = system->jobRegistry();
    CSetPaneColorScaleJobContext scale;
    // The system puts its own creators in; they take jobs from pool 0.
    CDrawJob* own = jobs.Create(kJobSetPaneColorScale, scale);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetGroup(), std::uint32_t(kJobSetPaneColorScale));
    own->Destroy();
    ASSERT_TRUE(SetDrawJobCreator(kJobSetPaneColorScale, recordingCreator));
    // Jobs come from pool 0.
    EXPECT_EQ(jobs.Create(kJobSetPaneColorScale, scale),
              reinterpret_cast<CDrawJob*>(system->GetPool(CLayoutSystem::kPool0)));
    EXPECT_EQ(gSeen, "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX");
    EXPECT_EQ(jobs.Create(kJobUnused, scale), nullptr);
    jobs.enabled = false;
    gSeen.clear();
    EXPECT_EQ(jobs.Create(kJobSetPaneColorScale, scale), nullptr);
    EXPECT_EQ(gSeen, "");
    EXPECT_STREQ(CJobCreateContext().GetName(), "unknown");
    SetDrawJobCreator(kJobSetPaneColorScale, nullptr);
    system->Release();
}

}  // namespace

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextSystem.h"

namespace {

struct LayoutSystemTestFont : vexa::scl::CLayoutFont {
    bool Glyph(std::uint32_t, std::uint16_t, vexa::scl::SLayoutGlyph* out) const override {
        if (out) *out = vexa::scl::SLayoutGlyph{10, 20, 20};
        return true;
    }
};

TEST(LayoutSystemTest, TheFontSystemFeedsTheTextSystemOnce) {
    TestAllocator heap;
    {
        CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &heap, 0);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->textSystem(), nullptr);
        const CLayoutFont* font = nullptr;
        system->GetFontSystem(&font, nullptr, nullptr);
        EXPECT_EQ(font, nullptr);
        LayoutSystemTestFont first, second;
        ASSERT_TRUE(system->InstallFontSystem(&first, nullptr, nullptr));
        system->SetFont(&second);  // a second font changes nothing
        system->GetFontSystem(&font, nullptr, nullptr);
        EXPECT_EQ(font, &first);
        ASSERT_NE(system->GetPool(CLayoutSystem::kPoolFont), nullptr);
        // The text system measures with the installed font.
        std::uint32_t size[3] = {};
        const std::uint32_t box[2] = {100, 100};
        ASSERT_TRUE(system->textSystem()->MeasureText(size, reinterpret_cast<const std::uint16_t*>(u"abc"),
                                                      STextFormat{}, box, 0, 1.0f));
        EXPECT_EQ(size[0], 30u);
        EXPECT_EQ(size[1], 20u);
        // Without a stream no texture is made.
        EXPECT_EQ(system->CreateTextureFromImage(nullptr), nullptr);
        system->ShutdownFontSystem();
        system->GetFontSystem(&font, nullptr, nullptr);
        EXPECT_EQ(font, nullptr);
        EXPECT_FALSE(system->textSystem()->MeasureText(size, reinterpret_cast<const std::uint16_t*>(u"abc"),
                                                       STextFormat{}, box, 0, 1.0f));
        system->Release();
    }
    EXPECT_EQ(heap.live, 0);
}

// A resource that counts its live references in a shared tally.
struct SlotResource : vexa::CResource {
    explicit SlotResource(int* live) : vexa::CResource(1), live_(live) { ++*live_; }
    void Destroy() override {
        --*live_;
        delete this;
    }
    int* live_;
};

TEST(LayoutSystemTest, ResourceSlotsHoldTheirObjectsAndThePairIsSetTogether) {
    TestAllocator heap;
    int live = 0;
    {
        CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &heap, 0);
        ASSERT_NE(system, nullptr);
        auto* a = new SlotResource(&live);
        auto* b = new SlotResource(&live);
        auto* c = new SlotResource(&live);
        EXPECT_TRUE(system->SetResourceSlot(0, a));
        EXPECT_EQ(system->GetResourceSlot(0), a);
        // Slots 1 and 2 only as a pair, and only with both objects.
        EXPECT_FALSE(system->SetResourceSlot(1, b));
        EXPECT_FALSE(system->SetResourceSlotPair(b, nullptr));
        EXPECT_EQ(system->GetResourceSlot(1), nullptr);
        EXPECT_TRUE(system->SetResourceSlotPair(b, c));
        vexa::CResource *first = nullptr, *second = nullptr;
        system->GetResourceSlotPair(&first, &second);
        EXPECT_EQ(first, b);
        EXPECT_EQ(second, c);
        EXPECT_FALSE(system->SetResourceSlot(7, a));
        // Replacing releases the old object; the system keeps its own references.
        EXPECT_TRUE(system->SetResourceSlot(0, b));
        EXPECT_EQ(a->GetRefCount(), 1);
        for (vexa::CResource* r : {static_cast<vexa::CResource*>(a), static_cast<vexa::CResource*>(b),
                                   static_cast<vexa::CResource*>(c)})
            r->Release();
        EXPECT_EQ(live, 2);

        CDrawObject* object = system->CreateDrawObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
        object->Release();
        system->Release();
    }
    // Terminating the system released every slot.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
