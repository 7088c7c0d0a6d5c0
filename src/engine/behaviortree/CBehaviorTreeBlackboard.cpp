#include "engine/behaviortree/CBehaviorTreeBlackboard.h"

#include <cstring>

#include "engine/behaviortree/CBehaviorTreeNode.h"
#include "engine/behaviortree/CBehaviorTreeSystem.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/fs/IInputStream.h"

namespace vexa {

namespace {

struct Locked {
    explicit Locked(CCriticalSection* s) : section(s) {
        if (section) section->Enter();
    }
    ~Locked() {
        if (section) section->Leave();
    }
    CCriticalSection* section;
};

bool readAll(IInputStream* stream, void* dst, std::uint64_t n) {
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t got = stream->Read(dst, done, n - done);
        if (got == 0) return false;
        done += got;
    }
    return true;
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

void blackboardPut32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t blackboardValueBytes(std::int32_t type) {
    switch (type) {
        case kBlackboardVector4: return 16;
        case kBlackboardU64: return 8;
        case kBlackboardInt:
        case kBlackboardFloat: return 4;
        default: return 0;
    }
}

}  // namespace

CBehaviorTreeBlackboard::~CBehaviorTreeBlackboard() { Terminate(); }

std::uint32_t CBehaviorTreeBlackboard::KeyOf(const char* name) {
    std::uint32_t h = 0;
    std::uint32_t m = 1;
    for (; name && *name; ++name) {
        m *= 31u;
        h += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*name))) * m;
    }
    return h;
}

bool CBehaviorTreeBlackboard::Initialize(const S_BLACKBOARD_DESC* d) {
    S_BLACKBOARD_DESC defaults;
    if (!d) d = &defaults;
    Terminate();
    CBehaviorTreeSystem* system = CBehaviorTreeSystem::Get();
    IMemoryAllocator* alloc = d->allocator ? d->allocator : system->GetMainAllocator();
    if (!alloc) return false;
    CCriticalSection* section = nullptr;
    if (d->lock) {
        section = d->lock;
        CResource::LockedAddRef(section);
    } else if (CSystem* engine = CSystem::Get()) {
        section = engine->CreateCriticalSection();
    }
    if (!section) return false;
    const std::int32_t room = d->initialCapacity > 0 ? d->initialCapacity : 1;
    auto* storage = static_cast<S_BLACKBOARD_VALUE*>(system->FixedAlloc(sizeof(S_BLACKBOARD_VALUE) * room));
    if (!storage) {
        CResource::LockedRelease(section);
        return false;
    }
    lock = section;
    allocator = alloc;
    uniqueKeys = d->uniqueKeys;
    growthMode = d->growthMode;
    entries = storage;
    count = 0;
    capacity = room;
    desc = *d;
    return true;
}

void CBehaviorTreeBlackboard::Terminate() {
    if (lock) CResource::LockedRelease(lock);
    lock = nullptr;
    if (entries) CBehaviorTreeSystem::Get()->FixedFree(entries);
    entries = nullptr;
    count = capacity = 0;
    allocator = nullptr;
}

bool CBehaviorTreeBlackboard::CopyFrom(const CBehaviorTreeBlackboard& source) {
    if (!source.HasStorage()) return false;
    S_BLACKBOARD_DESC d = source.desc;
    if (!Initialize(&d)) return false;
    for (std::int32_t i = 0; i < source.count; ++i) {
        const S_BLACKBOARD_VALUE& e = source.entries[i];
        if (e.type < kBlackboardVector4 || e.type > kBlackboardFloat) continue;
        set(e.key, e.value, blackboardValueBytes(e.type), e.type);
    }
    return true;
}

bool CBehaviorTreeBlackboard::reserve(std::int32_t wanted) {
    if (wanted <= capacity) return true;
    void* grown = CBehaviorTreeSystem::Get()->FixedRealloc(entries, sizeof(S_BLACKBOARD_VALUE) * std::uint64_t(wanted));
    if (!grown) return false;
    entries = static_cast<S_BLACKBOARD_VALUE*>(grown);
    capacity = wanted;
    return true;
}

bool CBehaviorTreeBlackboard::grow(std::int32_t mode) {
    switch (mode) {
        case 0: return reserve(capacity + (capacity / 2 > 0 ? capacity / 2 : 1));
        case 1: return reserve(capacity * 2 > 0 ? capacity * 2 : 1);
        case 2: return false;
        default: return reserve(capacity + 64);
    }
}

std::int32_t CBehaviorTreeBlackboard::indexOf(std::uint32_t key, std::int32_t n) const {
    if (n < 0) return -1;
    for (std::int32_t i = 0; i < count; ++i)
        if (entries[i].key == key && n-- == 0) return i;
    return -1;
}

std::int32_t CBehaviorTreeBlackboard::Count(std::uint32_t key) const {
    std::int32_t c = 0;
    for (std::int32_t i = 0; i < count; ++i) c += entries[i].key == key;
    return c;
}

bool CBehaviorTreeBlackboard::Exists(std::uint32_t key) {
    Locked l(lock);
    return indexOf(key, 0) >= 0;
}

bool CBehaviorTreeBlackboard::set(std::uint32_t key, const void* value, std::uint32_t bytes, std::int32_t type) {
    if (!entries) return false;
    S_BLACKBOARD_VALUE e{};
    e.key = key;
    std::memcpy(e.value, value, bytes);
    e.type = type;
    // The full array is checked before the key is looked up: a fixed-size
    // blackboard that is full refuses every set.
    if (count == capacity && !grow(growthMode)) return false;
    if (uniqueKeys) {
        const std::int32_t at = indexOf(key, 0);
        if (at >= 0) {
            entries[at] = e;
            return true;
        }
    }
    if (count == capacity && !reserve(capacity + 64)) return false;
    entries[count++] = e;
    return true;
}

bool CBehaviorTreeBlackboard::get(std::uint32_t key, void* out, std::uint32_t bytes, std::int32_t type,
                                  std::int32_t n) {
    const std::int32_t at = indexOf(key, n);
    if (at < 0 || entries[at].type != type) return false;
    std::memcpy(out, entries[at].value, bytes);
    return true;
}

bool CBehaviorTreeBlackboard::SetVector4(std::uint32_t key, const float value[4]) {
    Locked l(lock);
    return set(key, value, 16, kBlackboardVector4);
}
bool CBehaviorTreeBlackboard::SetU64(std::uint32_t key, std::uint64_t value) {
    Locked l(lock);
    return set(key, &value, 8, kBlackboardU64);
}
bool CBehaviorTreeBlackboard::SetInt(std::uint32_t key, std::int32_t value) {
    Locked l(lock);
    return set(key, &value, 4, kBlackboardInt);
}
bool CBehaviorTreeBlackboard::SetFloat(std::uint32_t key, float value) {
    Locked l(lock);
    return set(key, &value, 4, kBlackboardFloat);
}
bool CBehaviorTreeBlackboard::GetVector4(std::uint32_t key, float out[4], std::int32_t n) {
    Locked l(lock);
    return get(key, out, 16, kBlackboardVector4, n);
}
bool CBehaviorTreeBlackboard::GetU64(std::uint32_t key, std::uint64_t* out, std::int32_t n) {
    Locked l(lock);
    return get(key, out, 8, kBlackboardU64, n);
}
bool CBehaviorTreeBlackboard::GetInt(std::uint32_t key, std::int32_t* out, std::int32_t n) {
    Locked l(lock);
    return get(key, out, 4, kBlackboardInt, n);
}
bool CBehaviorTreeBlackboard::GetFloat(std::uint32_t key, float* out, std::int32_t n) {
    Locked l(lock);
    return get(key, out, 4, kBlackboardFloat, n);
}

const S_BLACKBOARD_VALUE* CBehaviorTreeBlackboard::GetEntry(std::uint32_t key, std::int32_t n) const {
    const std::int32_t at = indexOf(key, n);
    return at >= 0 ? &entries[at] : nullptr;
}

bool CBehaviorTreeBlackboard::GetUserWord(std::uint32_t key, std::uint32_t* out, std::int32_t n) {
    Locked l(lock);
    const std::int32_t at = indexOf(key, n);
    if (at < 0) return false;
    *out = entries[at].userWord;
    return true;
}

bool CBehaviorTreeBlackboard::SetUserWord(std::uint32_t key, std::uint32_t word, std::int32_t n) {
    Locked l(lock);
    if (!entries) return false;
    const std::int32_t at = indexOf(key, n);
    if (at >= 0) {
        entries[at].userWord = word;
        return true;
    }
    S_BLACKBOARD_VALUE e{};
    e.key = key;
    e.type = kBlackboardEmpty;
    e.userWord = word;
    const std::int32_t first = indexOf(key, 0);
    if (first >= 0) {
        entries[first] = e;
        return true;
    }
    if (count == capacity && !grow(0)) return false;
    entries[count++] = e;
    return true;
}

bool CBehaviorTreeBlackboard::Put(const S_BLACKBOARD_VALUE& entry, bool replace) {
    if (!entries) return false;
    if (replace) {
        const std::int32_t at = indexOf(entry.key, 0);
        if (at >= 0) {
            entries[at] = entry;
            return true;
        }
    }
    if (count == capacity && !grow(growthMode) && !reserve(capacity + 64)) return false;
    entries[count++] = entry;
    return true;
}

std::int32_t CBehaviorTreeBlackboard::find(std::uint32_t key, const void* value, std::uint32_t bytes,
                                           std::int32_t type, std::int32_t n) const {
    std::int32_t occurrence = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (entries[i].key != key) continue;
        const bool match = entries[i].type == type && std::memcmp(entries[i].value, value, bytes) == 0;
        if (n < 0 ? match : occurrence == n) return match ? occurrence : -1;
        ++occurrence;
    }
    return -1;
}

std::int32_t CBehaviorTreeBlackboard::FindInt(std::uint32_t key, std::int32_t value, std::int32_t n) const {
    return find(key, &value, 4, kBlackboardInt, n);
}

std::int32_t CBehaviorTreeBlackboard::FindFloat(std::uint32_t key, float value, std::int32_t n) const {
    return find(key, &value, 4, kBlackboardFloat, n);
}

std::int32_t CBehaviorTreeBlackboard::FindU64(std::uint32_t key, std::uint64_t value, std::int32_t n) const {
    return find(key, &value, 8, kBlackboardU64, n);
}

std::int32_t CBehaviorTreeBlackboard::FindVector4(std::uint32_t key, const float value[4], std::int32_t n) const {
    return find(key, value, 16, kBlackboardVector4, n);
}

std::int64_t CBehaviorTreeBlackboard::GetUnmarkedKey(std::int32_t n) const {
    std::int32_t seen = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (entries[i].userWord == 0 && seen++ == n) return entries[i].key;
    return -1;
}

std::int32_t CBehaviorTreeBlackboard::CopyUnmarkedKeys(std::uint32_t* out, std::int32_t capacity) const {
    std::int32_t copied = 0;
    for (std::int32_t i = 0; out && i < count && copied < capacity; ++i)
        if (entries[i].userWord == 0) out[copied++] = entries[i].key;
    return copied;
}

std::int32_t CBehaviorTreeBlackboard::CountUnmarkedKeys() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count; ++i) n += entries[i].userWord == 0 ? 1 : 0;
    return n;
}

void CBehaviorTreeBlackboard::removeIndex(std::int32_t index) {
    std::memmove(&entries[index], &entries[index + 1], sizeof(S_BLACKBOARD_VALUE) * (count - index - 1));
    --count;
}

bool CBehaviorTreeBlackboard::RemoveAll(std::uint32_t key) {
    bool removed = false;
    for (std::int32_t i = count - 1; i >= 0; --i)
        if (entries[i].key == key) {
            removeIndex(i);
            removed = true;
        }
    return removed;
}

bool CBehaviorTreeBlackboard::RemoveAt(std::uint32_t key, std::int32_t n) {
    const std::int32_t at = indexOf(key, n);
    if (at < 0) return false;
    removeIndex(at);
    return true;
}

bool CBehaviorTreeBlackboard::RemoveInt(std::uint32_t key, std::int32_t value, std::int32_t n) {
    const std::int32_t found = FindInt(key, value, n);
    return found >= 0 && RemoveAt(key, found);
}

bool CBehaviorTreeBlackboard::RemoveFloat(std::uint32_t key, float value, std::int32_t n) {
    const std::int32_t found = FindFloat(key, value, n);
    return found >= 0 && RemoveAt(key, found);
}

bool CBehaviorTreeBlackboard::RemoveU64(std::uint32_t key, std::uint64_t value, std::int32_t n) {
    const std::int32_t found = FindU64(key, value, n);
    return found >= 0 && RemoveAt(key, found);
}

bool CBehaviorTreeBlackboard::RemoveVector4(std::uint32_t key, const float value[4], std::int32_t n) {
    const std::int32_t found = FindVector4(key, value, n);
    return found >= 0 && RemoveAt(key, found);
}

bool CBehaviorTreeBlackboard::WriteFile(IOutputStream* stream) const {
    if (!stream || count == 0) return false;
    std::uint8_t head[76] = {};
    std::memcpy(head, "BB1G0000", 8);
    blackboardPut32(head + 8, GetFileSize());
    blackboardPut32(head + 12, 32);
    std::memcpy(head + 32, "IZSG0000", 8);
    blackboardPut32(head + 40, 20);
    blackboardPut32(head + 48, 1);
    std::memcpy(head + 52, "IBBG0000", 8);
    blackboardPut32(head + 60, GetChunkSize());
    head[68] = uniqueKeys;
    head[69] = static_cast<std::uint8_t>(capacity);
    head[70] = static_cast<std::uint8_t>(growthMode);
    blackboardPut32(head + 72, static_cast<std::uint32_t>(count));
    if (stream->Write(head, 0, sizeof head) != sizeof head) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t rec[32] = {};
        std::memcpy(rec, entries[i].value, 16);
        blackboardPut32(rec + 16, entries[i].key);
        blackboardPut32(rec + 20, static_cast<std::uint32_t>(entries[i].type));
        blackboardPut32(rec + 24, entries[i].userWord);
        if (stream->Write(rec, 0, sizeof rec) != sizeof rec) return false;
    }
    return true;
}

void CBehaviorTreeBlackboard::putRead(const S_BLACKBOARD_VALUE& entry) {
    const std::int32_t at = indexOf(entry.key, 0);
    if (at >= 0) {
        entries[at].type = entry.type;
        std::memcpy(entries[at].value, entry.value, 16);
        entries[at].userWord = entry.userWord;
        return;
    }
    Put(entry, false);
}

// Header, version chunk and "IBBG" header have been checked by the caller up
// to the settings bytes; reads the entry count and the entries.
bool CBehaviorTreeBlackboard::readBody(IInputStream* stream) {
    std::uint8_t word[4];
    if (!readAll(stream, word, 4)) return false;
    const std::uint32_t n = le32(word);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t rec[32];
        if (!readAll(stream, rec, sizeof rec)) return false;
        S_BLACKBOARD_VALUE e{};
        e.key = le32(rec + 16);
        const std::uint32_t type = le32(rec + 20);
        e.userWord = le32(rec + 24);
        if (type <= 3) {
            e.type = static_cast<std::int32_t>(type);
            std::memcpy(e.value, rec, blackboardValueBytes(e.type));
        } else {
            e.type = kBlackboardEmpty;
        }
        putRead(e);
        if (indexOf(e.key, 0) < 0) return false;  // storage could not grow
    }
    return true;
}

namespace {

// Reads the 72 bytes up to the entry count; false unless the chunk count is 1.
bool readFileHead(IInputStream* stream, std::uint8_t head[72]) {
    if (!readAll(stream, head, 72)) return false;
    return le32(head + 48) == 1;
}

}  // namespace

bool CBehaviorTreeBlackboard::ReadFile(IInputStream* stream) {
    if (!entries || !stream) return false;
    count = 0;
    std::uint8_t head[72];
    if (!readFileHead(stream, head)) return false;
    uniqueKeys = head[68];
    growthMode = static_cast<std::int8_t>(head[70]);
    desc.uniqueKeys = uniqueKeys;
    desc.growthMode = growthMode;
    const std::int32_t wanted = static_cast<std::int8_t>(head[69]);
    if (wanted > 0) reserve(wanted);
    return readBody(stream);
}

bool CBehaviorTreeBlackboard::ReadEmbedded(IInputStream* stream) {
    if (entries || allocator || !stream) return false;
    std::uint8_t head[72];
    if (!readFileHead(stream, head)) return false;
    S_BLACKBOARD_DESC d;
    d.allocator = CBehaviorTreeSystem::Get()->GetMainAllocator();
    d.uniqueKeys = head[68];
    d.initialCapacity = static_cast<std::int8_t>(head[69]);
    d.growthMode = static_cast<std::int8_t>(head[70]);
    if (!Initialize(&d)) return false;
    return readBody(stream);
}

std::uint32_t CBehaviorTreeBlackboard::GetStateSize() const {
    std::uint32_t total = 4;
    for (std::int32_t i = 0; i < count; ++i) total += 8 + blackboardValueBytes(entries[i].type);
    return total;
}

bool CBehaviorTreeBlackboard::SaveState(CBehaviorTreeStateWriter& writer) const {
    if (!writer.Word(static_cast<std::uint32_t>(count))) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const S_BLACKBOARD_VALUE& e = entries[i];
        if (!writer.Word(e.key) || !writer.Word(static_cast<std::uint32_t>(e.type))) return false;
        for (std::uint32_t b = 0; b < blackboardValueBytes(e.type); b += 4) {
            std::uint32_t w;
            std::memcpy(&w, e.value + b, 4);
            if (!writer.Word(w)) return false;
        }
    }
    return true;
}

bool CBehaviorTreeBlackboard::LoadState(CBehaviorTreeStateReader& reader) {
    if (!entries) return false;
    count = 0;
    std::uint32_t n = 0;
    if (!reader.Word(&n)) return false;
    // Entries are taken one by one as they arrive, whatever the count says.
    for (std::uint32_t i = 0; i < n; ++i) {
        S_BLACKBOARD_VALUE e{};
        std::uint32_t type = 0;
        if (!reader.Word(&e.key) || !reader.Word(&type)) return false;
        e.type = static_cast<std::int32_t>(type);
        const std::uint32_t bytes = blackboardValueBytes(e.type);
        for (std::uint32_t b = 0; b < bytes; b += 4) {
            std::uint32_t w;
            if (!reader.Word(&w)) return false;
            std::memcpy(e.value + b, &w, 4);
        }
        if (bytes == 0) continue;  // a type without value is dropped
        putRead(e);
        if (indexOf(e.key, 0) < 0) return false;
    }
    return true;
}

}  // namespace vexa
