// The framework's shader classes reached through the type registry: rows of
// the shader table become shaders of the class their type code names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../resource/ResourceTestSupport.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShader.h"
#include "framework/core/QVFramework.h"
#include "framework/shader/CVantrelToonShaderFU_2Pass.h"
#include "framework/shader/CWriteIndirectPassShader.h"
#include "framework/shader/QVEffectShader.h"
#include "framework/shader/QVEyeTShader.h"
#include "framework/shader/QVOutlineShader.h"
#include "framework/shader/QVPhysicallyBasedDeferredShadingShader.h"
#include "framework/shader/IShaderMaterialSettings.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/IUnderWaterOptionShader.h"
#include "framework/shader/QVPhysicallyBasedGrassShader.h"
#include "framework/shader/QVPhysicallyBasedRiverShader.h"
#include "framework/shader/QVPhysicallyBasedStandardShader.h"
#include "framework/shader/QVShaderBase.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVTerrainShader.h"
#include "platform/DebugOutput.h"
#include "support/ShaderProgramWriter.h"

using brisal::QVShaderCoordinator;

namespace {

class FrameworkShaderTypesTest : public restest::ResourceFixture {
protected:
    void SetUp() override {
        restest::ResourceFixture::SetUp();
        // The creations take the framework's device.
        framework.device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
        ASSERT_NE(framework.device, nullptr);
        QVShaderCoordinator::unregisterShaderTypes();
        QVShaderCoordinator::setEndQuery([] { return false; });
        QVShaderCoordinator::create();
        const std::vector<std::uint8_t> bytes =
            testsupport::writeShaderProgram(testsupport::sampleProgram(testsupport::ProgramForm::S2G3000));
        program.assign(bytes.begin(), bytes.end());
        writeRes("Shader/Outline.g1s", program);
        writeRes("Shader/OutlineC.g1s", program);
    }
    void TearDown() override {
        QVShaderCoordinator::destroy();
        QVShaderCoordinator::unregisterShaderTypes();
        QVShaderCoordinator::setEndQuery(nullptr);
        QVShaderCoordinator::setUnderWaterQuery(nullptr);
        brisal::QVShadowMapManager::Destroy();
        if (framework.device) framework.device->Release();
        framework.device = nullptr;
        restest::ResourceFixture::TearDown();
    }
    brisal::QVFramework framework;
    std::string program;
};

template <class T>
bool madeAs(const char* name) {
    return dynamic_cast<T*>(QVShaderCoordinator::getShader(name)) != nullptr;
}

TEST_F(FrameworkShaderTypesTest, TableRowsBecomeTheirTypesFrameworkClasses) {
    struct Row {
        int type;
        const char* name;
        bool (*check)(const char*);
    };
    const Row rows[] = {
        {0, "Toon", &madeAs<CVantrelToonShaderFU_2Pass>},
        {1, "Effect", &madeAs<brisal::QVEffectShader>},
        {7, "Base", &madeAs<brisal::QVShaderBase>},
        {8, "PB", &madeAs<vexa::QVPhysicallyBasedStandardShader>},
        {10, "Grass", &madeAs<vexa::QVPhysicallyBasedGrassShader>},
        {11, "River", &madeAs<brisal::QVPhysicallyBasedRiverShader>},
        {14, "Deferred", &madeAs<brisal::QVPhysicallyBasedDeferredShadingShader>},
        {17, "WriteIndirect", &madeAs<vexa::CWriteIndirectPassShader>},
        {18, "Terrain", &madeAs<brisal::QVPhysicallyBasedBlendMapTerrainShader>},
        {20, "PBNoShadow", &madeAs<vexa::QVPhysicallyBasedStandardShader>},
        {26, "EyeT", &madeAs<brisal::QVEyeTShader>},
    };
    std::string table = "<?xml version=\"1.0\"?>\n<ShaderTable>\n";
    for (const Row& r : rows) {
        const std::string file = std::string(r.name) + ".g1s";
        writeRes("Shader/" + file, program);
        table += "<Shader Type=\"" + std::to_string(r.type) + "\" Id=\"-1\" String=\"" + r.name + "\" File=\"" +
                 file + "\"/>\n";
    }
    sys.tmp.write("Saves/shader/shader.xml", table + "</ShaderTable>\n");
    platform::DebugCapture capture;
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath)) << capture.text();
    for (const Row& r : rows) EXPECT_TRUE(r.check(r.name)) << r.type << " " << r.name << "\n" << capture.text();
    EXPECT_NE(dynamic_cast<brisal::QVOutlineShader*>(QVShaderCoordinator::getOutlineShader()), nullptr);
    EXPECT_NE(dynamic_cast<brisal::QVOutlineShader*>(QVShaderCoordinator::getOutlineCShader()), nullptr);
}

// The per-type joins, seen from the coordinator's lists: types 8 and 17
// register with the shadow map manager (type 20, the same class, does not),
// types 8, 14 and 16 join the under-water list through the classes' own
// interface, grass and eye rows get their material values.
TEST_F(FrameworkShaderTypesTest, RowsJoinTheShadowReceiversUnderWaterListAndMaterialValues) {
    const char* const names[] = {"PB", "Grass", "Deferred", "Merge", "WriteIndirect", "PBNoShadow", "EyeT", "Toon"};
    const int types[] = {8, 10, 14, 16, 17, 20, 26, 0};
    std::string table = "<?xml version=\"1.0\"?>\n<ShaderTable>\n";
    for (int i = 0; i < 8; ++i) {
        const std::string file = std::string(names[i]) + ".g1s";
        writeRes("Shader/" + file, program);
        table += "<Shader Type=\"" + std::to_string(types[i]) + "\" Id=\"-1\" String=\"" + names[i] +
                 "\" File=\"" + file + "\"/>\n";
    }
    sys.tmp.write("Saves/shader/shader.xml", table + "</ShaderTable>\n");
    brisal::QVShadowMapManager* manager = brisal::QVShadowMapManager::Create();
    manager->SetShadowValue(0.25f);
    platform::DebugCapture capture;
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath)) << capture.text();

    const auto receiverOf = [](const char* name) {
        return dynamic_cast<brisal::IShadowMapReferenceShader*>(QVShaderCoordinator::getShader(name));
    };
    ASSERT_NE(receiverOf("PB"), nullptr);
    ASSERT_NE(receiverOf("PBNoShadow"), nullptr);
    EXPECT_EQ(manager->receivers,
              (std::vector<brisal::IShadowMapReferenceShader*>{receiverOf("PB"), receiverOf("WriteIndirect")}));

    std::vector<vexa::CShader*> underWater;
    for (brisal::IUnderWaterOptionShader* u : QVShaderCoordinator::getUnderWaterReceivers())
        underWater.push_back(dynamic_cast<vexa::CShader*>(u));
    EXPECT_EQ(underWater, (std::vector<vexa::CShader*>{QVShaderCoordinator::getShader("PB"),
                                                       QVShaderCoordinator::getShader("Deferred"),
                                                       QVShaderCoordinator::getShader("Merge")}));

    auto* grass = dynamic_cast<vexa::QVPhysicallyBasedGrassShader*>(QVShaderCoordinator::getShader("Grass"));
    auto* eye = dynamic_cast<brisal::QVEyeTShader*>(QVShaderCoordinator::getShader("EyeT"));
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(std::vector<float>(grass->materialFloat, grass->materialFloat + 3),
              (std::vector<float>{2500.0f, 5000.0f, 10.0f}));
    EXPECT_EQ(grass->materialOption, 1);
    EXPECT_EQ(std::vector<float>(eye->materialFloat, eye->materialFloat + 3), (std::vector<float>{5.0f, 1.0f, 0.0f}));
    EXPECT_EQ(eye->materialOption, 0);
}

// A material value marks the material block changed only when it differs;
// an index past the three values is refused.
TEST_F(FrameworkShaderTypesTest, MaterialValuesMarkTheBlockOnlyOnAChange) {
    writeRes("Shader/Grass.g1s", program);
    sys.tmp.write("Saves/shader/shader.xml",
                  "<?xml version=\"1.0\"?>\n<ShaderTable>\n<Shader Type=\"10\" Id=\"-1\" String=\"Grass\" "
                  "File=\"Grass.g1s\"/>\n</ShaderTable>\n");
    platform::DebugCapture capture;
    ASSERT_TRUE(QVShaderCoordinator::createShaders(QVShaderCoordinator::kTablePath)) << capture.text();
    auto* grass = dynamic_cast<vexa::QVPhysicallyBasedGrassShader*>(QVShaderCoordinator::getShader("Grass"));
    ASSERT_NE(grass, nullptr);
    brisal::IShaderMaterialSettings* settings = grass;
    const auto marked = [&] { return (grass->flags & vexa::CShader::kFlagMaterialChanged) != 0; };
    const auto unmark = [&] { grass->flags &= ~vexa::CShader::kFlagMaterialChanged; };
    unmark();
    settings->SetMaterialFloat(0, 2500.0f);
    settings->SetMaterialOption(1);
    EXPECT_FALSE(marked());
    settings->SetMaterialFloat(2, 11.0f);
    EXPECT_TRUE(marked());
    EXPECT_EQ(grass->materialFloat[2], 11.0f);
    unmark();
    settings->SetMaterialOption(2);
    EXPECT_TRUE(marked());
    unmark();
    settings->SetMaterialFloat(3, 1.0f);
    EXPECT_FALSE(marked());
    EXPECT_NE(capture.text().find("SetMaterialFloat"), std::string::npos);
}

}  // namespace
