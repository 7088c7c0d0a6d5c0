// Model objects drawn from a model data: node access, set and clear, the
// pose operations that fill the node matrices, and the transform blends the
// pose code shares.
#include <algorithm>
#include <cmath>

#include "engine/core/CResource.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/MathUtil.h"
#include "engine/math/ModelMatrix.h"
#include "engine/model/CModelData.h"
#include "engine/model/CModelObject.h"

namespace vexa {

namespace {

std::uint32_t poseNodeCount(const S_G1M_SKELETON* s) {
    return s ? std::max<std::uint32_t>(s->nodeCount, s->jointCount) : 0;
}

const Matrix4& poseIdentity() {
    static const Matrix4 identity = Matrix4::identity();
    return identity;
}

void poseSwap(CResource*& slot, CResource* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

}  // namespace

IModelNodeAccess::~IModelNodeAccess() = default;

const S_G1M_SKELETON* S_MODEL_OBJECT::ModelSkeleton() const {
    if (!modelData || subUnit >= modelData->subUnits.count) return nullptr;
    return modelData->subUnits.units[subUnit].skeleton;
}

std::int32_t S_MODEL_OBJECT::NodeOfId(std::uint32_t nodeId) const {
    const S_G1M_SKELETON* s = ModelSkeleton();
    if (!s) return -1;
    const std::int32_t j = s->mapCount > 0 && nodeId < std::uint32_t(s->mapCount) ? s->nodeMap[nodeId] : -1;
    return j >= 0 && std::uint32_t(j) < palette.size() ? j : -1;
}

Matrix4* JointMatrix(Matrix4* out, const S_JOINT& j, bool scaled) {
    const Quaternion q{j.rotation[0], j.rotation[1], j.rotation[2], j.rotation[3]};
    const Vector4 t{j.translation[0], j.translation[1], j.translation[2], 1.0f};
    if (scaled) return Flamme::ModelMatrix::buildMatrix(out, Vector4{j.scale[0], j.scale[1], j.scale[2], 0.0f}, q, t);
    out->setRotateQuaternionTranslate(q, t);
    return out;
}

// ---- node access ----

CModelObject::~CModelObject() { Clear(); }

const Matrix4* CModelObject::SelectNode(std::uint32_t nodeId) const {
    const S_MODEL_OBJECT* o = (nodeId & 0x80000000u) ? linked : this;
    if (!o) return nullptr;
    const std::int32_t j = o->NodeOfId(nodeId & 0x7FFFFFFFu);
    return j < 0 ? nullptr : &o->palette[std::size_t(j)];
}

void CModelObject::GetNodeMatrix(std::uint32_t nodeId, Matrix4* out) const {
    const Matrix4* m = SelectNode(nodeId);
    *out = m ? *m : poseIdentity();
}

void CModelObject::GetNodeInverseMatrix(std::uint32_t nodeId, Matrix4* out) const {
    const Matrix4* m = SelectNode(nodeId);
    if (!m) {
        *out = poseIdentity();
        return;
    }
    out->setInverseAffine(*m);
}

void CModelObject::MultiplyByNodeMatrix(std::uint32_t nodeId, Matrix4* out, const Matrix4* in) const {
    const Matrix4* m = SelectNode(nodeId);
    MatrixMultiply(out, in, m ? m : &poseIdentity());
}

const Matrix4* CModelObject::GetNodeMatrixPointer(std::uint32_t nodeId) const {
    const Matrix4* m = SelectNode(nodeId);
    return m ? m : &poseIdentity();
}

namespace {

// Rest matrix of joint j composed up its chain; the chain's root may hang
// on the same node index of the linked object (followed a few levels at most).
Matrix4 poseRestChain(const S_MODEL_OBJECT* o, std::int32_t j, int depth) {
    const S_G1M_SKELETON* s = o->ModelSkeleton();
    Matrix4 m = Matrix4::identity();
    if (!s || j < 0 || j >= s->jointCount) return m;
    const bool scaled = (s->word & 1u) != 0;
    JointMatrix(&m, s->joints[j], scaled);
    std::int32_t r = j;
    while (s->joints[r].parent >= 0 && s->joints[r].parent < r) {
        r = s->joints[r].parent;
        Matrix4 p;
        JointMatrix(&p, s->joints[r], scaled);
        MatrixMultiply(&m, &m, &p);
    }
    if (o->linked && depth < 8) {
        const Matrix4 up = poseRestChain(o->linked, r, depth + 1);
        MatrixMultiply(&m, &m, &up);
    }
    return m;
}

}  // namespace

void CModelObject::GetNodeRestMatrix(std::uint32_t nodeId, Matrix4* out) const {
    const S_MODEL_OBJECT* o = (nodeId & 0x80000000u) ? linked : this;
    const std::int32_t j = o ? o->NodeOfId(nodeId & 0x7FFFFFFFu) : -1;
    *out = j < 0 ? poseIdentity() : poseRestChain(o, j, 0);
}

void CModelObject::Clear() {
    if (modelData) static_cast<CResource*>(modelData)->Release();
    modelData = nullptr;
    poseSwap(instanceStreams, nullptr);
    poseSwap(layoutObject, nullptr);
    poseSwap(morphInstance, nullptr);
    linked = nullptr;
    stateWord = 0;
}

void CModelObject::SetModelData(CModelData* data) {
    if (data) data->AddRef();
    if (modelData) modelData->Release();
    modelData = data;
}
void CModelObject::SetInstanceStreams(CResource* streams) { poseSwap(instanceStreams, streams); }
void CModelObject::SetLayoutObject(CResource* layout) { poseSwap(layoutObject, layout); }

void CModelObject::Set(CModelData* data, CResource* streams, CResource* layout, std::uint32_t subUnitIndex) {
    Clear();
    SetModelData(data);
    SetInstanceStreams(streams);
    SetLayoutObject(layout);
    subUnit = subUnitIndex;
    palette.assign(poseNodeCount(ModelSkeleton()), Matrix4::identity());
}

bool CModelObject::GetNodeBounds(Vector4* minimum, Vector4* maximum, std::uint32_t first) const {
    const S_G1M_SKELETON* s = ModelSkeleton();
    const std::uint32_t end = s ? std::min<std::uint32_t>(s->jointCount, std::uint32_t(palette.size())) : 0;
    if (first >= end) return false;
    const Matrix4& f = palette[first];
    *minimum = *maximum = Vector4{f.m[3][0], f.m[3][1], f.m[3][2], f.m[3][3]};
    for (std::uint32_t i = first + 1; i < end; ++i) {
        const float* p = palette[i].m[3];
        minimum->x = std::min(minimum->x, p[0]), maximum->x = std::max(maximum->x, p[0]);
        minimum->y = std::min(minimum->y, p[1]), maximum->y = std::max(maximum->y, p[1]);
        minimum->z = std::min(minimum->z, p[2]), maximum->z = std::max(maximum->z, p[2]);
        minimum->w = std::min(minimum->w, p[3]), maximum->w = std::max(maximum->w, p[3]);
    }
    return true;
}

bool CModelObject::PaletteFits(std::uint32_t subUnitIndex, std::uint32_t count) const {
    if (!modelData || subUnitIndex >= modelData->subUnits.count) return false;
    const S_G1M_SUBUNIT& u = modelData->subUnits.units[subUnitIndex];
    for (std::uint32_t i = 0; i < u.ItemCount(); ++i)
        for (std::uint32_t k = 0; k < u.items[i].count; ++k) {
            const S_G1M_MATRIX_SET& set = modelData->matrixSets[modelData->materialItems[u.items[i].items[k]].matrixSet];
            for (std::uint32_t e = 0; e < set.count; ++e)
                if ((set.entries[e].words[1] & 0x7FFFFFFFu) >= count) return false;
        }
    return true;
}

// ---- pose ----

void SetRestPose(S_MODEL_OBJECT* o) {
    const S_G1M_SKELETON* s = o ? o->ModelSkeleton() : nullptr;
    if (!s) return;
    o->palette.resize(poseNodeCount(s));
    for (std::size_t i = 0; i < o->palette.size(); ++i) {
        if (i < s->jointCount) JointMatrix(&o->palette[i], s->joints[i], (s->word & 1u) != 0);
        else o->palette[i] = Matrix4::identity();
    }
}

void CopyRestLocals(S_LOCAL_POSE* pose) {
    const S_G1M_SKELETON* s = pose && pose->object ? pose->object->ModelSkeleton() : nullptr;
    if (!s || !pose->locals) return;
    const std::uint32_t n = poseNodeCount(s);
    for (std::uint32_t i = 0; i < n; ++i) pose->locals[i] = i < s->jointCount ? s->joints[i] : S_JOINT{};
}

void SetPoseFromLocals(S_MODEL_OBJECT* o, const S_LOCAL_POSE* pose) {
    const S_G1M_SKELETON* s = o ? o->ModelSkeleton() : nullptr;
    if (!s || !pose || !pose->locals) return;
    o->palette.resize(poseNodeCount(s));
    for (std::size_t i = 0; i < o->palette.size(); ++i)
        JointMatrix(&o->palette[i], pose->locals[i], (s->word & 1u) != 0);
}

void ApplyNodeMatrixOps(S_MODEL_OBJECT* o, const S_NODE_MATRIX_OP* ops, std::uint32_t count) {
    if (!o || !ops) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t j = o->NodeOfId(ops[i].nodeId);
        if (j < 0 || !ops[i].matrix) continue;
        Matrix4& m = o->palette[std::size_t(j)];
        const Matrix4& x = *ops[i].matrix;
        switch (ops[i].operation) {
            case 0: MatrixMultiply(&m, &m, &x); break;
            case 1: Matrix4::mulAffine(&m, m, x); break;
            case 2: MatrixMultiply(&m, &x, &m); break;
            case 3: m = x; break;
            case 4:
                for (int c = 0; c < 4; ++c) m.m[3][c] *= x.m[3][c];
                break;
            default: break;
        }
    }
}

void BlendIntoLocal(S_LOCAL_TRANSFORM* l, const S_MOTION_POSE& p, float w) {
    const float u = 1.0f - w;
    for (int i = 0; i < 3; ++i) l->scale[i] = w * p.scale[i] + u * l->scale[i];
    for (int i = 0; i < 4; ++i) l->translation[i] = w * p.translation[i] + u * l->translation[i];
    const Quaternion a{l->rotation[0], l->rotation[1], l->rotation[2], l->rotation[3]};
    const Quaternion b{p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]};
    Quaternion q;
    Quaternion::slerp(&q, a, b, w);
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float k = n > 0.0f ? 1.0f / n : 0.0f;
    l->rotation[0] = q.x * k, l->rotation[1] = q.y * k, l->rotation[2] = q.z * k, l->rotation[3] = q.w * k;
}

// ---- transform blends ----

Vector4* LerpVector4(Vector4* out, const Vector4& a, const Vector4& b, float s) {
    const float u = 1.0f - s;
    *out = Vector4{u * a.x + s * b.x, u * a.y + s * b.y, u * a.z + s * b.z, u * a.w + s * b.w};
    return out;
}

namespace {

Matrix4* poseQuaternionMatrix(Matrix4* out, const Quaternion& q, const Vector4& scale, const Vector4& t) {
    const float k = 2.0f / (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    *out = Matrix4{{{scale.x * (1 - k * (y * y + z * z)), scale.x * k * (x * y + z * w), scale.x * k * (x * z - y * w), 0},
                    {scale.y * k * (x * y - z * w), scale.y * (1 - k * (x * x + z * z)), scale.y * k * (y * z + x * w), 0},
                    {scale.z * k * (x * z + y * w), scale.z * k * (y * z - x * w), scale.z * (1 - k * (x * x + y * y)), 0},
                    {t.x, t.y, t.z, 1}}};
    return out;
}

}  // namespace

Matrix4* BlendTransformToMatrix(Matrix4* out, const Vector4& scaleA, const Vector4& scaleB, const Quaternion& rotA,
                                const Quaternion& rotB, const Vector4& transA, const Vector4& transB, float s) {
    Vector4 scale, t;
    LerpVector4(&scale, scaleA, scaleB, s);
    LerpVector4(&t, transA, transB, s);
    Quaternion q;
    Quaternion::slerp(&q, rotA, rotB, s);
    return poseQuaternionMatrix(out, q, scale, t);
}

Matrix4* BlendRigidToMatrix(Matrix4* out, const Quaternion& rotA, const Quaternion& rotB, const Vector4& transA,
                            const Vector4& transB, float s) {
    Vector4 t;
    LerpVector4(&t, transA, transB, s);
    Quaternion q;
    Quaternion::slerp(&q, rotA, rotB, s);
    return poseQuaternionMatrix(out, q, Vector4{1, 1, 1, 0}, t);
}

Matrix4* BlendEulerToMatrix(Matrix4* out, const Vector4& scaleA, const Vector4& scaleB, const Vector4& eulerA,
                            const Vector4& eulerB, const Vector4& transA, const Vector4& transB, float s) {
    Vector4 sc, e, t;
    LerpVector4(&sc, scaleA, scaleB, s);
    LerpVector4(&e, eulerA, eulerB, s);
    LerpVector4(&t, transA, transB, s);
    float sx, cx, sy, cy, sz, cz;
    sinCos(e.x, &sx, &cx);
    sinCos(e.y, &sy, &cy);
    sinCos(e.z, &sz, &cz);
    *out = Matrix4{{{sc.x * cy * cz, sc.x * cy * sz, sc.x * -sy, 0},
                    {sc.y * (sx * sy * cz - cx * sz), sc.y * (sx * sy * sz + cx * cz), sc.y * sx * cy, 0},
                    {sc.z * (cx * sy * cz + sx * sz), sc.z * (cx * sy * sz - sx * cz), sc.z * cx * cy, 0},
                    {t.x, t.y, t.z, 1}}};
    return out;
}

}  // namespace vexa
