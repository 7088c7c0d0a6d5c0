#pragma once
// Base of the framework's 2D primitives: a block of 28-byte vertices shared
// with the GPU through the shared vertex-buffer manager, a transform, a
// texture, a material colour, render states, the choice of one of four
// built-in 2D shaders (or one named by the owner), and optional drop-shadow
// and outline passes. Drawing records commands into the display list; the
// block is uploaded only when it changed.
#include <cstdint>
#include <string>

#include "engine/math/Matrix4.h"

namespace vexa {
class CDisplayList;
class CGraphicsDevice;
class CShader;
class CTexture;
class CVertexDeclaration;
}  // namespace vexa

namespace brisal {

struct QV2DVertex;
class QVSharedVertexBuffer;
class QVSharedVertexBufferMgr;

class QVPrimBase2D {
public:
    static constexpr int kShaderCount = 4;
    enum ShaderIndex : int { kShaderTexture = 0, kShaderColorOnly = 1, kShaderAlphaMask = 2, kShaderBlurMerge = 3 };
    static const char* const kShaderNames[kShaderCount];
    static constexpr int kParameterCount = 5;
    static const char* const kParameterNames[kParameterCount];

    // Engine primitive codes.
    static constexpr std::uint32_t kLineList = 1, kTriangleList = 3, kTriangleStrip = 4, kNoPrimitive = 9;
    static constexpr std::uint32_t kDefaultBlend = 0x554400;

    QVPrimBase2D();
    virtual ~QVPrimBase2D();
    QVPrimBase2D(const QVPrimBase2D&) = delete;
    QVPrimBase2D& operator=(const QVPrimBase2D&) = delete;

    virtual void setColor(std::uint32_t color);
    virtual void setAlpha(std::uint8_t alpha);
    virtual void draw(vexa::CDisplayList* device);
    // Position (min x, min y, vertex 0's z, 0) and size of the used vertices.
    virtual void getBounds(float position[4], float size[2]) const;

    // ---- the shared 2D state ----
    // Framework start-up and teardown: the shared manager over the
    // framework's device (when it has one).
    static void startUpSystem();
    static void endSystem();
    static bool isSystemStarted();
    // The shared vertex-buffer manager, made over the device.
    static void initializeShared(vexa::CGraphicsDevice* device);
    static void terminateShared();
    static QVSharedVertexBufferMgr* sharedManager();
    // The four 2D shaders (by ShaderIndex, null where absent).
    static void setShaders(vexa::CShader* const shaders[kShaderCount]);
    static vexa::CShader* shader(int index);
    static void lookUpShaderParameters();
    static std::int32_t parameterHandle(int shader, int parameter);
    // Set by the UI renderer around a masked subtree.
    static void setAlphaMaskTexture(vexa::CTexture* texture);
    // The post effects' screen blur, bound for the blur-merge shader.
    static void setScreenBlurTexture(vexa::CTexture* texture);

    // ---- vertex storage ----
    void createVertices(std::uint32_t primitiveType, std::uint64_t count, vexa::CTexture* texture);
    void releaseVertices();
    // The index must be below the capacity. Does not mark the block dirty.
    void setVertexPosition(std::uint64_t i, const float position[4]);
    const float* getVertexPosition(std::uint64_t i) const;

    void setTexture(vexa::CTexture* texture) { texture_ = texture; }
    void setCullMode(std::uint32_t code) { cullMode_ = code; }
    void setMaterialColor(std::uint32_t color);
    void setOutlineColor(std::uint32_t color);
    void setShaderName(const char* name) { shaderName_ = name ? name : ""; }

    vexa::CTexture* texture() const { return texture_; }
    std::uint64_t capacity() const { return capacity_; }
    std::uint64_t usedCount() const { return used_; }
    std::uint32_t primitiveType() const { return primitiveType_; }
    bool dirty() const { return dirty_ != 0; }
    const QVSharedVertexBuffer* block() const { return block_; }
    const float* materialColor() const { return material_; }
    const float* outlineColor() const { return outline_; }

    // Set directly by the owner.
    Matrix4 transform;
    std::uint8_t visible = 1;
    std::uint32_t blend = kDefaultBlend;
    std::uint32_t magFilter = 0;  // point
    std::uint32_t minFilter = 1;  // linear
    std::uint32_t shaderMode = 0;  // 0 normal, 1 alpha mask, 2 blur merge
    std::uint8_t dropShadow = 0;
    float outlineWidth = 0.0f;
    std::uint32_t addressU = 1, addressV = 1;  // clamp
    std::uint8_t maskFlag = 0, ignoreVertexColor = 0, reverseAlphaMask = 0;
    float greyScaleRatio = 0.0f;

protected:
    using Vertex = QV2DVertex;
    // The CPU copy of the block (null without one); the caller keeps
    // indices below the capacity.
    Vertex* vertices();
    void markDirty() { dirty_ = 1; }
    void raiseUsed(std::uint64_t count) {
        if (count > used_) used_ = count;
    }
    void resetUsed() { used_ = 0; }
    // Every vertex white, dirty, unless vertex 0 is white already.
    void whitenVertices();

private:
    void drawWithOffset(vexa::CDisplayList* device, const float multiplier[4], const float offset[3]);
    void drawOutline(vexa::CDisplayList* device, const float color[4], const float offset[3]);
    void drawPrimitive(vexa::CDisplayList* device);

    vexa::CVertexDeclaration* declaration_ = nullptr;
    std::uint64_t capacity_ = 0;
    std::uint64_t used_ = 0;
    std::uint32_t primitiveType_ = kNoPrimitive;
    vexa::CTexture* texture_ = nullptr;
    std::uint8_t dirty_ = 1;
    std::uint32_t cullMode_ = 1;  // no culling
    QVSharedVertexBuffer* block_ = nullptr;
    float material_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float outline_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string shaderName_;
};

// One textured rectangle of four vertices, opaque white until coloured.
class QVPrimSprite2D : public QVPrimBase2D {
public:
    QVPrimSprite2D();
    // Corners (x, y), (x + w, y), (x, y + h), (x + w, y + h) at depth z.
    void setRect(const float position[3], const float size[2]);
    void setUV(const float uv0[2], const float uv1[2]);
};

// Packed colour (red in the low byte) to four floats of 0..1.
void UnpackColor(std::uint32_t color, float out[4]);

}  // namespace brisal
