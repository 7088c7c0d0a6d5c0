#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawJobQueue.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

std::vector<std::uint32_t> gJobRuns;

// A job with a chosen group, priority and target; it records its tag when
// it runs and answers `result`.
struct TagJob : CDrawJob {
    TagJob(vexa::IMemoryAllocator* a, std::uint32_t tag, std::uint32_t group, std::uint32_t priority,
           std::uint32_t target, std::uint32_t result)
        : CDrawJob(a), tag(tag), group(group), priority(priority), target(target), result(result) {}
    std::uint32_t GetGroup() const override { return group; }
    std::uint32_t GetTargetRenderer() const override { return target; }
    std::uint32_t GetPriority() const override { return priority; }
    std::uint32_t Run(IDrawJobContext&) override {
        gJobRuns.push_back(tag);
        return result;
    }
    std::uint32_t tag, group, priority, target, result;
};

struct NullJobContext : IDrawJobContext {
    bool SetFonts(const CLayoutFont* f, vexa::CResource*) override {
        font = f;
        return accept;
    }
    void SetColourScale(float r, float, float) override { scale = r; }
    const CLayoutFont* font = nullptr;
    float scale = 0.0f;
    bool accept = true;
};

class DrawJobQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap = CHeap::CreateWithBuffer(&memory, 64 * 1024);
        queue = CDrawJobQueue::CreateDrawJobQueue(&memory, heap);
        ASSERT_NE(queue, nullptr);
        gJobRuns.clear();
    }
    void TearDown() override {
        queue->Release();
        heap->Release();
        EXPECT_EQ(memory.live, 0);
    }
    TagJob* job(std::uint32_t tag, std::uint32_t group = 0, std::uint32_t priority = 2,
                std::uint32_t target = kAnyRenderer, std::uint32_t result = kJobFinished) {
        return new (memory.Alloc(sizeof(TagJob), nullptr))
            TagJob(&memory, tag, group, priority, target, result);
    }
    std::vector<std::uint32_t> pendingTags() {
        std::vector<std::uint32_t> tags;
        for (std::uint32_t i = 0; i < queue->pending().GetCount(); ++i)
            tags.push_back(static_cast<TagJob*>(*queue->pending().At(i))->tag);
        return tags;
    }
    TestAllocator memory;
    CHeap* heap = nullptr;
    CDrawJobQueue* queue = nullptr;
};

TEST_F(DrawJobQueueTest, ABurstWaitsInIncomingBeyondThePendingCapacity) {
    for (std::uint32_t i = 0; i < 600; ++i) ASSERT_TRUE(queue->Submit(job(i)));
    queue->SortPendingJobs();
    EXPECT_EQ(queue->pendingCount(), 512u);
    EXPECT_EQ(queue->incomingCount(), 88u);
    queue->DiscardAllPending();
    queue->SortPendingJobs();
    EXPECT_EQ(queue->pendingCount(), 88u);
    EXPECT_EQ(queue->incomingCount(), 0u);
    // A claimed pending list postpones the sort to a later frame end.
    queue->Submit(job(700));
    ASSERT_NE(queue->ClaimPending(), nullptr);
    queue->SortPendingJobs();
    EXPECT_EQ(queue->incomingCount(), 1u);
    queue->ReleasePending();
    // Without room to grow a job is refused and destroyed, not lost.
    CHeap* tiny = CHeap::CreateWithBuffer(&memory, 256);
    CDrawJobQueue* small = CDrawJobQueue::CreateDrawJobQueue(&memory, tiny);
    ASSERT_NE(small, nullptr);
    std::uint32_t refused = 0;
    for (std::uint32_t i = 0; i < 100; ++i) refused += small->Submit(job(i)) ? 0 : 1;
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(small->incomingCount() + refused, 100u);
    small->Release();
    tiny->Release();
}

TEST_F(DrawJobQueueTest, HigherPrioritiesRunFirstAndEqualOnesKeepTheirOrder) {
    // Deletions (priority 0) submitted before text work (priority 2).
    for (std::uint32_t i = 0; i < 3; ++i) queue->Submit(job(i, 5, 0));
    for (std::uint32_t i = 10; i < 14; ++i) queue->Submit(job(i, 0, 2));
    queue->SortPendingJobs();
    const std::vector<std::uint32_t> tags = pendingTags();
    ASSERT_EQ(tags.size(), 7u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GE(tags[i], 10u);
    for (std::size_t i = 4; i < 7; ++i) EXPECT_LT(tags[i], 10u);

    queue->DiscardAllPending();
    for (std::uint32_t i = 0; i < 40; ++i) queue->Submit(job(i, 0, 1));
    queue->SortPendingJobs();
    std::vector<std::uint32_t> same(40);
    for (std::uint32_t i = 0; i < 40; ++i) same[i] = i;
    EXPECT_EQ(pendingTags(), same);
    // A mixed burst sorts by priority whatever the arrival order.
    queue->DiscardAllPending();
    const std::uint32_t priorities[] = {1, 3, 0, 3, 2, 1, 0, 2, 3, 1, 0, 2};
    for (std::uint32_t i = 0; i < 12; ++i) queue->Submit(job(i, 0, priorities[i]));
    queue->SortPendingJobs();
    std::uint32_t last = 99;
    for (std::uint32_t tag : pendingTags()) {
        EXPECT_LE(priorities[tag], last);
        last = priorities[tag];
    }
}

TEST_F(DrawJobQueueTest, RenderersRunOnlyTheirOwnJobsAndReturnThemForDestruction) {
    queue->Submit(job(1, 0, 2, 3));             // for renderer 3
    queue->Submit(job(2, 0, 2, kAnyRenderer));  // any
    queue->Submit(job(3, 0, 2, 4, kJobRunAgain));
    queue->Submit(job(4, 0, 2, 4, kJobFinishedWithoutEffect));
    queue->SortPendingJobs();
    NullJobContext context;
    CQueue<SFinishedDrawJob> finished;
    finished.SetHeap(heap);
    DrawJobList* pending = queue->ClaimPending();
    ASSERT_NE(pending, nullptr);
    RunPendingJobs(*pending, context, 4, nullptr, finished);
    queue->ReleasePending();
    EXPECT_EQ(gJobRuns, (std::vector<std::uint32_t>{2, 3, 4}));
    EXPECT_EQ(pendingTags(), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(finished.GetCount(), 2u);
    // `done` claimed elsewhere: the finished jobs wait.
    ASSERT_NE(queue->ClaimDone(), nullptr);
    ReturnFinishedJobs(finished, *queue);
    EXPECT_EQ(finished.GetCount(), 2u);
    queue->ReleaseDone();
    ReturnFinishedJobs(finished, *queue);
    EXPECT_EQ(finished.GetCount(), 0u);
    EXPECT_EQ(queue->doneCount(), 2u);
    queue->FlushDoneJobs();
    EXPECT_EQ(queue->doneCount(), 0u);
    finished.Release();
}

TEST_F(DrawJobQueueTest, DiscardingAGroupKeepsTheOthersInOrder) {
    const std::uint32_t groups[] = {0, 5, 1, 5, 2, 0};
    for (std::uint32_t i = 0; i < 6; ++i) queue->Submit(job(i, groups[i]));
    queue->DiscardIncomingGroup(5);
    queue->SortPendingJobs();
    EXPECT_EQ(pendingTags(), (std::vector<std::uint32_t>{0, 2, 4, 5}));
    queue->DiscardPendingGroup(0);
    EXPECT_EQ(pendingTags(), (std::vector<std::uint32_t>{2, 4}));
}

TEST_F(DrawJobQueueTest, ADeletionWaitsThreeRunsAndForTheLastOtherHolder) {
    struct Counted : vexa::CResource {
        void Destroy() override { destroyed = true; }
        bool destroyed = false;
    } resource;
    resource.AddRef();  // another holder besides the job
    CDeleteGraphicsResourceJobContext context;
    context.resource = &resource;
    CDrawJob* deletion = CreateDeleteGraphicsResourceJob(&memory, &context);
    ASSERT_NE(deletion, nullptr);
    NullJobContext run;
    EXPECT_EQ(deletion->Run(run), kJobRunAgain);
    EXPECT_EQ(deletion->Run(run), kJobRunAgain);
    EXPECT_EQ(deletion->Run(run), kJobRunAgain);  // third run: still held elsewhere
    EXPECT_EQ(deletion->Run(run), kJobRunAgain);
    resource.Release();
    EXPECT_EQ(deletion->Run(run), kJobFinished);
    EXPECT_TRUE(resource.destroyed);
    deletion->Destroy();

    CDeleteGraphicsResourceJobContext empty;
    CDrawJob* nothing = CreateDeleteGraphicsResourceJob(&memory, &empty);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(nothing->Run(run), kJobRunAgain);
    EXPECT_EQ(nothing->Run(run), kJobFinishedWithoutEffect);
    nothing->Destroy();
}

// Text draw jobs copy their range of the recorded commands and the extras,
// queue them on a renderer that allows text, and retry or give up by their
// retry byte when the renderer refuses.
TEST_F(DrawJobQueueTest, TextDrawJobsCopyTheirRangeAndQueueItOnTheRenderer) {
    CQueue<STextCommand> source;
    source.SetHeap(heap);
    for (std::uint32_t i = 0; i < 5; ++i) {
        STextCommand c;
        c.type = kTcGlyph;
        c.a = 'a' + i;
        source.Push(c);
    }
    CArray<std::uint8_t> extras;
    extras.SetHeap(heap);
    extras.Reserve(4);
    extras.Add(7);
    extras.Add(9);
    STextStyleRecord geometry;
    geometry.fields[0] = 0x42;
    CTextDrawJobContext context;
    context.commandSource = &source;
    context.extraSource = &extras;
    context.first = 1;
    context.count = 3;
    context.geometry = &geometry;
    context.target = 11;
    context.targetRenderer = 4;
    EXPECT_STREQ(context.GetName(), "S_TEXT_DRAW_JOB_CREATE_CTX");

    // A range past the recorded commands makes no job.
    CTextDrawJobContext beyond = context;
    beyond.first = 3;
    EXPECT_EQ(CreateTextDrawJob(&memory, &beyond), nullptr);
    beyond.first = 0xFFFFFFFFu;  // no wrap-around either
    EXPECT_EQ(CreateTextDrawJob(&memory, &beyond), nullptr);

    auto* job = static_cast<CTextDrawJob*>(CreateTextDrawJob(&memory, &context));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetGroup(), std::uint32_t(kJobTextDraw));
    EXPECT_EQ(job->GetPriority(), 2u);
    EXPECT_EQ(job->GetTargetRenderer(), 4u);
    ASSERT_EQ(job->commandCount(), 3u);
    EXPECT_EQ(job->commandAt(0).a, std::uint32_t('b'));
    EXPECT_EQ(job->commandAt(2).a, std::uint32_t('d'));
    EXPECT_EQ(job->extraCount(), 2u);
    // The source may change after the job was made.
    source.At(1)->a = 0;

    CLayoutRenderer* renderer = CLayoutRenderer::CreateLayoutRenderer(&memory);
    renderer->AddRef();
    renderer->InitLayoutRenderer(4, nullptr, nullptr);
    // Text not allowed (no geometry built): the job without retry gives up.
    EXPECT_EQ(job->Run(*renderer), kJobFinishedWithoutEffect);
    renderer->AllowTexts(true);
    EXPECT_EQ(job->Run(*renderer), kJobFinished);
    ASSERT_EQ(renderer->queuedTextCount(), 1u);
    std::uint32_t n = 0;
    const STextCommand* queued = renderer->queuedTextCommands(0, &n);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(queued[0].a, std::uint32_t('b'));
    // A per-frame limit refuses the next one; with the retry byte it asks again.
    renderer->SetTextLimit(1);
    EXPECT_EQ(job->Run(*renderer), kJobFinishedWithoutEffect);
    job->Destroy();
    context.retryByte = 1;
    job = static_cast<CTextDrawJob*>(CreateTextDrawJob(&memory, &context));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Run(*renderer), kJobRunAgain);
    renderer->ClearTextQueues();
    EXPECT_EQ(job->Run(*renderer), kJobFinished);
    job->Destroy();
    renderer->Release();
    source.Release();
    extras.Release();
}

struct LayoutJobFont : CLayoutFont {
    bool Glyph(std::uint32_t, std::uint16_t, SLayoutGlyph* out) const override {
        if (out) *out = SLayoutGlyph{10, 10, 0};
        return true;
    }
};

// The layout system's jobs from the producer to the renderer and back: a
// colour scale for any renderer, font resets one per renderer naming the
// active rings, destroyed when the ring opens its next list.
TEST(LayoutSystemJobsTest, ColourScaleAndFontResetsReachTheRenderers) {
    TestAllocator memory;
    {
        CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, &memory, 0);
        ASSERT_NE(system, nullptr);
        LayoutJobFont first, second;
        EXPECT_FALSE(system->ResetFontSystem(&second, nullptr));  // no font system yet
        ASSERT_TRUE(system->InstallFontSystem(&first, nullptr, nullptr));
        CDrawListRing* ring = system->CreateRing(2, SDrawListSizes{});
        ASSERT_NE(ring, nullptr);
        CLayoutRenderer* r0 = system->CreateRenderer();
        CLayoutRenderer* r1 = system->CreateRenderer();
        ASSERT_TRUE(r0 && r1);
        EXPECT_EQ(r0->id(), 0u);
        EXPECT_EQ(r1->id(), 1u);
        EXPECT_EQ(r0->font(), &first);

        system->SetPaneColorScale(0.5f);
        EXPECT_EQ(system->jobQueue()->incomingCount(), 1u);
        system->jobRegistry().enabled = false;
        system->SetPaneColorScale(0.25f);
        EXPECT_EQ(system->jobQueue()->incomingCount(), 1u);
        system->jobRegistry().enabled = true;
        ASSERT_TRUE(system->ResetFontSystem(&second, nullptr));
        EXPECT_EQ(system->jobQueue()->incomingCount(), 3u);
        EXPECT_EQ(system->textSystem()->font(), &second);

        // One frame: recorded, then rendered by renderer 0.
        CDrawList* list = ring->AcquireWriteList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->BeginRecording());
        list->EndRecording();
        ring->ReleaseWriteList(true);
        EXPECT_EQ(system->jobQueue()->pendingCount(), 3u);
        CDrawList* done = ring->AcquireRenderList(true);
        ASSERT_EQ(done, list);
        ASSERT_TRUE(r0->RunFrameJobs(done, true));
        ring->ReleaseRenderList();
        EXPECT_FLOAT_EQ(r0->colourScale()[0], 0.5f);
        EXPECT_EQ(r0->font(), &second);
        EXPECT_EQ(r1->font(), &first);  // its reset waits for it
        EXPECT_EQ(ring->sharedFont(), &second);
        EXPECT_EQ(system->jobQueue()->pendingCount(), 1u);
        EXPECT_EQ(system->jobQueue()->doneCount(), 2u);
        ASSERT_TRUE(r1->RunFrameJobs(done, true));
        EXPECT_EQ(r1->font(), &second);
        EXPECT_EQ(system->jobQueue()->doneCount(), 3u);
        // The recording side destroys them when it opens its next list.
        list = ring->AcquireWriteList();
        ASSERT_TRUE(list->BeginRecording());
        EXPECT_EQ(system->jobQueue()->doneCount(), 0u);
        list->EndRecording();
        ring->ReleaseWriteList(true);

        system->RemoveRenderer(r1);
        EXPECT_EQ(system->rendererCount(), 1u);
        system->RemoveRing(ring);
        EXPECT_EQ(system->ringCount(), 0u);
        ring->Release();
        r0->Release();
        r1->Release();
        system->Release();
    }
    EXPECT_EQ(memory.live, 0);
}

// A producer thread queues colour scales while the recording and rendering
// threads hand frames over: every job runs once and is destroyed.
TEST(LayoutSystemJobsTest, JobsCrossThreeThreads) {
    // Three threads share the system's pools: they need the engine system's
    // locked heap and critical sections.
    constexpr std::size_t kBytes = 16u << 20;
    void* block = std::aligned_alloc(64, kBytes);
    ASSERT_NE(block, nullptr);
    vexa::CSystem* engine = vexa::CSystem::CreateInBuffer(block, kBytes, nullptr);
    ASSERT_NE(engine, nullptr);
    const std::uint64_t usedBefore = engine->GetAllocator()->GetUsedSize();
    {
        CLayoutSystem* system = CLayoutSystem::Create(nullptr, nullptr, nullptr, 0);
        ASSERT_NE(system, nullptr);
        CDrawListRing* ring = system->CreateRing(3, SDrawListSizes{});
        CLayoutRenderer* renderer = system->CreateRenderer();
        ASSERT_TRUE(ring && renderer);
        constexpr int kJobs = 200;
        std::atomic<bool> produced{false}, stop{false};
        std::thread producer([&] {
            for (int i = 1; i <= kJobs; ++i) system->SetPaneColorScale(float(i));
            produced = true;
        });
        std::atomic<float> seenScale{0.0f};
        std::thread render([&] {
            while (!stop.load()) {
                if (CDrawList* l = ring->AcquireRenderList(false)) {
                    renderer->RunFrameJobs(l, true);
                    ring->ReleaseRenderList();
                    seenScale = renderer->colourScale()[0];
                }
                std::this_thread::yield();
            }
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            if (CDrawList* l = ring->AcquireWriteList()) {
                l->BeginRecording();
                l->EndRecording();
                ring->ReleaseWriteList(true);
            }
            if (produced.load() && seenScale.load() == float(kJobs)) break;
            std::this_thread::yield();
        }
        stop = true;
        producer.join();
        render.join();
        EXPECT_FLOAT_EQ(seenScale.load(), float(kJobs));
        ring->Release();
        renderer->Release();
        system->Release();
    }
    EXPECT_EQ(engine->GetAllocator()->GetUsedSize(), usedBefore);
    EXPECT_EQ(vexa::CResource::LockedRelease(engine), 0);
    std::free(block);
}

}  // namespace
