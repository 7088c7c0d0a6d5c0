#include <gtest/gtest.h>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/model/CModelData.h"
#include "engine/model/ModelNameRegistry.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "platform/DebugOutput.h"
#include "engine/model/CMotionData.h"
#include "engine/model/CMorphData.h"
#include "support/A1gWriter.h"
#include "support/G1hWriter.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

namespace {

TEST(QVModelFileReaderTest, ModelEntriesLoadThroughTheFrameworkNameCallback) {
    brisal::ResourceReader previous = brisal::getResourceReader(brisal::ResourceReaderKind::Model);
    brisal::registerTypedResourceReaders();
    brisal::ResourceReader reader = brisal::getResourceReader(brisal::ResourceReaderKind::Model);
    ASSERT_EQ(reader, &brisal::readModelFile);

    testsupport::G1mModel model = testsupport::oneTriangleG1m();
    model.geometry.subUnits[0].first[0].name = "@1F";
    testsupport::G1mSubUnitItem named;
    named.name = "arm";
    named.items = {0};
    model.geometry.subUnits[0].first.push_back(named);
    const auto bytes = testsupport::writeG1m(model);

    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    testsupport::TestAllocator heap;
    const brisal::QVCreateModelDataCallBack callback;
    brisal::ResourceReadArgs args;
    args.allocator = &heap;
    args.graphicsDevice = device;
    args.modelCallback = &callback;
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    auto* m = static_cast<vexa::CModelData*>(reader(&stream, args));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->subUnits.units[0].items[0].nameHash, 0x1Fu);
    EXPECT_EQ(m->subUnits.units[0].items[1].nameHash, vexa::HashName("arm"));

    // The pack's morph file takes its bases from that model.
    brisal::ResourceReader previousMorph = brisal::getResourceReader(brisal::ResourceReaderKind::G1H);
    ASSERT_EQ(previousMorph, &brisal::readMorphFile);
    testsupport::G1hFile morphFile;
    morphFile.sets = {testsupport::G1hSet{0, {testsupport::writeG1m(testsupport::oneTriangleG1m())}, 0, -1}};
    const auto morphBytes = testsupport::writeG1h(morphFile);
    brisal::ResourceReadArgs morphArgs = args;
    morphArgs.defaultModel = m;
    stream.Open(morphBytes.data(), 0, morphBytes.size());
    auto* morph = static_cast<vexa::CMorphData*>(previousMorph(&stream, morphArgs));
    ASSERT_NE(morph, nullptr);
    EXPECT_TRUE(morph->sets[0].hasBase);
    morph->Release();

    // A broken file gives null and the reader's header line.
    platform::DebugCapture capture;
    stream.Open(bytes.data(), 0, 20);
    EXPECT_EQ(reader(&stream, args), nullptr);
    EXPECT_NE(capture.text().find("CModelData::CreateModelData() NULL ReadG1MHeader"), std::string::npos);
    m->Release();
    EXPECT_EQ(heap.live, 0);
    device->Release();
    brisal::setResourceReader(brisal::ResourceReaderKind::Model, previous);
}

TEST(QVModelFileReaderTest, MotionEntriesLoadAsTypedTrackAnimations) {
    brisal::ResourceReader previous = brisal::getResourceReader(brisal::ResourceReaderKind::Motion);
    brisal::registerTypedResourceReaders();
    brisal::ResourceReader reader = brisal::getResourceReader(brisal::ResourceReaderKind::Motion);
    ASSERT_EQ(reader, &brisal::readMotionFile);
    testsupport::A1gFile file;
    file.entries = {{testsupport::A1gTrack{3, 401, {testsupport::a1gLinear(0, 8)}}}};
    const auto bytes = testsupport::writeA1g(file);
    testsupport::TestAllocator heap;
    brisal::ResourceReadArgs args;
    args.allocator = &heap;
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    auto* motion = static_cast<vexa::CMotionData*>(reader(&stream, args));
    ASSERT_NE(motion, nullptr);
    float v = 0;
    motion->SampleFloat(&v, 0, 0.5f);
    EXPECT_FLOAT_EQ(v, 4.0f);
    motion->Release();
    EXPECT_EQ(heap.live, 0);
    brisal::setResourceReader(brisal::ResourceReaderKind::Motion, previous);
}

}  // namespace
