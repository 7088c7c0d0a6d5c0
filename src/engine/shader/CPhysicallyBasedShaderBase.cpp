#include "engine/shader/CPhysicallyBasedShaderBase.h"

#include "engine/core/CResource.h"
#include "engine/graphics/CTexture.h"

namespace vexa {

CPhysicallyBasedShaderBase::~CPhysicallyBasedShaderBase() {
    for (CResource*& h : holders) {
        if (h) h->Release();
        h = nullptr;
    }
}

bool CPhysicallyBasedShaderBase::SetTexture(std::uint32_t slot, CTexture* texture, CResource* holder, float value) {
    if (slot >= kSlots) return false;
    if (slot == 0 && texture != textures[0]) {
        const std::uint32_t width = texture ? texture->GetWidth() : 0;
        inverseMip[0] = texture ? float(texture->GetMipLevels()) - 1.0f : 0.0f;
        inverseMip[1] = width ? 1.0f / float(width) : 0.0f;
    }
    textures[slot] = texture;
    if (holder) holder->AddRef();
    if (holders[slot]) holders[slot]->Release();
    holders[slot] = holder;
    if (values[slot] == value) return false;
    values[slot] = value;
    dirty |= 1;
    return true;
}

}  // namespace vexa
