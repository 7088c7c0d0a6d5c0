// "PAC0" pose animations: any bytes through the loader; what loads is
// evaluated forwards and backwards against a small pose library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/math/Matrix4.h"
#include "engine/model/CModelData.h"
#include "engine/model/CPoseAnimationData.h"
#include "support/Pac0Writer.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::uint8_t> rigid = testsupport::writePose(13, {{1, {1, 1, 1}, {1, 2, 3, 1}, {0, 0, 0, 1}}});
    static const std::vector<std::uint8_t> full = testsupport::writePose(12, {{0, {2, 2, 2}, {1, 0, 0, 1}, {0, 0, 1, 0}}});
    const std::uint8_t* poses[] = {rigid.data(), full.data(), rigid.data()};
    const std::uint32_t sizes[] = {std::uint32_t(rigid.size()), std::uint32_t(full.size()), 20};
    const vexa::S_POSE_LIBRARY library{poses, sizes, 3};
    std::int16_t map[2] = {0, 1};
    vexa::S_JOINT joints[2];
    vexa::S_G1M_SKELETON skeleton;
    skeleton.jointCount = 2;
    skeleton.mapCount = 2;
    skeleton.nodeMap = map;
    skeleton.joints = joints;
    testsupport::TestAllocator heap;
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    if (vexa::CPoseAnimationData* m = vexa::CPoseAnimationData::Create(&stream, &heap)) {
        vexa::S_POSE_ANIMATION_STATE state;
        m->InitState(&state);
        Matrix4 nodes[2];
        vexa::S_JOINT locals[2];
        for (float t : {0.0f, 0.3f, 5.0f, 1e6f, 0.1f, -1.0f}) {
            m->EvaluateToMatrices(&state, nodes, 2, skeleton, library, t);
            m->EvaluateToPoses(&state, locals, 2, skeleton, library, t);
        }
        m->Release();
    }
    if (heap.live != 0) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::Pac0File f;
    f.channels[0] = {{0, 127, 5}, {1, 64, 10}, {2, 100, 3}};
    f.channels[2] = {{1, 20, 8}};
    f.basePoses[2] = 1;
    return {testsupport::writePac0(f)};
}
