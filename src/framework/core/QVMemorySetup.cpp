#include "framework/core/QVMemorySetup.h"

#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/CSTLMemoryAllocator.h"
#include "engine/core/CSystem.h"
#include "engine/core/MemoryProfile.h"
#include "framework/core/MemoryAllocatorCallBack.h"
#include "framework/core/PushBackArray.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySettingSTL.h"
#include "framework/core/QVMultiBlockAllocator.h"
#include "framework/core/QVOperatorNew.h"
#include "framework/core/QVSingleBlockAllocator.h"
#include "framework/file/QVFileStreamSource.h"

namespace brisal {

namespace {

constexpr std::uint32_t kBinCount = 16;

void* crtAllocate(std::uint64_t size) { return std::malloc(size); }
void crtRelease(void* block) { std::free(block); }

const QVHeapBlockSource kCrtSource{&crtAllocate, &crtRelease};
QVHeapBlockSource frameworkSource = kCrtSource;

vexa::IMemoryAllocator* memorySetupSystemAllocator() {
    vexa::CSystem* s = vexa::CSystem::Get();
    return s ? s->GetAllocator() : nullptr;
}

// Gives heap n its block; false when the block was refused.
bool initHeap(QVHeapMgr& m, std::uint32_t n, std::uint64_t size, const QVHeapBlockSource& source) {
    QVSingleBlockAllocator* h = m.getHeap(n);
    void* block = source.allocate(size);
    if (!block) return false;
    if (!h) {
        source.release(block);
        return false;
    }
    h->init(block, static_cast<std::uint32_t>(size), kBinCount);
    return true;
}

void termHeap(QVHeapMgr& m, std::uint32_t n, const QVHeapBlockSource& source) {
    QVSingleBlockAllocator* h = m.getHeap(n);
    if (!h) return;
    void* block = h->getMemory();
    h->term();
    if (block) source.release(block);
}

vexa::IMemoryAllocator* heapByNumber(int heap) {
    QVHeapMgr* m = QVHeapMgr::getInstance();
    return m && heap >= 0 ? m->getAllocator(static_cast<std::uint32_t>(heap)) : nullptr;
}

QVHeapMgr* frameworkCreateHeapManager() {
    QVHeapMgr* m = QVHeapMgr::getInstance();
    return m ? m : createHeapManager();
}

void frameworkCreateHeaps() {
    QVHeapMgr* m = QVHeapMgr::getInstance();
    if (!m) return;
    createCustomMemoryAllocator(*m, frameworkSource);
    // File streams and byte buffers find their heaps by number from now on.
    setFileStreamHeapLookup(&heapByNumber);
    SetPushBackArrayHeapLookup(&heapByNumber);
}

void frameworkSetContainerAllocator() {
    if (QVHeapMgr* m = QVHeapMgr::getInstance()) setContainerAllocator(*m);
}

void frameworkDestroyHeaps() {
    QVHeapMgr* m = QVHeapMgr::getInstance();
    if (!m) return;
    setFileStreamHeapLookup(nullptr);
    SetPushBackArrayHeapLookup(nullptr);
    destroyCustomMemoryAllocator(*m, frameworkSource);
    destroyHeapManager(m);
}

}  // namespace

const QVHeapBlockSource& crtHeapBlockSource() { return kCrtSource; }

void registerMemoryAllocatorCallBack() {
    vexa::SetMemoryAllocatorCallBack(&MemoryAllocatorCallBack::instance(), false);
}

QVHeapMgr* createHeapManager() {
    vexa::IMemoryAllocator* sys = memorySetupSystemAllocator();
    if (!sys) return nullptr;
    QVHeapMgr* m = vexa::NewObject<QVHeapMgr>(sys, vexa::kAllocTagMemorySystem);
    if (m) m->createHeaps();
    return m;
}

void destroyHeapManager(QVHeapMgr* manager) {
    if (!manager) return;
    manager->releaseHeaps();
    vexa::DeleteObject(memorySetupSystemAllocator(), manager);
}

bool createCustomMemoryAllocator(QVHeapMgr& m, const QVHeapBlockSource& source) {
    const vexa::MemoryProfile& profile = vexa::GetMemoryProfile();
    bool all = true;
    // Heap 0's block also carries the size-class total.
    all &= initHeap(m, kHeapEngineObjects, profile.heapSizes[0] + getSTLHeapTotalSize(), source);
    all &= initHeap(m, kHeapStage, profile.heapSizes[kHeapStage], source);
    all &= initHeap(m, kHeapScene, profile.heapSizes[kHeapScene], source);
    const std::uint64_t defaultSize = profile.heapSizes[kHeapDefault];
    if (initHeap(m, kHeapDefault, defaultSize, source)) {
        QVSingleBlockAllocator* h = m.getHeap(kHeapDefault);
        registerOperatorNewHeap(h, h->getMemory(), defaultSize);
    } else {
        // Without a block there is nothing to route to: new stays on the C
        // runtime.
        all = false;
    }
    for (int c = 0; c < kSTLHeapCount; ++c) {
        const std::uint64_t size = getSTLHeapSize(c);
        QVSingleBlockAllocator* h = m.getHeap(kHeapSTLFirst + c);
        void* block = source.allocate(size);
        if (!block) {
            vexa::ReportSuperAssertion("QVFrameworkDX11", 1358,
                                       "brisal::QVFrameworkDX11::createCustomMemoryAllocator",
                                       "pSTLPool Err.\n");
            all = false;
            continue;
        }
        if (!h) {
            source.release(block);
            all = false;
            continue;
        }
        h->init(block, static_cast<std::uint32_t>(size), kBinCount);
    }
    m.setupSTLHeap();
    all &= initHeap(m, kHeapScreenLayout, profile.heapSizes[kHeapScreenLayout], source);
    all &= initHeap(m, kHeapMovie, profile.heapSizes[kHeapMovie], source);
    all &= initHeap(m, kHeapSound, profile.heapSizes[kHeapSound], source);
    all &= initHeap(m, kHeapFileBuffer, profile.heapSizes[kHeapFileBuffer], source);
    return all;
}

void destroyCustomMemoryAllocator(QVHeapMgr& m, const QVHeapBlockSource& source) {
    // Static destructors may still delete after this: they must find the C
    // runtime, not a heap whose block is gone.
    unregisterOperatorNewHeap();
    vexa::CSTLMemoryAllocatorAgent<vexa::IMemoryAllocator>::ClearAllocator();
    static constexpr std::uint32_t kOrder[] = {14, 4, 6, 5, 3, 7, 8, 9, 10, 11, 12, 13, 0, 2, 1};
    for (std::uint32_t n : kOrder) termHeap(m, n, source);
}

void setContainerAllocator(QVHeapMgr& m) {
    vexa::SMemoryRange ranges[kSTLHeapCount];
    int count = 0;
    for (int c = 0; c < kSTLHeapCount; ++c) {
        QVSingleBlockAllocator* h = m.getHeap(kHeapSTLFirst + c);
        if (h && h->getMemory()) ranges[count++] = vexa::SMemoryRange{h->getMemory(), h->getSize()};
    }
    vexa::CSTLMemoryAllocatorAgent<vexa::IMemoryAllocator>::SetAllocator(m.getSTLAllocator(), ranges, count);
}

void installFrameworkHeaps(const QVHeapBlockSource& source) {
    frameworkSource = source;
    FrameworkHeapHooks hooks;
    hooks.createHeapManager = &frameworkCreateHeapManager;
    hooks.createHeaps = &frameworkCreateHeaps;
    hooks.setContainerAllocator = &frameworkSetContainerAllocator;
    hooks.destroyHeaps = &frameworkDestroyHeaps;
    setFrameworkHeapHooks(hooks);
}

}  // namespace brisal
