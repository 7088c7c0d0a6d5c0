#pragma once
// The texture reader of the resource creator: a ".g1t" file (or pack entry)
// becomes a QVTexture with one engine texture per texture of the file, read
// by the graphics device with the request's level limits (its first-mip byte
// is the number of top levels to drop, its mip-count byte the largest
// exponent kept).
namespace vexa {
class CResource;
class IInputStream;
}  // namespace vexa

namespace brisal {

struct ResourceReadArgs;

// Null when no device exists or the file is refused.
vexa::CResource* readTextureFile(vexa::IInputStream* stream, const ResourceReadArgs& args);
void registerTextureReader();

}  // namespace brisal
