// ".g1h" morph files: any bytes through the reader against a one-triangle
// base model; what loads is blended on the CPU.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/model/CModelData.h"
#include "engine/model/CMorphData.h"
#include "platform/DebugOutput.h"
#include "support/G1hWriter.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    testsupport::TestAllocator heap;
    {
        platform::DebugCapture quiet;
        const auto baseBytes = testsupport::writeG1m(testsupport::oneTriangleG1m());
        vexa::CMemoryInputStream base;
        base.Open(baseBytes.data(), 0, baseBytes.size());
        vexa::CModelData* model = vexa::CModelData::CreateModelData(&base, device, &heap, nullptr);
        vexa::CMemoryInputStream stream;
        stream.Open(data, 0, size);
        if (vexa::CMorphData* morph = vexa::CMorphData::Create(&stream, model, device, &heap, nullptr)) {
            if (vexa::CMorphInstance* state = vexa::CMorphInstance::Create(model, morph, &heap)) {
                vexa::S_G1M_VERTEX_STREAM* mine = model->CopyVertexStreams(&heap, nullptr, 0);
                std::vector<float> weights(128, 0.5f);
                for (std::uint32_t g = 0; g < 3; ++g) state->SetGroupWeights(mine, weights.data(), g);
                vexa::CModelData::FreeVertexStreamCopy(mine, model->vertexStreamCount, &heap);
                state->Release();
            }
            morph->Release();
        }
        if (model) model->Release();
    }
    device->Release();
    if (heap.live != 0) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace testsupport;
    G1mModel target = oneTriangleG1m();
    G1hFile f;
    f.version = "2200";
    f.sets = {G1hSet{0, {writeG1m(target), writeG1m(target)}, 8, -1}, G1hSet{0, {writeG1m(target)}, 0, -1}};
    f.groups = {1, 1};
    return {writeG1h(f)};
}
