#include "framework/shader/QVShaderCoordinator.h"

#include <map>
#include <string>

#include "framework/core/QVFramework.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/shader/QVShaderStartUp.h"

namespace brisal {

namespace {
bool g_coordinatorStarted = false;
QVShadowMapManager* g_shadow = nullptr;

struct ShaderRow {
    std::int32_t type;
    vexa::CShader* shader;
};
std::vector<ShaderRow> g_table;
vexa::CShader* g_outline = nullptr;
vexa::CShader* g_outlineC = nullptr;
QVShaderCoordinator::ShaderCreator g_creator = nullptr;
std::map<std::string, vexa::CShader*, std::less<>> g_names;
}  // namespace

void QVShaderCoordinator::initialize() {
    g_table.clear();
    g_table.reserve(kTableReserve);
    g_outline = nullptr;
    g_outlineC = nullptr;
    g_names.clear();
}

void QVShaderCoordinator::setShaderCreator(ShaderCreator creator) { g_creator = creator; }

bool QVShaderCoordinator::createShaders(const char* path) {
    if (!g_creator || !g_creator(path)) return false;
    setUp2DShaders();
    return true;
}

void QVShaderCoordinator::addShader(std::int32_t type, vexa::CShader* shader) { g_table.push_back({type, shader}); }

void QVShaderCoordinator::setOutlineShaders(vexa::CShader* outline, vexa::CShader* outlineC) {
    g_outline = outline;
    g_outlineC = outlineC;
}

void QVShaderCoordinator::getShadersOfType(std::int32_t type, std::vector<vexa::CShader*>& out) {
    for (const ShaderRow& r : g_table)
        if (r.type == type) out.push_back(r.shader);
}

void QVShaderCoordinator::getPhysicallyBasedShaders(std::vector<vexa::CShader*>& out) {
    for (const ShaderRow& r : g_table)
        if (r.type == kTypePhysicallyBased || r.type == kTypePhysicallyBasedAlt) out.push_back(r.shader);
}

vexa::CShader* QVShaderCoordinator::getShader(std::int32_t index) {
    return index >= 0 && std::size_t(index) < g_table.size() ? g_table[std::size_t(index)].shader : nullptr;
}

vexa::CShader* QVShaderCoordinator::getShader(const char* name) {
    if (!name) return nullptr;
    const auto it = g_names.find(std::string_view(name));
    return it == g_names.end() ? nullptr : it->second;
}

void QVShaderCoordinator::registerShaderName(const char* name, vexa::CShader* shader) {
    if (name) g_names[name] = shader;
}

void QVShaderCoordinator::setUp2DShaders() {
    vexa::CShader* shaders[QVPrimBase2D::kShaderCount];
    for (int i = 0; i < QVPrimBase2D::kShaderCount; ++i) shaders[i] = getShader(QVPrimBase2D::kShaderNames[i]);
    QVPrimBase2D::setShaders(shaders);
    QVPrimBase2D::lookUpShaderParameters();
}

vexa::CShader* QVShaderCoordinator::getOutlineShader() { return g_outline; }
vexa::CShader* QVShaderCoordinator::getOutlineCShader() { return g_outlineC; }

void QVShaderCoordinator::startUp() {
    if (!g_coordinatorStarted) initializeShading();
    g_coordinatorStarted = true;
}
void QVShaderCoordinator::end() {
    releaseShadingSettings();
    g_coordinatorStarted = false;
}
void QVShaderCoordinator::releaseSharedResources() {
    releaseShadingSettings();
    g_coordinatorStarted = false;
}
bool QVShaderCoordinator::isStarted() { return g_coordinatorStarted; }

QVShadowMapManager* QVShadowMapManager::Create() {
    if (!g_shadow) g_shadow = new QVShadowMapManager;
    return g_shadow;
}

QVShadowMapManager* QVShadowMapManager::instance() { return g_shadow; }

void QVShadowMapManager::setUpTargets() {
    if (QVFramework* fw = QVFramework::instance()) shadowSetting = fw->getProfileInt("Graphics", "Shadow", 1);
}

void QVShadowMapManager::setUpShaders() {}
void QVShadowMapManager::releaseShaders() {}
void QVShadowMapManager::releaseTargets() {}
void QVShadowMapManager::releaseScreenResources() {}
void QVShadowMapManager::createScreenResources() {}

void QVShadowMapManager::Destroy() {
    delete g_shadow;
    g_shadow = nullptr;
}

}  // namespace brisal
