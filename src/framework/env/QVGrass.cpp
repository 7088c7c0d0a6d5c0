#include "framework/env/QVGrass.h"

#include "engine/environment/grass/CGrassSystem.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/shader/CShader.h"
#include "engine/terrain/CTerrain.h"

namespace brisal {

namespace {
float sample(const vexa::CHeightMap* map, const QVGrass* grass, float x, float z) {
    if (!map || !map->resource) return 0.0f;
    return map->resource->GetHeight(x - grass->originX, z - grass->originZ);
}
}  // namespace

QVGrass::~QVGrass() {
    release();
    QVVector<float>().swap(instances);
}

void QVGrass::release() {
    for (vexa::CResource*& shader : shaders) {
        if (shader) shader->Release();
        shader = nullptr;
    }
    delete shaderObject;
    shaderObject = nullptr;
    if (grassSystem) grassSystem->Release();
    grassSystem = nullptr;
}

float QVGrass::getTerrainHeight(void* context, float x, float z) {
    const auto* grass = static_cast<const QVGrass*>(context);
    return sample(grass->terrain ? grass->terrain->GetHeightMap() : nullptr, grass, x, z);
}

float QVGrass::getHeightMapHeight(void* context, float x, float z) {
    const auto* grass = static_cast<const QVGrass*>(context);
    return sample(grass->heightMap, grass, x, z);
}

void QVGrass::installHeightFunction(bool fromTerrain) {
    if (grassSystem)
        grassSystem->SetHeightFunction(
            fromTerrain ? &QVGrass::getTerrainHeight : &QVGrass::getHeightMapHeight, this);
}

}  // namespace brisal
