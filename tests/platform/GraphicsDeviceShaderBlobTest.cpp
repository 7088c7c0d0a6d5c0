#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/GraphicsDeviceShaderBlob.h"
#include "support/ShaderBlobWriter.h"

namespace {

using namespace platform;

GpuShaderInfo hullInfo() {
    GpuShaderInfo info;
    info.stage = GpuShaderStage::Hull;
    info.controlPoints = 3;
    info.constantBuffers.push_back({"cbTess", 32, {{"factors", 0, 16, 0}, {"vsgClipPlane", 16, 16, 0}}});
    info.constantBuffers.push_back({"cbEmpty", 16, {}});
    info.bindings.push_back({"cbTess", GpuBindingType::ConstantBuffer, 2, 1});
    info.bindings.push_back({"maps", GpuBindingType::Texture, 4, 3});
    info.inputs.push_back({"POSITION", 0, 0, 0, 3, 0x7, 0x7});
    info.inputs.push_back({"SV_PrimitiveID", 0, 7, 1, 1, 0x1, 0x0});
    return info;
}

TEST(ShaderBlob, WrittenBlobsReadBackWhole) {
    for (const GpuShaderInfo& info : {hullInfo(), testsupport::immediateVertexShaderInfo(),
                                      testsupport::builtinPixelShaderInfo(9), GpuShaderInfo{}}) {
        const std::vector<uint8_t> blob = testsupport::writeShaderBlob(info);
        GpuShaderInfo read;
        std::string error;
        ASSERT_TRUE(readShaderBlob(blob.data(), blob.size(), &read, &error)) << error;
        EXPECT_EQ(read, info);
    }
}

TEST(ShaderBlob, EveryCutIsRefusedWithoutTouchingTheResult) {
    const std::vector<uint8_t> blob = testsupport::writeShaderBlob(hullInfo());
    for (size_t n = 0; n < blob.size(); ++n) {
        std::vector<uint8_t> cut(blob.begin(), blob.begin() + n);  // its own allocation: overreads show
        GpuShaderInfo out;
        out.behaviour = 77;
        EXPECT_FALSE(readShaderBlob(cut.data(), cut.size(), &out)) << n;
        EXPECT_EQ(out.behaviour, 77u) << n;
    }
    std::vector<uint8_t> longer = blob;
    longer.push_back(0);
    GpuShaderInfo out;
    EXPECT_FALSE(readShaderBlob(longer.data(), longer.size(), &out));
}

// Header words by index: 0 magic, 1 version, 2 stage, 3 behaviour, 4 control
// points, 5 constant buffers, 6 bindings, 7 inputs.
TEST(ShaderBlob, ForgedFieldsAreRefusedWithAReason) {
    const std::vector<uint8_t> good = testsupport::writeShaderBlob(hullInfo());
    auto forgeWord = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[offset], &value, 4);
        return b;
    };
    // The first constant buffer "cbTess": name (2 + 6 bytes), size, count.
    const size_t cb0 = 32;
    const size_t var0 = cb0 + 8 + 8;
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
        const char* reason;
    } cases[] = {
        {"magic", forgeWord(0, 0x12345678), "not a shader blob"},
        {"version", forgeWord(4, 2), "unknown shader blob version"},
        {"stage", forgeWord(8, 6), "bad shader stage"},
        {"control points", forgeWord(16, 33), "bad control-point count"},
        {"huge buffer count", forgeWord(20, 0xFFFFFFFF), "counts exceed the blob"},
        {"huge input count", forgeWord(28, 0x10000000), "counts exceed the blob"},
        {"huge variable count", forgeWord(cb0 + 12, 0xFFFFFFFF), "variable count exceeds the blob"},
        {"buffer of 4 GB", forgeWord(cb0 + 8, 0xFFFFFFF0), "constant buffer too large"},
        {"variable past its buffer", forgeWord(var0 + 2 + 7, 20), "variable outside its buffer"},
        {"variable offset wraps", forgeWord(var0 + 2 + 7, 0xFFFFFFF8), "variable outside its buffer"},
    };
    for (const Case& c : cases) {
        GpuShaderInfo out;
        std::string error;
        EXPECT_FALSE(readShaderBlob(c.blob.data(), c.blob.size(), &out, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }

    GpuShaderInfo outside = hullInfo();
    outside.bindings[1].bindPoint = 126;  // three slots from 126 pass the last one
    GpuShaderInfo badType = hullInfo();
    badType.bindings[0].type = GpuBindingType(1);
    GpuShaderInfo unnamed = hullInfo();
    unnamed.inputs[0].semanticName.clear();
    for (const GpuShaderInfo& info : {outside, badType, unnamed}) {
        const std::vector<uint8_t> blob = testsupport::writeShaderBlob(info);
        GpuShaderInfo out;
        EXPECT_FALSE(readShaderBlob(blob.data(), blob.size(), &out));
    }
    GpuShaderInfo out;
    EXPECT_FALSE(readShaderBlob(nullptr, 40, &out));
}

}  // namespace
