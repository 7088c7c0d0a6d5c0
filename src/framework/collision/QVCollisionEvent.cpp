#include "framework/collision/QVCollisionEvent.h"

#include "engine/collision/CCollisionEventTable.h"
#include "engine/collision/CCollisionWorld.h"
#include "framework/collision/QVCollisionScene.h"

namespace brisal {

bool QVCollisionEvent::addChannel(QVCollisionScene& scene, std::uint32_t kind, std::int32_t n, std::uint64_t flags) {
    vexa::CCollisionWorld* world = scene.getWorld();
    if (registered) {
        world->RemoveEventChannel(static_cast<int>(handle));
        registered = 0;
    }
    vexa::S_CE_EVENT_DESC desc;
    desc.listener = listener;
    desc.pairMap = 0;
    desc.kind = kind;
    desc.frames = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    desc.flags = flags;
    const int slot = world->AddEventChannel(desc, listener);
    if (slot < 0) return false;  // every channel in use: stays unregistered
    handle = slot;
    return true;
}

void QVCollisionEvent::registerPairEvent(QVCollisionScene& scene, std::uint32_t a, std::uint32_t b, std::int32_t n,
                                         bool s0, bool s1, bool s3) {
    if (!scene.getWorld()) return;
    const std::uint64_t flags = 4u | (s0 ? 1u : 0u) | (s1 ? 2u : 0u) | (s3 ? 8u : 0u);
    if (!addChannel(scene, 0, n, flags)) return;
    scene.getWorld()->BindEventGroup(static_cast<int>(handle), a, 0, 0);
    scene.getWorld()->BindEventGroup(static_cast<int>(handle), b, 1, 0);
    registered = 1;
}

void QVCollisionEvent::registerGroupEvent(QVCollisionScene& scene, std::uint32_t g, std::int32_t n, std::uint64_t,
                                          std::uint64_t, bool s3) {
    if (!scene.getWorld()) return;
    if (!addChannel(scene, 1, n, 4u | (s3 ? 8u : 0u))) return;
    scene.getWorld()->BindEventGroup(static_cast<int>(handle), g, 0, 1);
    registered = 1;
}

void QVCollisionEvent::unregisterEvent(QVCollisionScene& scene) {
    if (!scene.getWorld()) return;
    scene.getWorld()->RemoveEventChannel(static_cast<int>(handle));
    registered = 0;
}

}  // namespace brisal
