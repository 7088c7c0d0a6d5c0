#include "engine/screenlayout/CScreenQuad.h"

#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureBlock.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kScreenQuadAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint32_t kScreenQuadIndexFormat32 = 2;
constexpr std::uint32_t kScreenQuadStaticUsage = 0;
constexpr std::uint32_t kScreenQuadPixelModeTextured = 3;
constexpr std::uint32_t kScreenQuadTextureStage = 4;

struct SScreenQuadVertex {
    float position[3];
    float uv[3][2];
    std::uint32_t colour;
};
static_assert(sizeof(SScreenQuadVertex) == 40, "screen quad vertices are 40 bytes");
}  // namespace

CScreenQuad* CScreenQuad::CreateScreenQuad(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->AllocZero(sizeof(CScreenQuad), &kScreenQuadAllocInfo);
    return memory ? new (memory) CScreenQuad(allocator) : nullptr;
}

CScreenQuad::~CScreenQuad() { ReleaseScreenQuad(); }

void CScreenQuad::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CScreenQuad();
    if (from) from->Free(this);
}

bool CScreenQuad::InitScreenQuad(CGraphicsDevice* device, CLayoutShader* shader, std::uint64_t owner,
                                 std::uint32_t width, std::uint32_t height) {
    ReleaseScreenQuad();
    if (!device) return false;
    device_ = device;
    shader_ = shader;
    owner_ = owner;
    const float hw = float(width) * 0.5f, hh = float(height) * 0.5f;
    const SScreenQuadVertex quad[4] = {
        {{-hw, hh, 0}, {{0, 0}, {0, 1}, {0, 1}}, 0xFFFFFFFFu},
        {{-hw, -hh, 0}, {{0, 1}, {0, 0}, {0, 0}}, 0xFFFFFFFFu},
        {{hw, hh, 0}, {{1, 0}, {1, 1}, {1, 1}}, 0xFFFFFFFFu},
        {{hw, -hh, 0}, {{1, 1}, {1, 0}, {1, 0}}, 0xFFFFFFFFu},
    };
    const std::uint32_t strip[4] = {0, 1, 2, 3};
    vertices_ = device->CreateVertexBuffer(quad, sizeof quad, false);
    indices_ =
        device->CreateIndexBuffer(strip, sizeof strip, kScreenQuadIndexFormat32, kScreenQuadStaticUsage);
    textures_ = device->CreateTextureList(1);
    if (!vertices_ || !indices_ || !textures_) {
        ReleaseScreenQuad();
        return false;
    }
    return true;
}

void CScreenQuad::ReleaseScreenQuad() {
    if (vertices_) vertices_->Release();
    if (indices_) indices_->Release();
    if (textures_) textures_->Release();
    vertices_ = nullptr;
    indices_ = nullptr;
    textures_ = nullptr;
    shader_ = nullptr;
    device_ = nullptr;
    owner_ = 0;
}

void CScreenQuad::DrawTextureFullscreen(CTexture* texture) {
    CDisplayList* list = device_ ? device_->DisplayList() : nullptr;
    if (!list || !list->BeginImmediate()) return;
    const CRenderContext::SFixedStates before = list->fixedStates();
    list->SetBlendEnable(0, false);
    list->SetAlphaTestEnable(false);
    if (list->immediatePixelMode() != kScreenQuadPixelModeTextured)
        list->SetImmediatePixelMode(kScreenQuadPixelModeTextured, nullptr);
    list->SetTexture(kScreenQuadTextureStage, 0, texture ? &texture->body : nullptr);
    const SViewport viewport = list->GetViewport(0);
    const float rect[4] = {0.0f, 0.0f, float(viewport.width), float(viewport.height)};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    list->DrawImmediateRect(rect, uv, 0xFFFFFFFFu, 0.0f);
    list->SetBlendEnable(0, before.blendEnable[0]);
    list->SetAlphaTestEnable(before.alphaTestEnable);
    list->EndImmediate();
}

bool CScreenQuad::CopyTextureToTarget(CTexture* target, CTexture* texture) {
    CDisplayList* list = device_ ? device_->DisplayList() : nullptr;
    CRenderSurface* surface = target ? target->Surface(0) : nullptr;
    if (!list || !surface) return false;
    if (!list->PushColorTargets(&surface, 1, true, kClearColor, 0)) return false;
    DrawTextureFullscreen(texture);
    list->PopRenderTargets(0);
    return true;
}

}  // namespace vexa::scl
