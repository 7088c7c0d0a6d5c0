#include "framework/collision/QVCollisionAppHandlerInterface.h"

#include <new>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/core/Assert.h"
#include "framework/collision/CollisionAppMaterialDataTypeName.h"
#include "framework/collision/QVCollisionScene.h"

namespace brisal {

namespace {

void nullAssert(const char* function) {
    vexa::ReportSuperAssertion("framework/QVCollisionAppHandlerInterface", __LINE__, function, "null object");
}

Vector4 xyz(const Vector4& v) { return Vector4{v.x, v.y, v.z, 0.0f}; }

std::int32_t kindOf(std::int64_t kind) { return kind == 0 || kind == 1 ? static_cast<std::int32_t>(kind) : -1; }

bool closest(vexa::CCollisionObject* first, vexa::CCollisionObject* second, Vector4& onFirst, Vector4& onSecond,
             Vector4* normal) {
    if (!first || !second) return false;
    Vector4 a{}, b{}, n{};
    if (!vexa::CCollisionObject::ComputePenetration(a, b, *first, *second, normal ? &n : nullptr)) return false;
    onFirst = xyz(a);
    onSecond = xyz(b);
    if (normal) *normal = xyz(n);
    return true;
}

}  // namespace

const TypeNameRecord* CollisionAppMaterialData::typeName() const { return &kCollisionAppMaterialDataTypeName; }

ICollisionAppData* appDataOf(const vexa::CCollisionObject* object) {
    return object ? static_cast<ICollisionAppData*>(object->GetAppData()) : nullptr;
}

IntersectCheckObject::IntersectCheckObject(vexa::CCollisionObject* o) : object(o) {
    if (object)
        object->AddRef();
    else
        nullAssert("brisal::IntersectCheckObject::IntersectCheckObject");
}

IntersectCheckObject::~IntersectCheckObject() {
    if (object) object->Release();
}

bool IntersectCheckObject::intersects(QVCollisionObject* other) {
    if (!object || !other || !other->engineObject()) return false;
    return vexa::CCollisionObject::TestIntersection(*other->engineObject(), *object);
}

bool IntersectCheckObject::closestPoints(QVCollisionObject* other, Vector4& onOther, Vector4& onThis,
                                         Vector4* normal) {
    return other && closest(other->engineObject(), object, onOther, onThis, normal);
}

std::uint64_t IntersectCheckObject::group() const { return object ? object->GetGroup() : 0; }
ICollisionAppData* IntersectCheckObject::appData() const { return appDataOf(object); }

IntersectCheckPair::IntersectCheckPair(vexa::CCollisionObject* first, vexa::CCollisionObject* second)
    : a(first), b(second) {
    if (!a || !b) nullAssert("brisal::IntersectCheckPair::IntersectCheckPair");
    if (a) a->AddRef();
    if (b) b->AddRef();
}

IntersectCheckPair::~IntersectCheckPair() {
    if (a) a->Release();
    if (b) b->Release();
}

bool IntersectCheckPair::intersects() { return a && b && vexa::CCollisionObject::TestIntersection(*a, *b); }
bool IntersectCheckPair::closestPoints(Vector4& onFirst, Vector4& onSecond, Vector4* normal) {
    return closest(a, b, onFirst, onSecond, normal);
}
std::uint64_t IntersectCheckPair::firstGroup() const { return a ? a->GetGroup() : 0; }
std::uint64_t IntersectCheckPair::secondGroup() const { return b ? b->GetGroup() : 0; }
ICollisionAppData* IntersectCheckPair::firstAppData() const { return appDataOf(a); }
ICollisionAppData* IntersectCheckPair::secondAppData() const { return appDataOf(b); }

BpPairInfo::BpPairInfo(vexa::CCollisionBpPair* p) : pair(p) {
    if (!pair) nullAssert("brisal::BpPairInfo::BpPairInfo");
}
std::uint64_t BpPairInfo::groupA() const { return pair && pair->a ? pair->a->GetGroup() : 0; }
std::uint64_t BpPairInfo::groupB() const { return pair && pair->b ? pair->b->GetGroup() : 0; }
ICollisionAppData* BpPairInfo::appDataA() const { return pair ? appDataOf(pair->a) : nullptr; }
ICollisionAppData* BpPairInfo::appDataB() const { return pair ? appDataOf(pair->b) : nullptr; }
std::int32_t BpPairInfo::testKind() const { return pair ? kindOf(pair->testKind) : -1; }
void BpPairInfo::setTestKind(std::int32_t kind) {
    if (pair) pair->testKind = kindOf(kind);
}

NpPairInfo::NpPairInfo(vexa::CCollisionBpPair* in, vexa::S_CE_BNP_OUTPUT* out) : input(in), output(out) {
    if (!input || !output) nullAssert("brisal::NpPairInfo::NpPairInfo");
}
bool NpPairInfo::hit() const { return output && output->hit != 0; }
std::uint64_t NpPairInfo::groupA() const { return input && input->a ? input->a->GetGroup() : 0; }
std::uint64_t NpPairInfo::groupB() const { return input && input->b ? input->b->GetGroup() : 0; }
ICollisionAppData* NpPairInfo::appDataA() const { return input ? appDataOf(input->a) : nullptr; }
ICollisionAppData* NpPairInfo::appDataB() const { return input ? appDataOf(input->b) : nullptr; }
Vector4 NpPairInfo::pointA() const { return output ? xyz(output->onA) : Vector4{}; }
Vector4 NpPairInfo::pointB() const { return output ? xyz(output->onB) : Vector4{}; }
std::int32_t NpPairInfo::testKind() const { return input ? kindOf(input->testKind) : -1; }
IntersectCheckObject* NpPairInfo::newCheckObjectA() const {
    return input ? new (std::nothrow) IntersectCheckObject(input->a) : nullptr;
}
IntersectCheckObject* NpPairInfo::newCheckObjectB() const {
    return input ? new (std::nothrow) IntersectCheckObject(input->b) : nullptr;
}
IntersectCheckPair* NpPairInfo::newCheckPair(bool swap) const {
    if (!input) return nullptr;
    return swap ? new (std::nothrow) IntersectCheckPair(input->b, input->a)
                : new (std::nothrow) IntersectCheckPair(input->a, input->b);
}

}  // namespace brisal
