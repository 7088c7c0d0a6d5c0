#include "engine/shaders/ShaderClassUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa::ShaderClass {

float Frac(float x) { return x - std::trunc(x); }

float TimerPhase(float rate, const float timer[4]) {
    const float a = Frac(rate * timer[2]);
    return Frac(rate * timer[0] + a * timer[1]);
}

std::uint32_t Word(const std::uint8_t* key, std::uint32_t w) {
    std::uint32_t v = 0;
    if (key) std::memcpy(&v, key + 4 * w, 4);
    return v;
}

bool KeyHas(const CShader* shader, std::uint32_t w) {
    return shader && shader->currentKey && shader->requestedKey && 4 * (std::uint64_t(w) + 1) <= shader->VariantKeySize();
}

std::uint32_t KeyWord(const CShader* shader, std::uint32_t w, bool requested, std::uint32_t fallback) {
    if (!KeyHas(shader, w)) return fallback;
    return Word(requested ? shader->requestedKey : shader->currentKey, w);
}

bool SetKeyWord(CShader* shader, std::uint32_t w, std::uint32_t value) {
    if (!KeyHas(shader, w)) return false;
    if (Word(shader->requestedKey, w) == value) return true;
    std::memcpy(shader->requestedKey + 4 * w, &value, 4);
    shader->flags |= CShader::kFlagVariantDirty;
    return true;
}

void Timer(const CShaderContext* context, float out[4]) {
    ContextFloat4(context, kSlotSystem, ctxparam::vTimer, out);
}

void ContextFloat4(const CShaderContext* context, std::uint32_t slot, std::uint32_t index, float out[4]) {
    std::fill(out, out + 4, 0.0f);
    const CShaderParameterSet* set = context ? context->ParameterSet(slot) : nullptr;
    if (const float* f = Floats(set, index)) std::copy(f, f + 4, out);
}

bool IsUsed(const CShaderParameterSet* set, std::uint32_t i) {
    return set && i < set->parameterCount && i < 64 && (set->boundMask >> i & 1);
}
bool IsDirty(const CShaderParameterSet* set, std::uint32_t i) {
    return set && i < set->parameterCount && i < 64 && (set->dirtyMask >> i & 1);
}
void MarkDirty(CShaderParameterSet* set, std::uint32_t i) {
    if (set && i < set->parameterCount && i < 64) set->dirtyMask |= std::uint64_t(1) << i;
}
void ClearDirty(CShaderParameterSet* set, std::uint32_t i) {
    if (set && i < set->parameterCount && i < 64) set->dirtyMask &= ~(std::uint64_t(1) << i);
}

const float* Floats(const CShaderParameterSet* set, std::uint32_t i) {
    if (!set || i >= set->parameterCount) return nullptr;
    const S_SHADER_PARAMETER_RECORD* r = set->record(i);
    if (r->source == kSourceBlock || r->source == kSourceBlockDirect)
        return static_cast<const float*>(r->value.storage.data);
    return r->value.f;
}
const std::int32_t* Ints(const CShaderParameterSet* set, std::uint32_t i) {
    return reinterpret_cast<const std::int32_t*>(Floats(set, i));
}

std::uint32_t SlotOfKind(const CShader* shader, std::uint32_t kind) {
    const CShaderTextureKindTable::Entry* e = shader ? shader->textureKinds.Primary(kind) : nullptr;
    return e && e->textureUnit < 16 ? e->textureUnit : 16;
}

void PutTextureOfKind(CShader* shader, std::uint32_t kind, std::uint64_t value) {
    const std::uint32_t slot = SlotOfKind(shader, kind);
    if (slot < 16) shader->pixelTextures[slot] = value;
}

std::uint32_t ProgramSamplerSlot(const CShaderProgram* program, std::uint32_t kind) {
    if (!program) return 16;
    const std::uint64_t passes = program->PassEntryCount();
    for (std::uint64_t i = 0; i < passes; ++i) {
        S_SHADER_PASS_ENTRY entry;
        if (!program->PassEntry(i, &entry)) break;
        // Sampler lists were checked against the image when it was loaded.
        const auto* list = static_cast<const std::uint8_t*>(program->At(entry.samplerList));
        if (!list) continue;
        std::uint16_t n;
        std::memcpy(&n, list, 2);
        for (std::uint16_t r = 0; r < n; ++r) {
            std::uint16_t record[3];
            std::memcpy(record, list + 4 + 12 * std::size_t(r), 6);
            if (record[0] == kind) return record[2] < 16 ? record[2] : 16;
        }
    }
    return 16;
}

void LightDirection(float out[4], float h, float v) {
    const float hr = h * 0.017453292f, vr = v * 0.017453292f;
    float d[3] = {-std::sin(hr) * std::cos(vr), -std::sin(vr), -std::cos(hr) * std::cos(vr)};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
        for (float& c : d) c /= length;
    out[0] = d[0], out[1] = d[1], out[2] = d[2], out[3] = 0.0f;
}

void MarkRows(CShaderParameterSet* set, std::uint32_t i, std::uint32_t n) {
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    const std::uint32_t end = r->dirtyCount ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, n) : n;
    r->dirtyFirst = 0;
    r->dirtyCount = std::uint16_t(std::min<std::uint32_t>(end, 0xFFFF));
    MarkDirty(set, i);
}

void VertexKeyStep(CShader* shader, std::uint32_t word) {
    if (!shader || !shader->program || shader->program->SelectorCount(6) <= 1) return;
    shader->ReselectVariant();
    shader->UpdateTechnique();
    const S_SHADER_INPUT_RECORD* record = shader->CurrentInputRecord();
    const std::uint32_t usage = record ? record->usage : 0, kind = record ? record->kind : 0;
    if (usage != 0)
        SetKeyWord(shader, word, 1);
    else if (KeyWord(shader, word) == 1 && !shader->KeepsInputKeys())
        SetKeyWord(shader, word, 0);
    SetKeyWord(shader, word + 1, kind == 2 ? 1 : 0);
}

std::uint32_t InputKindKey(const CShader* shader, std::uint32_t kind) {
    const std::int32_t i = shader ? shader->InputRecordOfKind(kind) : -1;
    if (i < 0) return 0xFFFFFFFFu;
    const S_SHADER_INPUT_RECORD& r = shader->inputRecords[i];
    const bool mainData = (r.usage == 0 && shader->activeInputCount == 0) || r.usage == shader->activeInputUsage;
    if (mainData) return shader->KeepsInputKeys() ? 1 : 0;
    return 1;
}

}  // namespace vexa::ShaderClass
