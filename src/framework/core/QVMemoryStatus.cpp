#include "framework/core/QVMemoryStatus.h"

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/QVHeapMgr.h"

namespace brisal {

namespace {

constexpr const char* kStatusFile = "QVMemoryStatus";
constexpr std::uint32_t kKindCount = 8;

struct Entry {
    std::uint32_t kind;
    std::uint32_t used;
};

Entry stack[QVMemoryStatus::kStackDepth];
std::uint16_t depth = 0;

// The allocator of a kind other than 3.
vexa::IMemoryAllocator* kindAllocator(std::uint32_t kind) {
    if (kind == kMemoryKindGlobal) {
        vexa::CSystem* s = vexa::CSystem::Get();
        return s ? s->GetAllocator() : nullptr;
    }
    QVHeapMgr* m = QVHeapMgr::getInstance();
    if (!m) return nullptr;
    switch (kind) {
        case kMemoryKindSystem:
            return m->getAllocator(kHeapEngineObjects);
        case kMemoryKindStage:
            return m->getAllocator(kHeapStage);
        case kMemoryKindUser:
            return m->getAllocator(kHeapDefault);
        case kMemoryKindScreenLayout:
            return m->getAllocator(kHeapScreenLayout);
        case kMemoryKindMovie:
            return m->getAllocator(kHeapMovie);
        case kMemoryKindSound:
            return m->getAllocator(kHeapSound);
        default:
            return nullptr;
    }
}

std::uint32_t usedSize(std::uint32_t kind) {
    vexa::IMemoryAllocator* a = kindAllocator(kind);
    return a ? static_cast<std::uint32_t>(a->GetUsedSize()) : 0;
}

const char* header(std::uint32_t kind) {
    switch (kind) {
        case kMemoryKindGlobal:
            return "\n --- VEXA-GlobalMemory Dump --- \n";
        case kMemoryKindSystem:
            return "\n --- VEXA-SystemMemory Dump --- \n";
        case kMemoryKindStage:
            return "\n --- STAGE Dump --- \n";
        case kMemoryKindUser:
            return "\n --- UserMemory Dump --- \n";
        case kMemoryKindScreenLayout:
            return "\n --- ScreenLayoutMemory Dump --- \n";
        case kMemoryKindMovie:
            return "\n --- MovieMemory Dump --- \n";
        case kMemoryKindSound:
            return "\n --- SoundMemory Dump --- \n";
        default:
            return nullptr;
    }
}

}  // namespace

void QVMemoryStatus::beginUsedMemorySize(std::uint32_t kind) {
    if (kind == kMemoryKindSTL || kind >= kKindCount) {
        vexa::ReportAssertion(kStatusFile, 219, "brisal::QVMemoryStatus::beginUsedMemorySize");
        return;
    }
    if (depth >= kStackDepth) {
        vexa::ReportAssertion(kStatusFile, 227, "brisal::QVMemoryStatus::beginUsedMemorySize");
        return;
    }
    stack[depth++] = Entry{kind, usedSize(kind)};
}

std::uint32_t QVMemoryStatus::endUsedMemorySize() {
    if (depth == 0) {
        vexa::ReportAssertion(kStatusFile, 236, "brisal::QVMemoryStatus::endUsedMemorySize");
        return 0;
    }
    const Entry e = stack[--depth];
    if (e.kind >= kKindCount) {
        vexa::ReportAssertion(kStatusFile, 280, "brisal::QVMemoryStatus::endUsedMemorySize");
        return 0;
    }
    return usedSize(e.kind) - e.used;
}

void QVMemoryStatus::dump(std::uint32_t kind) {
    if (kind >= kKindCount) {
        vexa::ReportAssertion(kStatusFile, 167, "brisal::QVMemoryStatus::dump");
        return;
    }
    if (kind == kMemoryKindSTL) {
        QVHeapMgr* m = QVHeapMgr::getInstance();
        for (std::uint32_t c = 0; c < kHeapSTLLast - kHeapSTLFirst + 1; ++c) {
            vexa::DebugPrint("\n --- STL Memory[%d] Dump --- \n", static_cast<int>(c));
            if (vexa::IMemoryAllocator* a = m ? m->getAllocator(kHeapSTLFirst + c) : nullptr) a->Dump();
        }
        return;
    }
    vexa::DebugPrint("%s", header(kind));
    if (vexa::IMemoryAllocator* a = kindAllocator(kind)) a->Dump();
}

int QVMemoryStatus::getDepth() { return depth; }

void QVMemoryStatus::reset() { depth = 0; }

}  // namespace brisal
