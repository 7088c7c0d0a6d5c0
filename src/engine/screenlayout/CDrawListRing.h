#pragma once
// Decouples the thread that records the screen layout from the thread that
// renders it: a fixed number of draw lists linked in a circle, handed out
// to the recording side (the write list) and the rendering side (the last
// completed list, or with three or more lists the next completed one in
// order). Every claim swaps a list's busy flag under the ring's lock.
#include <cstdint>
#include <mutex>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CAtlasPacker.h"
#include "engine/screenlayout/CStack.h"

namespace vexa {
class IMemoryAllocator;
class CGraphicsDevice;
class CVertexBuffer;
class CIndexBuffer;
}  // namespace vexa

namespace vexa::scl {

class CDrawList;
class CDrawJob;
class CDrawJobQueue;
class CLayoutFont;

struct SDrawListSizes {
    // GPU buffers of each list (made only when the ring has a device).
    std::uint32_t vertexBytes = 64 * 1024;
    std::uint32_t indexBytes = 16 * 1024;
    std::uint32_t commandCapacity = 256;
    std::uint32_t commandCopyBytes = 0;
    std::uint32_t resourceSlots = 32;
    std::uint32_t textDataBytes = 0;
    std::uint32_t textRecordCapacity = 0;
};

class CDrawListRing : public CResource {
public:
    static constexpr std::uint32_t kMaxLists = 64;

    static CDrawListRing* CreateRing(IMemoryAllocator* allocator);
    ~CDrawListRing() override;
    void Destroy() override;

    // False (and a ring holding nothing) when a list or, with a device, one
    // of the GPU buffers cannot be made. With an atlas allocator the packer
    // starts a frame at each write claim.
    bool InitRing(std::uint32_t listCount, const SDrawListSizes& sizes,
                  IMemoryAllocator* atlasAllocator = nullptr, std::uint32_t atlasWidth = 0,
                  std::uint32_t atlasHeight = 0, CGraphicsDevice* device = nullptr);

    // One dynamic vertex buffer and 16-bit index buffer per list, used in
    // turn by the lists' geometry building.
    struct SBufferRecord {
        CVertexBuffer* vertices = nullptr;
        CIndexBuffer* indices = nullptr;
        SBufferRecord* next = nullptr;
    };
    // Null when the ring has no buffers.
    SBufferRecord* NextBufferRecord();
    std::uint32_t vertexBytes() const { return vertexBytes_; }
    std::uint32_t indexBytes() const { return indexBytes_; }
    void ReleaseRing();

    CDrawList* AcquireWriteList();
    void ReleaseWriteList(bool advance);
    CDrawList* AcquireRenderList(bool latest);
    void ReleaseRenderList();
    // Waits for each list in turn and empties it.
    void ResetAllLists();

    CDrawList* writeList();
    CDrawList* lastCompleted();
    CDrawList* listAt(std::uint32_t i) const { return i < count_ ? lists_[i] : nullptr; }
    std::uint32_t listCount() const { return count_; }
    CAtlasPacker& atlas() { return atlas_; }
    bool hasAtlas() const { return atlasAllocator_ != nullptr; }
    std::uint32_t atlasWidth() const { return atlasWidth_; }
    std::uint32_t atlasHeight() const { return atlasHeight_; }

    // The font the ring's lists draw their texts with (replaced under the
    // lock).
    void SetSharedFont(const CLayoutFont* font);
    const CLayoutFont* sharedFont();

    // The job queue whose record-side and render-side lists are claimed
    // through the ring (a counted reference).
    void SetJobQueue(CDrawJobQueue* queue);
    CDrawJobQueue* jobQueue() const { return jobs_; }
    // Null when the list is claimed elsewhere (or there is no queue).
    CQueue<CDrawJob*>* ClaimRecordJobs();
    void ReleaseRecordJobs();
    CQueue<CDrawJob*>* ClaimRenderJobs();
    void ReleaseRenderJobs();
    // Whether a recording or rendering claim is held or a list was recorded.
    bool IsActive();

private:
    explicit CDrawListRing(IMemoryAllocator* allocator) : CResource(0), allocator_(allocator) {}

    IMemoryAllocator* allocator_ = nullptr;
    std::mutex lock_;
    CDrawList* lists_[kMaxLists] = {};
    SBufferRecord buffers_[kMaxLists] = {};
    std::uint32_t bufferCount_ = 0;
    SBufferRecord* currentBuffers_ = nullptr;
    std::uint32_t vertexBytes_ = 0, indexBytes_ = 0;
    std::uint32_t count_ = 0;
    CAtlasPacker atlas_;
    IMemoryAllocator* atlasAllocator_ = nullptr;
    std::uint32_t atlasWidth_ = 0, atlasHeight_ = 0;
    CDrawList* write_ = nullptr;
    CDrawList* lastRendered_ = nullptr;
    CDrawList* renderClaimed_ = nullptr;
    CDrawList* writeClaimed_ = nullptr;
    const CLayoutFont* sharedFont_ = nullptr;
    CDrawJobQueue* jobs_ = nullptr;
};

}  // namespace vexa::scl
