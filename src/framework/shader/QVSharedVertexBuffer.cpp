#include "framework/shader/QVSharedVertexBuffer.h"

#include <cstring>
#include <mutex>

#include "engine/core/Assert.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"

namespace brisal {

void QVSharedVertexBuffer::initialize(vexa::CGraphicsDevice* device, std::uint64_t count) {
    first_ = 0;
    count_ = count;
    cpu_.reset(new QV2DVertex[count]());
    buffer_ = device ? device->CreateVertexBuffer(nullptr, count * sizeof(QV2DVertex), true) : nullptr;
    if (!buffer_) vexa::ReportAssertion("QVSharedVertexBuffer", 343, "brisal::QVSharedVertexBuffer::initialize");
}

void QVSharedVertexBuffer::release() {
    cpu_.reset();
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
    count_ = 0;
}

QVSharedVertexBufferMgr::QVSharedVertexBufferMgr(vexa::CGraphicsDevice* device) : device_(device) {
    const vexa::S_VERTEX_ELEMENT elements[3] = {
        {0, 0, 3, 0, 0, 0},    // position, four floats
        {0, 16, 13, 0, 10, 0}, // colour, four normalised bytes
        {0, 20, 1, 0, 5, 0},   // texture coordinate, two floats
    };
    declaration_ = device ? device->GetVertexDeclaration(elements, 3) : nullptr;
    if (!declaration_)
        vexa::ReportAssertion("QVSharedVertexBuffer", 41, "brisal::QVSharedVertexBufferMgr::QVSharedVertexBufferMgr");
}

QVSharedVertexBufferMgr::~QVSharedVertexBufferMgr() {
    if (declaration_) declaration_->Release();
}

void QVSharedVertexBufferMgr::allocate(QVSharedVertexBuffer* block, std::uint64_t count) {
    {
        std::lock_guard<SpinLock> guard(totalLock_);
        total_ += count;
    }
    block->initialize(device_, count);
}

void QVSharedVertexBufferMgr::free(QVSharedVertexBuffer* block) {
    {
        std::lock_guard<SpinLock> guard(totalLock_);
        total_ -= block->count();
    }
    block->release();
}

bool QVSharedVertexBufferMgr::upload(QVSharedVertexBuffer* block) {
    if (!block->buffer() || !block->vertices()) return false;
    std::lock_guard<SpinLock> guard(uploadLock_);
    void* data = nullptr;
    // A buffer still in flight refuses the lock: the caller keeps its
    // vertices marked changed and uploads them again next frame, rather than
    // holding the game thread here.
    block->buffer()->Lock(&data, 2);
    if (!data) return false;
    std::memcpy(static_cast<std::uint8_t*>(data) + std::uint64_t(block->firstVertex()) * sizeof(QV2DVertex),
                block->vertices(), block->count() * sizeof(QV2DVertex));
    block->buffer()->Unlock();
    return true;
}

}  // namespace brisal
