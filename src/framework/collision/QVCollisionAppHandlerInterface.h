#pragma once
// What the game's module handler sees of the collision engine's pairs: the
// broad-phase pair it may let through (and choose the test of), the
// narrow-phase result with its points, check objects that test other
// collision objects against one side of the pair, and the application data
// the game hangs on engine objects.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {
class CCollisionObject;
struct CCollisionBpPair;
struct S_CE_BNP_OUTPUT;
}  // namespace vexa

struct TypeNameRecord;

namespace brisal {

class QVCollisionObject;

class ICollisionAppData {
public:
    virtual ~ICollisionAppData() = default;
    virtual const TypeNameRecord* typeName() const = 0;
};

// The framework's own kind: a material value.
class CollisionAppMaterialData : public ICollisionAppData {
public:
    explicit CollisionAppMaterialData(std::uint32_t materialValue) : material(materialValue) {}
    const TypeNameRecord* typeName() const override;
    std::uint32_t material;
};

// The application data kept on an engine object (null when none).
ICollisionAppData* appDataOf(const vexa::CCollisionObject* object);

class IIntersectCheckObject {
public:
    virtual ~IIntersectCheckObject() = default;
    virtual bool intersects(QVCollisionObject* other) = 0;
    // The contact of the other object against this one: the deepest point
    // on each (w 0) and the normal; false when apart or when the engine has
    // no test for the two shapes.
    virtual bool closestPoints(QVCollisionObject* other, Vector4& onOther, Vector4& onThis, Vector4* normal) = 0;
    virtual std::uint64_t group() const = 0;
    virtual ICollisionAppData* appData() const = 0;
};

class IntersectCheckObject : public IIntersectCheckObject {
public:
    explicit IntersectCheckObject(vexa::CCollisionObject* object);
    ~IntersectCheckObject() override;
    bool intersects(QVCollisionObject* other) override;
    bool closestPoints(QVCollisionObject* other, Vector4& onOther, Vector4& onThis, Vector4* normal) override;
    std::uint64_t group() const override;
    ICollisionAppData* appData() const override;

private:
    vexa::CCollisionObject* object;
};

class IIntersectCheckPair {
public:
    virtual ~IIntersectCheckPair() = default;
    virtual bool intersects() = 0;
    virtual bool closestPoints(Vector4& onFirst, Vector4& onSecond, Vector4* normal) = 0;
    virtual std::uint64_t firstGroup() const = 0;
    virtual std::uint64_t secondGroup() const = 0;
    virtual ICollisionAppData* firstAppData() const = 0;
    virtual ICollisionAppData* secondAppData() const = 0;
};

class IntersectCheckPair : public IIntersectCheckPair {
public:
    IntersectCheckPair(vexa::CCollisionObject* first, vexa::CCollisionObject* second);
    ~IntersectCheckPair() override;
    bool intersects() override;
    bool closestPoints(Vector4& onFirst, Vector4& onSecond, Vector4* normal) override;
    std::uint64_t firstGroup() const override;
    std::uint64_t secondGroup() const override;
    ICollisionAppData* firstAppData() const override;
    ICollisionAppData* secondAppData() const override;
    vexa::CCollisionObject* first() const { return a; }
    vexa::CCollisionObject* second() const { return b; }

private:
    vexa::CCollisionObject* a;
    vexa::CCollisionObject* b;
};

class IBpPairInfo {
public:
    virtual ~IBpPairInfo() = default;
    virtual std::uint64_t groupA() const = 0;
    virtual std::uint64_t groupB() const = 0;
    virtual ICollisionAppData* appDataA() const = 0;
    virtual ICollisionAppData* appDataB() const = 0;
    // 0, 1, or -1 for anything else.
    virtual std::int32_t testKind() const = 0;
    // -1, 0 and 1 are kept; anything else becomes -1.
    virtual void setTestKind(std::int32_t kind) = 0;
};

class BpPairInfo : public IBpPairInfo {
public:
    explicit BpPairInfo(vexa::CCollisionBpPair* pair);
    std::uint64_t groupA() const override;
    std::uint64_t groupB() const override;
    ICollisionAppData* appDataA() const override;
    ICollisionAppData* appDataB() const override;
    std::int32_t testKind() const override;
    void setTestKind(std::int32_t kind) override;

private:
    vexa::CCollisionBpPair* pair;
};

class INpPairInfo {
public:
    virtual ~INpPairInfo() = default;
    virtual bool hit() const = 0;
    virtual std::uint64_t groupA() const = 0;
    virtual std::uint64_t groupB() const = 0;
    virtual ICollisionAppData* appDataA() const = 0;
    virtual ICollisionAppData* appDataB() const = 0;
    virtual Vector4 pointA() const = 0;
    virtual Vector4 pointB() const = 0;
    virtual std::int32_t testKind() const = 0;
    // Owned by the caller; null when the object cannot be made.
    virtual IntersectCheckObject* newCheckObjectA() const = 0;
    virtual IntersectCheckObject* newCheckObjectB() const = 0;
    virtual IntersectCheckPair* newCheckPair(bool swap) const = 0;
};

class NpPairInfo : public INpPairInfo {
public:
    NpPairInfo(vexa::CCollisionBpPair* input, vexa::S_CE_BNP_OUTPUT* output);
    bool hit() const override;
    std::uint64_t groupA() const override;
    std::uint64_t groupB() const override;
    ICollisionAppData* appDataA() const override;
    ICollisionAppData* appDataB() const override;
    Vector4 pointA() const override;
    Vector4 pointB() const override;
    std::int32_t testKind() const override;
    IntersectCheckObject* newCheckObjectA() const override;
    IntersectCheckObject* newCheckObjectB() const override;
    IntersectCheckPair* newCheckPair(bool swap) const override;

private:
    vexa::CCollisionBpPair* input;
    vexa::S_CE_BNP_OUTPUT* output;
};

// The game's answers to the scene's pairs.
class IAppClientModuleHandler {
public:
    virtual ~IAppClientModuleHandler() = default;
    // Nonzero: no objection; 0 rejects (a test kind set first keeps a task).
    virtual std::uint64_t onBroadPhasePair(IBpPairInfo* pair) = 0;
    virtual std::uint64_t onNarrowPhasePair(INpPairInfo* pair) = 0;
};

}  // namespace brisal
