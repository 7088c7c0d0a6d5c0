#pragma once
// The keyed, typed value store of a behaviour tree: the tree file's initial
// values live with the root, every execution context works on its own copy.
#include <cstdint>

#include "engine/behaviortree/CBehaviorTreeObject.h"

namespace vexa {

class CBehaviorTreeStateReader;
class CBehaviorTreeStateWriter;
class CCriticalSection;
class IInputStream;
class IMemoryAllocator;
class IOutputStream;

enum : std::int32_t {
    kBlackboardEmpty = -1,
    kBlackboardVector4 = 0,
    kBlackboardU64 = 1,
    kBlackboardInt = 2,
    kBlackboardFloat = 3,
};

struct S_BLACKBOARD_VALUE {
    std::uint32_t key;
    std::uint8_t value[16];
    std::int32_t type;
    std::uint32_t userWord;
};

struct S_BLACKBOARD_DESC {
    IMemoryAllocator* allocator = nullptr;
    CCriticalSection* lock = nullptr;
    std::uint8_t uniqueKeys = 1;
    std::int32_t initialCapacity = 32;
    std::int32_t growthMode = 0;  // 0 half, 1 double, 2 fixed, else steps of 64
};

class CBehaviorTreeBlackboard : public CBehaviorTreeObject {
public:
    CBehaviorTreeBlackboard() = default;
    ~CBehaviorTreeBlackboard() override;

    // The key a name stands for.
    static std::uint32_t KeyOf(const char* name);

    bool Initialize(const S_BLACKBOARD_DESC* desc);
    void Terminate();
    bool HasStorage() const { return entries != nullptr; }
    bool CopyFrom(const CBehaviorTreeBlackboard& source);
    const S_BLACKBOARD_DESC& GetDesc() const { return desc; }
    IMemoryAllocator* GetAllocator() const { return allocator; }

    bool Exists(std::uint32_t key);
    bool Exists(const char* name) { return Exists(KeyOf(name)); }
    std::int32_t Count(std::uint32_t key) const;
    std::int32_t GetEntryCount() const { return count; }
    const S_BLACKBOARD_VALUE* GetEntries() const { return entries; }
    void Clear() { count = 0; }

    bool SetVector4(std::uint32_t key, const float value[4]);
    bool SetU64(std::uint32_t key, std::uint64_t value);
    bool SetInt(std::uint32_t key, std::int32_t value);
    bool SetFloat(std::uint32_t key, float value);
    bool GetVector4(std::uint32_t key, float out[4], std::int32_t n = 0);
    bool GetU64(std::uint32_t key, std::uint64_t* out, std::int32_t n = 0);
    bool GetInt(std::uint32_t key, std::int32_t* out, std::int32_t n = 0);
    bool GetFloat(std::uint32_t key, float* out, std::int32_t n = 0);
    bool SetInt(const char* name, std::int32_t value) { return SetInt(KeyOf(name), value); }
    bool GetInt(const char* name, std::int32_t* out, std::int32_t n = 0) { return GetInt(KeyOf(name), out, n); }

    // The n-th entry of the key, or null.
    const S_BLACKBOARD_VALUE* GetEntry(std::uint32_t key, std::int32_t n) const;
    bool GetUserWord(std::uint32_t key, std::uint32_t* out, std::int32_t n = 0);
    bool SetUserWord(std::uint32_t key, std::uint32_t word, std::int32_t n = 0);
    bool Put(const S_BLACKBOARD_VALUE& entry, bool replace);

    // Occurrence number of the key's entry holding the value (of the value's
    // type), or -1; with n >= 0 only the n-th entry is looked at.
    std::int32_t FindInt(std::uint32_t key, std::int32_t value, std::int32_t n = -1) const;
    std::int32_t FindFloat(std::uint32_t key, float value, std::int32_t n = -1) const;
    std::int32_t FindU64(std::uint32_t key, std::uint64_t value, std::int32_t n = -1) const;
    std::int32_t FindVector4(std::uint32_t key, const float value[4], std::int32_t n = -1) const;
    bool RemoveAll(std::uint32_t key);
    bool RemoveAt(std::uint32_t key, std::int32_t n);
    bool RemoveInt(std::uint32_t key, std::int32_t value, std::int32_t n = -1);
    bool RemoveFloat(std::uint32_t key, float value, std::int32_t n = -1);
    bool RemoveU64(std::uint32_t key, std::uint64_t value, std::int32_t n = -1);
    bool RemoveVector4(std::uint32_t key, const float value[4], std::int32_t n = -1);

    // Keys of the entries whose user word is 0, in entry order: the n-th
    // (-1 when there is none), all of them into `out` (at most `capacity`;
    // the number copied), and how many there are.
    std::int64_t GetUnmarkedKey(std::int32_t n) const;
    std::int32_t CopyUnmarkedKeys(std::uint32_t* out, std::int32_t capacity) const;
    std::int32_t CountUnmarkedKeys() const;

    // The same operations by name.
    std::int32_t Count(const char* name) const { return Count(KeyOf(name)); }
    bool SetVector4(const char* name, const float value[4]) { return SetVector4(KeyOf(name), value); }
    bool SetU64(const char* name, std::uint64_t value) { return SetU64(KeyOf(name), value); }
    bool SetFloat(const char* name, float value) { return SetFloat(KeyOf(name), value); }
    bool GetVector4(const char* name, float out[4], std::int32_t n = 0) { return GetVector4(KeyOf(name), out, n); }
    bool GetU64(const char* name, std::uint64_t* out, std::int32_t n = 0) { return GetU64(KeyOf(name), out, n); }
    bool GetFloat(const char* name, float* out, std::int32_t n = 0) { return GetFloat(KeyOf(name), out, n); }
    const S_BLACKBOARD_VALUE* GetEntry(const char* name, std::int32_t n) const { return GetEntry(KeyOf(name), n); }
    bool GetUserWord(const char* name, std::uint32_t* out, std::int32_t n = 0) {
        return GetUserWord(KeyOf(name), out, n);
    }
    bool SetUserWord(const char* name, std::uint32_t word, std::int32_t n = 0) {
        return SetUserWord(KeyOf(name), word, n);
    }
    bool RemoveAll(const char* name) { return RemoveAll(KeyOf(name)); }
    bool RemoveAt(const char* name, std::int32_t n) { return RemoveAt(KeyOf(name), n); }

    // Blackboard file ("BB1G").
    std::uint32_t GetFileSize() const { return count ? 76 + 32u * count : 52; }
    std::uint32_t GetChunkSize() const { return count ? 24 + 32u * count : 0; }
    static std::uint32_t GetHeaderSize() { return 52; }
    bool WriteFile(IOutputStream* stream) const;
    bool ReadFile(IInputStream* stream);
    // Reads the file body into a blackboard without storage, initialising it
    // from the file's settings with the system's main allocator.
    bool ReadEmbedded(IInputStream* stream);

    // State stream: entry count, then per entry key, type and value words.
    bool SaveState(CBehaviorTreeStateWriter& writer) const;
    bool LoadState(CBehaviorTreeStateReader& reader);
    std::uint32_t GetStateSize() const;

private:
    bool readBody(IInputStream* stream);
    bool grow(std::int32_t mode);
    bool reserve(std::int32_t capacity);
    bool set(std::uint32_t key, const void* value, std::uint32_t bytes, std::int32_t type);
    bool get(std::uint32_t key, void* out, std::uint32_t bytes, std::int32_t type, std::int32_t n);
    std::int32_t indexOf(std::uint32_t key, std::int32_t n) const;
    std::int32_t find(std::uint32_t key, const void* value, std::uint32_t bytes, std::int32_t type,
                      std::int32_t n) const;
    void removeIndex(std::int32_t index);
    void putRead(const S_BLACKBOARD_VALUE& entry);

    CCriticalSection* lock = nullptr;
    IMemoryAllocator* allocator = nullptr;
    std::uint8_t uniqueKeys = 1;
    std::int32_t growthMode = 0;
    S_BLACKBOARD_VALUE* entries = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    S_BLACKBOARD_DESC desc;
};

}  // namespace vexa
