// Boot step 0: the program's shaders and the character shading textures.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/DebugPrint.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTexture.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/xml/QVXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVResourceNode;
using brisal::QVShaderCoordinator;

constexpr const char* kParamPath = "Saves/shader/chara_shader_param.xml";
constexpr const char* kShaderTablePath = "Saves/shader/shader.xml";
constexpr std::uint8_t kLoadFlag = 1;
constexpr std::int32_t kRampShaderIndex = 171;
constexpr std::uint32_t kOutlineSlot = 128;
// Sampler flags of the fixed textures: bits 0 and 2 set, 1 and 3 clear.
constexpr std::uint16_t kSamplerKeep = 0xFFF5;
constexpr std::uint16_t kSamplerSet = 0x0005;

struct FixedTexture {
    const char* path;
    std::uint32_t slot;
};
constexpr FixedTexture kFixedTextures[] = {
    {"Shader/texture/Dediviz_Chara_outline.g1t", kOutlineSlot},
    {"Shader/texture/Dediviz_Chara_rmp.g1t", 16},
    {"Shader/texture/Dediviz_Hair_Highlight.g1t", 45},
};
constexpr int kFixedCount = int(sizeof kFixedTextures / sizeof kFixedTextures[0]);
// The fixed textures follow the parameter textures in the slot table.
constexpr int kMaxParamRows = XmlLoader::kShaderTextureSlots - kFixedCount;

struct ParamRow {
    std::string name;
    std::string texFile;
};

bool g_done = false;
QVResourceNode* g_slots[XmlLoader::kShaderTextureSlots] = {};

// Queues a texture into a slot and waits for it. Null when it cannot be
// queued, the quit request comes, or the load ends without a texture.
brisal::QVTexture* loadTexture(int slot, const char* path) {
    QVResourceNode* node = brisal::QVResourceCreator::enqCreateTexture(path, kLoadFlag);
    g_slots[slot] = node;
    if (!node) return nullptr;
    node->waitReady();
    if (XmlLoader::isQuitRequested()) return nullptr;
    auto* texture = dynamic_cast<brisal::QVTexture*>(node->getData());
    if (!texture)
        gamediag::superAssertion(__FILE__, __LINE__, "XmlLoader::loadShaderParam", "%s gave no texture\n", path);
    return texture;
}

}  // namespace

bool XmlLoader::loadShaderParam() {
    if (g_done) return true;
    g_done = true;
    QVShaderCoordinator::initialize();

    brisal::QVXmlLoader loader;
    loader.clearColumns();
    loader.addColumn(brisal::QVXmlLoader::kColumnString, offsetof(ParamRow, name), "Name");
    loader.addColumn(brisal::QVXmlLoader::kColumnString, offsetof(ParamRow, texFile), "TexFile");
    vexa::DebugPrint("step01\n");
    std::vector<ParamRow> rows;
    const bool parsed = loader.getDatas<ParamRow>(kParamPath, rows);
    if (!parsed || isQuitRequested()) return false;
    loader.clearColumns();

    if (!QVShaderCoordinator::createShaders(kShaderTablePath) || isQuitRequested()) return false;

    if (rows.size() > std::size_t(kMaxParamRows)) {
        gamediag::print("SUPER WARNING -> XmlLoader::loadShaderParam: %s has %zu rows; rows from %d on are ignored\n",
                        kParamPath, rows.size(), kMaxParamRows);
        rows.resize(std::size_t(kMaxParamRows));
    }
    const int n = int(rows.size());

    std::vector<vexa::CShader*> listA;
    QVShaderCoordinator::getShadersOfType(0, listA);
    for (int i = 0; i < n; ++i) {
        if (g_slots[i]) continue;
        brisal::QVTexture* texture = loadTexture(i, rows[std::size_t(i)].texFile.c_str());
        if (!texture) return false;
        for (vexa::CShader* shader : listA)
            if (shader) shader->setTextureByName(rows[std::size_t(i)].name.c_str(), texture, 0);
    }

    std::vector<vexa::CShader*> listB;
    QVShaderCoordinator::getPhysicallyBasedShaders(listB);
    listB.push_back(QVShaderCoordinator::getShader(kRampShaderIndex));
    for (int k = 0; k < kFixedCount; ++k) {
        const FixedTexture& fixed = kFixedTextures[k];
        brisal::QVTexture* texture = loadTexture(n + k, fixed.path);
        if (!texture) return false;
        for (vexa::CTexture* image : texture->getImages())
            if (image) image->body.sampling = std::uint16_t((image->body.sampling & kSamplerKeep) | kSamplerSet);
        vexa::CTexture* first = texture->getFirstImage();
        if (fixed.slot == kOutlineSlot) {
            for (vexa::CShader* shader : {QVShaderCoordinator::getOutlineShader(), QVShaderCoordinator::getOutlineCShader()})
                if (shader) shader->setTexture(fixed.slot, first, texture);
        } else {
            for (vexa::CShader* shader : listB)
                if (shader) shader->setTexture(fixed.slot, first, texture);
        }
    }
    return true;
}

QVResourceNode* XmlLoader::getShaderParamTexture(int slot) {
    return slot >= 0 && slot < kShaderTextureSlots ? g_slots[slot] : nullptr;
}

void XmlLoader::releaseShaderParam() {
    for (QVResourceNode*& node : g_slots) {
        if (node) node->Release();
        node = nullptr;
    }
    g_done = false;
}

void XmlLoader::resetShaderParamForTest() { releaseShaderParam(); }
