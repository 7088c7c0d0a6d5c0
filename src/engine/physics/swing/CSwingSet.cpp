#include "engine/physics/swing/CSwingSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/model/CModelObject.h"

namespace vexa {

namespace {
constexpr std::uint16_t kSwingBoneArrayTag = 8;
constexpr std::uint32_t kNoParentBone = 0xFFFF;

template <class T>
T fieldAt(const std::uint8_t* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
}  // namespace

const std::uint8_t* S_SWING_DATA_READER::ReadRecord(std::uint32_t index) {
    const std::uint32_t position = start + stride * index;
    if (cursor != position) cursor = std::min(position, size);
    const std::uint32_t n = std::min(stride, size - cursor);
    if (n && image) std::memcpy(record, image + cursor, std::min<std::uint32_t>(n, sizeof record));
    cursor += n;
    return record;
}

S_SWING_BONE_PARAM S_SWING_BONE_PARAM::Decode(const std::uint8_t* r) {
    S_SWING_BONE_PARAM p;
    p.id = fieldAt<std::uint16_t>(r, 0);
    p.boneId = fieldAt<std::uint16_t>(r, 2);
    for (int i = 0; i < 4; ++i) p.angleLimit[i] = fieldAt<float>(r, 4 + 4 * i);
    for (int i = 0; i < 6; ++i) p.moveLimit[i] = fieldAt<float>(r, 20 + 4 * i);
    p.windDelay = fieldAt<float>(r, 44);
    p.windMode = r[48];
    p.tipLength = fieldAt<float>(r, 52);
    p.windShield = fieldAt<float>(r, 56);
    p.noiseSpeed = fieldAt<float>(r, 60);
    p.spring = r[64];
    p.gravity = static_cast<std::int8_t>(r[65]);
    p.type = r[66];
    p.group = r[67];
    p.aimSpring = r[68];
    p.limitBounce = r[69];
    p.damping = r[70];
    p.flags = r[71];
    return p;
}

bool CSwingBone::InitializeFromData(S_SWING_DATA_READER& reader, std::uint32_t index,
                                    const S_MODEL_OBJECT* model, const std::uint8_t* useModelGetter) {
    param = S_SWING_BONE_PARAM::Decode(reader.ReadRecord(index));
    UseModelGetter = useModelGetter ? *useModelGetter : 0;
    std::uint32_t parentBone = kNoParentBone;
    const S_SKELETON* first = model ? model->GetSkeleton(0) : nullptr;
    if (first && UseModelGetter) {
        const std::int32_t parent = first->ParentOf(first->JointOfBone(param.boneId));
        for (std::size_t i = 0; parent >= 0 && i < first->boneIdMap.size(); ++i)
            if (first->boneIdMap[i] == parent) parentBone = static_cast<std::uint32_t>(i);
    }
    Id = param.id;
    Group = param.group;
    Type = param.type;
    // The delay comes from the file and indexes the wind ring: a NaN or a
    // delay with no sample in the ring makes the record unusable.
    if (!(param.windDelay > -1.0f && param.windDelay < static_cast<float>(kSwingWindRingLength)))
        return false;
    WindDelay = static_cast<std::int32_t>(param.windDelay);
    KeepScale = 0;
    ParentBoneId = parentBone;
    Model = model;
    BoneId = param.boneId;
    ResetPending = 1;
    Enabled = 1;
    Position = Vector4{};
    return true;
}

bool CSwingSet::Create(S_SWING_DATA_READER& reader, const S_MODEL_OBJECT* model, IMemoryAllocator* allocator,
                       std::uint8_t initArgument) {
    DestroyBones();
    useModelGetter = initArgument;
    const std::int32_t count = reader.recordCount;
    // The records must lie inside the data: a count past its end would make
    // bones from whatever the record buffer last held.
    if (count < 0 || reader.start > reader.size ||
        static_cast<std::uint64_t>(count) * reader.stride > reader.size - reader.start)
        return false;
    if (count > 0) {
        if (!allocator) return false;
        const AllocInfo info{kSwingBoneArrayTag, 0, nullptr};
        void* memory = allocator->AllocZero(sizeof(CSwingBone) * static_cast<std::uint64_t>(count), &info);
        if (!memory) return false;
        Bones = static_cast<CSwingBone*>(memory);
        for (std::int32_t i = 0; i < count; ++i) new (&Bones[i]) CSwingBone;
        BoneCount = count;
        Allocator = allocator;
        for (std::int32_t i = 0; i < count; ++i) {
            if (!Bones[i].InitializeFromData(reader, static_cast<std::uint32_t>(i), model, &useModelGetter)) {
                DestroyBones();
                return false;
            }
        }
    }
    WindStrength = reader.windStrength;
    Version = reader.version;
    if (model) {
        const S_SKELETON* first = model->GetSkeleton(0);
        for (std::int32_t i = 0; i < BoneCount; ++i) {
            if (!first || first->JointOfBone(Bones[i].BoneId) < 0) {
                DestroyBones();
                return false;
            }
        }
    }
    for (std::int32_t i = 0; i < BoneCount; ++i) {
        Bones[i].Set = this;
        Bones[i].WindRing = WindRing;
        Bones[i].WindRingLength = kSwingWindRingLength;
    }
    Allocator = allocator;
    Model = model;
    return true;
}

void CSwingSet::DestroyBones() {
    if (Bones) {
        for (std::int32_t i = 0; i < BoneCount; ++i) Bones[i].~CSwingBone();
        if (Allocator) Allocator->Free(Bones);
    }
    Bones = nullptr;
    BoneCount = 0;
}

}  // namespace vexa
