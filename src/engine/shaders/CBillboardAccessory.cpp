#include "engine/shaders/CBillboardAccessory.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kVS;

constexpr std::uint32_t kBbBaseCounts[CBillboardAccessory::kTypes] = {3, 2, 3, 2, 2, 2, 2, 2, 3, 0, 3, 2};

const S_SHADER_PARAMETER_DESC kBbMatrixParameters[] = {
    {"mBbL2W", kVS, kParamFloat4, 3}, {"mBbL2P", kVS, kParamFloat4, 3}, {"BbDir", kVS, kParamFloat3, 0},
    {"BbStep", kVS, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kBbScaledParameters[] = {
    {"mBbL2W", kVS, kParamFloat4, 3}, {"mBbL2P", kVS, kParamFloat4, 3}, {"BbScl", kVS, kParamFloat4, 0},
    {"BbDir", kVS, kParamFloat3, 0},  {"BbStep", kVS, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kBbPositionParameters[] = {
    {"BbPos", kVS, kParamFloat3, 0}, {"BbAxisY", kVS, kParamFloat3, 0}, {"BbL2WScl", kVS, kParamFloat3, 0},
    {"BbDir", kVS, kParamFloat3, 0}, {"BbStep", kVS, kParamFloat4, 0}};

bool bbValidType(std::int32_t t) { return t >= 0 && t < CBillboardAccessory::kTypes; }
bool bbPositionType(std::int32_t t) { return t == 2 || t == 8; }
bool bbScaledType(std::int32_t t) { return t == 0 || t == 10; }

std::int32_t bbProperty(const S_SHADER_ACCESSORY_DESC* desc, const char* name, std::int32_t fallback) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, name);
    return p ? std::int32_t(p->value) : fallback;
}

using BbMat = Matrix4;

BbMat bbIdentity() { return Matrix4::identity(); }

BbMat bbFrom(const float* m) {
    BbMat r;
    std::memcpy(r.m, m, 64);
    return r;
}

BbMat bbMul(const BbMat& a, const BbMat& b) {
    BbMat r;
    MatrixMultiply(&r, &a, &b);
    return r;
}

BbMat bbTranspose(const BbMat& a) {
    BbMat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

// M x D (columns scaled) or D x M (rows scaled).
BbMat bbScaleColumns(BbMat a, const float s[3]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) a.m[r][c] *= s[c];
    return a;
}
BbMat bbScaleRows(BbMat a, const float s[3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) a.m[r][c] *= s[r];
    return a;
}

void bbCross(const float* a, const float* b, float* out) {
    const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

void bbNormalize(float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f) v[0] /= l, v[1] /= l, v[2] /= l;
}

void bbSetRow(BbMat& m, int r, const float* v) {
    m.m[r][0] = v[0], m.m[r][1] = v[1], m.m[r][2] = v[2], m.m[r][3] = 0.0f;
}

// Facing basis: x = u x d, y = u, z = x x y.
BbMat bbFacing(const float* d, const float* u) {
    float x[3], y[3] = {u[0], u[1], u[2]}, z[3];
    bbCross(u, d, x);
    bbNormalize(x);
    bbNormalize(y);
    bbCross(x, y, z);
    BbMat m = bbIdentity();
    bbSetRow(m, 0, x), bbSetRow(m, 1, y), bbSetRow(m, 2, z);
    return m;
}

// Direction basis: z = d, x = u x d, y = z x x.
BbMat bbDirected(const float* d, const float* u) {
    float x[3], y[3], z[3] = {d[0], d[1], d[2]};
    bbNormalize(z);
    bbCross(u, d, x);
    bbNormalize(x);
    bbCross(z, x, y);
    BbMat m = bbIdentity();
    bbSetRow(m, 0, x), bbSetRow(m, 1, y), bbSetRow(m, 2, z);
    return m;
}

BbMat bbRotateZ(float a) {
    BbMat m = bbIdentity();
    const float c = std::cos(a), s = std::sin(a);
    m.m[0][0] = c, m.m[0][1] = s, m.m[1][0] = -s, m.m[1][1] = c;
    return m;
}

// The inverse of a rigid view matrix: the transposed rotation with the
// translation carried back.
BbMat bbRigidInverse(const BbMat& v) {
    BbMat r = bbIdentity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = v.m[j][i];
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(v.m[3][0] * r.m[0][j] + v.m[3][1] * r.m[1][j] + v.m[3][2] * r.m[2][j]);
    return r;
}

// The view direction of the pass: from the inverse of its world-to-projection.
void bbPassDirection(const BbMat& q, float out[3]) {
    BbMat n;
    if (!MatrixInverse(&n, nullptr, &q)) n = bbIdentity();
    const float w = n.m[3][3];
    const float r = std::fabs(w) <= ShaderClass::kEpsilon ? n.m[2][3] : n.m[2][3] / w;
    for (int c = 0; c < 3; ++c) out[c] = -(n.m[2][c] + r * n.m[3][c]);
}

}  // namespace

std::uint32_t CBillboardAccessory::BaseCount(std::int32_t t) { return bbValidType(t) ? kBbBaseCounts[t] : 0; }

std::uint32_t CBillboardAccessory::LinkedCount() const {
    std::uint32_t n = BaseCount(type);
    if (type <= 2 && directionSwitch != 0) n += directionSwitch == 4 ? 2 : 1;
    return n;
}

const S_SHADER_PARAMETER_BLOCK* CBillboardAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    if (type == 9) return previous;
    const S_SHADER_PARAMETER_DESC* table =
        bbPositionType(type) ? kBbPositionParameters : bbScaledType(type) ? kBbScaledParameters : kBbMatrixParameters;
    block.Link(previous, table, LinkedCount());
    return &block;
}

bool CBillboardAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set || type == 9) return true;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex, n = LinkedCount();
    std::uint32_t next = b;
    if (bbPositionType(type)) {
        const float zero[3] = {0, 0, 0}, up[3] = {0, 1, 0}, one[3] = {1, 1, 1};
        PSet::SetFloat3(set, b, zero);
        PSet::SetFloat3(set, b + 1, up);
        PSet::SetFloat3(set, b + 2, one);
        next = b + 3;
    } else {
        std::memcpy(localToWorld, bbIdentity().m, 64);
        std::memcpy(localToProjection, bbIdentity().m, 64);
        PSet::SetBlock(set, b, localToWorld, 48);
        PSet::SetBlock(set, b + 1, localToProjection, 48);
        next = b + 2;
        if (bbScaledType(type)) {
            const float one[4] = {1, 1, 1, 1};
            PSet::SetFloat4(set, next++, one);
        }
    }
    if (next < b + n) {
        const float zero[3] = {0, 0, 0};
        PSet::SetFloat3(set, next++, zero);
    }
    if (next < b + n) {
        const float step[4] = {3, 3, 3, 3};
        PSet::SetFloat4(set, next, step);
    }
    return true;
}

void CBillboardAccessory::Direction(float a, float b, std::int32_t s, const float* stepW, float out[3]) {
    const float l = std::sqrt(a * a + b * b);
    if (l > 0.0f) a /= l, b /= l;
    // Cosine and sine of the turn.
    float c = 1.0f, sn = 0.0f;
    std::int32_t turn = s;
    if (s == 4) {
        const float w = stepW ? *stepW : 0.0f;
        turn = w == 2.0f ? 1 : w == 4.0f ? 2 : w == 0.70710677f ? 3 : 0;
    }
    switch (turn) {
    case 0: break;
    case 1: c = 0.0f, sn = 1.0f; break;
    case 2: c = -0.70710677f, sn = 0.70710677f; break;
    case 3: c = -0.9238795f, sn = 0.38268343f; break;
    default: c = sn = 0.0f; break;
    }
    const float o1 = a * c - b * sn, o2 = a * sn + b * c;
    out[0] = o1, out[1] = -o1, out[2] = o2;
}

void CBillboardAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    const CShaderContext* ctx = shader ? shader->context : nullptr;
    if (!set || !ctx || type == 9) return;
    S_BILLBOARD_INPUT in{};
    const CShaderParameterSet* transforms = ctx->ParameterSet(kSlotTransforms);
    if (const float* w = ShaderClass::Floats(transforms, ctxparam::mL2W)) std::memcpy(in.world, w, 48);
    if (const float* q = ShaderClass::Floats(transforms, ctxparam::mW2P)) std::memcpy(in.worldToProjection, q, 64);
    const S_SHADER_ENVIRONMENT* env = ctx->environment;
    static const S_SHADER_CAMERA kBbNoCamera{};
    in.camera = env && env->camera ? env->camera : &kBbNoCamera;
    Compute(set, in);
}

void CBillboardAccessory::Compute(CShaderParameterSet* set, const S_BILLBOARD_INPUT& in) {
    if (!set || type == 9 || !bbValidType(type)) return;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    const std::uint32_t watched = bbScaledType(type) ? 3 : 2;
    bool any = false;
    for (std::uint32_t i = 0; i < watched; ++i) any = any || ShaderClass::IsUsed(set, b + i);
    if (!any) return;

    const S_SHADER_CAMERA& cam = *in.camera;
    const float(*w)[4] = in.world;
    float s[3];
    for (int c = 0; c < 3; ++c) s[c] = std::sqrt(w[0][c] * w[0][c] + w[1][c] * w[1][c] + w[2][c] * w[2][c]);
    const float yW[3] = {w[0][1], w[1][1], w[2][1]};
    const float toEye[3] = {cam.eye[0] - cam.target[0], cam.eye[1] - cam.target[1], cam.eye[2] - cam.target[2]};
    const BbMat V = bbFrom(cam.view), P = bbFrom(cam.projection), C = bbFrom(cam.viewProjection);
    const BbMat Q = bbFrom(in.worldToProjection);

    if (bbPositionType(type)) {
        PSet::SetFloat3(set, b, cam.eye);
        const float axis[3] = {yW[0] / s[1], yW[1] / s[1], yW[2] / s[1]};
        PSet::SetFloat3(set, b + 1, axis);
        PSet::SetFloat3(set, b + 2, s);
        if (type == 2 && directionSwitch != 0 && ShaderClass::IsUsed(set, b + 3)) {
            const bool stepBound = directionSwitch == 4 && ShaderClass::IsUsed(set, b + 4);
            float dir[3];
            Direction(0.0f, 1.0f, directionSwitch, stepBound ? ShaderClass::Floats(set, b + 4) + 3 : nullptr, dir);
            PSet::SetFloat3(set, b + 3, dir);
        }
        return;
    }

    BbMat l2w, l2p;
    switch (type) {
    case 0:
    case 10: {
        if (type == 0) {
            l2w = bbScaleColumns(bbTranspose(V), s);
        } else {
            BbMat R;
            for (int c = 0; c < 3; ++c) {
                R.m[c][0] = w[0][c], R.m[c][1] = w[1][c], R.m[c][2] = w[2][c], R.m[c][3] = 0.0f;
            }
            R.m[3][0] = R.m[3][1] = R.m[3][2] = 0.0f, R.m[3][3] = 1.0f;
            const float theta = Matrix4::getEulerXYZ(R).z;
            l2w = bbScaleRows(bbMul(bbRotateZ(theta - cam.roll), bbTranspose(V)), s);
        }
        l2p = bbMul(l2w, C);
        const float scale[4] = {P.m[0][0] * s[0], P.m[1][1] * s[1], P.m[2][2] * s[2], P.m[2][3]};
        PSet::SetFloat4(set, b + 2, scale);
        break;
    }
    case 1:
        l2w = bbScaleColumns(bbFacing(toEye, yW), s);
        l2p = bbMul(l2w, C);
        break;
    case 3:
    case 4:
    case 5: {
        float dQ[3];
        bbPassDirection(Q, dQ);
        const float up[3] = {0, 1, 0};
        l2w = bbScaleColumns(bbDirected(dQ, type == 3 ? up : yW), s);
        l2p = bbMul(l2w, Q);
        break;
    }
    case 6:
        l2w = bbScaleColumns(bbTranspose(V), s);
        l2p = bbScaleColumns(bbMul(bbRigidInverse(V), Q), s);
        break;
    case 7:
        l2w = bbScaleColumns(bbFacing(toEye, yW), s);
        l2p = bbMul(l2w, Q);
        break;
    case 11: {
        BbMat R;
        for (int c = 0; c < 3; ++c) {
            R.m[c][0] = w[0][c], R.m[c][1] = w[1][c], R.m[c][2] = w[2][c], R.m[c][3] = 0.0f;
        }
        R.m[3][0] = R.m[3][1] = R.m[3][2] = 0.0f, R.m[3][3] = 1.0f;
        const float theta = Matrix4::getEulerXYZ(R).z;
        const float up[3] = {0, 1, 0};
        l2w = bbScaleRows(bbMul(bbRotateZ(theta), bbFacing(toEye, up)), s);
        l2p = bbMul(l2w, C);
        break;
    }
    default: return;
    }
    std::memcpy(localToWorld, l2w.m, 64);
    std::memcpy(localToProjection, l2p.m, 64);
    ShaderClass::MarkRows(set, b, 3);
    ShaderClass::MarkRows(set, b + 1, 3);

    if (type > 1 || directionSwitch == 0) return;
    const std::uint32_t dirIndex = b + (type == 0 ? 3 : 2);
    if (!ShaderClass::IsUsed(set, dirIndex)) return;
    float a, c;
    if (type == 0) {
        a = V.m[0][2], c = V.m[2][2];
        if (a == 0.0f && c == 0.0f) {
            a = V.m[1][0] * V.m[2][2] - V.m[1][2] * V.m[2][0];
            c = V.m[1][2] * V.m[0][0] - V.m[1][0] * V.m[0][2];
        }
    } else {
        a = l2w.m[2][0], c = l2w.m[2][2];
        if (a == 0.0f && c == 0.0f) {
            a = l2w.m[0][1] * l2w.m[2][2] - l2w.m[2][1] * l2w.m[0][2];
            c = l2w.m[0][0] * l2w.m[2][1] - l2w.m[0][1] * l2w.m[2][0];
        }
    }
    const bool stepBound = directionSwitch == 4 && ShaderClass::IsUsed(set, dirIndex + 1);
    float dir[3];
    Direction(a, c, directionSwitch, stepBound ? ShaderClass::Floats(set, dirIndex + 1) + 3 : nullptr, dir);
    PSet::SetFloat3(set, dirIndex, dir);
}

std::uint32_t CBillboardAccessoryCreator::GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) {
    const std::int32_t type = bbProperty(desc, "Type", -1);
    if (!bbValidType(type)) return 0;
    const std::int32_t sw = bbProperty(desc, "Switch", 0);
    return CBillboardAccessory::BaseCount(type) + (sw == 0 ? 0 : sw == 4 ? 2 : 1);
}

std::uint32_t CBillboardAccessoryCreator::GetSize(const S_SHADER_ACCESSORY_DESC* desc) {
    return bbValidType(bbProperty(desc, "Type", -1)) ? sizeof(CBillboardAccessory) : 0;
}

CShaderAccessory* CBillboardAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                        CShaderProgram*) {
    const std::int32_t type = bbProperty(desc, "Type", -1);
    const S_SHADER_PROGRAM_PROPERTY* stereo = CShaderPropertyTable::Find(desc, "S3D");
    if (!memory || !bbValidType(type) || !stereo) return nullptr;
    auto* a = new (memory) CBillboardAccessory();
    a->type = type;
    a->directionSwitch = type <= 2 ? bbProperty(desc, "Switch", 0) : 0;
    a->stereo = stereo->value != 0 ? 1 : 0;
    return a;
}

void CBillboardAccessoryCreator::Register() {
    static CBillboardAccessoryCreator billboard("Billboard");
    static CBillboardAccessoryCreator shadow("BillboardShadow");
}

}  // namespace vexa
