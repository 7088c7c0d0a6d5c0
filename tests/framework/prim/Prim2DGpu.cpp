// Kept apart from the texture header, whose lock-mode names clash with the
// buffer lock's.
#include <cstring>
#include <vector>

#include "engine/graphics/CVertexBuffer.h"
#include "framework/shader/QVSharedVertexBuffer.h"
#include "platform/GraphicsDeviceObjects.h"

namespace prim2d {

std::vector<brisal::QV2DVertex> gpuVerticesOf(const vexa::CVertexBuffer* buffer) {
    const std::vector<uint8_t>& bytes = buffer->buffer()->bytes();
    std::vector<brisal::QV2DVertex> out(bytes.size() / sizeof(brisal::QV2DVertex));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(brisal::QV2DVertex));
    return out;
}

}  // namespace prim2d
