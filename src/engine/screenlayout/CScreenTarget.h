#pragma once
// A render texture of the device's screen size that can be kept bound as
// the colour target, or cleared and filled with a texture first.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {
class IMemoryAllocator;
class CGraphicsDevice;
class CTexture;
}  // namespace vexa

namespace vexa::scl {

class CScreenQuad;

class CScreenTarget : public CResource {
public:
    static CScreenTarget* CreateScreenTarget(IMemoryAllocator* allocator);
    ~CScreenTarget() override;
    void Destroy() override;

    // False when the texture cannot be made.
    bool InitScreenTarget(CGraphicsDevice* device, bool sRGB, std::uint32_t format);
    // Pushes the texture as the only colour target, keeping its contents.
    bool BeginScreenTarget();
    // Clears the texture, draws `texture` over it and leaves it bound.
    bool CopyIntoScreenTarget(CTexture* texture, CScreenQuad* quad);
    CTexture* texture() const { return texture_; }

private:
    explicit CScreenTarget(IMemoryAllocator* allocator) : allocator_(allocator) {}
    bool Push(std::uint32_t clearFlags);

    IMemoryAllocator* allocator_ = nullptr;
    CTexture* texture_ = nullptr;  // holds a reference
    CGraphicsDevice* device_ = nullptr;
};

}  // namespace vexa::scl
