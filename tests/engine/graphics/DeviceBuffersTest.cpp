#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"

namespace {

using namespace platform;
using vexa::DeviceUsage;

constexpr uint32_t kBytes = 512;

std::vector<uint8_t> pattern() {
    std::vector<uint8_t> p(kBytes);
    std::iota(p.begin(), p.end(), uint8_t(0));
    return p;
}

// One way into each kind of lockable buffer.
struct Lockable {
    std::function<void*(uint32_t mode, uint32_t offset, uint32_t size)> lock;
    std::function<void()> unlock;
    std::function<const std::vector<uint8_t>&()> bytes;
    std::function<void()> release;
};

enum class BufferKind { Vertex, Index, Gpu };

struct LockCase {
    const char* name;
    BufferKind kind;
    uint32_t usage;  // vertex and index: 0 static, 1 dynamic; GPU buffers: the GPU usage
    uint32_t mode, offset, size;
    bool direct, copiesIn, copiesBack;
};

class BufferLockTest : public DeviceObjectsTest {
protected:
    Lockable make(const LockCase& c) {
        const std::vector<uint8_t> init = pattern();
        Lockable l;
        if (c.kind == BufferKind::Vertex) {
            vexa::CVertexBuffer* b = device_->CreateVertexBuffer(init.data(), kBytes, c.usage, false);
            EXPECT_NE(b, nullptr);
            l.lock = [b](uint32_t m, uint32_t o, uint32_t s) {
                void* p = nullptr;
                b->Lock(&p, m, o, s);
                return p;
            };
            l.unlock = [b] { b->Unlock(); };
            l.bytes = [b]() -> const std::vector<uint8_t>& { return b->buffer()->bytes(); };
            l.release = [b] { b->Release(); };
        } else if (c.kind == BufferKind::Index) {
            vexa::CIndexBuffer* b = device_->CreateIndexBuffer(init.data(), kBytes, vexa::kIndex16, c.usage);
            EXPECT_NE(b, nullptr);
            l.lock = [b](uint32_t m, uint32_t o, uint32_t s) {
                void* p = nullptr;
                b->LockRange(&p, m, o, s);
                return p;
            };
            l.unlock = [b] { b->Unlock(); };
            l.bytes = [b]() -> const std::vector<uint8_t>& { return b->buffer()->bytes(); };
            l.release = [b] { b->Release(); };
        } else {
            const uint32_t bind = c.usage == GpuUsageStaging ? 0u : uint32_t(GpuBindShaderResource);
            vexa::CGpuBuffer* b = device_->CreateBuffer(init.data(), kBytes, 14, c.usage, bind, false);
            EXPECT_NE(b, nullptr);
            l.lock = [b, c](uint32_t m, uint32_t o, uint32_t s) {
                void* p = nullptr;
                const uint32_t n = b->LockRange(&p, m, o, s);
                EXPECT_EQ(n, p ? (s ? s : kBytes) : 0u) << c.name;
                return p;
            };
            l.unlock = [b] { b->Unlock(); };
            l.bytes = [b]() -> const std::vector<uint8_t>& { return b->buffer()->bytes(); };
            l.release = [b] { b->Release(); };
        }
        return l;
    }
};

TEST_F(BufferLockTest, LockModesMapDirectlyOrThroughAStagingCopy) {
    const LockCase cases[] = {
        {"vertex dynamic discard whole", BufferKind::Vertex, 1, 3, 0, 0, true, false, false},
        {"vertex dynamic discard part", BufferKind::Vertex, 1, 3, 16, 32, false, true, true},
        {"vertex dynamic write whole", BufferKind::Vertex, 1, 1, 0, 0, false, true, true},
        {"vertex static read whole", BufferKind::Vertex, 0, 0, 0, 0, false, true, false},
        {"vertex static read-write part", BufferKind::Vertex, 0, 2, 64, 64, false, true, true},
        {"vertex static discard whole", BufferKind::Vertex, 0, 3, 0, kBytes, false, false, true},
        {"index dynamic discard whole", BufferKind::Index, 1, 3, 0, 0, true, false, false},
        {"index static write part", BufferKind::Index, 0, 1, 8, 8, false, true, true},
        {"index dynamic read whole", BufferKind::Index, 1, 0, 0, 0, false, true, false},
        {"gpu dynamic discard whole", BufferKind::Gpu, GpuUsageDynamic, 3, 0, 0, true, false, false},
        {"gpu dynamic write whole", BufferKind::Gpu, GpuUsageDynamic, 1, 0, 0, false, true, true},
        {"gpu staging read whole", BufferKind::Gpu, GpuUsageStaging, 0, 0, 0, true, false, false},
        {"gpu default write range", BufferKind::Gpu, GpuUsageDefault, 1, 256, 64, false, true, true},
        {"gpu default discard part", BufferKind::Gpu, GpuUsageDefault, 3, 128, 16, false, true, true},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Lockable l = make(c);
        const std::vector<uint8_t> before = l.bytes();
        const size_t live = liveGpuObjects();
        const size_t copiesIn = gpu_->callCount(GpuContextOp::CopyResource);
        const size_t copiesBack = gpu_->callCount(GpuContextOp::CopySubresourceRegion);
        auto* p = static_cast<uint8_t*>(l.lock(c.mode, c.offset, c.size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(liveGpuObjects() - live, c.direct ? 0u : 1u) << "staging copy";
        EXPECT_EQ(gpu_->callCount(GpuContextOp::CopyResource) - copiesIn, c.copiesIn ? 1u : 0u);
        const uint32_t size = c.size ? c.size : kBytes;
        // The pointer is the locked offset: staged reads see the old bytes
        // there.
        if (c.copiesIn) {
            EXPECT_EQ(p[0], before[c.offset]);
        }
        if (c.mode != 0) std::memset(p, 0xAB, size);
        l.unlock();
        EXPECT_EQ(liveGpuObjects(), live) << "staging copy kept";
        EXPECT_EQ(gpu_->callCount(GpuContextOp::CopySubresourceRegion) - copiesBack, c.copiesBack ? 1u : 0u);
        const std::vector<uint8_t>& after = l.bytes();
        for (uint32_t i = 0; i < kBytes; ++i) {
            const bool inside = i >= c.offset && i < c.offset + size;
            const uint8_t want = c.mode != 0 && inside ? 0xAB : before[i];
            if (after[i] != want) {
                ADD_FAILURE() << "byte " << i << " is " << int(after[i]) << ", wanted " << int(want);
                break;
            }
        }
        l.release();
    }
}

TEST_F(BufferLockTest, RefusedLocksTouchNothing) {
    vexa::CGpuBuffer* b =
        device_->CreateBuffer(nullptr, kBytes, 14, GpuUsageDefault, GpuBindShaderResource, false);
    ASSERT_NE(b, nullptr);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(b->LockRange(&p, 1, 16, 0), 0u);  // size 0 with an offset
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(b->LockRange(&p, 1, 500, 64), 0u);  // past the end
    b->Unlock();                                  // nothing open: nothing happens
    EXPECT_EQ(gpu_->callCount(GpuContextOp::Map), 0u);
    // A failing map releases the staging copy and is reported.
    setGpuFault(GpuFault::Map, GPU_E_OUTOFMEMORY);
    const size_t live = liveGpuObjects();
    EXPECT_EQ(b->Lock(&p, 1), 0u);
    EXPECT_EQ(liveGpuObjects(), live);
    EXPECT_EQ(device_->ObjectState().lastError, GPU_E_OUTOFMEMORY);
    b->Release();
}

TEST_F(BufferLockTest, ASecondLockReleasesTheFirstStagingCopy) {
    vexa::CVertexBuffer* b = device_->CreateVertexBuffer(nullptr, kBytes, false);
    ASSERT_NE(b, nullptr);
    const size_t live = liveGpuObjects();
    void* p = nullptr;
    b->Lock(&p, 1, 0, 64);
    ASSERT_NE(p, nullptr);
    b->Lock(&p, 2, 64, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(liveGpuObjects(), live + 1);
    b->Unlock();
    EXPECT_EQ(liveGpuObjects(), live);
    b->Release();
}

TEST_F(DeviceObjectsTest, UsageTotalsFollowCreationAndTheLastRelease) {
    const std::vector<uint8_t> data(4096, 1);
    vexa::CVertexBuffer* vs = device_->CreateVertexBuffer(data.data(), 1000, false);
    vexa::CVertexBuffer* vd = device_->CreateVertexBuffer(nullptr, 300, true);
    vexa::CIndexBuffer* is = device_->CreateIndexBuffer(data.data(), 66, vexa::kIndex32, 0);  // 16 indices
    vexa::CGpuBuffer* gi =
        device_->CreateBuffer(data.data(), 4096, 14, GpuUsageImmutable, GpuBindVertex, false);
    vexa::CGpuBuffer* gd = device_->CreateBuffer(nullptr, 4096, 14, GpuUsageDynamic, GpuBindVertex, false);
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(data.data(), 20);
    vexa::CVertexList* ls = device_->CreateVertexList(10, 3, 0);
    vexa::CVertexList* ld = device_->CreateVertexList(5, 3, 1);
    for (void* p : {(void*)vs, (void*)vd, (void*)is, (void*)gi, (void*)gd, (void*)cb, (void*)ls, (void*)ld})
        ASSERT_NE(p, nullptr);
    EXPECT_EQ(total(DeviceUsage::StaticBuffer), 1000 + 64 + 4096 + 240);
    EXPECT_EQ(total(DeviceUsage::DynamicBuffer), 300 + 4096 + 20 + 120);
    // GPU buffers made with the vertex bind flag carry an uncounted vertex
    // buffer over the same GPU buffer.
    auto* attached = static_cast<vexa::CVertexBuffer*>(gd->attached);
    ASSERT_NE(attached, nullptr);
    EXPECT_TRUE(attached->isUncounted());
    EXPECT_TRUE(attached->isDynamic());
    EXPECT_EQ(attached->buffer(), gd->buffer());
    EXPECT_EQ(cb->buffer()->desc().byteWidth, 32u);

    vs->Release();
    EXPECT_EQ(total(DeviceUsage::StaticBuffer), 64 + 4096 + 240);
    gd->Release();
    EXPECT_EQ(total(DeviceUsage::DynamicBuffer), 300 + 20 + 120);
    for (vexa::CResource* r : std::initializer_list<vexa::CResource*>{vd, is, gi, cb, ls, ld}) r->Release();
}

TEST_F(DeviceObjectsTest, RefusedCreationsGiveNull) {
    EXPECT_EQ(device_->CreateIndexBuffer(nullptr, 64, 3, 0), nullptr);
    EXPECT_EQ(device_->CreateIndexBuffer(nullptr, 64, 0, 0), nullptr);
    EXPECT_EQ(device_->CreateIndexBuffer(nullptr, 64, 1, 2), nullptr);
    EXPECT_EQ(device_->CreateVertexBuffer(nullptr, 64, 2u, false), nullptr);
    EXPECT_EQ(device_->CreateBuffer(nullptr, 64, 39, 0, 8, false), nullptr);
    EXPECT_EQ(device_->CreateVertexList(8, 0, 2), nullptr);
    setGpuFault(GpuFault::CreateBuffer, GPU_E_OUTOFMEMORY);
    EXPECT_EQ(device_->CreateVertexBuffer(nullptr, 64, true), nullptr);
    EXPECT_EQ(device_->ObjectState().lastError, GPU_E_OUTOFMEMORY);
    // A view that cannot be made gives back the buffer too.
    setGpuFault(GpuFault::CreateView, GPU_E_INVALIDARG);
    EXPECT_EQ(device_->CreateBuffer(nullptr, 64, 14, 0, GpuBindShaderResource, false), nullptr);
}

TEST_F(DeviceObjectsTest, BufferAndTextureFailuresShareOneErrorRecord) {
    std::vector<int32_t> heard;
    vexa::SDeviceObjectState& state = device_->ObjectState();
    state.errorSink = [](void* user, int32_t code) { static_cast<std::vector<int32_t>*>(user)->push_back(code); };
    state.errorSinkUser = &heard;
    setGpuFault(GpuFault::CreateBuffer, GPU_E_OUTOFMEMORY);
    EXPECT_EQ(device_->CreateVertexBuffer(nullptr, 64, true), nullptr);
    setGpuFault(GpuFault::CreateTexture, GPU_E_INVALIDARG);
    EXPECT_EQ(device_->CreateTexture2D(16, 16, 1, 1, 0), nullptr);
    EXPECT_EQ(device_->ErrorCount(), 2u);
    EXPECT_EQ(device_->LastError(), GPU_E_INVALIDARG);
    EXPECT_EQ(heard, (std::vector<int32_t>{GPU_E_OUTOFMEMORY, GPU_E_INVALIDARG}));
    state.errorSink = nullptr;
}

TEST_F(DeviceObjectsTest, GpuBufferViewsCoverTheirElements) {
    vexa::CGpuBuffer* s = device_->CreateStructuredBuffer(nullptr, 1024, 16, GpuUsageDefault,
                                                          GpuBindShaderResource | GpuBindUnorderedAccess);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->view(), nullptr);
    ASSERT_NE(s->accessView(), nullptr);
    EXPECT_EQ(s->view()->desc().firstSlice, 0u);
    EXPECT_EQ(s->view()->desc().sliceCount, 64u);
    EXPECT_EQ(s->accessView()->desc().sliceCount, 64u);
    EXPECT_EQ(s->buffer()->desc().miscFlags, uint32_t(GpuMiscStructured));
    EXPECT_EQ(s->buffer()->desc().structureStride, 16u);
    vexa::CGpuBuffer* raw =
        device_->CreateRawBuffer(nullptr, 256, GpuUsageDefault, GpuBindShaderResource, true);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->view()->desc().format, gpufmt::R32_TYPELESS);
    EXPECT_EQ(raw->view()->desc().sliceCount, 64u);
    EXPECT_EQ(raw->buffer()->desc().miscFlags, uint32_t(GpuMiscRaw | GpuMiscDrawIndirect));
    vexa::CGpuBuffer* typed =
        device_->CreateBuffer(nullptr, 240, 3, GpuUsageDefault, GpuBindShaderResource, false);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->view()->desc().format, 6u);
    EXPECT_EQ(typed->view()->desc().sliceCount, 20u);  // 12-byte elements
    s->Release();
    raw->Release();
    typed->Release();
}

TEST_F(DeviceObjectsTest, IndexRangeAndRepeatCount) {
    const uint16_t indices[3] = {7, 3, 9};
    vexa::CIndexBuffer* b = device_->CreateIndexBuffer(indices, sizeof indices, vexa::kIndex16, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rangeStamp(), 1u);
    ASSERT_TRUE(b->UpdateIndexRange(5));
    EXPECT_EQ(b->minimumIndex(), 3u);
    EXPECT_EQ(b->indexRange(), 7u);
    EXPECT_EQ(b->rangeStamp(), 5u);
    EXPECT_EQ(b->GetMaxRepeatCount(), 4294967295u / 3);
    uint32_t lo = 0, hi = 1;
    vexa::CIndexBuffer::ComputeIndexRange32(nullptr, 0, &lo, &hi);
    EXPECT_EQ(lo, 4294967295u);
    EXPECT_EQ(hi, 0u);
    b->Release();
}

TEST_F(DeviceObjectsTest, ConstantBufferMapHandsOutItsCopy) {
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(48);
    ASSERT_NE(cb, nullptr);
    void* a = nullptr;
    void* b = nullptr;
    EXPECT_EQ(cb->Map(&a, 3), 48u);
    EXPECT_EQ(cb->mapMode(), 3u);
    cb->Unmap();
    EXPECT_EQ(cb->mapMode(), 4u);
    cb->Map(&b, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, cb->cpuCopy());
    EXPECT_EQ(cb->updateCount(), 2u);
    cb->Release();
}

TEST_F(DeviceObjectsTest, VertexListsWriteTheirVerticesThroughALock) {
    for (uint32_t kind : {0u, 1u}) {
        SCOPED_TRACE(kind);
        vexa::CVertexList* list = device_->CreateVertexList(8, 6, kind);
        ASSERT_NE(list, nullptr);
        const size_t copies = gpu_->callCount(GpuContextOp::CopySubresourceRegion);
        ASSERT_TRUE(list->Lock(2));
        list->Unlock();  // nothing written: nothing copied
        EXPECT_EQ(gpu_->callCount(GpuContextOp::CopySubresourceRegion), copies);
        ASSERT_TRUE(list->Lock(2));
        list->AddVertex(1.0f, 2.0f, 3.0f, 4, 5, 6);
        EXPECT_EQ(list->next(), 3u);
        list->Unlock();
        EXPECT_EQ(list->first(), 0xFFFFFFFFu);
        EXPECT_EQ(gpu_->callCount(GpuContextOp::CopySubresourceRegion), copies + (kind == 0 ? 1u : 0u));
        const uint8_t* v = list->vertices()->buffer()->bytes().data() + 2 * 24;
        float f[2];
        uint32_t u[4];
        std::memcpy(f, v, 8);
        std::memcpy(u, v + 8, 8);
        std::memcpy(&u[2], v + 16, 8);
        float c;
        std::memcpy(&c, v + 16, 4);
        EXPECT_EQ(f[0], 1.0f);
        EXPECT_EQ(f[1], 2.0f);
        EXPECT_EQ(u[0], 6u);
        EXPECT_EQ(u[1], 5u);
        EXPECT_EQ(c, 3.0f);
        EXPECT_EQ(u[3], 4u);
        list->Release();
    }
}

vexa::S_VERTEX_ELEMENT element(int16_t stream, int16_t offset, uint8_t type, uint8_t usage,
                               uint8_t index = 0) {
    return vexa::S_VERTEX_ELEMENT{stream, offset, type, 0, usage, index};
}

TEST_F(DeviceObjectsTest, VertexDeclarationsAreSharedByTheirBytes) {
    std::vector<vexa::S_VERTEX_ELEMENT> list;
    for (int i = 0; i < 33; ++i) list.push_back(element(int16_t(i % 3), int16_t(4 * i), 0, 5, uint8_t(i)));
    EXPECT_EQ(device_->GetVertexDeclaration(list.data(), 33), nullptr);

    vexa::CVertexDeclaration* a = device_->GetVertexDeclaration(list.data(), 4);
    vexa::CVertexDeclaration* b = device_->GetVertexDeclaration(list.data(), 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->streamCount(), 3u);
    EXPECT_EQ(a->stream(0), 0u);
    EXPECT_EQ(a->stream(2), 2u);

    // Offsets 256 and 31 put (0, 1) and (31, 0) into bytes 2 and 3: the same
    // hash from different bytes.
    const vexa::S_VERTEX_ELEMENT x[1] = {element(0, 256, 2, 0)};
    const vexa::S_VERTEX_ELEMENT y[1] = {element(0, 31, 2, 0)};
    ASSERT_EQ(vexa::CVertexDeclaration::HashElements(x, 1), vexa::CVertexDeclaration::HashElements(y, 1));
    vexa::CVertexDeclaration* dx = device_->GetVertexDeclaration(x, 1);
    vexa::CVertexDeclaration* dy = device_->GetVertexDeclaration(y, 1);
    EXPECT_NE(dx, dy);

    vexa::CVertexDeclaration* thirty = device_->GetVertexDeclaration(list.data(), 30);
    EXPECT_EQ(device_->ExtendVertexDeclaration(thirty, list.data() + 30, 3), nullptr);
    vexa::CVertexDeclaration* extended = device_->ExtendVertexDeclaration(thirty, list.data() + 30, 2);
    vexa::CVertexDeclaration* direct = device_->GetVertexDeclaration(list.data(), 32);
    EXPECT_EQ(extended, direct);
    EXPECT_EQ(direct->GetRefCount(), 2);

    for (vexa::CVertexDeclaration* d : {a, b, dx, dy, thirty, extended, direct}) d->Release();
    EXPECT_EQ(device_->ObjectState().declarations, nullptr);
}

TEST(VertexDeclarationHash, CountsTheFirstByteTwice) {
    vexa::S_VERTEX_ELEMENT e{1, 0, 0, 0, 0, 0};
    // b0 = 1: 1 + 1 x 31.
    EXPECT_EQ(vexa::CVertexDeclaration::HashElements(&e, 1), 32u);
    e.stream = -1;  // bytes 0xFF 0xFF taken as -1 each
    EXPECT_EQ(vexa::CVertexDeclaration::HashElements(&e, 1), uint32_t(-1 - 31 - 31 * 31));
}

}  // namespace
