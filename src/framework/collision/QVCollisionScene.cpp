#include "framework/collision/QVCollisionScene.h"

#include "engine/collision/CCollisionShape.h"

namespace brisal {

namespace {
bool g_collisionSceneStarted = false;

void place(vexa::CCollisionObject& object, const Vector4& position, const Vector3& angles,
           std::uint32_t collisionType) {
    object.position = position;
    object.rotation.setRotationXYZ(angles.x, angles.y, angles.z);
    object.collisionType = collisionType;
}
}  // namespace

void QVCollisionScene::startUp() { g_collisionSceneStarted = true; }
void QVCollisionScene::end() { g_collisionSceneStarted = false; }
bool QVCollisionScene::isStarted() { return g_collisionSceneStarted; }

QVCollisionObject::QVCollisionObject(vexa::CCollisionObject* engineObject) : engine(engineObject) {}

QVCollisionObject::~QVCollisionObject() { delete engine; }

void QVCollisionObject::setMask(std::uint32_t value) {
    mask = value;
    if (filterApplied && engine) engine->mask = value;
}

QVCollisionObject* QVCollisionScene::add(vexa::CCollisionObject* engineObject) {
    std::lock_guard<std::mutex> guard(lock);
    objects.push_back(std::make_unique<QVCollisionObject>(engineObject));
    return objects.back().get();
}

QVCollisionObject* QVCollisionScene::createBox(const Vector4& position, const Vector3& angles,
                                               const Vector3& extents, std::uint32_t collisionType,
                                               std::uint32_t /*flag*/) {
    auto* box = new vexa::CCollisionBox();
    place(*box, position, angles, collisionType);
    box->extents = extents;
    return add(box);
}

QVCollisionObject* QVCollisionScene::createCapsule(const Vector4& position, const Vector3& angles,
                                                   float height, float radius, std::uint32_t collisionType,
                                                   std::uint32_t /*flag*/) {
    auto* capsule = new vexa::CCollisionCapsule();
    place(*capsule, position, angles, collisionType);
    capsule->height = height;
    capsule->radius = radius;
    return add(capsule);
}

std::size_t QVCollisionScene::objectCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return objects.size();
}

QVCollisionObject* QVCollisionScene::object(std::size_t i) const {
    std::lock_guard<std::mutex> guard(lock);
    return i < objects.size() ? objects[i].get() : nullptr;
}

}  // namespace brisal
