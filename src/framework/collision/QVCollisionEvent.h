#pragma once
// A game subscription to contacts between collision groups of a scene's
// world: one event channel, registered again when asked twice.
#include <cstdint>

namespace vexa {
class ICollisionEventListener;
}

namespace brisal {

class QVCollisionScene;

class QVCollisionEvent {
public:
    explicit QVCollisionEvent(vexa::ICollisionEventListener* listener) : listener(listener) {}
    virtual ~QVCollisionEvent() = default;

    // Pairs of group index a (role 0) against b (role 1), reported by the
    // frame rule of (n, s0, s1); s3 reports their end too.
    void registerPairEvent(QVCollisionScene& scene, std::uint32_t a, std::uint32_t b, std::int32_t n, bool s0,
                           bool s1, bool s3);
    // Pairs within group index g.
    void registerGroupEvent(QVCollisionScene& scene, std::uint32_t g, std::int32_t n, std::uint64_t, std::uint64_t,
                            bool s3);
    void unregisterEvent(QVCollisionScene& scene);

    bool isRegistered() const { return registered != 0; }
    std::int64_t getHandle() const { return handle; }

private:
    bool addChannel(QVCollisionScene& scene, std::uint32_t kind, std::int32_t n, std::uint64_t flags);

    vexa::ICollisionEventListener* listener;
    std::int64_t handle = 0;
    std::uint8_t registered = 0;
};

}  // namespace brisal
