#pragma once
// An upright capsule that collides and slides: it keeps contact planes
// between moves, pushes itself out of shallow penetrations, projects its
// motion onto the planes (along one, or along the crease of two), refuses
// slopes steeper than its limit and stops at the first obstacle its sweep
// meets. Its world runs the per-object contact collection and sweep.
#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "engine/core/CResource.h"
#include "engine/math/Vector.h"

namespace vexa {

class CCollisionObject;
class CCollisionWorld;
struct CCapsule;

struct S_CC_CONTACT {
    Vector4 normal;  // from the obstacle toward the capsule
    float distance;  // negative: penetration depth
    float projection;
    std::uint8_t valid;
};

// The contact planes a controller keeps between moves: grown through the
// collision system's allocator by blocks of 64 records. A record that finds
// no room (the allocator refused) is left out; the move goes on without it.
class CContactList {
public:
    static constexpr std::uint64_t kGrowth = 64;

    CContactList() = default;
    ~CContactList() { Release(); }
    CContactList(const CContactList&) = delete;
    CContactList& operator=(const CContactList&) = delete;

    // False when the record could not be stored.
    bool Append(const S_CC_CONTACT& contact);
    // Replaces the contents (records that find no room are left out).
    void Assign(std::initializer_list<S_CC_CONTACT> contacts);
    // Drops the records whose valid byte is clear, keeping the order.
    void KeepValid();
    void Clear() { count_ = 0; }
    void Release();

    std::uint64_t size() const { return count_; }
    std::uint64_t capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    S_CC_CONTACT& operator[](std::uint64_t i) { return data_[i]; }
    const S_CC_CONTACT& operator[](std::uint64_t i) const { return data_[i]; }
    S_CC_CONTACT* begin() { return data_; }
    S_CC_CONTACT* end() { return data_ + count_; }

private:
    S_CC_CONTACT* data_ = nullptr;
    std::uint64_t count_ = 0;
    std::uint64_t capacity_ = 0;
};

class CCharacterController : public CResource {
public:
    static constexpr float kContactOffset = 0.0011920929f;
    static constexpr float kTolerance = 0.005f;
    static constexpr float kSameNormal = 0.9988079f;

    // Over a new capsule object of the collision system; null when the
    // system, the pool or the allocator refuses (nothing left behind).
    static CCharacterController* Create(const CCapsule& capsule);
    void Destroy() override;

    // Gathers contacts, slides, then moves by the motion left.
    void Move(std::uint8_t flag);
    // The motion projected onto the contact planes (and their crease); also
    // decides whether the controller stands on ground.
    void ConstrainMotion(Vector4& out);
    void Slide(std::uint8_t flag);
    // Fraction of the motion the capsule travels before `object` blocks it
    // (1 when free); a blocking hit is recorded for the move.
    float SweepAgainst(CCollisionObject* object, std::uint8_t flag);
    void CollectContacts(CCollisionObject* object, std::uint8_t flag);

    void SetPosition(const Vector4& p);
    void Translate(const Vector4& v);
    const Vector4& GetPosition() const { return position_; }
    void SetMotion(const Vector4& v) { motion_ = v; }
    const Vector4& GetMotion() const { return motion_; }
    bool IsOnGround() const { return onGround_ != 0; }
    void SetMaxSlope(float degrees) { maxSlope_ = degrees; }
    void SetGroundAngle(float degrees) { groundAngle_ = degrees; }
    CCollisionObject* GetCapsule() const { return capsule_; }
    CCollisionWorld* GetWorld() const { return world_; }
    void SetWorld(CCollisionWorld* world) { world_ = world; }
    CContactList& Contacts() { return contacts_; }
    const S_CC_CONTACT& Pending() const { return pending_; }
    const S_CC_CONTACT& Blocking() const { return blocking_; }

    // The capsule's filter words.
    void SetGroup(std::uint64_t group);
    void SetMask(std::uint64_t mask);
    std::uint64_t GetGroup() const;
    std::uint64_t GetMask() const;
    // Index of the lowest group bit, -1 without one.
    int GetGroupIndex() const;
    void SetGroupIndex(int i);
    void AddMaskBit(int i);

private:
    explicit CCharacterController(CCollisionObject* capsule);
    ~CCharacterController() override;
    void PlaceCapsule();
    void RecordBlocking(const Vector4& n, float d);
    float SweepWorld();

    Vector4 motion_{};
    Vector4 position_{};
    Vector4 up_{0.0f, 1.0f, 0.0f, 0.0f};
    std::uint8_t onGround_ = 0;
    std::uint64_t sweepIterations_ = 5;
    CCollisionObject* capsule_;
    CCollisionWorld* world_ = nullptr;
    float maxSlope_ = 90.0f;
    float groundAngle_ = 90.0f;
    std::atomic<std::uint32_t> lock_{0};
    CContactList contacts_;
    S_CC_CONTACT pending_{};
    S_CC_CONTACT blocking_{};
};

}  // namespace vexa
