#include "engine/collision/CCollisionEventTable.h"

#include <algorithm>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/SpinWord.h"

namespace vexa {

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < CCollisionEventTable::kChannels; }

}  // namespace

CCollisionEventTable::CCollisionEventTable() {
    for (S_CE_EVENT_CHANNEL& c : channels_) c.desc.flags = 4;
}

CCollisionEventTable::~CCollisionEventTable() { RemoveAllChannels(); }

const S_CE_EVENT_CHANNEL* CCollisionEventTable::GetChannel(int slot) const {
    return ValidSlot(slot) && (active_ >> slot & 1u) ? &channels_[slot] : nullptr;
}

int CCollisionEventTable::AddChannel(const S_CE_EVENT_DESC& desc, ICollisionEventListener* listener) {
    SpinWordGuard guard(lock_);
    for (int slot = 0; slot < kChannels; ++slot) {
        if (active_ >> slot & 1u) continue;
        active_ |= 1u << slot;
        S_CE_EVENT_CHANNEL& c = channels_[slot];
        c.desc = desc;
        c.desc.pairMap %= kChannels;
        c.desc.listener = listener;
        c.roleMask[0] = c.roleMask[1] = 0;
        ++count_;
        return slot;
    }
    return -1;
}

void CCollisionEventTable::Drop(int slot) {
    active_ &= ~(1u << slot);
    --count_;
    S_CE_EVENT_CHANNEL& c = channels_[slot];
    for (CCollisionObject* member : c.members) {
        member->registrationBits &= ~(1u << slot);
        member->kindBits &= ~(1u << slot);
        member->exclusive = 0;
        member->Release();
    }
    c.members.clear();
    c.members.shrink_to_fit();
    // Pairs this channel tracks leave with it.
    for (Map& map : maps_)
        for (auto it = map.begin(); it != map.end();) it = it->second.channel == &c ? map.erase(it) : std::next(it);
}

bool CCollisionEventTable::RemoveChannel(int slot) {
    if (!ValidSlot(slot)) return false;
    SpinWordGuard guard(lock_);
    if (!(active_ >> slot & 1u)) return false;
    Drop(slot);
    return true;
}

void CCollisionEventTable::RemoveAllChannels() {
    for (int slot = 0; slot < kChannels; ++slot) {
        SpinWordGuard guard(lock_);
        if (active_ >> slot & 1u) Drop(slot);
    }
}

bool CCollisionEventTable::AddChannelGroup(int slot, std::uint32_t bit, int role) {
    if (!ValidSlot(slot) || (role != 0 && role != 1)) return false;
    SpinWordGuard guard(lock_);
    const std::uint64_t b = 1ull << (bit % 32);
    S_CE_EVENT_CHANNEL& c = channels_[slot];
    if (c.roleMask[1 - role] & b) return false;
    c.roleMask[role] |= b;
    return true;
}

bool CCollisionEventTable::RemoveChannelGroup(int slot, std::uint32_t bit) {
    if (!ValidSlot(slot)) return false;
    SpinWordGuard guard(lock_);
    const std::uint64_t b = 1ull << (bit % 32);
    S_CE_EVENT_CHANNEL& c = channels_[slot];
    if (c.roleMask[0] & b) {
        c.roleMask[0] &= ~b;
        return !(c.roleMask[1] & b);
    }
    if (c.roleMask[1] & b) {
        c.roleMask[1] &= ~b;
        return true;
    }
    return false;
}

bool CCollisionEventTable::Join(int slot, CCollisionObject* object, int role, bool kindBit, bool exclusive) {
    if (object->exclusive) return false;
    if (exclusive) {
        if (object->registrationBits) return false;
        object->exclusive = 1;
    }
    const std::uint32_t bit = 1u << slot;
    object->registrationBits |= bit;
    if (role == 1)
        object->roleBits |= bit;
    else
        object->roleBits &= ~bit;
    if (kindBit) object->kindBits |= bit;
    object->AddRef();
    channels_[slot].members.push_back(object);
    return true;
}

bool CCollisionEventTable::AddObject(CCollisionObject* object) {
    if (!object || !object->GetGroup()) return false;
    SpinWordGuard guard(lock_);
    for (int slot = 0; slot < kChannels; ++slot) {
        if (!(active_ >> slot & 1u)) continue;
        const S_CE_EVENT_CHANNEL& c = channels_[slot];
        int role;
        if (object->GetGroup() & c.roleMask[0])
            role = 0;
        else if (object->GetGroup() & c.roleMask[1])
            role = 1;
        else
            continue;
        if (!Join(slot, object, role, c.desc.kind == 1, c.desc.kind == 2)) return false;
    }
    return true;
}

bool CCollisionEventTable::AddObjectToChannel(int slot, CCollisionObject* object, int role, bool kindBit,
                                              bool exclusive) {
    if (!ValidSlot(slot) || !object) return false;
    SpinWordGuard guard(lock_);
    return Join(slot, object, role, kindBit, exclusive);
}

bool CCollisionEventTable::Leave(int slot, CCollisionObject* object) {
    const std::uint32_t bit = 1u << slot;
    object->exclusive = 0;
    object->registrationBits &= ~bit;
    object->kindBits &= ~bit;
    std::vector<CCollisionObject*>& members = channels_[slot].members;
    auto it = std::find(members.begin(), members.end(), object);
    if (it == members.end()) return false;
    members.erase(it);
    object->Release();
    return true;
}

bool CCollisionEventTable::RemoveObjectFromChannel(int slot, CCollisionObject* object) {
    if (!ValidSlot(slot) || !object) return false;
    SpinWordGuard guard(lock_);
    return Leave(slot, object);
}

bool CCollisionEventTable::RemoveObject(CCollisionObject* object) {
    if (!object || !object->GetGroup()) return false;
    for (int slot = 0; slot < kChannels; ++slot) {
        if (!(active_ >> slot & 1u)) continue;
        const S_CE_EVENT_CHANNEL& c = channels_[slot];
        if (!(object->GetGroup() & (c.roleMask[0] | c.roleMask[1]))) continue;
        if (!RemoveObjectFromChannel(slot, object)) return false;
    }
    return true;
}

void CCollisionEventTable::BeginFrame() {
    TakeSpinWord(lock_);
    for (Map& map : maps_)
        for (auto& entry : map) entry.second.touched = false;
    inFrame_ = 1;
}

bool CCollisionEventTable::ReportPair(CCollisionObject* a, CCollisionObject* b, void* result) {
    std::uint32_t candidates;
    if (!a->exclusive && !b->exclusive) {
        const std::uint32_t c = a->registrationBits & b->registrationBits;
        if (!c) return false;
        if (!(a->kindBits & c) && ((a->roleBits ^ b->roleBits) & c) == 0) return false;
        candidates = c;
    } else if (a->exclusive && b->exclusive && a->registrationBits == b->registrationBits) {
        return false;
    } else {
        candidates = a->exclusive ? a->registrationBits : b->registrationBits;
    }
    bool consumed = false;
    for (int slot = 0; slot < kChannels; ++slot)
        if (candidates >> slot & 1u) consumed = ReportPairInChannel(slot, a, b, result) || consumed;
    return consumed;
}

bool CCollisionEventTable::ReportPairInChannel(int slot, CCollisionObject* a, CCollisionObject* b, void* result) {
    S_CE_EVENT_CHANNEL& c = channels_[slot];
    if (!c.desc.listener) return false;
    CCollisionObject* lower = a < b ? a : b;
    CCollisionObject* higher = a < b ? b : a;
    Map& map = maps_[c.desc.pairMap];
    auto [it, inserted] = map.try_emplace({lower, higher}, Pair{lower, higher, &c, 0, false});
    Pair& pair = it->second;
    if (!pair.touched) {
        const std::uint64_t k = pair.frames;
        const std::uint64_t n = c.desc.frames;
        bool report = k == n;
        if (!report && (c.desc.flags & 1)) report = (c.desc.flags & 2) ? k > n : k < n;
        pair.touched = true;
        ++pair.frames;
        if (report) c.desc.listener->OnPairEvent(&c, pair.a, pair.b, static_cast<std::int64_t>(k), result);
    }
    return !(c.desc.flags & 4);
}

void CCollisionEventTable::EndFrame() {
    for (Map& map : maps_) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.touched) {
                ++it;
                continue;
            }
            S_CE_EVENT_CHANNEL* c = it->second.channel;
            if ((c->desc.frames == ~0ull || (c->desc.flags & 8)) && c->desc.listener)
                c->desc.listener->OnPairEvent(c, it->second.a, it->second.b, -1, nullptr);
            it = map.erase(it);
        }
    }
    inFrame_ = 0;
    DropSpinWord(lock_);
}

}  // namespace vexa
