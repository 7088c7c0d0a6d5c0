#pragma once
// Up to 32 event channels of a collision world: each selects member objects
// by group bits and gives them a role, and tracks the touching member pairs
// in a pair map so it can report a pair when it has touched for N frames,
// every frame up to or from N, and once more when it stops touching.
#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vexa {

class CCollisionObject;
struct S_CE_EVENT_CHANNEL;

class ICollisionEventListener {
public:
    virtual ~ICollisionEventListener() = default;
    // frames -1 and a null result: the pair stopped touching.
    virtual void OnPairEvent(S_CE_EVENT_CHANNEL* channel, CCollisionObject* a, CCollisionObject* b,
                             std::int64_t frames, void* result) = 0;
};

struct S_CE_EVENT_DESC {
    ICollisionEventListener* listener = nullptr;
    std::uint64_t pairMap = 0;  // 0..31; channels with one index share the map
    std::uint32_t kind = 0;     // 0 plain, 1 same-role pairs too, 2 exclusive
    std::uint64_t frames = 0;   // threshold N
    // Bits 0-1 the frame rule, bit 2 pass the pair on, bit 3 report the end.
    std::uint64_t flags = 0;
};

struct S_CE_EVENT_CHANNEL {
    S_CE_EVENT_DESC desc;
    std::vector<CCollisionObject*> members;
    std::uint64_t roleMask[2] = {0, 0};
};

class CCollisionEventTable {
public:
    static constexpr int kChannels = 32;

    CCollisionEventTable();
    ~CCollisionEventTable();
    CCollisionEventTable(const CCollisionEventTable&) = delete;
    CCollisionEventTable& operator=(const CCollisionEventTable&) = delete;

    int AddChannel(const S_CE_EVENT_DESC& desc, ICollisionEventListener* listener);
    bool RemoveChannel(int slot);
    void RemoveAllChannels();
    bool AddChannelGroup(int slot, std::uint32_t bit, int role);
    bool RemoveChannelGroup(int slot, std::uint32_t bit);
    std::uint64_t GetChannelCount() const { return count_; }
    bool HasChannels() const { return count_ != 0; }
    const S_CE_EVENT_CHANNEL* GetChannel(int slot) const;

    bool AddObject(CCollisionObject* object);
    bool AddObjectToChannel(int slot, CCollisionObject* object, int role, bool kindBit, bool exclusive);
    bool RemoveObject(CCollisionObject* object);
    bool RemoveObjectFromChannel(int slot, CCollisionObject* object);

    void BeginFrame();
    // True when a channel consumed the pair.
    bool ReportPair(CCollisionObject* a, CCollisionObject* b, void* result);
    void EndFrame();

private:
    struct Pair {
        CCollisionObject* a;
        CCollisionObject* b;
        S_CE_EVENT_CHANNEL* channel;
        std::uint64_t frames;
        bool touched;
    };
    using Map = std::map<std::pair<CCollisionObject*, CCollisionObject*>, Pair>;

    bool Join(int slot, CCollisionObject* object, int role, bool kindBit, bool exclusive);
    bool Leave(int slot, CCollisionObject* object);
    void Drop(int slot);
    bool ReportPairInChannel(int slot, CCollisionObject* a, CCollisionObject* b, void* result);

    std::atomic<std::uint32_t> lock_{0};
    std::uint32_t active_ = 0;
    std::uint64_t count_ = 0;
    std::uint32_t inFrame_ = 0;
    S_CE_EVENT_CHANNEL channels_[kChannels];
    Map maps_[kChannels];
};

}  // namespace vexa
