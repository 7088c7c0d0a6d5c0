#include "engine/graphics/CInputSignature.h"

#include <cstring>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

const char* const kSemantics[14][2] = {
    {"POSITION", "SV_Position"},
    {"BLENDWEIGHT", "BLENDWEIGHT"},
    {"BLENDINDICES", "BLENDINDICES"},
    {"NORMAL", "NORMAL"},
    {"PSIZE", "PSIZE"},
    {"TEXCOORD", "TEXCOORD"},
    {"TANGENT", "TANGENT"},
    {"BINORMAL", "BINORMAL"},
    {"TESSFACTOR", "TESSFACTOR"},
    {"POSITIONT", "POSITIONT"},
    {"COLOR", "COLOR"},
    {"FOG", "FOG"},
    {"DEPTH", "SV_Depth"},
    {"SAMPLE", "SAMPLE"},
};

// GPU input formats of the element type codes (0 for none).
constexpr uint32_t kElementFormats[31] = {
    41, 16, 6,  2,  50, 30, 38, 14, 18, 4,  // 0-9
    34, 10, 24, 28, 87, 0,  0,  0,  0,  0,  // 10-19
    0,  85, 86, 0,  0,  0,  0,  0,  0,  0,  // 20-29
    31,                                     // 30
};

}  // namespace

uint32_t UsageFromSemantic(const char* name, bool systemValue) {
    if (!name) return kNoUsage;
    for (uint32_t i = 0; i < 14; ++i)
        if (std::strcmp(name, kSemantics[i][systemValue ? 1 : 0]) == 0) return i;
    return kNoUsage;
}

const char* SemanticOfUsage(uint32_t usage, bool systemValue) {
    return usage < 14 ? kSemantics[usage][systemValue ? 1 : 0] : nullptr;
}

uint32_t VertexElementFormat(uint32_t type) { return type < 31 ? kElementFormats[type] : 0; }

SSignatureElement CInputSignature::ElementOf(const platform::GpuShaderInfo& reflection, uint32_t i) {
    const platform::GpuInputParameter& p = reflection.inputs[i];
    SSignatureElement e;
    e.usage = uint8_t(UsageFromSemantic(p.semanticName.c_str(), false));
    e.semanticIndex = uint8_t(p.semanticIndex);
    e.systemValueType = uint8_t(p.systemValue);
    e.reg = uint8_t(p.reg);
    e.componentType = uint8_t(p.componentType);
    e.mask = p.mask;
    e.readWriteMask = p.readWriteMask;
    return e;
}

CInputSignature::CInputSignature(CGraphicsDevice* device, const platform::GpuShaderInfo& reflection)
    : device_(device) {
    elements_.reserve(reflection.inputs.size());
    for (uint32_t i = 0; i < reflection.inputs.size(); ++i) elements_.push_back(ElementOf(reflection, i));
}

CInputSignature::~CInputSignature() {
    while (nodes_) {
        Node* n = nodes_;
        nodes_ = n->next;
        for (platform::GpuInputLayout* l : n->layouts)
            if (l) l->release();
        delete n;
    }
}

void CInputSignature::Destroy() { device_->DestroyInputSignature(this); }

bool CInputSignature::Matches(const platform::GpuShaderInfo& reflection) const {
    if (reflection.inputs.size() != elements_.size()) return false;
    // Each reflected input may match any stored element not matched yet.
    uint64_t matched = 0;
    for (uint32_t i = 0; i < reflection.inputs.size(); ++i) {
        const SSignatureElement e = ElementOf(reflection, i);
        bool found = false;
        for (uint32_t j = 0; j < elements_.size() && j < 64; ++j) {
            if (!(matched >> j & 1) && elements_[j] == e) {
                matched |= 1ull << j;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

CInputSignature::Node* CInputSignature::FindNode(const CVertexDeclaration* declaration,
                                                 Node** previous) const {
    Node* prev = nullptr;
    for (Node* n = nodes_; n; prev = n, n = n->next) {
        if (n->declaration == declaration) {
            if (previous) *previous = prev;
            return n;
        }
    }
    return nullptr;
}

uint32_t CInputSignature::nodeCount() const {
    uint32_t n = 0;
    for (Node* p = nodes_; p; p = p->next) ++n;
    return n;
}

bool CInputSignature::RemoveDeclaration(const CVertexDeclaration* declaration) {
    Node* prev = nullptr;
    Node* n = FindNode(declaration, &prev);
    if (!n) return false;
    (prev ? prev->next : nodes_) = n->next;
    for (platform::GpuInputLayout* l : n->layouts)
        if (l) l->release();
    delete n;
    return true;
}

platform::GpuInputLayout* CInputSignature::GetInputLayout(const CVertexDeclaration* declaration,
                                                          const uint32_t* streamValues,
                                                          const CVertexShader* shader) {
    if (!declaration || !shader) return nullptr;
    Node* node = FindNode(declaration, nullptr);
    if (!node) {
        node = new (std::nothrow) Node;
        if (!node) return nullptr;
        node->declaration = declaration;
        node->layouts.assign(size_t(1) << declaration->streamCount(), nullptr);
        node->next = nodes_;
        nodes_ = node;
    }
    uint32_t key = 0;
    for (uint32_t s = 0; s < declaration->streamCount(); ++s)
        key |= (streamValues[declaration->stream(s) & 31] & 1u) << s;
    if (node->layouts[key]) return node->layouts[key];

    std::vector<platform::GpuInputElement> descs;
    uint64_t fed = 0;
    const S_VERTEX_ELEMENT* elements = declaration->elements();
    for (uint32_t i = 0; i < declaration->count(); ++i) {
        const S_VERTEX_ELEMENT& e = elements[i];
        for (uint32_t j = 0; j < elements_.size() && j < 64; ++j) {
            if (elements_[j].usage != e.usage || elements_[j].semanticIndex != e.usageIndex) continue;
            platform::GpuInputElement d;
            const char* name = SemanticOfUsage(e.usage, false);
            d.semanticName = name ? name : "";
            d.semanticIndex = e.usageIndex;
            d.format = VertexElementFormat(e.type);
            d.slot = uint32_t(e.stream);
            d.offset = uint32_t(e.offset);
            const bool perVertex = streamValues[uint32_t(e.stream) & 31] & 1u;
            d.perInstance = !perVertex;
            d.stepRate = perVertex ? 0 : 1;
            descs.push_back(d);
            fed |= 1ull << j;
            break;
        }
    }
    // Inputs no element feeds read the first element's data.
    if (!descs.empty()) {
        const platform::GpuInputElement first = descs[0];
        for (uint32_t j = 0; j < elements_.size() && j < 64; ++j) {
            if ((fed >> j & 1) || elements_[j].usage == kNoUsage) continue;
            platform::GpuInputElement d = first;
            d.semanticName = SemanticOfUsage(elements_[j].usage, false);
            d.semanticIndex = elements_[j].semanticIndex;
            descs.push_back(d);
        }
    }
    platform::GpuInputLayout* layout = nullptr;
    const int32_t result = device_->gpu()->createInputLayout(
        descs.data(), uint32_t(descs.size()), shader->byteCode, shader->byteCodeCopySize, &layout);
    if (result != platform::GPU_OK) {
        device_->ReportError(result);
        return nullptr;
    }
    node->layouts[key] = layout;
    return layout;
}

}  // namespace vexa
