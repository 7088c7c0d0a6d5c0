#pragma once
// Shader coordinator and shadow-map manager as the framework starts and ends
// them. The coordinator keeps the program's shader table: one row per shader
// with its type code, and the two outline shaders.
#include <cstdint>
#include <vector>

namespace vexa {
class CShader;
class CShadowBiasParameter;
}

namespace brisal {

class QVShaderCoordinator {
public:
    // Runs initializeShading once, then marks the coordinator started.
    static void startUp();
    // Makes every material feature's creator exist, in a fixed order, and
    // creates and installs the feature settings objects they share.
    static void initializeShading();
    // The two shadow-bias settings objects (0 or 1) the start-up made;
    // null before it or after end().
    static vexa::CShadowBiasParameter* getShadowBiasSettings(int which);
    static void end();
    // Releases the shared resources on the framework's failure path.
    static void releaseSharedResources();
    static bool isStarted();

    static constexpr std::uint32_t kTableReserve = 128;
    // Type codes of the physically based shaders.
    static constexpr std::int32_t kTypePhysicallyBased = 8;
    static constexpr std::int32_t kTypePhysicallyBasedAlt = 14;

    // Empties the shader table (room for 128 rows) and the outline shaders.
    static void initialize();
    // Builds the shaders of a shader table file (and the two outline shaders)
    // through the installed creator; false when it fails or none is installed.
    // Then the 2D primitives get their four shaders by name.
    using ShaderCreator = bool (*)(const char* path);
    static void setShaderCreator(ShaderCreator creator);
    static bool createShaders(const char* path);
    // What a creator fills: rows in table order, and the outline shaders.
    static void addShader(std::int32_t type, vexa::CShader* shader);
    static void setOutlineShaders(vexa::CShader* outline, vexa::CShader* outlineC);

    // Appends the shaders of a type code, in table order.
    static void getShadersOfType(std::int32_t type, std::vector<vexa::CShader*>& out);
    // Appends the shaders of types 8 and 14, in table order.
    static void getPhysicallyBasedShaders(std::vector<vexa::CShader*>& out);
    // The shader of a table row; null outside the table.
    static vexa::CShader* getShader(std::int32_t index);
    // The shader registered under a name; null when none is (or no name).
    static vexa::CShader* getShader(const char* name);
    static void registerShaderName(const char* name, vexa::CShader* shader);
    // Finds the four 2D shaders by name for the 2D primitives (null where
    // absent) and has them look up their parameters.
    static void setUp2DShaders();
    static vexa::CShader* getOutlineShader();
    static vexa::CShader* getOutlineCShader();
};

class QVShadowMapManager {
public:
    static QVShadowMapManager* Create();
    static QVShadowMapManager* instance();
    void setUpTargets();
    void setUpShaders();
    void releaseShaders();
    void releaseTargets();
    static void Destroy();
    // Screen-size resources, rebuilt on a resolution change.
    void releaseScreenResources();
    void createScreenResources();
    // "Graphics"/"Shadow" read when the shadow maps were created.
    int shadowSetting = 1;
};

}  // namespace brisal
