#include "framework/prim/QVFigure.h"

#include "engine/graphics/CFigure.h"
#include "engine/math/MathLibrary.h"
#include "framework/core/QVFramework.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/resource/QVResourceNode.h"

namespace brisal {

QVFigureBase::QVFigureBase() : world(Matrix4::identity()) {
    shaderNode_ = QVResourceManager::findResource(kShaderName);
}

QVFigureBase::~QVFigureBase() {
    if (figure_) figure_->Release();
    if (shaderNode_) shaderNode_->Release();
}

vexa::CGraphicsDevice* QVFigureBase::deviceOr(vexa::CGraphicsDevice* device) {
    if (device) return device;
    QVFramework* fw = QVFramework::instance();
    return fw ? fw->device : nullptr;
}

bool QVFigureBase::update() {
    if (geometryDirty) {
        rebuildGeometry();
        geometryDirty = 0;
    }
    if (matrixDirty) {
        Matrix4 s = Matrix4::identity();
        for (int i = 0; i < 3; ++i) s.m[i][i] = scale[i];
        Matrix4 r;
        r.setRotationXYZ(rotation[0], rotation[1], rotation[2]);
        vexa::MatrixMultiply(&world, &s, &r);
        world.m[3][0] = position[0], world.m[3][1] = position[1], world.m[3][2] = position[2];
        matrixDirty = 0;
    }
    return true;
}

QVFigureLine::QVFigureLine(std::uint32_t c, const float start[3], const float end[3], vexa::CGraphicsDevice* device,
                           vexa::IMemoryAllocator* allocator) {
    color = c;
    if (vexa::CGraphicsDevice* d = deviceOr(device)) figure_ = vexa::CFigureLine::Create(d, allocator, c, start, end);
}

QVFigureCylinder::QVFigureCylinder(std::uint32_t c, float r, float h, std::uint32_t s, std::uint32_t t,
                                   vexa::CGraphicsDevice* device, vexa::IMemoryAllocator* allocator)
    : radius(r), height(h), slices(s), stacks(t) {
    color = c;
    if (vexa::CGraphicsDevice* d = deviceOr(device))
        figure_ = vexa::CFigureCylinder::Create(d, allocator, c, r, h, s, t);
}

bool QVFigureCylinder::rebuildGeometry() {
    auto* cylinder = static_cast<vexa::CFigureCylinder*>(figure_);
    return cylinder && cylinder->Rebuild(color, radius, height, slices, stacks);
}

}  // namespace brisal
