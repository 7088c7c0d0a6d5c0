// "_A2G" animations: any bytes through the loader; what loads is sampled
// through every entry with each sampler at a few frame times.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/model/CCompressedMotionData.h"
#include "engine/model/CModelObject.h"
#include "support/A2gWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::TestAllocator heap;
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    if (vexa::CCompressedMotionData* m = vexa::CCompressedMotionData::Create(&stream, &heap)) {
        const std::uint32_t times[] = {0u, 0x8000u, std::uint32_t(m->frameCount) << 16, 0xFFFFFFFFu};
        const vexa::S_JOINT bind;
        for (std::uint32_t e = 0; e < m->EntryCount() && e < 64; ++e) {
            for (std::uint32_t t : times) {
                Matrix4 mat;
                vexa::S_COMPRESSED_POSE pose;
                m->SampleMatrix(&mat, e, t);
                m->SampleMatrixWithBind(&mat, e, t, bind);
                m->SampleLocal(&pose, e, t);
                m->SampleLocalRotationVector(&pose, e, t);
                m->BlendLocal(&pose, e, t, 0.5f);
                m->AddLocal(&pose, e, t, 0.5f, &bind);
                float eye[4], target[4], roll, fov, extra;
                m->SampleCamera(e, eye, target, &roll, &fov, &extra, t);
            }
            Quaternion q;
            Vector4 v;
            m->SampleRotationById(&q, m->EntryId(e), 0.1f);
            m->SampleTranslationById(&v, m->EntryId(e), 1e9f);
        }
        std::vector<float> values(3 * std::size_t(m->EntryCount()) + 3);
        m->SampleEntryValues(values.data(), std::int32_t(m->EntryCount()), 0x10000u);
        m->Release();
    }
    if (heap.live != 0) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace testsupport;
    A2gFile f;
    const std::int32_t a[3] = {1, 2, 3}, d[3] = {4, -5, 6};
    f.entries = {A2gEntry{1, {A2gTrack{0, {0, 7}, {a2gConstant(0, 0, 1), a2gLinear(a, d)}},
                              A2gTrack{1, {0}, {a2gConstant(1, 2, 3)}}, A2gTrack{2, {}, {}}}},
                 A2gEntry{2, {A2gTrack{1, {3}, {a2gConstant(4, 0, 0)}}}}};
    std::vector<std::vector<uint8_t>> seeds{writeA2g(f)};
    f.version = "0200";
    seeds.push_back(writeA2g(f));
    return seeds;
}
