#pragma once
// Vertex blocks of the 2D primitives: each block is a CPU copy of its 28-byte
// vertices and a small dynamic vertex buffer, made, freed and uploaded by
// the one manager, which also holds the 2D vertex declaration they share.
#include <atomic>
#include <cstdint>
#include <memory>

namespace vexa {
class CGraphicsDevice;
class CVertexBuffer;
class CVertexDeclaration;
}  // namespace vexa

namespace brisal {

// Position (four floats at 0), packed colour at 16, texture coordinate (two
// floats at 20).
struct QV2DVertex {
    float x, y, z, w;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(QV2DVertex) == 28, "the 2D vertex is 28 bytes");

class QVSharedVertexBuffer {
public:
    // A zeroed CPU copy of count vertices and a dynamic buffer of the same
    // size; the buffer stays null (reported) when the device refuses it.
    void initialize(vexa::CGraphicsDevice* device, std::uint64_t count);
    void release();

    QV2DVertex* vertices() { return cpu_.get(); }
    const QV2DVertex* vertices() const { return cpu_.get(); }
    std::uint64_t count() const { return count_; }
    std::uint32_t firstVertex() const { return first_; }
    vexa::CVertexBuffer* buffer() const { return buffer_; }

private:
    std::uint32_t first_ = 0;
    std::uint64_t count_ = 0;
    std::unique_ptr<QV2DVertex[]> cpu_;
    vexa::CVertexBuffer* buffer_ = nullptr;
};

class QVSharedVertexBufferMgr {
public:
    static constexpr std::uint64_t kVertexLimit = 300000;

    explicit QVSharedVertexBufferMgr(vexa::CGraphicsDevice* device);
    ~QVSharedVertexBufferMgr();
    QVSharedVertexBufferMgr(const QVSharedVertexBufferMgr&) = delete;
    QVSharedVertexBufferMgr& operator=(const QVSharedVertexBufferMgr&) = delete;

    void allocate(QVSharedVertexBuffer* block, std::uint64_t count);
    void free(QVSharedVertexBuffer* block);
    // Copies the CPU copy into the block's buffer in one lock attempt; false
    // when there is no buffer or the lock was refused (try again next frame).
    bool upload(QVSharedVertexBuffer* block);

    vexa::CVertexDeclaration* declaration() const { return declaration_; }
    vexa::CGraphicsDevice* device() const { return device_; }
    std::uint64_t vertexTotal() const { return total_.load(); }
    std::uint64_t limit() const { return limit_; }

private:
    class SpinLock {
    public:
        void lock() {
            while (flag_.test_and_set(std::memory_order_acquire)) {
            }
        }
        void unlock() { flag_.clear(std::memory_order_release); }

    private:
        std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
    };

    vexa::CGraphicsDevice* device_;
    SpinLock totalLock_;
    SpinLock uploadLock_;
    std::atomic<std::uint64_t> total_{0};
    std::uint64_t limit_ = kVertexLimit;
    vexa::CVertexDeclaration* declaration_ = nullptr;
};

}  // namespace brisal
