#pragma once
// Framework debug figures: each owns one engine figure and adds position,
// rotation, scale and the vertex-colour shader; update rebuilds the
// geometry or the world matrix when they were marked dirty.
#include <cstdint>

#include "engine/math/Matrix4.h"

namespace vexa {
class CFigure;
class CGraphicsDevice;
class IMemoryAllocator;
}  // namespace vexa

namespace brisal {

class QVResourceNode;

class QVFigureBase {
public:
    static constexpr const char* kShaderName = "VertexColorOnly.g1s";

    QVFigureBase();
    virtual ~QVFigureBase();
    QVFigureBase(const QVFigureBase&) = delete;
    QVFigureBase& operator=(const QVFigureBase&) = delete;

    // False in the base and the line.
    virtual bool rebuildGeometry() { return false; }
    // Rebuilds what is dirty; true.
    bool update();

    vexa::CFigure* figure() const { return figure_; }
    QVResourceNode* shaderNode() const { return shaderNode_; }

    Matrix4 world;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};  // Euler angles in radians, x then y then z
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::uint32_t color = 0;
    std::uint8_t matrixDirty = 0;
    std::uint8_t geometryDirty = 0;

protected:
    // The framework's device when none is given.
    static vexa::CGraphicsDevice* deviceOr(vexa::CGraphicsDevice* device);

    vexa::CFigure* figure_ = nullptr;
    QVResourceNode* shaderNode_ = nullptr;
};

class QVFigureLine : public QVFigureBase {
public:
    // Device and allocator: the framework's device and the engine's default
    // allocator when null.
    QVFigureLine(std::uint32_t color, const float start[3], const float end[3], vexa::CGraphicsDevice* device = nullptr,
                 vexa::IMemoryAllocator* allocator = nullptr);
};

class QVFigureCylinder : public QVFigureBase {
public:
    QVFigureCylinder(std::uint32_t color, float radius, float height, std::uint32_t slices, std::uint32_t stacks,
                     vexa::CGraphicsDevice* device = nullptr, vexa::IMemoryAllocator* allocator = nullptr);
    // Refills the engine figure's vertices from the fields below.
    bool rebuildGeometry() override;

    float radius;
    float height;
    std::uint32_t slices;
    std::uint32_t stacks;
};

}  // namespace brisal
