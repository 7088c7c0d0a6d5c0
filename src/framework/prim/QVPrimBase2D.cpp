#include "framework/prim/QVPrimBase2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/core/QVFramework.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVSharedVertexBuffer.h"

namespace brisal {

const char* const QVPrimBase2D::kShaderNames[kShaderCount] = {
    "VERTEX_COLOR_MOD_TEX_2D", "VERTEX_COLOR_ONLY_2D", "VERTEX_COLOR_MOD_TEX_2D_ALPHAMASK",
    "VERTEX_COLOR_MOD_TEX_2D_GAUSSIANBULUR_MERGE"};
// The last name is spelled as the shader files spell it.
const char* const QVPrimBase2D::kParameterNames[kParameterCount] = {
    "materialColor", "maskFlag", "ignoreVtxColorFlag", "greyScaleRatio", "reverseAlplhaMaskFlag"};

namespace {

bool g_started = false;
QVSharedVertexBufferMgr* g_manager = nullptr;
vexa::CShader* g_shaders[QVPrimBase2D::kShaderCount] = {};
std::int32_t g_handles[QVPrimBase2D::kShaderCount][QVPrimBase2D::kParameterCount] = {
    {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
vexa::CTexture* g_alphaMask = nullptr;
vexa::CTexture* g_screenBlur = nullptr;

const float kShadowMultiplier[4] = {0.0f, 0.0f, 0.0f, 0.5f};
const float kShadowOffset[3] = {3.0f, 3.0f, 0.0f};
constexpr std::uint32_t kPixelStage = 4, kPixelSlotTexture = 0, kPixelSlotAux = 1;

}  // namespace

void UnpackColor(std::uint32_t c, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float((c >> (8 * i)) & 0xFF) * 0.003921569f;
}

// ---- shared state -------------------------------------------------------------

void QVPrimBase2D::startUpSystem() {
    g_started = true;
    QVFramework* fw = QVFramework::instance();
    if (fw && fw->device) initializeShared(fw->device);
}

void QVPrimBase2D::endSystem() {
    terminateShared();
    g_started = false;
}
bool QVPrimBase2D::isSystemStarted() { return g_started; }

void QVPrimBase2D::initializeShared(vexa::CGraphicsDevice* device) {
    terminateShared();
    g_manager = new QVSharedVertexBufferMgr(device);
}

void QVPrimBase2D::terminateShared() {
    delete g_manager;
    g_manager = nullptr;
}

QVSharedVertexBufferMgr* QVPrimBase2D::sharedManager() { return g_manager; }

void QVPrimBase2D::setShaders(vexa::CShader* const shaders[kShaderCount]) {
    for (int i = 0; i < kShaderCount; ++i) g_shaders[i] = shaders ? shaders[i] : nullptr;
}

vexa::CShader* QVPrimBase2D::shader(int index) { return index >= 0 && index < kShaderCount ? g_shaders[index] : nullptr; }

void QVPrimBase2D::lookUpShaderParameters() {
    for (int s = 0; s < kShaderCount; ++s)
        for (int p = 0; p < kParameterCount; ++p) {
            std::int32_t& handle = g_handles[s][p];
            handle = -1;
            if (!g_shaders[s]) continue;
            std::int32_t index = -1;
            vexa::CShaderParameterSet* set = g_shaders[s]->FindParameterSet(kParameterNames[p], &index);
            if (index < 0) continue;
            // A parameter of accessory slot k carries k + 1 in bits 14-15;
            // slot 3's is found again by name.
            handle = index;
            for (std::int32_t k = 0; k < 3; ++k)
                if (set == g_shaders[s]->accessorySets[k]) handle |= (k + 1) << 14;
        }
}

std::int32_t QVPrimBase2D::parameterHandle(int s, int p) {
    return s >= 0 && s < kShaderCount && p >= 0 && p < kParameterCount ? g_handles[s][p] : -1;
}

void QVPrimBase2D::setAlphaMaskTexture(vexa::CTexture* texture) { g_alphaMask = texture; }
void QVPrimBase2D::setScreenBlurTexture(vexa::CTexture* texture) { g_screenBlur = texture; }

// ---- primitive ------------------------------------------------------------------

QVPrimBase2D::QVPrimBase2D() : transform(Matrix4::identity()) {}

QVPrimBase2D::~QVPrimBase2D() { releaseVertices(); }

QVPrimBase2D::Vertex* QVPrimBase2D::vertices() { return block_ ? block_->vertices() : nullptr; }

void QVPrimBase2D::createVertices(std::uint32_t type, std::uint64_t count, vexa::CTexture* texture) {
    if (!g_manager) return;
    declaration_ = g_manager->declaration();
    block_ = new QVSharedVertexBuffer;
    g_manager->allocate(block_, count);
    capacity_ = count;
    primitiveType_ = type;
    texture_ = texture;
}

void QVPrimBase2D::releaseVertices() {
    if (block_) {
        if (g_manager) g_manager->free(block_);
        else block_->release();
        delete block_;
        block_ = nullptr;
    }
    capacity_ = 0;
    used_ = 0;
}

void QVPrimBase2D::setVertexPosition(std::uint64_t i, const float position[4]) {
    Vertex* v = vertices();
    if (!v || i >= capacity_) return;
    std::memcpy(&v[i].x, position, 16);
    raiseUsed(i + 1);
}

const float* QVPrimBase2D::getVertexPosition(std::uint64_t i) const {
    return block_ && i < capacity_ ? &block_->vertices()[i].x : nullptr;
}

void QVPrimBase2D::setColor(std::uint32_t color) {
    Vertex* v = vertices();
    if (!v || capacity_ == 0 || v[0].color == color) return;
    for (std::uint64_t i = 0; i < capacity_; ++i) v[i].color = color;
    markDirty();
}

void QVPrimBase2D::setAlpha(std::uint8_t alpha) {
    Vertex* v = vertices();
    if (!v || capacity_ == 0 || (v[0].color >> 24) == alpha) return;
    for (std::uint64_t i = 0; i < capacity_; ++i) v[i].color = (v[i].color & 0x00FFFFFFu) | std::uint32_t(alpha) << 24;
    markDirty();
}

void QVPrimBase2D::whitenVertices() {
    Vertex* v = vertices();
    if (!v || capacity_ == 0 || v[0].color == 0xFFFFFFFFu) return;
    for (std::uint64_t i = 0; i < capacity_; ++i) v[i].color = 0xFFFFFFFFu;
    markDirty();
}

void QVPrimBase2D::setMaterialColor(std::uint32_t color) { UnpackColor(color, material_); }
void QVPrimBase2D::setOutlineColor(std::uint32_t color) { UnpackColor(color, outline_); }

void QVPrimBase2D::getBounds(float position[4], float size[2]) const {
    std::fill(position, position + 4, 0.0f);
    std::fill(size, size + 2, 0.0f);
    if (!block_ || used_ == 0) return;
    const QV2DVertex* v = block_->vertices();
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (std::uint64_t i = 1; i < used_ && i < capacity_; ++i) {
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
    }
    position[0] = minX;
    position[1] = minY;
    position[2] = v[0].z;
    size[0] = maxX - minX;
    size[1] = maxY - minY;
}

void QVPrimBase2D::draw(vexa::CDisplayList* device) {
    if (!visible || capacity_ == 0 || !device) return;
    // A refused upload leaves the vertices marked changed for the next frame.
    if (dirty_ && (!g_manager || !block_ || !block_->buffer() || g_manager->upload(block_))) dirty_ = 0;
    device->SetBlendState(blend);
    device->SetCullMode(cullMode_);
    if (dropShadow) drawWithOffset(device, kShadowMultiplier, kShadowOffset);
    if (outlineWidth > 0.0f && outline_[3] > 0.0f) {
        const std::uint8_t mask = maskFlag;
        maskFlag = 1;
        ignoreVertexColor = 1;
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        drawOutline(device, outline_, zero);
        maskFlag = mask;
        ignoreVertexColor = 0;
    }
    drawPrimitive(device);
}

void QVPrimBase2D::drawWithOffset(vexa::CDisplayList* device, const float m[4], const float o[3]) {
    float savedMaterial[4];
    std::memcpy(savedMaterial, material_, sizeof material_);
    const Matrix4 savedTransform = transform;
    for (int i = 0; i < 4; ++i) material_[i] *= m[i];
    Matrix4 t = Matrix4::identity();
    t.m[3][0] = o[0], t.m[3][1] = o[1], t.m[3][2] = o[2];
    vexa::MatrixMultiply(&transform, &savedTransform, &t);
    drawPrimitive(device);
    transform = savedTransform;
    std::memcpy(material_, savedMaterial, sizeof material_);
}

void QVPrimBase2D::drawOutline(vexa::CDisplayList* device, const float c[4], const float o[3]) {
    const float r = outlineWidth;
    const int n = int(std::ceil(r)) * 2;
    if (n <= 0) return;
    const float step = 2.0f * r / float(n);
    const float copy[4] = {c[0], c[1], c[2], c[3] / float(n)};
    for (float dx = -r; dx <= r; dx += step)
        for (float dy = -r; dy <= r; dy += step) {
            const float offset[3] = {o[0] + dx, o[1] + dy, o[2]};
            drawWithOffset(device, copy, offset);
        }
}

void QVPrimBase2D::drawPrimitive(vexa::CDisplayList* device) {
    if (capacity_ == 0) return;
    vexa::CShader* s = nullptr;
    int builtin = -1;  // the shader's row of parameter handles; -1: by name
    vexa::CTexture* aux = nullptr;
    bool screenInfo = false;
    if (!shaderName_.empty()) {
        s = QVShaderCoordinator::getShader(shaderName_.c_str());
    } else if (shaderMode > 2) {
        return;
    } else if (!texture_) {
        s = g_shaders[kShaderColorOnly];
    } else {
        builtin = shaderMode == 0 ? kShaderTexture : shaderMode == 1 ? kShaderAlphaMask : kShaderBlurMerge;
        s = g_shaders[builtin];
        if (shaderMode == 1) aux = g_alphaMask;
        if (shaderMode == 2) aux = g_screenBlur, screenInfo = true;
    }
    if (!s || !s->Begin()) return;

    const std::uint32_t flags[3] = {maskFlag ? 1u : 0u, ignoreVertexColor ? 1u : 0u, reverseAlphaMask ? 1u : 0u};
    const void* values[kParameterCount] = {material_, &flags[0], &flags[1], &greyScaleRatio, &flags[2]};
    const std::uint32_t types[kParameterCount] = {vexa::CShader::kParamFloat4, vexa::CShader::kParamBool,
                                                  vexa::CShader::kParamBool, vexa::CShader::kParamFloat1,
                                                  vexa::CShader::kParamBool};
    float screen[2] = {0.0f, 0.0f};
    if (screenInfo) {
        if (vexa::CRenderSurface* target = device->TopColor(0))
            if (target->width() && target->height())
                screen[0] = 1.0f / float(target->width()), screen[1] = 1.0f / float(target->height());
    }

    const std::uint32_t passes = s->GetProgram();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        s->BeginPass(pass);
        s->CommitWorldMatrices(0, 1);
        s->SetWorldMatrix(0, &transform.m[0][0]);
        for (int p = 0; p < kParameterCount; ++p) {
            if (builtin < 0) s->SetParameterByName(kParameterNames[p], types[p], 1, values[p]);
            else if (g_handles[builtin][p] >= 0)
                s->SetParameter(std::uint32_t(g_handles[builtin][p]), types[p], 1, values[p], kParameterNames[p]);
        }
        if (screenInfo) s->SetParameterByName("fScreenInfo", vexa::CShader::kParamFloat2, 1, screen);
        s->CommitChanges();
        if (used_ > 0 && block_) {
            if (texture_) {
                // Sampling is a property of the shared texture: the last
                // primitive drawing it decides.
                std::uint16_t& word = texture_->body.sampling;
                word = std::uint16_t((word & 0x03F0u) | (addressU & 3u) | (addressV & 3u) << 2 | (magFilter & 3u) << 10 |
                                     (minFilter & 3u) << 12 | 2u << 14);
                device->SetTextureWithSampler(kPixelStage, kPixelSlotTexture, &texture_->body);
            }
            if (aux) device->SetTextureWithSampler(kPixelStage, kPixelSlotAux, &aux->body);
            device->SetVertexDeclaration(declaration_);
            device->SetVertexBuffer(0, block_->buffer(), sizeof(QV2DVertex), 0);
            device->Draw(primitiveType_, block_->firstVertex(), std::uint32_t(used_));
        }
        s->EndPass();
    }
    s->EndPasses();
    s->End();
}

// ---- sprite -------------------------------------------------------------------------

QVPrimSprite2D::QVPrimSprite2D() {
    createVertices(kTriangleStrip, 4, nullptr);
    whitenVertices();
}

void QVPrimSprite2D::setRect(const float p[3], const float size[2]) {
    Vertex* v = vertices();
    if (!v) return;
    const float xs[4] = {p[0], p[0] + size[0], p[0], p[0] + size[0]};
    const float ys[4] = {p[1], p[1], p[1] + size[1], p[1] + size[1]};
    for (int i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].z = p[2], v[i].w = 1.0f;
    raiseUsed(4);
    markDirty();
}

void QVPrimSprite2D::setUV(const float uv0[2], const float uv1[2]) {
    Vertex* v = vertices();
    if (!v) return;
    const float us[4] = {uv0[0], uv1[0], uv0[0], uv1[0]};
    const float vs[4] = {uv0[1], uv0[1], uv1[1], uv1[1]};
    for (int i = 0; i < 4; ++i) v[i].u = us[i], v[i].v = vs[i];
    markDirty();
}

}  // namespace brisal
