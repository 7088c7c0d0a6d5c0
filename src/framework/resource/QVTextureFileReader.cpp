#include "framework/resource/QVTextureFileReader.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureReader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTexture.h"

namespace brisal {

namespace {

// Field textures sample anisotropically (filters 2, 2, 2, anisotropy code 2)
// whatever the file says; character textures get a sharper LOD bias.
void adjustForPurpose(vexa::CTextureBody& body, ResourceReadPurpose purpose) {
    switch (purpose) {
        case ResourceReadPurpose::FieldTexture:
            body.sampling = std::uint16_t((body.sampling & 0x03FFu) | 0xA800u);
            body.flags = std::uint16_t((body.flags & 0xFFFAu) | 0x0002u);
            break;
        case ResourceReadPurpose::CharaTexture:
            body.lodBias = std::bit_cast<float>(0xC0000000u);
            break;
        default:
            break;
    }
}

}  // namespace

vexa::CResource* readTextureFile(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    auto* device = args.graphicsDevice ? static_cast<vexa::CGraphicsDevice*>(args.graphicsDevice)
                                       : vexa::CGraphicsDevice::Get();
    if (!device || !stream) return nullptr;
    const std::uint64_t fileSize = args.entrySize ? args.entrySize : UINT64_MAX;
    vexa::CTextureContainer* container =
        device->CreateTextureFromStreamEx(stream, args.firstMip, args.mipCount, fileSize);
    if (!container) return nullptr;
    // Each image shares its description's resource and views; the container
    // stays with the resource, counting the bytes and keeping the extension
    // records the images point at.
    std::vector<vexa::CTexture*> images;
    images.reserve(container->Count());
    for (std::uint32_t i = 0; i < container->Count(); ++i) {
        const vexa::S_TEXTURE_DESC* d = container->Desc(i);
        if (!d || !d->body.resource) {
            images.push_back(nullptr);
            continue;
        }
        auto* image = new vexa::CTexture(device, nullptr, nullptr, nullptr, d->body.width, d->body.height,
                                         d->body.Format(), d->body.MipCount(), d->body.IsSRGB(), false,
                                         d->body.Kind() == vexa::kTexture2D ? 0 : d->body.depth);
        image->body = d->body;
        image->body.resource = nullptr;
        image->body.linearView = image->body.srgbView = nullptr;
        image->body.derived = image->body.extra = nullptr;
        image->body.AssignReferences(d->body, true, false);
        image->notCounted = true;
        adjustForPurpose(image->body, args.purpose);
        images.push_back(image);
    }
    return QVTexture::create(std::move(images), container);
}

void registerTextureReader() { setResourceReader(ResourceReaderKind::Texture, readTextureFile); }

}  // namespace brisal
