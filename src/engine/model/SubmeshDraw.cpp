#include "engine/model/SubmeshDraw.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/model/CModelData.h"
#include "engine/shader/CShader.h"

namespace vexa {

void ApplyPropertySet(const S_SUBMESH_DRAW_CURSOR& cursor, const S_G1M_MATERIAL_ITEM& item, CShader* shader,
                      const CModelData* model) {
    if (!shader || item.propertySet >= model->propertySetCount) return;
    const S_G1M_PROPERTY_SET& set = model->propertySets[item.propertySet];
    for (std::uint32_t i = 0; i < set.count; ++i) {
        const S_G1M_PROPERTY& p = set.properties[i];
        const std::uint32_t handle = p.kindWord >> 16;
        if (handle == 0xFFFF) continue;
        const std::uint32_t kind = p.kindWord & 0xFFFF;
        const void* value = p.value;
        if (kind == 2 && cursor.drawState && cursor.drawState->overrideValue) value = cursor.drawState->overrideValue;
        // Kind 1 goes to the shader's own hook, which the shader base leaves
        // unhandled; other kinds set nothing.
        if (kind == 0 || kind == 2) shader->SetParameter(handle, p.typeWord & 0xFFFF, p.typeWord >> 16, value, p.name);
    }
}

void RecordSubmeshDraw(const S_SUBMESH_DRAW_CURSOR& cursor, const S_G1M_MATERIAL_ITEM& item, CDisplayList* list,
                       const CModelData* model) {
    if (!list || item.streamSet >= model->streamSetCount || item.indexStream >= model->indexStreamCount) return;
    const S_G1M_VERTEX_STREAM_SET& set = model->streamSets[item.streamSet];
    const S_G1M_INDEX_STREAM& index = model->indexStreams[item.indexStream];
    // The display list records a declaration or index buffer only when it
    // differs from the one bound, and vertex buffers per changed slot.
    list->SetVertexDeclaration(set.declaration);
    list->SetIndexBuffer(index.buffer);
    for (std::uint32_t i = 0; i < set.streamCount; ++i) {
        const std::uint32_t k = set.streams[i];
        if (k >= model->vertexStreamCount) continue;
        const S_G1M_VERTEX_STREAM& s = model->vertexStreams[k];
        list->SetVertexBuffer(i, s.buffer, s.stride, s.offset);
    }
    const std::uint32_t instances =
        cursor.drawState ? cursor.drawState->instanceCounts[cursor.passMode == 1 ? 1 : 0] : 0;
    for (std::uint32_t r = 0; r < item.rangeCount; ++r) {
        const S_G1M_DRAW_RANGE& range = item.ranges[r];
        if (cursor.instanced)
            list->DrawIndexedInstancedCounted(range.topology, range.firstIndex + index.baseIndex, range.indexCount,
                                              instances);
        else
            list->DrawIndexed(range.topology, range.firstIndex + index.baseIndex, range.indexCount);
    }
}

}  // namespace vexa
