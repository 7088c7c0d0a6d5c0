// Heaps 0 and 3 for code that keeps its buffers in PushBackArrays (save
// images, decoded tables), installed for the life of the object. Header only:
// the test that uses it links the engine already.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/core/CBlockHeap.h"
#include "framework/core/PushBackArray.h"

class TestHeaps {
public:
    explicit TestHeaps(std::size_t bytesEach = 4u << 20) {
        for (int i = 0; i < 2; ++i) {
            m_blocks[i] = static_cast<std::uint8_t*>(std::aligned_alloc(64, bytesEach));
            m_heaps[i].Initialize(m_blocks[i], bytesEach, 4, 4, 16);
        }
        current() = this;
        SetPushBackArrayHeapLookup(&lookup);
    }
    ~TestHeaps() {
        SetPushBackArrayHeapLookup(nullptr);
        current() = nullptr;
        for (auto* b : m_blocks) std::free(b);
    }
    TestHeaps(const TestHeaps&) = delete;
    TestHeaps& operator=(const TestHeaps&) = delete;

private:
    static TestHeaps*& current() {
        static TestHeaps* heaps = nullptr;
        return heaps;
    }
    static vexa::IMemoryAllocator* lookup(int heap) {
        TestHeaps* h = current();
        if (!h) return nullptr;
        return heap == 0 ? &h->m_heaps[0] : heap == 3 ? &h->m_heaps[1] : nullptr;
    }
    std::uint8_t* m_blocks[2];
    vexa::CBlockHeap m_heaps[2];
};
