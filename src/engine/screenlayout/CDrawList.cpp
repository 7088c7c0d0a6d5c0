#include "engine/screenlayout/CDrawList.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawListRing.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kDrawListAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr float kDrawListSortTolerance = 0.0011920929f;

// 2 when a is below b, 1 when above, 0 within the tolerance.
int drawListCompareKeys(float a, float b) {
    if (a < b - kDrawListSortTolerance) return 2;
    if (a > b + kDrawListSortTolerance) return 1;
    return 0;
}
}  // namespace

CDrawList* CDrawList::CreateDrawList(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CDrawList), &kDrawListAllocInfo);
    return memory ? new (memory) CDrawList(allocator) : nullptr;
}

CDrawList::CDrawList(IMemoryAllocator* allocator) : CResource(0), allocator_(allocator) {
    heap_ = CHeap::Create(allocator, allocator);
    groups_.SetHeap(heap_);
    scratch_.SetHeap(heap_);
    texts_.SetHeap(heap_);
}

CDrawList::~CDrawList() {
    ReleaseFrameResources();
    groups_.Release();
    scratch_.Release();
    texts_.Release();
    groups_.SetHeap(nullptr);
    scratch_.SetHeap(nullptr);
    texts_.SetHeap(nullptr);
    if (heap_) heap_->Release();
    heap_ = nullptr;
}

void CDrawList::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CDrawList();
    if (from) from->Free(this);
}

void CDrawList::ReleaseFrameResources() {
    if (vertexBuffer_) vertexBuffer_->Release();
    if (indexBuffer_) indexBuffer_->Release();
    vertexBuffer_ = nullptr;
    indexBuffer_ = nullptr;
    vertexWrite_ = indexWrite_ = nullptr;
    vertexBytes_ = indexBytes_ = vertexWritten_ = indexWritten_ = 0;
    commands_.Release();
    if (nodeStorage_) allocator_->Free(nodeStorage_);
    nodeStorage_ = nullptr;
    if (frame_) allocator_->Free(frame_);
    frame_ = nullptr;
    if (textures_) allocator_->Free(textures_);
    textures_ = nullptr;
    textureSlots_ = textureCount_ = 0;
    frameUsed_ = frameCapacity_ = 0;
    groups_.Clear();
    scratch_.Clear();
    texts_.Release();
    textCapacity_ = 0;
    hasView_ = false;
    ring_ = nullptr;
    busy_.store(0);
    maskCounter_ = -1;
    recording_ = copyCommands_ = false;
    next = previous = this;
}

bool CDrawList::InitDrawList(CDrawListRing* ring, std::uint32_t commandCapacity,
                             std::uint32_t commandCopyBytes, std::uint32_t resourceSlots,
                             std::uint32_t textDataBytes, std::uint32_t textRecordCapacity) {
    ReleaseFrameResources();
    const std::uint64_t nodeBytes = std::uint64_t(commandCapacity) * sizeof(CommandList::Node);
    if (nodeBytes) {
        nodeStorage_ = allocator_->Alloc(nodeBytes, &kDrawListAllocInfo);
        if (!nodeStorage_) return false;
    }
    commands_.UseStorage(nodeStorage_, nodeBytes);
    if (colourScale_) groups_.Reserve(256);
    scratch_.Reserve(32);
    if (textRecordCapacity) {
        texts_.Reserve(textRecordCapacity);
        if (texts_.GetCapacity() < textRecordCapacity) {
            ReleaseFrameResources();
            return false;
        }
        textCapacity_ = textRecordCapacity;
    }
    const std::uint64_t frameBytes = std::uint64_t(commandCopyBytes) + textDataBytes;
    if (frameBytes) {
        frame_ = static_cast<std::uint8_t*>(allocator_->Alloc(frameBytes, &kDrawListAllocInfo));
        if (!frame_) {
            ReleaseFrameResources();
            return false;
        }
        frameCapacity_ = frameBytes;
        copyCommands_ = commandCopyBytes != 0;
    }
    if (resourceSlots) {
        textures_ = static_cast<std::uint64_t*>(
            allocator_->Alloc(resourceSlots * sizeof(std::uint64_t), &kDrawListAllocInfo));
        if (!textures_) {
            ReleaseFrameResources();
            return false;
        }
        textureSlots_ = resourceSlots;
    }
    ring_ = ring;
    return true;
}

void CDrawList::SetColourScale(bool on, std::uint32_t paletteSize) {
    colourScale_ = on;
    paletteSize_ = paletteSize > kMaxColourScalePalette ? kMaxColourScalePalette : paletteSize;
    if (on && groups_.GetCapacity() < 256) groups_.Reserve(256);
}

bool CDrawList::BeginRecording(std::uint32_t viewIndex) {
    if (recording_) return false;
    // Reset whether commands are copied or not: text bytes come from the
    // same block and would otherwise run it dry over the frames.
    frameUsed_ = 0;
    ResetDrawList();
    // Jobs the renderer finished with are destroyed on this side.
    if (ring_) {
        if (CQueue<CDrawJob*>* done = ring_->ClaimRecordJobs()) {
            CDrawJob* job = nullptr;
            while (!done->IsEmpty()) {
                done->Take(job);
                if (job) job->Destroy();
            }
            ring_->ReleaseRecordJobs();
        }
    }
    textureCount_ = 0;
    recording_ = true;
    hasView_ = false;
    if (viewIndex != kNoView) {
        CLayoutSystem* system = CLayoutSystem::GetInstance();
        if (SLayoutCamera* camera = system ? system->GetCamera(viewIndex) : nullptr) {
            view_.camera = static_cast<const S_CAMERA&>(camera->camera);
            view_.width = camera->viewWidth;
            view_.height = camera->viewHeight;
            hasView_ = true;
        }
    }
    return true;
}

void CDrawList::ResetDrawList() {
    commands_.Clear();
    groups_.Clear();
    texts_.Clear();
    maskCounter_ = -1;
}

void* CDrawList::AllocFrameBytes(std::uint64_t size, std::uint64_t alignment) {
    if (!frame_) return nullptr;
    const std::uint64_t base = reinterpret_cast<std::uintptr_t>(frame_);
    std::uint64_t end = base + frameUsed_;
    const std::uint64_t aligned = alignment > 1 ? (end + alignment - 1) & ~(alignment - 1) : end;
    if (aligned != end) {
        if (aligned - base > frameCapacity_) return nullptr;
        frameUsed_ = aligned - base;
        end = aligned;
    }
    if (size > frameCapacity_ - frameUsed_) return nullptr;
    void* at = frame_ + frameUsed_;
    frameUsed_ += size;
    return at;
}

bool CDrawList::RegisterResources(const IDrawCommand* command) {
    if (!command->UsesResources()) return true;
    scratch_.Clear();
    command->AppendResources(scratch_);
    for (std::uint32_t i = 0; i < scratch_.GetCount(); ++i) {
        const std::uint64_t id = scratch_[i];
        if (FindResource(id) != 0xFFFFFFFFu) continue;
        if (textureCount_ == textureSlots_) return false;
        textures_[textureCount_++] = id;
    }
    return true;
}

std::uint32_t CDrawList::FindResource(std::uint64_t identity) const {
    for (std::uint32_t i = 0; i < textureCount_; ++i)
        if (textures_[i] == identity) return i;
    return 0xFFFFFFFFu;
}

bool CDrawList::RecordCommand(IGeometrySource* source, IDrawCommand* command, bool copySource,
                              std::uint32_t* maskId) {
    if (!command) return false;
    const std::uint32_t commandSize = command->ByteSize();
    const std::uint32_t sourceSize = source ? source->ByteSize() : 0;
    if (commands_.GetCount() >= commands_.GetCapacity()) return false;
    if (copyCommands_ && commandSize > frameCapacity_ - frameUsed_) return false;
    const bool mask = IsMask(command);
    if (mask && maskCounter_ >= kMaxMaskCounter) return false;
    if (copyCommands_) {
        void* at = AllocFrameBytes(commandSize, 16);
        if (!at) return false;
        command = command->CloneInto(at);
        if (!command) return false;
    }
    if (!RegisterResources(command)) return false;
    if (source && copySource) {
        if (!source->CanCopy() || sourceSize > frameCapacity_ - frameUsed_) return false;
        void* at = AllocFrameBytes(sourceSize, 16);
        if (!at) return false;
        source = source->CopyInto(at);
        if (!source) return false;
    }
    const std::uint32_t before = commands_.GetCount();
    commands_.Add(SDrawNode{command, source, 0.0f, 0, 0, 0});
    if (commands_.GetCount() == before) return false;
    if (mask) {
        ++maskCounter_;
    } else if (command->Kind() == 6 && command->TakesMaskId()) {
        ++maskCounter_;
        command->SetMaskId(std::uint32_t(maskCounter_));
    }
    if (maskId) *maskId = std::uint32_t(maskCounter_);
    return true;
}

void CDrawList::UndoLastCommand() {
    if (commands_.IsEmpty()) return;
    const SDrawNode node = commands_.PopBack();
    if (node.command && (IsMask(node.command) || (node.command->Kind() == 6 && node.command->TakesMaskId())))
        --maskCounter_;
}

void CDrawList::OrderMasks() {
    if (maskCounter_ < 0) return;
    const std::uint32_t masks = std::uint32_t(maskCounter_) + 1;
    std::uint32_t met = 0;
    bool sawOther = false;
    for (std::uint32_t i = 0; i < commands_.GetCount() && met < masks; ++i) {
        const IDrawCommand* c = commands_.At(i).command;
        if (!c || !IsMask(c)) {
            sawOther = true;
            continue;
        }
        // The node moves to the front block of masks; the walk goes on with
        // the node that followed it, which now sits at i + 1.
        if (sawOther) commands_.Move(i, met);
        ++met;
    }
}

namespace {
bool drawListFloatsEqual(const float a[2], const float b[2]) { return a[0] == b[0] && a[1] == b[1]; }

struct SDrawListQuadKey {
    std::uint32_t group = 0, state = 0, paramWord = 0, textureCount = 0;
    std::uint8_t blend = 0, paramBytes[3] = {};
    float floats[2] = {};
    std::uint32_t blendWords[2] = {};
    float blendFloats[2] = {};

    explicit SDrawListQuadKey(const IDrawCommand* c) {
        group = c->GroupValue();
        state = c->StateValue();
        blend = c->BlendValue();
        textureCount = c->TextureCount();
        c->ParameterKey(&paramWord, paramBytes);
        c->Floats(floats);
        c->BlendBlock(blendWords, blendFloats);
    }
    bool Matches(const IDrawCommand* first, const IDrawCommand* c) const {
        if (c->Kind() != 0 || c->Subkind() != 0) return false;
        const SDrawListQuadKey k(c);
        if (k.group != group || k.blend != blend || k.textureCount != textureCount) return false;
        for (std::uint32_t t = 0; t < textureCount; ++t)
            if (c->TextureIdentity(t) != first->TextureIdentity(t)) return false;
        if (k.paramWord != paramWord || std::memcmp(k.paramBytes, paramBytes, 3) != 0) return false;
        if (!drawListFloatsEqual(k.floats, floats) || k.state != state) return false;
        if (blend != 0 && (k.blendWords[0] != blendWords[0] || k.blendWords[1] != blendWords[1] ||
                           !drawListFloatsEqual(k.blendFloats, blendFloats)))
            return false;
        return true;
    }
};
}  // namespace

void CDrawList::GroupQuads() {
    const std::uint32_t n = commands_.GetCount();
    if (n == 0) {
        groups_.Add(SColourScaleGroup{0, 0});
        return;
    }
    for (std::uint32_t i = 0; i < n;) {
        const IDrawCommand* c = commands_.At(i).command;
        const std::uint32_t kind = c ? c->Kind() : 0xFFFFFFFFu;
        if (kind != 0 && kind != 4) {
            ++i;
            continue;
        }
        if (kind == 4 || c->Subkind() != 0) {
            groups_.Add(SColourScaleGroup{i, 1});
            ++i;
            continue;
        }
        SColourScaleGroup group{i, 1};
        const SDrawListQuadKey key(c);
        std::uint32_t j = i + 1;
        while (j < n && group.count < paletteSize_) {
            const IDrawCommand* d = commands_.At(j).command;
            if (!d || !key.Matches(c, d)) break;
            ++group.count;
            ++j;
        }
        groups_.Add(group);
        i = j;
    }
}

void CDrawList::EndRecording() {
    if (!recording_) return;
    OrderMasks();
    if (colourScale_) GroupQuads();
    recording_ = false;
}

namespace {
using DrawListNode = CDrawList::CommandList::Node;

DrawListNode* drawListMerge(DrawListNode* a, DrawListNode* b, bool descending) {
    DrawListNode head{};
    DrawListNode* tail = &head;
    while (a && b) {
        const int cmp = drawListCompareKeys(a->payload.sortKey, b->payload.sortKey);
        const bool takeRight = descending ? cmp == 2 : cmp == 1;
        DrawListNode*& from = takeRight ? b : a;
        tail->next = from;
        tail = from;
        from = from->next;
    }
    tail->next = a ? a : b;
    return head.next;
}

DrawListNode* drawListMergeSort(DrawListNode* first, bool descending) {
    if (!first || !first->next) return first;
    DrawListNode* slow = first;
    DrawListNode* fast = first->next;
    while (fast && fast->next) {
        slow = slow->next;
        fast = fast->next->next;
    }
    DrawListNode* right = slow->next;
    slow->next = nullptr;
    return drawListMerge(drawListMergeSort(first, descending), drawListMergeSort(right, descending),
                         descending);
}
}  // namespace

void CDrawList::SortByDistance(const float point[3], bool descending) {
    if (!recording_) return;
    const std::uint32_t n = commands_.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        SDrawNode& node = commands_.At(i);
        const float* m = node.command ? node.command->WorldMatrix() : nullptr;
        if (!m) continue;
        const float dx = m[12] - point[0], dy = m[13] - point[1], dz = m[14] - point[2];
        node.sortKey = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    commands_.SortNodes([descending](DrawListNode* first) { return drawListMergeSort(first, descending); });
}

void CDrawList::SortByDepth(bool descending) {
    if (!recording_) return;
    const std::uint32_t n = commands_.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        SDrawNode& node = commands_.At(i);
        const float* m = node.command ? node.command->WorldMatrix() : nullptr;
        if (m) node.sortKey = m[14];
    }
    commands_.SortNodes([descending](DrawListNode* first) { return drawListMergeSort(first, descending); });
}

bool CDrawList::AdvanceVertices(std::uint32_t bytes) {
    if (!vertexWrite_ || bytes > vertexRoom()) return false;
    vertexWrite_ += bytes;
    vertexWritten_ += bytes;
    return true;
}

bool CDrawList::AdvanceIndices(std::uint32_t bytes) {
    if (!indexWrite_ || bytes > indexRoom()) return false;
    indexWrite_ += bytes;
    indexWritten_ += bytes;
    return true;
}

bool CDrawList::BuildGeometry() {
    vertexWritten_ = indexWritten_ = 0;
    CDrawListRing::SBufferRecord* record = ring_ ? ring_->NextBufferRecord() : nullptr;
    if (!record) return false;
    record->vertices->AddRef();
    record->indices->AddRef();
    if (vertexBuffer_) vertexBuffer_->Release();
    if (indexBuffer_) indexBuffer_->Release();
    vertexBuffer_ = record->vertices;
    indexBuffer_ = record->indices;
    vertexBytes_ = ring_->vertexBytes();
    indexBytes_ = ring_->indexBytes();

    // Whole buffers, old contents discarded.
    constexpr std::uint32_t kWriteDiscard = 3;
    void* v = nullptr;
    void* ix = nullptr;
    vertexBuffer_->Lock(&v, kWriteDiscard);
    if (!v) return false;
    indexBuffer_->Lock(&ix, kWriteDiscard);
    if (!ix) {
        vertexBuffer_->Unlock();
        return false;
    }
    auto finish = [&](bool ok) {
        vertexBuffer_->Unlock();
        indexBuffer_->Unlock();
        vertexWrite_ = indexWrite_ = nullptr;
        return ok;
    };
    auto* const vertexBase = static_cast<std::uint8_t*>(v);
    vertexWrite_ = vertexBase;
    indexWrite_ = static_cast<std::uint8_t*>(ix);
    const std::uint32_t n = commands_.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        SDrawNode& node = commands_.At(i);
        if (!node.source) continue;
        if (!node.source->Write(SDrawContext{this, &node})) return finish(false);
    }
    if (colourScale_) {
        // The groups name quads in list order; kinds other than 0 and 4 are
        // passed over with their vertices.
        std::uint32_t cursor = 0;
        std::uint64_t at = 0;
        constexpr std::uint32_t kQuadBytes = 4 * kColourScaleVertexStride;
        for (std::uint32_t g = 0; g < groups_.GetCount(); ++g) {
            const SColourScaleGroup group = groups_[g];
            if (group.count == 0) continue;
            while (cursor < n) {
                const IDrawCommand* c = commands_.At(cursor).command;
                const std::uint32_t kind = c ? c->Kind() : 0xFFFFFFFFu;
                if (kind == 0 || kind == 4) break;
                at += std::uint64_t(commands_.At(cursor).vertexCount) * kColourScaleVertexStride;
                ++cursor;
            }
            for (std::uint32_t j = 0; j < group.count && cursor < n; ++j, ++cursor) {
                if (at + kQuadBytes > vertexWritten_) return finish(false);
                const float index = float(j);
                const float scale = commands_.At(cursor).command->AlphaScale();
                for (std::uint32_t k = 0; k < 4; ++k) {
                    std::uint8_t* vertex = vertexBase + at + k * kColourScaleVertexStride;
                    std::memcpy(vertex + 40, &index, 4);
                    if (scale != 1.0f) vertex[39] = std::uint8_t(float(vertex[39]) * scale);
                }
                at += kQuadBytes;
            }
        }
    }
    return finish(true);
}

bool CDrawList::RecordText(const std::uint64_t handles[3], const STextStyleRecord& style,
                           const SGlyphRecord* glyphs, std::uint32_t glyphCount, const void* extra,
                           std::uint32_t extraBytes, std::uint8_t option, std::uint32_t option2,
                           ITextRunIterator* runs) {
    std::uint64_t length = 0;
    if (style.text)
        while (style.text[length]) ++length;
    const std::uint64_t stringBytes = style.text ? (length + 1) * 2 : 0;
    const std::uint64_t glyphBytes = glyphs ? std::uint64_t(glyphCount) * sizeof(SGlyphRecord) : 0;
    const std::uint64_t extraSize = extra ? extraBytes : 0;
    const std::uint64_t total = stringBytes + glyphBytes + extraSize;
    STextRecord record;
    for (int i = 0; i < 3; ++i) record.handles[i] = handles ? handles[i] : 0;
    record.style = style;
    record.option = option;
    record.option2 = option2;
    const SGlyphRecord* glyphCopy = nullptr;
    if (total) {
        std::uint8_t* at = static_cast<std::uint8_t*>(AllocFrameBytes(total, 1));
        if (!at) return false;
        if (stringBytes) {
            std::memcpy(at, style.text, stringBytes);
            record.style.text = reinterpret_cast<const std::uint16_t*>(at);
        }
        if (glyphBytes) {
            std::memcpy(at + stringBytes, glyphs, glyphBytes);
            glyphCopy = reinterpret_cast<const SGlyphRecord*>(at + stringBytes);
        }
        if (extraSize) {
            std::memcpy(at + stringBytes + glyphBytes, extra, extraSize);
            record.extra = at + stringBytes + glyphBytes;
            record.extraBytes = extraSize;
        }
    }
    const std::uint32_t haveGlyphs = glyphCopy ? glyphCount : 0;
    auto append = [&](std::uint32_t first, std::uint32_t end, bool firstRun) {
        if (texts_.GetCount() >= textCapacity_) return false;
        STextRecord r = record;
        r.firstRun = firstRun ? 1 : 0;
        r.glyphs = end > first ? glyphCopy + first : nullptr;
        r.glyphCount = end > first ? end - first : 0;
        texts_.Add(r);
        return true;
    };
    if (!runs) return append(0, haveGlyphs, true);
    if (runs->AtEnd()) return true;
    std::uint32_t start = 0;
    bool first = true;
    do {
        // A run never reaches past the glyphs given or back before its start.
        std::uint32_t end = runs->NextRunEnd();
        if (end > haveGlyphs) end = haveGlyphs;
        if (end < start) end = start;
        if (!append(start, end, first)) return false;
        start = end;
        first = false;
    } while (!runs->AtEnd());
    return true;
}

bool CDrawList::AllocAtlasRect(std::uint32_t width, std::uint32_t height, std::uint32_t out[2]) {
    if (!ring_ || !ring_->hasAtlas() || !ring_->atlas().AllocRect(width, height)) return false;
    out[0] = ring_->atlas().lastRect().x;
    out[1] = ring_->atlas().lastRect().y;
    return true;
}

void CDrawList::GetAtlasSize(std::uint32_t out[2]) const {
    out[0] = ring_ ? ring_->atlasWidth() : 0;
    out[1] = ring_ ? ring_->atlasHeight() : 0;
}

}  // namespace vexa::scl
