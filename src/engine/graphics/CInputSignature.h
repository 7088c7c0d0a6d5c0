#pragma once
// The input signature of a vertex shader in compact form, shared by every
// vertex shader with the same inputs, with its cache of input layouts: one
// node per vertex declaration, and in it one layout per pattern of
// per-vertex and per-instance streams.
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"

namespace platform {
class GpuInputLayout;
struct GpuShaderInfo;
}  // namespace platform

namespace vexa {

class CGraphicsDevice;
class CVertexDeclaration;
class CVertexShader;

constexpr uint32_t kNoUsage = 14;

// The usage code of a semantic name from the input column (systemValue
// false) or the stream-output column; 14 when none matches.
uint32_t UsageFromSemantic(const char* name, bool systemValue);
const char* SemanticOfUsage(uint32_t usage, bool systemValue);
// The GPU input format of a vertex element type code; 0 for none.
uint32_t VertexElementFormat(uint32_t type);

struct SSignatureElement {
    uint8_t usage = kNoUsage;
    uint8_t semanticIndex = 0;
    uint8_t systemValueType = 0;
    uint8_t reg = 0;
    uint8_t componentType = 0;
    uint8_t mask = 0;
    uint8_t readWriteMask = 0;
    uint8_t zero = 0;
    bool operator==(const SSignatureElement&) const = default;
};

class CInputSignature : public CResource {
public:
    CInputSignature(CGraphicsDevice* device, const platform::GpuShaderInfo& reflection);
    ~CInputSignature() override;
    void Destroy() override;

    // Same inputs, in any order.
    bool Matches(const platform::GpuShaderInfo& reflection) const;
    // `streamValues` is indexed by stream number: 1 per-vertex, 0
    // per-instance. Null when the layout cannot be made (reported).
    platform::GpuInputLayout* GetInputLayout(const CVertexDeclaration* declaration,
                                             const uint32_t* streamValues, const CVertexShader* shader);
    bool RemoveDeclaration(const CVertexDeclaration* declaration);

    uint32_t count() const { return uint32_t(elements_.size()); }
    const SSignatureElement& element(uint32_t i) const { return elements_[i]; }
    uint32_t nodeCount() const;

    CInputSignature* next = nullptr;

private:
    struct Node {
        Node* next = nullptr;
        const CVertexDeclaration* declaration = nullptr;
        std::vector<platform::GpuInputLayout*> layouts;
    };
    Node* FindNode(const CVertexDeclaration* declaration, Node** previous) const;
    static SSignatureElement ElementOf(const platform::GpuShaderInfo& reflection, uint32_t i);

    CGraphicsDevice* device_;
    Node* nodes_ = nullptr;
    std::vector<SSignatureElement> elements_;
};

}  // namespace vexa
