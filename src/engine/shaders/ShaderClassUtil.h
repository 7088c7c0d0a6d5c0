#pragma once
// Small helpers the concrete engine shader classes share: the fractional
// part they derive time phases with, the variant-key words of a shader, and
// set-if-changed writes into its own parameter set.
#include <cstdint>
#include <type_traits>

namespace vexa {

class CShader;
class CShaderContext;
class CShaderParameterSet;
class CShaderProgram;

namespace ShaderClass {

constexpr float kEpsilon = 1.1920929e-5f;
// Stage-mask bits of the parameter tables.
constexpr std::uint8_t kVS = 1, kPS = 2;

// Replaces a counted reference: the new one is taken before the old one is
// let go.
template <class T>
void Hold(T*& slot, std::type_identity_t<T>* next) {
    if (next) next->AddRef();
    if (slot) slot->Release();
    slot = next;
}

// Key words that match when equal or when the cached variant has 1 where
// the request has 0.
constexpr bool EqualOrAOne(std::uint32_t a, std::uint32_t b) { return a == b || (a == 1 && b == 0); }

// x minus its integer part toward zero (the sign of x kept).
float Frac(float x);
// A phase that keeps its precision over long run times: from the render
// context's vTimer (time within the period, whole periods, period length).
float TimerPhase(float rate, const float timer[4]);

// Word w of the requested (`requested`) or selected key; `fallback` when the
// program's key does not reach it.
std::uint32_t KeyWord(const CShader* shader, std::uint32_t w, bool requested = true, std::uint32_t fallback = 0);
// Word w of the requested key; marks the variant for re-selection only when
// it changes. False (nothing changed) when the key does not reach it.
bool SetKeyWord(CShader* shader, std::uint32_t w, std::uint32_t value);
// Whether the program's key holds word w.
bool KeyHas(const CShader* shader, std::uint32_t w);
// Word w of a key given as bytes.
std::uint32_t Word(const std::uint8_t* key, std::uint32_t w);

// The context's vTimer (zeros without a system set).
void Timer(const CShaderContext* context, float out[4]);
// A float4 of a context set (zeros when absent).
void ContextFloat4(const CShaderContext* context, std::uint32_t slot, std::uint32_t index, float out[4]);

// Whether the bound program variant reads parameter i of the set.
bool IsUsed(const CShaderParameterSet* set, std::uint32_t i);
bool IsDirty(const CShaderParameterSet* set, std::uint32_t i);
void MarkDirty(CShaderParameterSet* set, std::uint32_t i);
void ClearDirty(CShaderParameterSet* set, std::uint32_t i);
// The stored values of an inline parameter (null beyond the set).
const float* Floats(const CShaderParameterSet* set, std::uint32_t i);
const std::int32_t* Ints(const CShaderParameterSet* set, std::uint32_t i);
// The pixel texture slot the current pass gave a texture kind (16: none).
std::uint32_t SlotOfKind(const CShader* shader, std::uint32_t kind);
// Puts a texture binding value into the shader's pixel texture table at the
// slot the current pass gave the kind; nothing when the pass has none.
void PutTextureOfKind(CShader* shader, std::uint32_t kind, std::uint64_t value);
// The texture slot of the first sampler of that kind in any of the
// program's pass sampler lists (16: none).
std::uint32_t ProgramSamplerSlot(const CShaderProgram* program, std::uint32_t kind);
// The unit direction of a light at horizontal angle h and vertical angle v
// (degrees), pointing from the light towards the origin:
// normalise(-sin h cos v, -sin v, -cos h cos v), w = 0.
void LightDirection(float out[4], float h, float v);
// Marks rows 0 .. n - 1 of a block-bound array dirty (widening the range).
void MarkRows(CShaderParameterSet* set, std::uint32_t i, std::uint32_t n);

// The vertex-key step of the vertex-keyed shaders, on key words `word` (the
// vertex-data switch) and `word` + 1 (the kind switch). Only for programs
// with several variant keys: re-selects the variant when dirty, applies the
// technique, then reads the input record of the current element: a non-zero
// usage sets the first word to 1; a zero usage clears it unless the shadow
// mode keeps input keys; the second word is 1 exactly for records of kind 2
// (no record counts as usage 0, kind 0).
void VertexKeyStep(CShader* shader, std::uint32_t word);
// The rule of the material bank's input keys for the record of `kind`:
// 0xFFFFFFFF without such a record; 0 (1 when the shadow mode keeps input
// keys) when the record is fed by the main data, that is usage 0 while no
// input entry is active, or the active entries' usage; else 1.
std::uint32_t InputKindKey(const CShader* shader, std::uint32_t kind);

}  // namespace ShaderClass

}  // namespace vexa
