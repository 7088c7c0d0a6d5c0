#include <gtest/gtest.h>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CInputSignature.h"
#include "engine/graphics/CVertexDeclaration.h"

namespace {

using namespace platform;
using vexa::DeviceUsage;

GpuShaderInfo shaderInfo(GpuShaderStage stage) {
    GpuShaderInfo info;
    info.stage = stage;
    return info;
}

void addBuffer(GpuShaderInfo& info, const char* name, uint32_t size, uint32_t slot,
               std::vector<GpuShaderVariable> variables) {
    info.constantBuffers.push_back({name, size, std::move(variables)});
    info.bindings.push_back({name, GpuBindingType::ConstantBuffer, slot, 1});
}

GpuShaderInfo vertexInfo(std::vector<GpuInputParameter> inputs) {
    GpuShaderInfo info = shaderInfo(GpuShaderStage::Vertex);
    info.inputs = std::move(inputs);
    return info;
}

class DeviceShadersTest : public DeviceObjectsTest {};

TEST_F(DeviceShadersTest, ConstantBufferTableFollowsTheBindings) {
    GpuShaderInfo info = shaderInfo(GpuShaderStage::Pixel);
    addBuffer(info, "first", 20, 3, {{"a", 0, 4, 0}});
    info.bindings.insert(info.bindings.begin(), {"tex", GpuBindingType::Texture, 0, 1});
    addBuffer(info, "second", 64, 1, {{"b", 32, 4, 0}});
    const std::vector<uint8_t> code = blob(info);
    vexa::CPixelShader* ps = device_->CreatePixelShader(code.data(), uint32_t(code.size()));
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->constantBufferCount(), 2u);
    EXPECT_EQ(ps->constantBuffer(0).bindSlot, 3u);
    EXPECT_EQ(ps->constantBuffer(0).byteSize, 32u);
    EXPECT_EQ(ps->constantBuffer(0).buffer->desc().byteWidth, 32u);
    EXPECT_EQ(ps->constantBuffer(0).buffer->desc().usage, uint32_t(GpuUsageDynamic));
    EXPECT_EQ(ps->constantBuffer(1).bindSlot, 1u);
    // The device's recorded sizes grow to the next 1024.
    EXPECT_EQ(device_->GetConstantBufferSize(4, 3), 1024u);
    EXPECT_EQ(device_->GetConstantBufferSize(4, 1), 1024u);
    EXPECT_EQ(device_->GetConstantBufferSize(0, 3), 0u);
    EXPECT_EQ(total(DeviceUsage::Shader), int64_t(code.size()));
    EXPECT_EQ(ps->GetParameterHandle("b"), vexa::CDeviceShader::MakeHandle(1, 32, 1));
    ps->Release();
}

TEST_F(DeviceShadersTest, ParameterHandlesAndReservedNames) {
    // A plain variable at offset 32 of slot 2: slot in bits 28-31, count 1,
    // offset 32.
    EXPECT_EQ(vexa::CDeviceShader::MakeHandle(2, 32, 1), 0x20010020u);

    const struct {
        GpuShaderStage stage;
        const char* name;
        bool visible;
    } cases[] = {
        {GpuShaderStage::Vertex, "vsgClipPlane", false},
        {GpuShaderStage::Domain, "vsgClipPlane", false},
        {GpuShaderStage::Geometry, "vsgClipPlane", false},
        {GpuShaderStage::Pixel, "vsgClipPlane", true},
        {GpuShaderStage::Geometry, "vexaPointSize", false},
        {GpuShaderStage::Pixel, "vATest", false},
        {GpuShaderStage::Vertex, "vATest", true},
        {GpuShaderStage::Compute, "vexaPointSize", true},
        {GpuShaderStage::Hull, "other", true},
        {GpuShaderStage::Vertex, "missing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on stage " + std::to_string(int(c.stage)));
        GpuShaderInfo info = shaderInfo(c.stage);
        addBuffer(info, "cb", 256, 2,
                  {{"vsgClipPlane", 0, 192, 12},
                   {"vexaPointSize", 192, 4, 0},
                   {"vATest", 208, 4, 0},
                   {"other", 224, 4, 0}});
        const std::vector<uint8_t> code = blob(info);
        vexa::CDeviceShader* s = nullptr;
        const uint32_t n = uint32_t(code.size());
        switch (c.stage) {
            case GpuShaderStage::Vertex:
                s = device_->CreateVertexShader(code.data(), n);
                break;
            case GpuShaderStage::Hull:
                s = device_->CreateHullShader(code.data(), n);
                break;
            case GpuShaderStage::Domain:
                s = device_->CreateDomainShader(code.data(), n);
                break;
            case GpuShaderStage::Geometry:
                s = device_->CreateGeometryShader(code.data(), n);
                break;
            case GpuShaderStage::Pixel:
                s = device_->CreatePixelShader(code.data(), n);
                break;
            case GpuShaderStage::Compute:
                s = device_->CreateComputeShader(code.data(), n);
                break;
        }
        ASSERT_NE(s, nullptr);
        const uint32_t handle = s->GetParameterHandle(c.name);
        if (c.visible)
            EXPECT_NE(handle, 0u);
        else
            EXPECT_EQ(handle, 0u);
        // The lookup itself still finds reserved names.
        if (std::string(c.name) != "missing") {
            EXPECT_NE(s->FindParameter(c.name, nullptr, 0), 0u);
        }
        s->Release();
    }
}

TEST_F(DeviceShadersTest, BuiltInConstantsAreLocatedAtCreation) {
    for (uint32_t elements : {12u, 4u, 0u}) {
        SCOPED_TRACE(elements);
        GpuShaderInfo info = shaderInfo(GpuShaderStage::Geometry);
        addBuffer(
            info, "cb", 256, 0,
            {{"vexaPointSize", 0, 4, 0}, {"vexaPointScale", 16, 8, 0}, {"vsgClipPlane", 32, 16, elements}});
        const std::vector<uint8_t> code = blob(info);
        vexa::CGeometryShader* gs = device_->CreateGeometryShader(code.data(), uint32_t(code.size()));
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(gs->clipPlaneCount, elements == 12 ? 8u : (elements == 0 ? 1u : elements));
        EXPECT_EQ(gs->clipPlaneHandle & 0xFFFF, 32u);
        EXPECT_EQ(gs->pointScaleHandle, vexa::CDeviceShader::MakeHandle(0, 16, 1));
        EXPECT_EQ(gs->pointSpriteEnableHandle, 0u);
        gs->Release();
    }
    GpuShaderInfo hull = shaderInfo(GpuShaderStage::Hull);
    hull.controlPoints = 3;
    const std::vector<uint8_t> code = blob(hull);
    vexa::CHullShader* hs = device_->CreateHullShader(code.data(), uint32_t(code.size()));
    ASSERT_NE(hs, nullptr);
    EXPECT_EQ(hs->controlPointCount, 3u);
    hs->Release();
}

TEST_F(DeviceShadersTest, FailedCreationsReleaseEverything) {
    GpuShaderInfo info = shaderInfo(GpuShaderStage::Pixel);
    addBuffer(info, "a", 16, 0, {});
    addBuffer(info, "b", 16, 1, {});
    const std::vector<uint8_t> code = blob(info);
    setGpuFault(GpuFault::CreateShader, GPU_E_INVALIDARG);
    EXPECT_EQ(device_->CreatePixelShader(code.data(), uint32_t(code.size())), nullptr);
    EXPECT_EQ(device_->ObjectState().lastError, GPU_E_INVALIDARG);
    // The second constant buffer fails: the first goes again.
    setGpuFault(GpuFault::CreateBuffer, GPU_E_OUTOFMEMORY, 1);
    EXPECT_EQ(device_->CreatePixelShader(code.data(), uint32_t(code.size())), nullptr);
    EXPECT_EQ(device_->ObjectState().lastError, GPU_E_OUTOFMEMORY);
    // A blob of another stage is refused by the GPU.
    EXPECT_EQ(device_->CreateVertexShader(code.data(), uint32_t(code.size())), nullptr);
    EXPECT_EQ(total(DeviceUsage::Shader), 0);
}

TEST_F(DeviceShadersTest, VertexShadersWithTheSameInputsShareASignature) {
    const GpuInputParameter pos{"POSITION", 0, 0, 0, 3, 0x7, 0x7};
    const GpuInputParameter uv{"TEXCOORD", 0, 0, 1, 3, 0x3, 0x3};
    const std::vector<uint8_t> a = blob(vertexInfo({pos, uv}));
    const std::vector<uint8_t> b = blob(vertexInfo({uv, pos}));
    const std::vector<uint8_t> c = blob(vertexInfo({pos}));
    vexa::CVertexShader* va = device_->CreateVertexShader(a.data(), uint32_t(a.size()));
    vexa::CVertexShader* vb = device_->CreateVertexShader(b.data(), uint32_t(b.size()));
    vexa::CVertexShader* vc = device_->CreateVertexShader(c.data(), uint32_t(c.size()));
    ASSERT_TRUE(va && vb && vc);
    EXPECT_EQ(va->signature, vb->signature);
    EXPECT_EQ(va->signature->GetRefCount(), 2);
    EXPECT_NE(va->signature, vc->signature);
    EXPECT_EQ(va->signature->element(0).usage, 0u);
    EXPECT_EQ(va->signature->element(1).usage, 5u);
    EXPECT_EQ(va->byteCodeCopySize, a.size());
    EXPECT_NE(va->byteCode, a.data());
    va->Release();
    vb->Release();
    vc->Release();
    EXPECT_EQ(device_->ObjectState().signatures, nullptr);
}

TEST(SemanticTable, BothColumnsAndMisses) {
    EXPECT_EQ(vexa::UsageFromSemantic("POSITION", false), 0u);
    EXPECT_EQ(vexa::UsageFromSemantic("SV_Position", false), 14u);
    EXPECT_EQ(vexa::UsageFromSemantic("SV_Position", true), 0u);
    EXPECT_EQ(vexa::UsageFromSemantic("SV_Depth", true), 12u);
    EXPECT_EQ(vexa::UsageFromSemantic("color", false), 14u);
    EXPECT_EQ(vexa::UsageFromSemantic("SAMPLE", false), 13u);
    EXPECT_EQ(vexa::VertexElementFormat(13), gpufmt::R8G8B8A8_UNORM);
    EXPECT_EQ(vexa::VertexElementFormat(17), 0u);
    EXPECT_EQ(vexa::VertexElementFormat(99), 0u);
}

class InputLayoutTest : public DeviceObjectsTest {
protected:
    vexa::CVertexShader* shader(std::vector<GpuInputParameter> inputs) {
        code_.push_back(blob(vertexInfo(std::move(inputs))));
        return device_->CreateVertexShader(code_.back().data(), uint32_t(code_.back().size()));
    }
    std::vector<std::vector<uint8_t>> code_;
};

TEST_F(InputLayoutTest, UnfedInputsReadTheFirstElement) {
    vexa::CVertexShader* vs = shader(
        {{"POSITION", 0, 0, 0, 3, 7, 7}, {"TEXCOORD", 1, 0, 1, 3, 3, 3}, {"SV_VertexID", 0, 6, 2, 1, 1, 1}});
    ASSERT_NE(vs, nullptr);
    const vexa::S_VERTEX_ELEMENT elements[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 13, 0, 10, 0}};
    vexa::CVertexDeclaration* decl = device_->GetVertexDeclaration(elements, 2);
    const uint32_t values[32] = {1};
    GpuInputLayout* layout = vs->signature->GetInputLayout(decl, values, vs);
    ASSERT_NE(layout, nullptr);
    // POSITION from its element; COLOR has no input; TEXCOORD1 copies the
    // first element; the system value gets nothing.
    ASSERT_EQ(layout->elements().size(), 2u);
    EXPECT_EQ(layout->elements()[0].semanticName, "POSITION");
    EXPECT_EQ(layout->elements()[1].semanticName, "TEXCOORD");
    EXPECT_EQ(layout->elements()[1].semanticIndex, 1u);
    EXPECT_EQ(layout->elements()[1].format, gpufmt::R32G32B32_FLOAT);
    EXPECT_EQ(layout->elements()[1].offset, 0u);
    // Cached: the same layout again.
    EXPECT_EQ(vs->signature->GetInputLayout(decl, values, vs), layout);
    EXPECT_EQ(vs->signature->nodeCount(), 1u);
    // Destroying the declaration drops its node.
    decl->Release();
    EXPECT_EQ(vs->signature->nodeCount(), 0u);
    vs->Release();
}

TEST_F(InputLayoutTest, InstancedStreamsPickTheirSlot) {
    vexa::CVertexShader* vs = shader({{"POSITION", 0, 0, 0, 3, 7, 7}, {"TEXCOORD", 3, 0, 1, 3, 15, 15}});
    ASSERT_NE(vs, nullptr);
    const vexa::S_VERTEX_ELEMENT elements[2] = {{0, 0, 2, 0, 0, 0}, {1, 0, 3, 0, 5, 3}};
    vexa::CVertexDeclaration* decl = device_->GetVertexDeclaration(elements, 2);
    uint32_t values[32];
    std::fill(std::begin(values), std::end(values), 1u);
    values[1] = 0;  // stream 1 carries per-instance data
    GpuInputLayout* a = vs->signature->GetInputLayout(decl, values, vs);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->elements()[0].perInstance);
    EXPECT_TRUE(a->elements()[1].perInstance);
    EXPECT_EQ(a->elements()[1].stepRate, 1u);
    values[1] = 1;
    values[0] = 0;
    GpuInputLayout* b = vs->signature->GetInputLayout(decl, values, vs);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(b->elements()[0].perInstance);
    // A refused layout is reported and tried again next time.
    values[0] = 1;
    setGpuFault(GpuFault::CreateInputLayout, GPU_E_INVALIDARG);
    EXPECT_EQ(vs->signature->GetInputLayout(decl, values, vs), nullptr);
    EXPECT_NE(vs->signature->GetInputLayout(decl, values, vs), nullptr);
    decl->Release();
    vs->Release();
}

}  // namespace
