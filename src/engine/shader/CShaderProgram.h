#pragma once
// A compiled shader program: the stage shaders' bytecode, the pass table that
// maps selector values and a pass number to stage shaders and sampler lists,
// the selector tables, the accessory descriptions and the material block.
// Whatever form the file has ("_S2G" 1000/2000/3000 or the "LHSV" library
// form), the loaded object holds the 256-byte header image of a "_S2G" "3000"
// program followed by its tables, so the rest of the engine knows one layout.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class IInputStream;
class IMemoryAllocator;
class CGraphicsDevice;
class CDeviceShader;
class CVertexShader;
class CPixelShader;
class CHullShader;
class CDomainShader;
class CGeometryShader;
class CComputeShader;
class CFileSystem;
struct ShaderProgramSource;

// An open file of the engine file system; a null file system means the
// engine's own.
struct S_SHADER_PROGRAM_FILE {
    std::uint64_t handle = 0;
    CFileSystem* fileSystem = nullptr;
};

// Header fields of the normalised image.
namespace ShaderProgramHeader {
constexpr std::uint32_t kMagicS2G = 0x4732535F;      // "_S2G"
constexpr std::uint32_t kMagicLibrary = 0x5653484C;  // "LHSV"
constexpr std::uint32_t kVersion1000 = 0x30303031;
constexpr std::uint32_t kVersion2000 = 0x30303032;
constexpr std::uint32_t kVersion3000 = 0x30303033;
constexpr std::uint32_t kVersion7110 = 0x30313137;
constexpr std::uint32_t kImageSize = 256;
constexpr std::uint32_t kLibraryHeaderSize = 184;

constexpr std::uint32_t kTotalSize = 0x08;
constexpr std::uint32_t kKind = 0x0E;
constexpr std::uint32_t kShortName = 0x10;
constexpr std::uint32_t kContentVersion = 0x30;
constexpr std::uint32_t kPassesPerTechnique = 0x3C;
constexpr std::uint32_t kUsageMask = 0x40;
constexpr std::uint32_t kSelectorCounts = 0x48;
constexpr std::uint32_t kSelector6EntrySize = 0x64;
constexpr std::uint32_t kVertexCount = 0x68;
constexpr std::uint32_t kPixelCount = 0x6C;
constexpr std::uint32_t kAccessoryCount = 0x70;
constexpr std::uint32_t kFullName = 0x74;
constexpr std::uint32_t kSelectorTables = 0x78;
constexpr std::uint32_t kPassTable = 0x94;
constexpr std::uint32_t kVertexTable = 0x98;
constexpr std::uint32_t kPixelTable = 0x9C;
constexpr std::uint32_t kAccessoryTable = 0xA0;
constexpr std::uint32_t kMaterialBlock = 0xAC;
constexpr std::uint32_t kByteCodeOffset = 0xB0;
constexpr std::uint32_t kByteCodeSize = 0xB4;
constexpr std::uint32_t kHullCount = 0xC4;
constexpr std::uint32_t kDomainCount = 0xC8;
constexpr std::uint32_t kGeometryCount = 0xCC;
constexpr std::uint32_t kHullTable = 0xD0;
constexpr std::uint32_t kDomainTable = 0xD4;
constexpr std::uint32_t kGeometryTable = 0xD8;
constexpr std::uint32_t kComputeCount = 0xE0;
constexpr std::uint32_t kComputeTable = 0xE4;
constexpr std::uint32_t kStageTextureLists = 0xE8;  // five words, vertex .. compute

constexpr std::uint32_t kPassEntrySize = 16;
constexpr std::uint32_t kLibraryPassEntrySize = 8;
constexpr std::uint32_t kSamplerRecordSize = 12;
}  // namespace ShaderProgramHeader

// One pass of the normalised pass table; -1 = no shader of that stage.
struct S_SHADER_PASS_ENTRY {
    std::int16_t vertex;
    std::int16_t pixel;
    std::uint32_t samplerList;  // image offset of the sampler list, 0 = none
    std::int16_t hull;
    std::int16_t domain;
    std::int16_t geometry;
    std::int16_t compute;
    // The program index of a stage (kStageVertex..kStageCompute).
    std::int16_t StageIndex(std::uint32_t stage) const;
};
static_assert(sizeof(S_SHADER_PASS_ENTRY) == 16, "pass entries are 16 bytes");

// A property of an accessory description: {hash of the property's name, value}.
struct S_SHADER_PROGRAM_PROPERTY {
    std::uint32_t nameHash;
    std::uint32_t value;
};

// An accessory description as it lies in the program: the name hash, a word
// the accessories interpret, the property count and the properties.
struct S_SHADER_ACCESSORY_DESC {
    std::uint32_t nameHash;
    std::uint32_t reserved;
    std::uint32_t propertyCount;
    const S_SHADER_PROGRAM_PROPERTY* properties() const {
        return reinterpret_cast<const S_SHADER_PROGRAM_PROPERTY*>(this + 1);
    }
    // The NUL-terminated name behind the properties.
    const char* name() const { return reinterpret_cast<const char*>(properties() + propertyCount); }
};

// h = h * 27 + c over the bytes of a name, each taken as a signed byte.
std::uint32_t ShaderNameHash(const char* name);

class CShaderProgram : public CResource {
public:
    enum Stage : std::uint32_t { Vertex, Pixel, Hull, Domain, Geometry, Compute, kStageCount };

    // Whole program in resident mode with one reference, or null.
    static CShaderProgram* Load(IInputStream* stream, IMemoryAllocator* allocator, IMemoryAllocator* dataAllocator);
    // Header and tables only (empty mode), or null.
    static CShaderProgram* LoadTables(IInputStream* stream, IMemoryAllocator* allocator);
    // LoadTables through the engine file system, from the file's position.
    static CShaderProgram* LoadTablesFromFile(const S_SHADER_PROGRAM_FILE& file, IMemoryAllocator* allocator);
    // Header and tables, keeping the handle to read each stage's bytecode
    // when it is asked for (streamed mode); empty, with the handle closed,
    // when no stage holds bytecode. Null on failure, the handle then closed.
    static CShaderProgram* LoadStreamed(const S_SHADER_PROGRAM_FILE& file, IMemoryAllocator* allocator,
                                        IMemoryAllocator* dataAllocator);
    // Every stage shader made by the device (created mode), or null.
    static CShaderProgram* LoadAndCreateShaders(CGraphicsDevice* device, IInputStream* stream,
                                                IMemoryAllocator* allocator, IMemoryAllocator* dataAllocator);

    // P x max(1, D0) x ... x max(1, D6), from a normalised header image.
    static std::uint64_t CountPassEntries(const std::uint8_t* header);

    // Stage shader i with a reference the caller owns, or null.
    CVertexShader* GetVertexShader(CGraphicsDevice* device, std::uint32_t i);
    CPixelShader* GetPixelShader(CGraphicsDevice* device, std::uint32_t i);
    CHullShader* GetHullShader(CGraphicsDevice* device, std::uint32_t i);
    CDomainShader* GetDomainShader(CGraphicsDevice* device, std::uint32_t i);
    CGeometryShader* GetGeometryShader(CGraphicsDevice* device, std::uint32_t i);
    CComputeShader* GetComputeShader(CGraphicsDevice* device, std::uint32_t i);
    CDeviceShader* GetStageShader(CGraphicsDevice* device, Stage stage, std::uint32_t i);

    // Drops the data of whatever mode; the program becomes empty.
    void ReleaseData();
    void Destroy() override;

    const std::uint8_t* header() const { return image_; }
    std::uint32_t Word(std::uint32_t offset) const;
    // The image at an offset counted from the header's start; null for 0.
    const void* At(std::uint32_t offset) const { return offset ? image_ + offset : nullptr; }
    std::uint32_t StageCount(Stage stage) const;
    std::uint64_t PassEntryCount() const { return CountPassEntries(image_); }
    // Copies pass entry i; false beyond the table.
    bool PassEntry(std::uint64_t i, S_SHADER_PASS_ENTRY* out) const;
    const char* FullName() const { return static_cast<const char*>(At(Word(ShaderProgramHeader::kFullName))); }
    std::uint32_t AccessoryCount() const { return Word(ShaderProgramHeader::kAccessoryCount); }
    const S_SHADER_ACCESSORY_DESC* Accessory(std::uint32_t i) const;

    // Whether every stage with variants has a stage format word the shader
    // core accepts (the pixel word checked only beside a hull word), and
    // the program has a vertex or a compute stage.
    bool HasAcceptedStageFormats() const;
    // Bit 1 << 2k when selector table k has an entry, 1 << (2k + 1) when it
    // has two or more.
    std::uint32_t CapabilityFlags() const;

    // ---- variant search: the index of the selector entry that fits the
    // key best (-1 for an empty table), *exact telling whether it fits
    // exactly. Keys have the layout of their table's entries. ----
    std::uint32_t SelectorCount(std::uint32_t table) const;
    const std::uint8_t* SelectorEntry(std::uint32_t table, std::uint32_t index) const;
    std::int32_t FindConfiguration(const std::uint32_t key[12], bool* exact) const;
    std::int32_t FindFlags(std::uint32_t key, bool* exact) const;
    std::int32_t FindCounts(const std::uint32_t key[4], bool* exact) const;
    std::int32_t FindPattern(const std::uint32_t key[2], bool* exact) const;
    std::int32_t FindElements(const std::uint8_t key[40], bool* exact) const;
    std::int32_t FindTriple(std::uint32_t key, bool* exact) const;
    // Pass-table arithmetic of a selector combination.
    std::uint64_t TechniqueWeight(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4,
                                  std::uint32_t a5, std::uint32_t a6) const;
    std::uint64_t TechniqueIndex(const std::uint32_t b[8]) const;
    // The first pass entry of the technique; null when the combination lies
    // beyond the pass table.
    const S_SHADER_PASS_ENTRY* GetTechnique(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2, std::uint32_t s3,
                                            std::uint32_t s4, std::uint32_t s5, std::uint32_t s6) const;

    bool IsResident() const { return data_ && dataAllocator_ && !fileHandle_; }
    bool IsStreamed() const { return data_ && dataAllocator_ && fileHandle_; }
    std::uint64_t FileHandle() const { return fileHandle_; }
    bool IsCreated() const { return data_ && !dataAllocator_; }
    bool IsEmpty() const { return !data_; }

private:
    CShaderProgram(IMemoryAllocator* allocator, std::uint8_t* image);
    ~CShaderProgram() override;
    static CShaderProgram* LoadTablesFrom(ShaderProgramSource& source, IMemoryAllocator* allocator,
                                          std::uint32_t* shift);
    CDeviceShader* ReadStreamedShader(CGraphicsDevice* device, Stage stage, std::uint32_t offset,
                                      std::uint32_t size);

    IMemoryAllocator* allocator_;
    void* data_ = nullptr;
    IMemoryAllocator* dataAllocator_ = nullptr;
    std::uint8_t* image_;
    // Streamed mode: the open file and where its bytecode section starts.
    CFileSystem* fileSystem_ = nullptr;
    std::uint64_t fileHandle_ = 0;
    std::uint64_t fileByteCode_ = 0;
};

}  // namespace vexa
