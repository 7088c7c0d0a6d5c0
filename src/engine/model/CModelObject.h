#pragma once
// A model object as the physics and pose code read it: its skeletons (joint
// records with parents and a bone-id map) and the palette of the joints'
// current world matrices, one per joint of the current skeleton. An object
// drawn from a model data also names its sub-unit; `palette` then holds one
// node matrix per node of that sub-unit's skeleton (local after the pose
// operations, world after the hierarchy step).
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace vexa {

class CModelData;
class CResource;
struct S_G1M_SKELETON;

// One joint's rest transform; the parent index sits in the fourth word of
// the scale (-1 for a root).
struct S_JOINT {
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::int32_t parent = -1;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float translation[4] = {};
};

struct S_SKELETON {
    std::vector<S_JOINT> joints;
    // Bone id -> joint index; negative or 0xFFFF: the bone is missing.
    std::vector<std::int16_t> boneIdMap;

    // The joint of a bone id, -1 when it has none.
    std::int32_t JointOfBone(std::uint32_t boneId) const;
    std::int32_t ParentOf(std::int32_t joint) const;
};

struct S_MODEL_OBJECT {
    std::uint32_t currentSkeleton = 0;
    std::vector<S_SKELETON> skeletons;
    std::vector<Matrix4> palette;
    std::uint32_t poseUpdates = 0;

    std::uint32_t subUnit = 0;          // kind-0 sub-unit of the model data drawn
    std::uint32_t layoutWord = 0;
    CModelData* modelData = nullptr;
    S_MODEL_OBJECT* linked = nullptr;   // the object this one hangs on
    CResource* layoutObject = nullptr;
    CResource* instanceStreams = nullptr;
    CResource* morphInstance = nullptr;
    // The palette step's output, sized by the owner; writes stop at its end.
    std::vector<float> skinningPalette;
    std::int8_t skinningMode = 0;       // 0 matrices, 1 dual quaternions, other none
    std::uint8_t scaleSeparated = 0;
    std::uint8_t paletteLayout = 0;
    std::int32_t attachNode = -1;
    const Matrix4* rootMatrix = nullptr;
    std::uint32_t stateWord = 0;

    // Null when the object has no skeleton of that index.
    const S_SKELETON* GetSkeleton(std::uint32_t index) const;
    const S_SKELETON* GetCurrentSkeleton() const { return GetSkeleton(currentSkeleton); }
    // The model data's skeleton of the object's sub-unit, or null.
    const S_G1M_SKELETON* ModelSkeleton() const;
    // The node index of a node id of this object's skeleton, -1 when none.
    std::int32_t NodeOfId(std::uint32_t nodeId) const;
};

// A joint record as local-transform arrays keep it.
using S_LOCAL_TRANSFORM = S_JOINT;

struct S_LOCAL_POSE {
    S_MODEL_OBJECT* object = nullptr;
    S_LOCAL_TRANSFORM* locals = nullptr;  // one per node
};

struct S_NODE_MATRIX_OP {
    std::uint16_t nodeId;
    std::uint8_t operation;   // 0 M x X, 1 affine M x X, 2 X x M, 3 copy, 4 scale the translation row
    const Matrix4* matrix;
};

// A sampled bone: scale, rotation quaternion and translation.
struct S_MOTION_POSE {
    float scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float translation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Node access of every engine model object. Ids with the top bit set name
// nodes of the linked object; ids that name no node read the identity.
class IModelNodeAccess {
public:
    virtual ~IModelNodeAccess();
    virtual void GetNodeMatrix(std::uint32_t nodeId, Matrix4* out) const = 0;
    virtual void GetNodeInverseMatrix(std::uint32_t nodeId, Matrix4* out) const = 0;
    virtual void MultiplyByNodeMatrix(std::uint32_t nodeId, Matrix4* out, const Matrix4* in) const = 0;
    virtual void GetNodeRestMatrix(std::uint32_t nodeId, Matrix4* out) const = 0;
    virtual const Matrix4* GetNodeMatrixPointer(std::uint32_t nodeId) const = 0;
    virtual void Clear() = 0;
};

class CModelObject : public IModelNodeAccess, public S_MODEL_OBJECT {
public:
    CModelObject() = default;
    ~CModelObject() override;
    CModelObject(const CModelObject&) = delete;
    CModelObject& operator=(const CModelObject&) = delete;

    void GetNodeMatrix(std::uint32_t nodeId, Matrix4* out) const override;
    void GetNodeInverseMatrix(std::uint32_t nodeId, Matrix4* out) const override;
    void MultiplyByNodeMatrix(std::uint32_t nodeId, Matrix4* out, const Matrix4* in) const override;
    void GetNodeRestMatrix(std::uint32_t nodeId, Matrix4* out) const override;
    const Matrix4* GetNodeMatrixPointer(std::uint32_t nodeId) const override;
    // Releases the model data, instance streams, layout object and morph
    // state, unlinks and clears the state word.
    void Clear() override;

    // Clear, then holds a reference on each non-null argument and sizes the
    // node matrices to the sub-unit's skeleton.
    void Set(CModelData* data, CResource* streams, CResource* layout, std::uint32_t subUnitIndex = 0);
    void SetModelData(CModelData* data);
    void SetInstanceStreams(CResource* streams);
    void SetLayoutObject(CResource* layout);

    // Positions (fourth rows) of nodes first .. joint count - 1; false when none.
    bool GetNodeBounds(Vector4* minimum, Vector4* maximum, std::uint32_t first) const;
    // True when every node reference of the sub-unit's matrix sets is below count.
    bool PaletteFits(std::uint32_t subUnitIndex, std::uint32_t count) const;

private:
    const Matrix4* SelectNode(std::uint32_t nodeId) const;
};

// ---- pose (locals to node matrices) ----
void SetRestPose(S_MODEL_OBJECT* object);
void CopyRestLocals(S_LOCAL_POSE* pose);
void SetPoseFromLocals(S_MODEL_OBJECT* object, const S_LOCAL_POSE* pose);
void ApplyNodeMatrixOps(S_MODEL_OBJECT* object, const S_NODE_MATRIX_OP* ops, std::uint32_t count);
// Blends one sampled bone into a local transform with weight w: scale and
// translation linearly, rotation by slerp then normalised; the parent stays.
void BlendIntoLocal(S_LOCAL_TRANSFORM* local, const S_MOTION_POSE& sample, float w);
// The matrix of a joint: with the skeleton's scale bit scale, rotation and
// translation, else rotation and translation only.
Matrix4* JointMatrix(Matrix4* out, const S_JOINT& joint, bool scaled);

// ---- hierarchy and skinning ----
void CalcHierarchy(S_MODEL_OBJECT* object, const Matrix4* root);
void BuildSkinningPalette(S_MODEL_OBJECT* object);

// ---- shared transform operations ----
Vector4* LerpVector4(Vector4* out, const Vector4& a, const Vector4& b, float s);
Matrix4* BlendTransformToMatrix(Matrix4* out, const Vector4& scaleA, const Vector4& scaleB, const Quaternion& rotA,
                                const Quaternion& rotB, const Vector4& transA, const Vector4& transB, float s);
Matrix4* BlendRigidToMatrix(Matrix4* out, const Quaternion& rotA, const Quaternion& rotB, const Vector4& transA,
                            const Vector4& transB, float s);
Matrix4* BlendEulerToMatrix(Matrix4* out, const Vector4& scaleA, const Vector4& scaleB, const Vector4& eulerA,
                            const Vector4& eulerB, const Vector4& transA, const Vector4& transB, float s);
void SeparateRowScales(Matrix4* nodes, std::uint32_t count, const S_JOINT* joints, const Matrix4* top);
void ApplyRowScales(Matrix4* nodes, std::uint32_t count);
Matrix4* MultiplyScaleSeparated(Matrix4* out, const Matrix4& parent, const Matrix4& child);
// Local pose records of world node matrices (under `reference` when given).
void DecomposeNodeMatrices(const Matrix4* nodes, const Matrix4* reference, const S_G1M_SKELETON& skeleton,
                           S_LOCAL_TRANSFORM* out);
void ScaleNodeRows(Matrix4* nodes, const S_G1M_SKELETON& skeleton, const Vector4* factors);

// Recomputes the palette from the current skeleton's rest transforms under
// `root` (identity when null). Joints whose parent is not an earlier joint
// hang from the root.
void updateModelPose(S_MODEL_OBJECT* model, const Matrix4* root);

}  // namespace vexa
