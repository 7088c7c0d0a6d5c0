// The coordinator's shader table: reading the table file, creating each
// row's shader on the load channel, lookups, and the shader slots of the
// draw contexts for each pass kind.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/model/CModelDrawContext.h"
#include "engine/shader/CShader.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CRefractionAccessory.h"
#include "engine/shaders/CSSSTransmitAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "engine/graphics/CTexture.h"
#include "framework/core/QVFramework.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/shader/IShaderMaterialSettings.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/QVGaussianBlurShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVShaderTable.h"
#include "framework/xml/QVXMLDocument.h"

namespace brisal {

namespace {

struct ShaderTypeClass {
    QVShaderCoordinator::ShaderEnqueue enqueue = nullptr;
    bool takesShadowMapper = false;
};

// One record per row with a shader and a slot.
struct PassBinding {
    std::int32_t slot;
    vexa::CShader* pass[3];  // own shader twice, then the G-buffer shader
};

std::vector<QVShaderEntry> g_tableEntries;
std::vector<PassBinding> g_tableBindings;
std::vector<std::uint32_t> g_tableRefractionModes;
std::map<std::uint32_t, ShaderTypeClass> g_tableClasses;
std::map<std::string, vexa::CShader*, std::less<>> g_tableNames;
QVResourceNode* g_tableOutlineNodes[2] = {};
vexa::CShader* g_tableOutline[2] = {};
QVShaderCoordinator::ShaderCreator g_tableCreator = nullptr;
QVShaderCoordinator::EndQuery g_tableEndQuery = nullptr;
QVShaderCoordinator::UnderWaterQuery g_tableUnderWaterQuery = nullptr;
std::vector<IUnderWaterOptionShader*> g_tableUnderWater;
vexa::CShader* g_tablePassShaders[QVShaderCoordinator::kPassShaderCount] = {};
// "G1E", "EFFECT_2D_PRE", "EFFECT_2D_AFTER".
vexa::CShader* g_tableEffectShaders[3] = {};
std::unique_ptr<QVGaussianBlurShader> g_tableBlur[2];
bool g_table2DReady = false;

constexpr std::uint32_t kTableTypeToon = 0;
constexpr std::uint32_t kTableTypeShadowMap = 5;
constexpr std::uint32_t kTableTypeGeneral = 7;
constexpr std::uint32_t kTableTypeStandard = 8;
constexpr std::uint32_t kTableTypeGrass = 10;
constexpr std::uint32_t kTableTypeDeferred = 14;
constexpr std::uint32_t kTableTypeMergeRLR = 16;
constexpr std::uint32_t kTableTypeWriteIndirect = 17;
constexpr std::uint32_t kTableTypeEye = 26;
constexpr std::uint32_t kTableTypeGrassShadowMap = 36;

// Feature key of the general shaders and its material block: diffuse and
// ambient white, specular half, emission none.
constexpr std::uint32_t kTableGeneralFeatureKey = 0x1111;
constexpr float kTableGeneralMaterial[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0}};

// Nodes die with the resource manager: after its end there is nothing
// left to release.
void tableReleaseNode(QVResourceNode*& node) {
    if (node && QVResourceManager::isInitialized() && !QVResourceManager::isEnding()) node->Release();
    node = nullptr;
}

bool tableEndRequested() { return g_tableEndQuery ? g_tableEndQuery() : QVFramework::isEndRequested(); }

vexa::CShader* tableShaderOf(QVResourceNode* node) {
    return node ? dynamic_cast<vexa::CShader*>(node->getData()) : nullptr;
}

// Queues a shader of a registered class and waits for it; null (logged)
// when the class is not registered or the queue refuses the request.
QVResourceNode* tableCreate(std::uint32_t type, const std::string& path, const char* name) {
    const auto it = g_tableClasses.find(type);
    if (it == g_tableClasses.end() || !it->second.enqueue) {
        vexa::DebugPrint("QVShaderCoordinator: no shader class for type %u (\"%s\"); the row stays without a shader\n",
                         type, name);
        return nullptr;
    }
    vexa::CShadowMapper* mapper = nullptr;
    if (it->second.takesShadowMapper)
        if (QVShadowMapManager* manager = QVShadowMapManager::instance()) mapper = manager->cascadeMapper;
    QVResourceNode* node = it->second.enqueue(path.c_str(), QVShaderCoordinator::kCreateChannel, mapper);
    if (node) node->waitReady();
    return node;
}

// Shadow-map rows draw with the second bias set under the two extended names.
void tableChooseShadowBias(const QVShaderEntry& entry) {
    const bool second =
        entry.type == kTableTypeShadowMap && (entry.name == "SM-Ex" || entry.name == "SM-CEx");
    vexa::CShadowBiasParameter::SetDefault(QVShaderCoordinator::getShadowBiasSettings(second ? 1 : 0));
}

// The material defaults of the physically based shaders (types 8 and 14).
void tableApplyMaterialDefaults(vexa::CShader* shader) {
    QVShaderCoordinator::setupIndexedRamp(shader);
    if (shader->FindAccessory("Illustration")) {
        const float scale[2] = {1.0f, 0.2f};
        shader->SetParameterByName("ilaScale", vexa::CShader::kParamFloat2, 1, scale);
    }
    if (shader->FindAccessory("EmiMap")) {
        const float scale = 1.0f;
        shader->SetParameterByName("emGScl", vexa::CShader::kParamFloat1, 1, &scale);
    }
    QVShaderCoordinator::setupIndexedRim(shader);
    if (auto* sss = dynamic_cast<vexa::CSSSTransmitAccessory*>(shader->FindAccessory("SSSTransmit"))) {
        sss->SetScatteringA(0.95f);
        sss->SetScatteringB(0.014156515f);
        sss->SetScreenScale(0.042892639f);
    }
}

void tableApplyTypeSettings(const QVShaderEntry& entry) {
    vexa::CShader* shader = entry.shader;
    const std::uint32_t type = entry.type;
    if (type == kTableTypeStandard || type == kTableTypeDeferred) tableApplyMaterialDefaults(shader);
    if (type == kTableTypeStandard || type == kTableTypeWriteIndirect) {
        auto* receiver = dynamic_cast<IShadowMapReferenceShader*>(shader);
        QVShadowMapManager* manager = QVShadowMapManager::instance();
        if (receiver && manager) manager->RegisterReceiver(receiver);
    }
    if (type == kTableTypeStandard || type == kTableTypeDeferred || type == kTableTypeMergeRLR) {
        if (IUnderWaterOptionShader* u = g_tableUnderWaterQuery ? g_tableUnderWaterQuery(shader) : nullptr)
            g_tableUnderWater.push_back(u);
    }
    if (type == kTableTypeGrass || type == kTableTypeEye) {
        if (auto* material = dynamic_cast<IShaderMaterialSettings*>(shader)) {
            if (type == kTableTypeGrass) {
                material->SetMaterialFloat(0, 2500.0f);
                material->SetMaterialFloat(1, 5000.0f);
                material->SetMaterialFloat(2, 10.0f);
                material->SetMaterialOption(1);
            } else {
                material->SetMaterialFloat(0, 5.0f);
                material->SetMaterialFloat(1, 1.0f);
            }
        }
    }
    if (type == kTableTypeGeneral) shader->SetMaterialColours(kTableGeneralFeatureKey, kTableGeneralMaterial);
}

void tableBuildBindings() {
    g_tableBindings.clear();
    for (const QVShaderEntry& e : g_tableEntries) {
        if (!e.shader || !e.hasSlot()) continue;
        vexa::CShader* gBuffer = nullptr;
        if (!e.gBufferName.empty())
            for (const QVShaderEntry& other : g_tableEntries)
                if (other.name == e.gBufferName) {
                    gBuffer = other.shader;
                    break;
                }
        g_tableBindings.push_back({e.slot, {e.shader, e.shader, gBuffer}});
    }
    g_tableRefractionModes.clear();
    for (const QVShaderEntry& e : g_tableEntries) {
        std::uint32_t mode = 0;
        if (e.autoload && e.shader && e.hasSlot() && e.shader->FindAccessory("Refraction"))
            mode = e.name.find("Rrahp") != std::string::npos ? 1 : 2;
        g_tableRefractionModes.push_back(mode);
    }
}

void tableCreateOutlines() {
    static const char* const kOutlinePaths[2] = {"Shader/Outline.g1s", "Shader/OutlineC.g1s"};
    for (int i = 0; i < 2; ++i) {
        if (g_tableOutlineNodes[i]) continue;
        g_tableOutlineNodes[i] = tableCreate(QVShaderCoordinator::kOutlineShaderClass, kOutlinePaths[i], kOutlinePaths[i]);
        g_tableOutline[i] = tableShaderOf(g_tableOutlineNodes[i]);
    }
}

// Reads the table and creates its shaders; false when the file cannot be
// read or the framework ends meanwhile (rows made so far stay).
bool tableReadAndCreate(const char* path) {
    QVXMLDocument doc;
    if (doc.loadFile(path) != kXmlSuccess || !doc.RootElement()) {
        vexa::DebugPrint("QVShaderCoordinator: cannot read the shader table %s\n", path ? path : "");
        vexa::ReportAssertion("QVShaderCoordinator", __LINE__, "brisal::QVShaderCoordinator::createShaders");
        return false;
    }
    if (tableEndRequested()) return false;
    std::int32_t index = 0;
    for (const tinyxml2::XMLElement* row = doc.RootElement()->FirstChildElement(); row;
         row = row->NextSiblingElement()) {
        QVShaderEntry entry;
        if (readShaderTableRow(row, entry)) {
            if (entry.type == kTableTypeShadowMap || entry.type == kTableTypeGrassShadowMap)
                tableChooseShadowBias(entry);
            entry.resource = tableCreate(entry.type, entry.path, entry.name.c_str());
            if (entry.resource && tableEndRequested()) {
                tableReleaseNode(entry.resource);
                return false;
            }
            entry.shader = tableShaderOf(entry.resource);
            if (entry.shader) tableApplyTypeSettings(entry);
        }
        entry.rowIndex = index++;
        g_tableEntries.push_back(std::move(entry));
    }
    return true;
}

void tableBind(vexa::CModelDrawContext* context, std::int32_t slot, vexa::CShader* shader) {
    if (context && slot >= 0 && slot < QVShaderEntry::kSlotCount) context->shaders[slot] = shader;
}

void tableAppendGroup(std::vector<vexa::CShader*>& out, bool (*inGroup)(std::uint32_t), const char* who) {
    for (const QVShaderEntry& e : g_tableEntries) {
        if (!inGroup(e.type)) continue;
        if (!e.shader) vexa::ReportAssertion("QVShaderCoordinator", __LINE__, who);
        out.push_back(e.shader);
    }
}

void tableAppendType(std::vector<vexa::CShader*>& out, std::uint32_t type) {
    for (const QVShaderEntry& e : g_tableEntries)
        if (e.type == type) out.push_back(e.shader);
}

}  // namespace

void QVShaderCoordinator::registerShaderType(std::uint32_t type, ShaderEnqueue enqueue, bool takesShadowMapper) {
    g_tableClasses[type] = {enqueue, takesShadowMapper};
}

void QVShaderCoordinator::unregisterShaderTypes() { g_tableClasses.clear(); }

bool QVShaderCoordinator::isShaderTypeRegistered(std::uint32_t type) { return g_tableClasses.count(type) != 0; }

void QVShaderCoordinator::setEndQuery(EndQuery query) { g_tableEndQuery = query; }

void QVShaderCoordinator::releaseShaders() {
    for (QVShaderEntry& e : g_tableEntries) tableReleaseNode(e.resource);
    g_tableEntries.clear();
    g_tableBindings.clear();
    g_tableRefractionModes.clear();
    g_tableUnderWater.clear();
    std::fill(std::begin(g_tablePassShaders), std::end(g_tablePassShaders), nullptr);
    std::fill(std::begin(g_tableEffectShaders), std::end(g_tableEffectShaders), nullptr);
    for (auto& blur : g_tableBlur) blur.reset();
    g_table2DReady = false;
}

void QVShaderCoordinator::destroy() {
    releaseShaders();
    for (int i = 0; i < 2; ++i) {
        tableReleaseNode(g_tableOutlineNodes[i]);
        g_tableOutline[i] = nullptr;
    }
    g_tableEntries.shrink_to_fit();
    g_tableBindings.shrink_to_fit();
    g_tableUnderWater.shrink_to_fit();
    g_tableNames.clear();
}

void QVShaderCoordinator::create() {
    destroy();
    g_tableEntries.reserve(kTableReserve);
    g_tableBindings.reserve(kTableReserve);
}

void QVShaderCoordinator::initialize() { create(); }

bool QVShaderCoordinator::are2DShadersReady() { return g_table2DReady; }

void QVShaderCoordinator::setShaderCreator(ShaderCreator creator) { g_tableCreator = creator; }

bool QVShaderCoordinator::createShaders(const char* path) {
    if (g_tableCreator) {
        if (!g_tableCreator(path)) return false;
    } else {
        registerBuiltInShaderTypes();
        if (!tableReadAndCreate(path)) return false;
    }
    setUp2DShaders();
    tableBuildBindings();
    setUpPassShaders();
    if (!g_tableCreator) tableCreateOutlines();
    return !tableEndRequested();
}

void QVShaderCoordinator::addShader(std::int32_t type, vexa::CShader* shader) {
    QVShaderEntry entry;
    entry.type = std::uint32_t(type);
    entry.shader = shader;
    entry.rowIndex = std::int32_t(g_tableEntries.size());
    g_tableEntries.push_back(std::move(entry));
}

void QVShaderCoordinator::setOutlineShaders(vexa::CShader* outline, vexa::CShader* outlineC) {
    g_tableOutline[0] = outline;
    g_tableOutline[1] = outlineC;
}

std::uint32_t QVShaderCoordinator::getEntryCount() { return std::uint32_t(g_tableEntries.size()); }

const QVShaderEntry* QVShaderCoordinator::getEntry(std::uint32_t index) {
    return index < g_tableEntries.size() ? &g_tableEntries[index] : nullptr;
}

void QVShaderCoordinator::getShadersOfType(std::int32_t type, std::vector<vexa::CShader*>& out) {
    tableAppendType(out, std::uint32_t(type));
}
void QVShaderCoordinator::getToonShaders(std::vector<vexa::CShader*>& out) { tableAppendType(out, kTableTypeToon); }
void QVShaderCoordinator::getShadowMapShaders(std::vector<vexa::CShader*>& out) {
    tableAppendType(out, kTableTypeShadowMap);
}
void QVShaderCoordinator::getPhysicallyBasedStandardShaders(std::vector<vexa::CShader*>& out) {
    tableAppendType(out, kTableTypeStandard);
}
void QVShaderCoordinator::getPhysicallyBasedGrassShaders(std::vector<vexa::CShader*>& out) {
    tableAppendType(out, kTableTypeGrass);
}
void QVShaderCoordinator::getAllShaders(std::vector<vexa::CShader*>& out) {
    for (const QVShaderEntry& e : g_tableEntries) out.push_back(e.shader);
}

void QVShaderCoordinator::getPhysicallyBasedShaders(std::vector<vexa::CShader*>& out) {
    tableAppendGroup(
        out, [](std::uint32_t t) { return t == kTableTypeStandard || t == kTableTypeDeferred; },
        "brisal::QVShaderCoordinator::getPhysicallyBasedShaders");
}

void QVShaderCoordinator::getPhysicallyBasedDeferredShadingShaders(std::vector<vexa::CShader*>& out) {
    tableAppendGroup(
        out, [](std::uint32_t t) { return t == kTableTypeDeferred; },
        "brisal::QVShaderCoordinator::getPhysicallyBasedDeferredShadingShaders");
}

vexa::CShader* QVShaderCoordinator::getShaderByIndex(std::int32_t index) {
    return index >= 0 && std::size_t(index) < g_tableEntries.size() ? g_tableEntries[std::size_t(index)].shader
                                                                     : nullptr;
}

vexa::CShader* QVShaderCoordinator::getShader(std::int32_t index) { return getShaderByIndex(index); }

vexa::CShader* QVShaderCoordinator::getShader(const char* name) {
    if (!name) return nullptr;
    for (const QVShaderEntry& e : g_tableEntries)
        if (e.name == name) return e.shader;
    const auto it = g_tableNames.find(std::string_view(name));
    return it == g_tableNames.end() ? nullptr : it->second;
}

void QVShaderCoordinator::registerShaderName(const char* name, vexa::CShader* shader) {
    if (name) g_tableNames[name] = shader;
}

std::uint32_t QVShaderCoordinator::getRefractionMode(std::uint32_t index) {
    return index < g_tableRefractionModes.size() ? g_tableRefractionModes[index] : 0;
}

void QVShaderCoordinator::setUp2DShaders() {
    static const char* const kEffectNames[3] = {"G1E", "EFFECT_2D_PRE", "EFFECT_2D_AFTER"};
    for (int i = 0; i < 3; ++i) g_tableEffectShaders[i] = getShader(kEffectNames[i]);
    // The pre-pass effect shader works in linear light: gamma 2.2.
    if (vexa::CShader* pre = g_tableEffectShaders[1]) {
        const float gamma = 2.2f;
        pre->SetParameterByName("fGamma", vexa::CShader::kParamFloat1, 1, &gamma);
    }
    vexa::CShader* shaders[QVPrimBase2D::kShaderCount];
    for (int i = 0; i < QVPrimBase2D::kShaderCount; ++i) shaders[i] = getShader(QVPrimBase2D::kShaderNames[i]);
    QVPrimBase2D::setShaders(shaders);
    QVPrimBase2D::lookUpShaderParameters();
    g_table2DReady = true;
}

vexa::CShader* QVShaderCoordinator::getOutlineShader() { return g_tableOutline[0]; }
vexa::CShader* QVShaderCoordinator::getOutlineCShader() { return g_tableOutline[1]; }

void QVShaderCoordinator::bindAutoloadShaders(vexa::CModelDrawContext* context) {
    for (const QVShaderEntry& e : g_tableEntries)
        if (e.autoload && e.shader && e.hasSlot()) tableBind(context, e.slot, e.shader);
}

void QVShaderCoordinator::bindOutlineShaders(vexa::CModelDrawContext* context) {
    for (const QVShaderEntry& e : g_tableEntries) {
        if (!e.hasSlot()) continue;
        tableBind(context, e.slot,
                  e.outlineFlag == 1 ? g_tableOutline[0] : e.outlineFlag == 2 ? g_tableOutline[1] : nullptr);
    }
}

void QVShaderCoordinator::bindRefractionShaders(vexa::CModelDrawContext* context, std::int32_t variant) {
    for (std::size_t i = 0; i < g_tableEntries.size(); ++i) {
        const QVShaderEntry& e = g_tableEntries[i];
        if (!e.autoload || !e.shader || !e.hasSlot()) continue;
        const std::uint32_t mode = i < g_tableRefractionModes.size() ? g_tableRefractionModes[i] : 0;
        const bool on = (variant == 0 && mode == 1) || (variant == 1 && mode == 2);
        tableBind(context, e.slot, on ? e.shader : nullptr);
    }
}

void QVShaderCoordinator::bindRefractionPrePassShaders(vexa::CModelDrawContext* context) {
    for (const QVShaderEntry& e : g_tableEntries) {
        if (!e.autoload || !e.shader || !e.hasSlot()) continue;
        tableBind(context, e.slot, e.shader->FindAccessory("RefractionPrePass") ? e.shader : nullptr);
    }
}

void QVShaderCoordinator::unbindNoShadowShaders(vexa::CModelDrawContext* context) {
    for (const QVShaderEntry& e : g_tableEntries)
        if (e.noShadow && e.hasSlot()) tableBind(context, e.slot, nullptr);
}

void QVShaderCoordinator::bindPassShaders(vexa::CModelDrawContext* context, std::int32_t pass) {
    if (pass < 0 || pass > 2) return;
    for (const PassBinding& b : g_tableBindings) tableBind(context, b.slot, b.pass[pass]);
}

void QVShaderCoordinator::setupIndexedRamp(vexa::CShader* shader) {
    if (!shader || !shader->FindAccessory("IndexedRamp")) return;
    struct RampStart {
        const char* name;
        std::uint32_t count;
        float value[3];
    };
    static const RampStart kRampStarts[] = {
        {"maskFade", 1, {0.0f}},
        {"maskScale", 1, {20.0f}},
        {"maskRotCS", 2, {0.70710677f, 0.70710677f}},
        {"rampCoeAdj", 2, {1.0f, 1.0f}},
        {"rampCoordScaler", 2, {1.0f, 0.0f}},
        {"IRDFade", 1, {0.0f}},
        {"occThresForIRShadow", 1, {0.6f}},
        {"IRShadowFade", 1, {0.5f}},
        {"IRLocalLightParam", 2, {0.0f, 1.0f}},
        {"IRAFade", 1, {0.0f}},
        {"rampCoordRange", 2, {0.016f, 0.996f}},
        {"rampHHLtDir", 3, {0.0f, 1.0f, 0.0f}},
    };
    for (const RampStart& r : kRampStarts) shader->SetParameterByName(r.name, r.count, 1, r.value);

    // The shared settings: both rim sets (0, 0, 15, 10, 0, 0, 0), the hair
    // highlight values, then the highlight direction and mask speeds.
    if (vexa::CIndexedRampParameter* ramp = vexa::CIndexedRampParameter::GetDefault()) {
        static const float kRimStart[7] = {0.0f, 0.0f, 15.0f, 10.0f, 0.0f, 0.0f, 0.0f};
        static const float kHairStart[10] = {-1.0f, 0.4f, -8.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.3f, 0.3f, 0.3f};
        std::copy(std::begin(kRimStart), std::end(kRimStart), ramp->rimA1);
        std::copy(std::begin(kRimStart), std::end(kRimStart), ramp->rimA2);
        std::copy(std::begin(kHairStart), std::end(kHairStart), ramp->hair);
        ramp->highlightDirection[0] = 0.0f;
        ramp->highlightDirection[1] = -1.0f;
        ramp->highlightDirection[2] = -1.0f;
        ramp->maskSpeed[0] = 0.0f;
        ramp->maskSpeed[1] = 0.0f;
    }
}

void QVShaderCoordinator::setupIndexedRim(vexa::CShader* shader) {
    if (!shader || !shader->FindAccessory("IndexedRim")) return;
    vexa::CIndexedRimTable* rim = vexa::CIndexedRimTable::GetDefault();
    if (!rim) return;
    static const float kColour[4] = {1.0f, 1.0f, 1.0f, 2.0f};
    static const float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const float kOne[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::uint32_t i = 0; i < kIndexedRimEntries; ++i) {
        rim->SetColour(i, kColour);
        rim->SetExtraX(i, 0);
        rim->SetExtraY(i, 2);
        rim->SetExtraZ(i, 0xFFFFFFFFu);
        rim->SetEmission(i, kZero, kZero);
        rim->SetReflection(i, kOne, kOne);
    }
}

void QVShaderCoordinator::setIndexedRimTable(const IndexedRimRecord* table) {
    vexa::CIndexedRimTable* rim = vexa::CIndexedRimTable::GetDefault();
    if (!table || !rim) return;
    for (std::uint32_t i = 0; i < kIndexedRimEntries; ++i) {
        const IndexedRimRecord& r = table[i];
        rim->SetColour(i, r.colour);
        rim->SetExtraX(i, std::uint32_t(r.parameter[0]));
        rim->SetExtraY(i, std::uint32_t(r.parameter[1]));
        rim->SetExtraZ(i, std::uint32_t(r.parameter[2]));
        rim->SetEmission(i, r.first, r.first + 4);
        rim->SetReflection(i, r.second, r.second + 4);
    }
}

void QVShaderCoordinator::setRefractionTextures(vexa::CTexture* scene, vexa::CTexture* depth) {
    const auto handle = [](vexa::CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; };
    for (const QVShaderEntry& e : g_tableEntries) {
        if (!e.autoload || !e.shader || !e.shader->FindAccessory("Refraction")) continue;
        e.shader->SetTextureByKind(vexa::CRefractionAccessory::kSceneKind, handle(scene), scene);
        e.shader->SetTextureByKind(vexa::CRefractionAccessory::kDepthKind, handle(depth), depth);
    }
}

void QVShaderCoordinator::setUnderWaterQuery(UnderWaterQuery query) { g_tableUnderWaterQuery = query; }

QVShaderCoordinator::UnderWaterQuery QVShaderCoordinator::getUnderWaterQuery() { return g_tableUnderWaterQuery; }

const std::vector<IUnderWaterOptionShader*>& QVShaderCoordinator::getUnderWaterReceivers() {
    return g_tableUnderWater;
}

const char* const QVShaderCoordinator::kPassShaderNames[kPassShaderCount] = {
    "DS-Cll", "DS-EmCll", "DSChara-Cll", "DS-CllRr", "DSRainDrop-CllRr", "DS-Sd",
    "DS-EmSd", "RLR",      "MRLR",       "WID",      "AfterRain",
};

void QVShaderCoordinator::setUpPassShaders() {
    for (std::uint32_t i = 0; i < kPassShaderCount; ++i) g_tablePassShaders[i] = getShader(kPassShaderNames[i]);
    g_tableBlur[0] = std::make_unique<QVGaussianBlurShader>(getShader("GaussianBlurX"));
    g_tableBlur[1] = std::make_unique<QVGaussianBlurShader>(getShader("GaussianBlurY"));
}

QVGaussianBlurShader* QVShaderCoordinator::getGaussianBlurShader(int axis) {
    return axis == 0 || axis == 1 ? g_tableBlur[axis].get() : nullptr;
}

vexa::CShader* QVShaderCoordinator::getPassShader(PassShader which) {
    return which < kPassShaderCount ? g_tablePassShaders[which] : nullptr;
}

vexa::CShader* QVShaderCoordinator::getEffectShader() { return g_tableEffectShaders[0]; }
vexa::CShader* QVShaderCoordinator::getEffect2DPreShader() { return g_tableEffectShaders[1]; }
vexa::CShader* QVShaderCoordinator::getEffect2DAfterShader() { return g_tableEffectShaders[2]; }

QVGPUProfileScope::QVGPUProfileScope(const char* name) {
    const std::size_t n = name ? std::strlen(name) : 0;
    name_ = new char[n + 1];
    if (n) std::memcpy(name_, name, n);
    name_[n] = '\0';
}

QVGPUProfileScope::~QVGPUProfileScope() { delete[] name_; }

}  // namespace brisal
