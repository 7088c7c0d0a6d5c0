#include "framework/resource/QVTextureFileReader.h"

#include <cstdint>
#include <vector>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureReader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTexture.h"

namespace brisal {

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
        images.push_back(image);
    }
    return QVTexture::create(std::move(images), container);
}

void registerTextureReader() { setResourceReader(ResourceReaderKind::Texture, readTextureFile); }

}  // namespace brisal
