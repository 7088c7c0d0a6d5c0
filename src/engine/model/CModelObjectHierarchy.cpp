// The hierarchy step (local node matrices to world, chain by chain, under a
// root matrix or a node of the linked object) and the skinning palette in its
// matrix, dual-quaternion and scale-separated dual-quaternion forms.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/MathLibrary.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/TransformOps.h"
#include "engine/model/CModelData.h"
#include "engine/model/CModelObject.h"

namespace vexa {

namespace {

float hierarchyRowLength(const Matrix4& m, int r) {
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
}

// Rows 0-2 to unit length; returns their lengths.
void hierarchyNormaliseRows(Matrix4& m, float lengths[3]) {
    for (int r = 0; r < 3; ++r) {
        lengths[r] = hierarchyRowLength(m, r);
        const float k = lengths[r] > 0.0f ? 1.0f / lengths[r] : 0.0f;
        for (int c = 0; c < 3; ++c) m.m[r][c] *= k;
    }
}

// The parent node of a chain root on the linked object, or null.
const Matrix4* hierarchyLinkedParent(const S_MODEL_OBJECT* o, std::int32_t rootParent) {
    const S_MODEL_OBJECT* l = o->linked;
    std::int32_t p = -1;
    if (o->attachNode >= 0) {
        p = l->NodeOfId(std::uint32_t(o->attachNode));
    } else if (rootParent < 0) {
        p = l->NodeOfId(std::uint32_t(rootParent) & 0x7FFFFFFFu);
    } else {
        p = rootParent < std::int32_t(l->palette.size()) ? rootParent : -1;
    }
    return p < 0 ? nullptr : &l->palette[std::size_t(p)];
}

}  // namespace

void SeparateRowScales(Matrix4* nodes, std::uint32_t count, const S_JOINT* joints, const Matrix4* top) {
    float topLengths[3] = {1.0f, 1.0f, 1.0f};
    if (top) {
        Matrix4 p = *top;
        hierarchyNormaliseRows(p, topLengths);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        float lengths[3];
        hierarchyNormaliseRows(nodes[i], lengths);
        const std::int32_t parent = joints ? joints[i].parent : -1;
        for (int r = 0; r < 3; ++r) {
            const bool own = i > 0 && parent >= 0 && std::uint32_t(parent) < i;
            const float above = own ? nodes[parent].m[r][3] : topLengths[r];
            nodes[i].m[r][3] = lengths[r] * above;
        }
    }
}

void ApplyRowScales(Matrix4* nodes, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) nodes[i].m[r][c] *= nodes[i].m[r][3];
            nodes[i].m[r][3] = 0.0f;
        }
}

Matrix4* MultiplyScaleSeparated(Matrix4* out, const Matrix4& parent, const Matrix4& child) {
    Matrix4 a = parent, b = child;
    const float stored[3] = {child.m[0][3], child.m[1][3], child.m[2][3]};
    for (int r = 0; r < 3; ++r) a.m[r][3] = b.m[r][3] = 0.0f;
    for (int c = 0; c < 3; ++c) b.m[3][c] *= parent.m[c][3];
    MatrixMultiply(out, &b, &a);
    for (int r = 0; r < 3; ++r) out->m[r][3] = stored[r];
    return out;
}

void DecomposeNodeMatrices(const Matrix4* nodes, const Matrix4* reference, const S_G1M_SKELETON& s,
                           S_LOCAL_TRANSFORM* out) {
    Matrix4 inverse = Matrix4::identity();
    float t[3] = {0, 0, 0};
    if (reference) {
        if (!MatrixInverse(&inverse, nullptr, reference)) inverse = Matrix4::identity();
        inverse.m[3][0] = inverse.m[3][1] = inverse.m[3][2] = 0.0f;
        inverse.m[3][3] = 1.0f;
        for (int c = 0; c < 3; ++c) t[c] = reference->m[3][c];
    }
    auto shifted = [&](std::uint32_t i) {
        Matrix4 m = nodes[i];
        for (int c = 0; c < 3; ++c) m.m[3][c] -= t[c];
        return m;
    };
    auto record = [&](std::uint32_t i, const Matrix4& l) {
        S_LOCAL_TRANSFORM& r = out[i];
        for (int k = 0; k < 3; ++k) r.scale[k] = hierarchyRowLength(l, k);
        r.parent = s.joints[i].parent;
        Quaternion q;
        QuaternionRotationMatrix(&q, &l);
        r.rotation[0] = q.x, r.rotation[1] = q.y, r.rotation[2] = q.z, r.rotation[3] = q.w;
        std::memcpy(r.translation, l.m[3], 16);
    };
    const std::uint32_t joints = s.jointCount;
    const std::uint32_t chains = std::min<std::uint32_t>(s.ChainCount(), std::uint32_t(std::max<std::int16_t>(s.secondCount, 0)));
    std::uint32_t j = 0;
    for (std::uint32_t r = 0; r < chains; ++r) {
        if (r > 0) ++j;
        if (j >= joints) break;
        Matrix4 l;
        const Matrix4 root = shifted(j);
        MatrixMultiply(&l, &root, &inverse);
        record(j, l);
        const std::uint32_t last = std::min(j + std::uint32_t(std::max<std::int16_t>(s.second[r], 0)), joints - 1);
        for (std::uint32_t d = j + 1; d <= last; ++d) {
            const std::int32_t p = s.joints[d].parent;
            Matrix4 pinv = Matrix4::identity();
            if (p >= 0 && std::uint32_t(p) < d) {
                const Matrix4 pm = shifted(std::uint32_t(p));
                if (!MatrixInverse(&pinv, nullptr, &pm)) pinv = Matrix4::identity();
            }
            const Matrix4 m = shifted(d);
            MatrixMultiply(&l, &m, &pinv);
            record(d, l);
        }
        j = last;
    }
}

void ScaleNodeRows(Matrix4* nodes, const S_G1M_SKELETON& s, const Vector4* factors) {
    for (std::uint32_t i = 0; i < s.jointCount; ++i) {
        const float f[3] = {factors[i].x, factors[i].y, factors[i].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) nodes[i].m[r][c] *= f[r];
    }
}

namespace {

void hierarchyRun(S_MODEL_OBJECT* o, const Matrix4* root) {
    const S_G1M_SKELETON* s = o->ModelSkeleton();
    if (!s) return;
    const std::uint32_t joints = std::min<std::uint32_t>(s->jointCount, std::uint32_t(o->palette.size()));
    const std::uint32_t chains = std::min<std::uint32_t>(s->ChainCount(), std::uint32_t(std::max<std::int16_t>(s->secondCount, 0)));
    Matrix4* n = o->palette.data();
    const bool separated = o->scaleSeparated != 0;
    std::uint32_t j = 0;
    for (std::uint32_t r = 0; r < chains; ++r) {
        if (r > 0) ++j;
        if (j >= joints) break;
        const Matrix4* parent = root;
        if (o->linked) {
            parent = hierarchyLinkedParent(o, s->joints[j].parent);
            // A chain root whose linked node is missing stays local.
        }
        const std::uint32_t c = std::uint32_t(std::max<std::int16_t>(s->second[r], 0));
        const std::uint32_t last = std::min(j + c, joints - 1);
        if (!separated) {
            if (parent) MatrixMultiply(&n[j], &n[j], parent);
            for (std::uint32_t d = j + 1; d <= last; ++d) {
                const std::int32_t p = s->joints[d].parent;
                const Matrix4* pm = p >= 0 && std::uint32_t(p) < d ? &n[p] : parent;
                if (pm) MatrixMultiply(&n[d], &n[d], pm);
            }
        } else {
            // Rows to unit length, each keeping its length times the stored
            // length of its parent's row; then combine root to leaves.
            Matrix4 top = parent ? *parent : Matrix4::identity();
            float lengths[3];
            hierarchyNormaliseRows(top, lengths);
            for (int row = 0; row < 3; ++row) top.m[row][3] = lengths[row];
            for (std::uint32_t d = j; d <= last; ++d) {
                hierarchyNormaliseRows(n[d], lengths);
                const std::int32_t p = s->joints[d].parent;
                const Matrix4& above = d > j && p >= 0 && std::uint32_t(p) < d ? n[p] : top;
                for (int row = 0; row < 3; ++row) n[d].m[row][3] = lengths[row] * above.m[row][3];
            }
            MultiplyScaleSeparated(&n[j], top, n[j]);
            for (std::uint32_t d = j + 1; d <= last; ++d) {
                const std::int32_t p = s->joints[d].parent;
                MultiplyScaleSeparated(&n[d], p >= 0 && std::uint32_t(p) < d ? n[p] : top, n[d]);
            }
        }
        j = last;
    }
    if (separated) ApplyRowScales(n, std::uint32_t(o->palette.size()));
}

}  // namespace

void CalcHierarchy(S_MODEL_OBJECT* o, const Matrix4* root) {
    if (!o || !o->ModelSkeleton()) return;
    if (o->linked) {
        hierarchyRun(o, nullptr);
        return;
    }
    if (o->rootMatrix) {
        hierarchyRun(o, o->rootMatrix);
        return;
    }
    const Matrix4 identity = Matrix4::identity();
    o->rootMatrix = root ? root : &identity;
    hierarchyRun(o, o->rootMatrix);
    o->rootMatrix = nullptr;
}

namespace {

struct PaletteWriter {
    std::vector<float>& out;
    std::size_t at = 0;
    bool Fits(std::size_t floats) const { return at + floats <= out.size(); }
    void Put(const float* v, std::size_t n) {
        if (Fits(n)) std::memcpy(out.data() + at, v, n * sizeof(float));
    }
};

void paletteColumnsAsRows(float* dst, const Matrix4& t) {
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 4; ++r) dst[4 * k + r] = t.m[r][k];
}

void paletteDualQuaternion(float* dst, const Matrix4& t) {
    Quaternion q;
    QuaternionRotationMatrix(&q, &t);
    const Quaternion h{0.5f * t.m[3][0], 0.5f * t.m[3][1], 0.5f * t.m[3][2], 0.0f};
    Quaternion d;
    Flamme::ModelMatrix::multiplyQuaternion(&d, h, q);
    const float v[8] = {q.x, q.y, q.z, q.w, d.x, d.y, d.z, d.w};
    std::memcpy(dst, v, sizeof v);
}

}  // namespace

void BuildSkinningPalette(S_MODEL_OBJECT* o) {
    const S_G1M_SKELETON* s = o ? o->ModelSkeleton() : nullptr;
    if (!s || (o->skinningMode != 0 && o->skinningMode != 1)) return;
    const CModelData* data = o->modelData;
    const S_G1M_SUBUNIT& unit = data->subUnits.units[o->subUnit];
    const bool matrixForm = o->skinningMode == 0;
    const bool separated = !matrixForm && o->scaleSeparated;
    const std::size_t entryFloats = separated ? 24 : 12;
    PaletteWriter w{o->skinningPalette};
    std::uint32_t last = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < unit.ItemCount(); ++i) {
        const S_G1M_SUBUNIT_ITEM& item = unit.items[i];
        if (matrixForm && item.value16 == 3) continue;
        for (std::uint32_t k = 0; k < item.count; ++k) {
            const std::uint32_t m = data->materialItems[item.items[k]].matrixSet;
            if (m == last) continue;
            last = m;
            const S_G1M_MATRIX_SET& set = data->matrixSets[m];
            for (std::uint32_t e = 0; e < set.count; ++e) {
                const S_G1M_MATRIX_SET_ENTRY& entry = set.entries[e];
                const std::int32_t node = std::int32_t(entry.words[1]);
                float block[24];
                if (node < std::int32_t(s->jointCount) && w.Fits(entryFloats)) {
                    // The node's matrix, of the linked object for negative references.
                    const Matrix4* np = nullptr;
                    if (node >= 0) {
                        np = std::uint32_t(node) < o->palette.size() ? &o->palette[std::size_t(node)] : nullptr;
                    } else if (o->linked) {
                        const std::uint32_t ln = std::uint32_t(node) & 0x7FFFFFFFu;
                        np = ln < o->linked->palette.size() ? &o->linked->palette[ln] : nullptr;
                    }
                    const Matrix4 n = np ? *np : Matrix4::identity();
                    const Matrix4* bind = nullptr;
                    if (entry.words[0] != entry.words[1]) {
                        const CModelData* bd = (entry.joint & 0x80000000u)
                                                   ? (o->linked ? o->linked->modelData : nullptr)
                                                   : data;
                        const std::uint32_t bi = entry.joint & 0x7FFFFFFFu;
                        if (bd && bi < bd->matrixCount) bind = reinterpret_cast<const Matrix4*>(bd->matrices[bi]);
                    }
                    Matrix4 t = n;
                    if (bind) MatrixMultiply(&t, bind, &n);
                    if (matrixForm) {
                        paletteColumnsAsRows(block, t);
                    } else if (!separated) {
                        paletteDualQuaternion(block, t);
                        std::memcpy(block + 8, t.m[3], 16);
                    } else {
                        Matrix4 r = n;
                        float len[3];
                        hierarchyNormaliseRows(r, len);
                        Matrix4 sMat = Matrix4::identity(), u = r;
                        sMat.m[0][0] = len[0], sMat.m[1][1] = len[1], sMat.m[2][2] = len[2];
                        if (bind) {
                            Matrix4 inv;
                            TransformOps::setInverseRigid(&inv, bind);
                            MatrixMultiply(&sMat, bind, &sMat);
                            MatrixMultiply(&sMat, &sMat, &inv);
                            MatrixMultiply(&u, bind, &r);
                        }
                        paletteDualQuaternion(block, u);
                        paletteColumnsAsRows(block + 8, sMat);
                        std::memcpy(block + 20, u.m[3], 16);
                    }
                    w.Put(block, entryFloats);
                }
                w.at += entryFloats;
            }
            const bool gap = matrixForm ? o->paletteLayout == 2 : o->paletteLayout != 0;
            if (gap) w.at += entryFloats * set.count;
        }
    }
}

}  // namespace vexa
