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

}  // namespace
