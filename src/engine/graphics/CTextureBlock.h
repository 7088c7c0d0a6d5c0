#pragma once
// All textures of one loaded texture file in one allocation: the block holds
// the texture bodies inline, followed by file data kept with them; a texture
// list views the bodies of a block (or of nothing, entries filled later) and
// is what the rest of the engine holds.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/CTextureBody.h"

namespace vexa {

class CGraphicsDevice;

class CTextureBlock : public CResource {
public:
    // Destroy: leaves the device's block list, releases every body and frees
    // the block.
    void Destroy() override;

    uint32_t count() const { return count_; }
    CTextureBody* body(uint32_t i) { return i < count_ ? &bodies()[i] : nullptr; }
    const CTextureBody* body(uint32_t i) const { return i < count_ ? &bodies()[i] : nullptr; }
    // The file data kept with the block, right behind the last body.
    void* GetExtraData() { return bodies() + count_; }
    uint64_t extraBytes() const { return extraBytes_; }
    CTextureBlock* next() const { return next_; }

private:
    friend class CGraphicsDevice;
    CTextureBlock(CGraphicsDevice* device, uint32_t count, uint64_t extraBytes);
    ~CTextureBlock() override;
    CTextureBody* bodies() { return reinterpret_cast<CTextureBody*>(this + 1); }
    const CTextureBody* bodies() const { return reinterpret_cast<const CTextureBody*>(this + 1); }

    CGraphicsDevice* device_;
    CTextureBlock* next_ = nullptr;
    uint32_t count_;
    uint64_t extraBytes_;
};
static_assert(sizeof(CTextureBlock) % alignof(CTextureBody) == 0);

class CTextureList : public CResource {
public:
    // Destroy: its bytes leave "S_Texture", the block reference goes, and
    // the list is freed.
    void Destroy() override;

    // A new list over the same block with the same entries (it counts no
    // bytes of its own); null when memory runs out.
    static CTextureList* Clone(const CTextureList& source);

    uint32_t count() const { return count_; }
    CTextureBody* entry(uint32_t i) const { return i < count_ ? entries()[i] : nullptr; }
    void setEntry(uint32_t i, CTextureBody* body) {
        if (i < count_) entries()[i] = body;
    }
    CTextureBlock* block() const { return block_; }
    uint64_t byteSize() const { return byteSize_; }

private:
    friend class CGraphicsDevice;
    CTextureList(CGraphicsDevice* device, CTextureBlock* block, uint32_t count, uint64_t byteSize);
    ~CTextureList() override;
    CTextureBody** entries() const { return reinterpret_cast<CTextureBody**>(const_cast<CTextureList*>(this) + 1); }

    CGraphicsDevice* device_;
    CTextureBlock* block_;
    uint64_t byteSize_;
    uint32_t count_;
};
static_assert(sizeof(CTextureList) % alignof(CTextureBody*) == 0);

}  // namespace vexa
