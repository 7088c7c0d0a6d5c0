#include "engine/collision/CCharacterController.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SpinWord.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kTiny = 1.1920929e-5f;
constexpr float kDegrees = 0.017453292f;

bool Blocks(const CCollisionObject& capsule, const CCollisionObject& o) {
    return &capsule != &o && CCollisionObject::FiltersPass(capsule, o);
}

}  // namespace

bool CContactList::Append(const S_CC_CONTACT& contact) {
    if (count_ == capacity_) {
        CCollisionSystem* system = CCollisionSystem::GetInstance();
        if (!system) return false;
        const std::uint64_t grown = capacity_ + kGrowth;
        const AllocInfo info{17, 0, nullptr};
        auto* bigger = static_cast<S_CC_CONTACT*>(
            system->GetAllocator()->Align(grown * sizeof(S_CC_CONTACT), 16, &info));
        if (!bigger) return false;
        for (std::uint64_t i = 0; i < count_; ++i) bigger[i] = data_[i];
        if (data_) system->GetAllocator()->Free(data_);
        data_ = bigger;
        capacity_ = grown;
    }
    data_[count_++] = contact;
    return true;
}

void CContactList::Assign(std::initializer_list<S_CC_CONTACT> contacts) {
    count_ = 0;
    for (const S_CC_CONTACT& c : contacts) Append(c);
}

void CContactList::KeepValid() {
    std::uint64_t kept = 0;
    for (std::uint64_t i = 0; i < count_; ++i)
        if (data_[i].valid) data_[kept++] = data_[i];
    count_ = kept;
}

void CContactList::Release() {
    if (data_) {
        if (CCollisionSystem* system = CCollisionSystem::GetInstance()) system->GetAllocator()->Free(data_);
    }
    data_ = nullptr;
    count_ = capacity_ = 0;
}

CCharacterController* CCharacterController::Create(const CCapsule& capsule) {
    CCollisionSystem* system = CCollisionSystem::GetInstance();
    if (!system) return nullptr;
    const AllocInfo info{17, 0, nullptr};
    void* memory = system->GetAllocator()->Align(sizeof(CCharacterController), 128, &info);
    if (!memory) return nullptr;
    CCollisionObject* object = system->CreateCapsule(capsule);
    if (!object) {
        system->GetAllocator()->Free(memory);
        return nullptr;
    }
    return new (memory) CCharacterController(object);
}

CCharacterController::CCharacterController(CCollisionObject* capsule) : capsule_(capsule) {
    capsule_->GetPosition(position_);
    position_.w = 1.0f;
    PlaceCapsule();
    pending_.distance = blocking_.distance = FLT_MAX;
}

CCharacterController::~CCharacterController() {
    contacts_.Release();
    if (capsule_) capsule_->Release();
}

void CCharacterController::Destroy() {
    CCollisionSystem* system = CCollisionSystem::GetInstance();
    this->~CCharacterController();
    if (system) system->GetAllocator()->Free(this);
}

void CCharacterController::PlaceCapsule() { capsule_->SetPosition(position_); }

void CCharacterController::SetPosition(const Vector4& p) {
    position_ = p;
    PlaceCapsule();
}

void CCharacterController::Translate(const Vector4& v) {
    position_ = withW(add(position_, v), position_.w);
    PlaceCapsule();
}

void CCharacterController::SetGroup(std::uint64_t group) { capsule_->SetGroup(group); }
void CCharacterController::SetMask(std::uint64_t mask) { capsule_->SetMask(mask); }
std::uint64_t CCharacterController::GetGroup() const { return capsule_->GetGroup(); }
std::uint64_t CCharacterController::GetMask() const { return capsule_->GetMask(); }

int CCharacterController::GetGroupIndex() const {
    const std::uint64_t g = capsule_->GetGroup();
    return g ? __builtin_ctzll(g) : -1;
}

void CCharacterController::SetGroupIndex(int i) { capsule_->SetGroup(1ull << (static_cast<unsigned>(i) % 64)); }
void CCharacterController::AddMaskBit(int i) {
    capsule_->SetMask(capsule_->GetMask() | (1ull << (static_cast<unsigned>(i) % 64)));
}

void CCharacterController::ConstrainMotion(Vector4& out) {
    const Vector4 m = motion_;
    onGround_ = 0;
    const float groundCos = std::cos(groundAngle_ * kDegrees);
    for (S_CC_CONTACT& c : contacts_) {
        if (dot3(c.normal, up_) > groundCos) onGround_ = 1;
        c.projection = dot3(m, c.normal);
    }
    if (contacts_.empty()) {
        out = m;
        return;
    }
    std::uint64_t least = 0;
    for (std::uint64_t i = 1; i < contacts_.size(); ++i)
        if (contacts_[i].projection < contacts_[least].projection) least = i;
    if (!(contacts_[least].projection <= -kContactOffset)) {
        out = m;
        return;
    }
    const Vector4& n = contacts_[least].normal;
    const float along = dot3(m, n);
    const Vector4 p{m.x - n.x * along, m.y - n.y * along, m.z - n.z * along, m.w - n.w * along};
    if (len3(p) < kTiny || dot3(p, m) < 0.0f) {
        out = Vector4{};
        return;
    }
    if (contacts_.size() >= 2) {
        for (std::uint64_t i = 0; i < contacts_.size(); ++i) {
            if (i == least || !(dot3(p, contacts_[i].normal) <= -kContactOffset)) continue;
            const Vector4 crease = normalize3(cross3(n, contacts_[i].normal));
            const Vector4 p2 = mul(withW(crease, 0.0f), dot3(crease, p));
            out = dot3(p2, m) >= 0.0f ? p2 : Vector4{};
            return;
        }
    }
    out = p;
}

void CCharacterController::RecordBlocking(const Vector4& n, float d) {
    for (S_CC_CONTACT& c : contacts_) {
        if (c.valid && dot3(n, c.normal) > kSameNormal) {
            c.normal = n;
            if (d < blocking_.distance) blocking_ = S_CC_CONTACT{n, d, 0.0f, 0};
            return;
        }
    }
    if (pending_.valid && dot3(n, pending_.normal) > kSameNormal) {
        pending_.normal = n;
        if (d < blocking_.distance) blocking_ = S_CC_CONTACT{n, d, 0.0f, 0};
        return;
    }
    if (d < blocking_.distance) blocking_ = S_CC_CONTACT{n, d, 0.0f, 1};
}

float CCharacterController::SweepAgainst(CCollisionObject* o, std::uint8_t) {
    if (!o || !Blocks(*capsule_, *o)) return 1.0f;
    SpinWordGuard guard(lock_);
    CCapsule& shape = capsule_->Shape<CCapsule>();
    const Vector4 p0 = shape.center;
    const float length = len3(motion_);
    float t = 0.0f;
    Vector4 normal{};
    const std::uint8_t type = o->GetShapeType();
    if (type == COLLISION_SHAPE_MESH || type == COLLISION_SHAPE_HEIGHTMAP) {
        const bool hit = type == COLLISION_SHAPE_MESH
                             ? o->Shape<CBvhMesh>().SweepCapsule(t, normal, shape, withW(motion_, 0.0f))
                             : o->Shape<CHeightMap>().SweepCapsule(t, normal, shape, withW(motion_, 0.0f));
        if (!hit) return 1.0f;
    } else {
        bool hit = false;
        Vector4 onCapsule{}, onObject{};
        for (std::uint64_t step = 0; step < sweepIterations_; ++step) {
            if (!CCollisionObject::ComputeClosestPoints(onCapsule, onObject, *capsule_, *o)) {
                Vector4 deepO, deepC;
                if (CCollisionObject::ComputePenetration(deepC, deepO, *capsule_, *o, nullptr)) onObject = deepO;
                hit = true;
                break;
            }
            const Vector4 v = sub(onObject, onCapsule);
            const float dist = len3(v);
            if (dist < kContactOffset) {
                hit = true;
                break;
            }
            const float speed = dot3(mul(v, 1.0f / dist), motion_);
            if (speed < 0.04f * length + kContactOffset) break;
            t += dist / speed;
            if (t > 1.0f) break;
            shape.center = withW(madd(p0, motion_, t), 0.0f);
            hit = step + 1 == sweepIterations_;
        }
        if (!hit) {
            shape.center = p0;
            return 1.0f;
        }
        CSegment core;
        shape.GetCoreSegment(core);
        Vector4 onCore;
        const float s = std::fmin(1.0f, std::fmax(0.0f, core.GetParameter(onObject)));
        core.GetPoint(onCore, s);
        normal = normalize3(withW(sub(onCore, onObject), 0.0f));
        shape.center = p0;
        if (dot3(normal, motion_) > -kTiny) return 1.0f;
    }
    RecordBlocking(withW(normal, 0.0f), length * t);
    return t;
}

void CCharacterController::CollectContacts(CCollisionObject* o, std::uint8_t) {
    if (!o || !Blocks(*capsule_, *o)) return;
    SpinWordGuard guard(lock_);
    const CCapsule& shape = capsule_->Shape<CCapsule>();
    struct Candidate {
        Vector4 n;
        float d;
    };
    Candidate found[16];
    int count = 0;
    if (o->GetShapeType() == COLLISION_SHAPE_MESH) {
        Vector4 planes[16];
        const std::uint64_t n = o->Shape<CBvhMesh>().GetCapsuleContactPlanes(planes, shape);
        for (std::uint64_t i = 0; i < n && count < 16; ++i)
            found[count++] = Candidate{withW(planes[i], 0.0f), planes[i].w};
    } else {
        CAABB a, b;
        capsule_->GetWorldAABB(a);
        o->GetWorldAABB(b);
        if (a.min.x > b.max.x || b.min.x > a.max.x || a.min.y > b.max.y || b.min.y > a.max.y ||
            a.min.z > b.max.z || b.min.z > a.max.z)
            return;
        Vector4 onObject, onCapsule;
        if (!CCollisionObject::ComputePenetration(onObject, onCapsule, *o, *capsule_, nullptr)) return;
        const Vector4 v = withW(sub(onObject, onCapsule), 0.0f);
        const float depth = len3(v);
        Vector4 n;
        if (depth >= kContactOffset) {
            n = mul(v, 1.0f / depth);
        } else {
            CSegment core;
            shape.GetCoreSegment(core);
            Vector4 onCore;
            core.GetPoint(onCore, std::fmin(1.0f, std::fmax(0.0f, core.GetParameter(onCapsule))));
            n = normalize3(withW(sub(onCore, onCapsule), 0.0f));
        }
        found[count++] = Candidate{n, -depth};
    }
    for (int i = 0; i < count; ++i) {
        const Vector4& n = found[i].n;
        const float d = found[i].d;
        bool matched = false;
        for (S_CC_CONTACT& c : contacts_) {
            if (dot3(n, c.normal) <= kSameNormal) continue;
            matched = true;
            if (!(c.valid && c.distance <= d)) {
                c.normal = n;
                c.distance = d;
            }
            c.valid = 1;
            break;
        }
        if (d < pending_.distance) pending_ = S_CC_CONTACT{n, d, 0.0f, static_cast<std::uint8_t>(!matched)};
    }
}

float CCharacterController::SweepWorld() {
    return world_ ? world_->MinControllerFraction(*this, 0) : 1.0f;
}

void CCharacterController::Slide(std::uint8_t) {
    const float mLen = len3(motion_);
    const Vector4 dir = mLen > 0.0f ? mul(motion_, 1.0f / mLen) : Vector4{};
    const float slopeCos = std::cos(maxSlope_ * kDegrees);
    Vector4 r;
    ConstrainMotion(r);
    auto tooSteep = [&](const Vector4& v) {
        const float l = len3(v);
        return l > kTiny && onGround_ && dot3(mul(v, 1.0f / l), dir) < slopeCos;
    };
    if (tooSteep(r)) r = Vector4{};

    Vector4 push{};
    for (S_CC_CONTACT& c : contacts_) {
        const float d = c.distance;
        c.projection = d;
        if (!(d < -kContactOffset)) continue;
        const float amount = d >= -kTolerance ? 0.8f * std::fabs(d) : std::fabs(d) - 0.2f * kTolerance;
        push = madd(push, c.normal, amount);
    }
    position_ = withW(add(position_, push), position_.w);
    PlaceCapsule();

    blocking_ = S_CC_CONTACT{{}, FLT_MAX, 0.0f, 0};
    motion_ = r;
    float t = SweepWorld();
    if (t >= 0.2f) {
        motion_ = mul(r, t);
        return;
    }
    if (blocking_.valid) contacts_.Append(blocking_);
    Vector4 r2;
    ConstrainMotion(r2);
    if (dot3(r2, dir) > 0.0f) r = add(mul(r, t), mul(r2, 1.0f - t));
    const float l = len3(r);
    if (l > kTiny && dot3(mul(r, 1.0f / l), dir) < slopeCos &&
        dot3(mul(r, 1.0f / l), up_) > std::cos((90.0f - maxSlope_) * kDegrees) && onGround_)
        r = Vector4{};
    motion_ = r;
    t = SweepWorld();
    motion_ = mul(r, t);
}

void CCharacterController::Move(std::uint8_t flag) {
    for (S_CC_CONTACT& c : contacts_) c.valid = 0;
    pending_ = S_CC_CONTACT{{}, FLT_MAX, 0.0f, 0};
    blocking_ = S_CC_CONTACT{{}, FLT_MAX, 0.0f, 0};
    if (world_) {
        CCapsule& shape = capsule_->Shape<CCapsule>();
        const float radius = shape.radius;
        shape.radius = radius * (1.0f + kTolerance);
        world_->ForEachControllerStep(*this, flag);
        shape.radius = radius;
        world_->MinControllerFraction(*this, flag);
    }
    contacts_.KeepValid();
    if (pending_.valid) contacts_.Append(pending_);
    if (blocking_.valid) contacts_.Append(blocking_);
    if (!contacts_.empty())
        Slide(flag);
    else
        onGround_ = 0;
    position_ = add(position_, motion_);
    PlaceCapsule();
}

}  // namespace vexa
