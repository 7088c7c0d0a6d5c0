#pragma once
// Per-material-item drawing of a model: the property set applied to the
// shader, then the item's stream bindings and draw calls recorded into the
// device's display list.
#include <cstdint>

namespace vexa {

class CDisplayList;
class CModelData;
class CShader;
struct S_G1M_MATERIAL_ITEM;

// What the scene code knows per draw: the value that replaces kind-2
// properties (null: their own), the instance counts of the two pass modes.
struct S_SUBMESH_DRAW_STATE {
    const void* overrideValue = nullptr;
    std::uint16_t instanceCounts[2] = {};
};

struct S_SUBMESH_DRAW_CURSOR {
    const S_SUBMESH_DRAW_STATE* drawState = nullptr;
    bool instanced = false;     // the model object has instance streams
    std::uint32_t passMode = 0; // 1: the second pass, drawn with the second count
};

void ApplyPropertySet(const S_SUBMESH_DRAW_CURSOR& cursor, const S_G1M_MATERIAL_ITEM& item, CShader* shader,
                      const CModelData* model);
void RecordSubmeshDraw(const S_SUBMESH_DRAW_CURSOR& cursor, const S_G1M_MATERIAL_ITEM& item, CDisplayList* list,
                       const CModelData* model);

}  // namespace vexa
