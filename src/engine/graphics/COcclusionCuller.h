#pragma once
// Occluder quads of a map, kept in one array of records linked into a used
// and a free list by signed distances. Records of one occluder file form one
// group whose id is the index of the record taken last.
#include <cstdint>
#include <memory>

namespace vexa {

class IInputStream;

struct S_OCCLUDER {
    float points[4][4];
    std::uint32_t id;  // 0xFFFFFFFF while free
    std::uint8_t fromFile;
    std::uint8_t enabled;
    std::int32_t next;  // distance in records; 0 ends the list
    std::int32_t prev;  // distance in records within the used list; 0 none
};

class COcclusionCuller {
public:
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

    explicit COcclusionCuller(std::uint32_t capacity);
    ~COcclusionCuller();
    COcclusionCuller(const COcclusionCuller&) = delete;
    COcclusionCuller& operator=(const COcclusionCuller&) = delete;

    void Reset();
    std::uint32_t AddOccluder(const float corners[16]);
    // The new group's id, -1 on any failure (the culler is then unchanged).
    std::int32_t LoadOccluderFile(IInputStream* stream);
    bool RemoveOccluder(std::uint32_t id);
    bool SetOccluderEnabled(std::uint32_t id, std::uint8_t enabled);
    S_OCCLUDER* GetEditableOccluder(std::uint32_t id);
    bool SetOccluderQuad(std::uint32_t id, const float corners[16]);
    std::uint32_t IndexOf(const S_OCCLUDER* record) const;

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t activeCount() const { return activeCount_; }
    bool valid() const { return valid_ != 0; }
    const S_OCCLUDER* usedHead() const { return used_; }
    static const S_OCCLUDER* Next(const S_OCCLUDER* r) { return r->next ? r + r->next : nullptr; }

private:
    bool CheckId(std::uint32_t id) const;
    S_OCCLUDER* Take();
    // Frees r and answers the record that followed it in the used list.
    S_OCCLUDER* Free(S_OCCLUDER* r);

    std::unique_ptr<S_OCCLUDER[]> records_;
    S_OCCLUDER* used_ = nullptr;
    S_OCCLUDER* free_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t activeCount_ = 0;
    std::uint8_t valid_ = 0;
};

// True when the planes through corners (0, 1, 2) and (1, 2, 3) differ by at
// most about 10 degrees.
bool IsQuadPlanar(const float corners[16]);

}  // namespace vexa
