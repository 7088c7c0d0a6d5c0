// Model files: any bytes through the model reader on a fresh device; what
// loads is instanced, extended and released, and must give back every block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/CModelData.h"
#include "platform/DebugOutput.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    testsupport::TestAllocator heap;
    {
        platform::DebugCapture quiet;
        vexa::CMemoryInputStream stream;
        stream.Open(data, 0, size);
        if (vexa::CModelData* m = vexa::CModelData::CreateModelData(&stream, device, &heap, nullptr)) {
            vexa::CModelData* instance = vexa::CModelData::CreateInstance(m);
            const vexa::S_VERTEX_ELEMENT extra{6, 0, 2, 0, 5, 1};
            m->ExtendVertexStreams(&extra, 1, 2, 0);
            if (instance) instance->Release();
            m->Release();
        }
    }
    device->Release();
    if (heap.live != 0) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace testsupport;
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* v : {"0040", "0041", "0043", "0044"})
        seeds.push_back(writeG1m(oneTriangleG1m(g1mVersion(reinterpret_cast<const char(&)[5]>(*v)))));
    G1mModel physics = oneTriangleG1m();
    G1mBytes cloth, hair, soft;
    cloth.u32(1).u32(0).u32(1).zeros(108).zeros(40);
    hair.u32(1).u32(0).u32(1).u32(0).u32(2).zeros(32).zeros(24).u32(0).zeros(12).f32(1).f32(0).f32(0);
    soft.u32(1).u32(0).u32(1).zeros(28).zeros(64).f32(1.0f).zeros(36).u32(2).zeros(16).zeros(32);
    physics.physics.push_back({kG1mNuno, g1mVersion("0029"), {{1, cloth.b, 0}, {7, {}, 0}}, {}, 0});
    physics.physics.push_back({kG1mHair, g1mVersion("0010"), {{1, hair.b, 0}}, {}, 0});
    physics.physics.push_back({kG1mSoft, g1mVersion("0012"), {{1, soft.b, 0}}, {}, 0});
    seeds.push_back(writeG1m(physics));
    return seeds;
}
