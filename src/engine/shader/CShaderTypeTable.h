#pragma once
// Two small process-wide services of the engine shaders: the draw-number
// source (a wrapping byte counter unless a callback replaces it) and the
// shader-type table that records, per shader type, whether depth goes into
// a colour target and how many colour targets its G-buffer has.
#include <cstdint>

namespace vexa {

class CGpuBuffer;
class CGraphicsDevice;
class CShader;
class CShaderProgram;
class IMemoryAllocator;
struct S_SHADER_ACCESSORY_DESC;

using DrawNumberCallback = std::uint32_t (*)(void* userData, CShader* shader);

// The current callback's answer for the shader; the built-in counter answers
// 0, 1, ..., 255, 0, ...
std::uint32_t NextDrawNumber(CShader* shader = nullptr);
void GetDrawNumberCallback(DrawNumberCallback* callback, void** userData);
// A null callback restores the built-in counter (keeping its value) and
// clears the user data.
void SetDrawNumberCallback(DrawNumberCallback callback, void* userData);

// The shader core's names for the same source.
inline std::uint32_t GetDrawId(CShader* shader) { return NextDrawNumber(shader); }
inline void SetDrawIdCallback(DrawNumberCallback callback, void* userData) {
    SetDrawNumberCallback(callback, userData);
}

class CShaderTypeTable {
public:
    struct Record {
        std::uint32_t type;  // 0 = free
        std::uint32_t reserved[3];
        std::uint32_t depthInColourTarget;
        std::uint32_t colourTargets;
    };
    static_assert(sizeof(Record) == 24, "records are 24 bytes");

    CShaderTypeTable() = default;
    CShaderTypeTable(const CShaderTypeTable&) = delete;
    CShaderTypeTable& operator=(const CShaderTypeTable&) = delete;
    ~CShaderTypeTable() { Free(); }

    // The process-wide table.
    static CShaderTypeTable& Global();

    // False when a block is already held or the allocation fails.
    bool Allocate(std::uint32_t capacity, IMemoryAllocator* allocator = nullptr);
    // Returns the block and empties the table (capacity and count 0).
    void Free();
    // Null for a type already registered, type 0, or a full table.
    Record* Add(std::uint32_t type);
    Record* Find(std::uint32_t type);
    Record* GetAt(std::uint32_t index);

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t count() const { return count_; }

private:
    IMemoryAllocator* allocator_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    Record* records_ = nullptr;
};

// The G-buffer layout table of the shader core is this table.
using CGBufferLayoutTable = CShaderTypeTable;

// The program's "GBufferLayout" property block, or null.
const S_SHADER_ACCESSORY_DESC* FindGBufferLayout(const CShaderProgram* program);
// Its "MaterialTableSlot" value; 0xFFFFFFFF without the block or the value.
std::uint32_t GetMaterialTableSlot(const CShaderProgram* program);
// A GPU buffer of `entries` 32-bit entries (element format 24) when the
// program has a "GBufferLayout" block; null otherwise or when the device
// refuses it.
CGpuBuffer* CreateMaterialTableBuffer(CGraphicsDevice* device, std::uint32_t entries, const CShaderProgram* program,
                                      std::uint32_t usage, std::uint32_t bindFlags);
// b0 | b1 << 8 | b2 << 16 | b3 << 24 into entry `index` of `count`; false
// beyond the table.
bool SetMaterialTableEntry(std::uint32_t* table, std::uint32_t count, std::uint32_t index, std::uint8_t b0,
                           std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

}  // namespace vexa
