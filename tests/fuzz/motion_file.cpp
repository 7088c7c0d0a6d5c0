// "_A1G" animations: any bytes through the loader; what loads is walked over
// its first entries and tracks with every sampler at a few times.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/model/CLightSet.h"
#include "engine/model/CModelObject.h"
#include "engine/model/CMotionData.h"
#include "support/A1gWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::TestAllocator heap;
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    if (vexa::CMotionData* m = vexa::CMotionData::Create(&stream, &heap)) {
        const float times[] = {-1.0f, 0.0f, 0.37f, m->Duration(), 1e9f};
        for (std::uint32_t e = 0; e < 4; ++e) {
            const std::uint32_t tracks = m->TrackCount(e);
            for (std::uint32_t j = 0; j < tracks && j < 64; ++j) {
                const std::uint8_t* track = m->Track(e, j, nullptr);
                for (float t : times) {
                    vexa::S_MOTION_POSE pose;
                    m->SampleBoneTrack(&pose, track, nullptr, t);
                    for (std::uint32_t c = 0; c < 20; ++c) (void)m->EvaluateChannel(track, c, t);
                    float eye[3], target[3], roll, fov, extra, v;
                    m->SampleCamera(e, eye, target, &roll, &fov, &extra, j, t);
                    m->SampleFloat(&v, j, t);
                    vexa::S_DIRECTIONAL_LIGHT d;
                    vexa::S_POINT_LIGHT p;
                    vexa::S_SPOT_LIGHT s;
                    m->SampleDirectionalLight(e, &d, j, t);
                    m->SamplePointLight(e, &p, j, t, true);
                    m->SampleSpotLight(e, &s, j, t);
                }
            }
        }
        m->Release();
    }
    if (heap.live != 0) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace testsupport;
    A1gFile bones;
    bones.entries = {{A1gTrack{0, 6, std::vector<std::vector<A1gKey>>(10, a1gLinear(0, 1))},
                      A1gTrack{1, 1, {a1gConstant(1), a1gConstant(2), {A1gKey{1, 2, 3, 4, 0.5f}, A1gKey{0, 0, 1, 0, 1}}}}},
                     {A1gTrack{9, 102, std::vector<std::vector<A1gKey>>(9, a1gConstant(3))},
                      A1gTrack{10, 201, std::vector<std::vector<A1gKey>>(6, a1gConstant(1))},
                      A1gTrack{11, 202, std::vector<std::vector<A1gKey>>(13, a1gConstant(2))},
                      A1gTrack{12, 203, std::vector<std::vector<A1gKey>>(18, a1gConstant(0.5f))}}};
    A1gFile floats;
    floats.kind = 4;
    floats.entries = {{A1gTrack{0, 401, {a1gLinear(0, 1)}}, A1gTrack{1, 401, {a1gConstant(0.5f)}}}};
    return {writeA1g(bones), writeA1g(floats)};
}
