#include "engine/shader/CShaderProgram.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileSystem.h"
#include "engine/fs/EngineFileSystem.h"
#include "engine/fs/IInputStream.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDevice.h"

namespace vexa {

// Where a load reads from: an input stream, or an open handle of the engine
// file system (where a read reporting another count than asked is short).
struct ShaderProgramSource {
    IInputStream* stream = nullptr;
    CFileSystem* fs = nullptr;
    std::uint64_t handle = 0;

    std::uint64_t read(std::uint8_t* dst, std::uint64_t n) {
        if (stream) return stream->Read(dst, 0, n);
        std::uint64_t count = 0;
        if (fs->Read(handle, dst, n, &count) != FS_OK || count != n) return 0;
        return count;
    }
};

namespace {

namespace H = ShaderProgramHeader;

constexpr std::uint16_t kAllocTagShaderProgram = 6;
constexpr std::uint32_t kSamplerNameMark = 0x80000000u;
constexpr std::uint32_t kSelectorEntrySizes[6] = {48, 4, 16, 8, 40, 4};
// Where each stage keeps its count and table, in the order of Stage.
constexpr std::uint32_t kStageCountField[6] = {H::kVertexCount, H::kPixelCount, H::kHullCount,
                                               H::kDomainCount, H::kGeometryCount, H::kComputeCount};
constexpr std::uint32_t kStageTableField[6] = {H::kVertexTable, H::kPixelTable, H::kHullTable,
                                               H::kDomainTable, H::kGeometryTable, H::kComputeTable};

std::uint32_t get32(const std::uint8_t* p, std::uint64_t at) {
    std::uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}
std::uint16_t get16(const std::uint8_t* p, std::uint64_t at) {
    std::uint16_t v;
    std::memcpy(&v, p + at, 2);
    return v;
}
void put32(std::uint8_t* p, std::uint64_t at, std::uint32_t v) { std::memcpy(p + at, &v, 4); }
void put16(std::uint8_t* p, std::uint64_t at, std::uint16_t v) { std::memcpy(p + at, &v, 2); }

// Reads n bytes into `out` in pieces, so that a size a file claims is never
// allocated before the bytes have actually arrived.
bool readExact(ShaderProgramSource& source, std::vector<std::uint8_t>& out, std::uint64_t n) {
    constexpr std::uint64_t kPiece = 1u << 16;
    std::uint64_t done = 0;
    out.clear();
    while (done < n) {
        const std::uint64_t want = n - done < kPiece ? n - done : kPiece;
        out.resize(done + want);
        std::uint64_t got = 0;
        while (got < want) {
            const std::uint64_t r = source.read(out.data() + done + got, want - got);
            if (r == 0) return false;
            got += r;
        }
        done += want;
    }
    return true;
}

// The normalised image under construction: the 256-byte header followed by
// the tables, addressed in image offsets (file offset + shift).
struct Image {
    std::vector<std::uint8_t> bytes;
    std::uint32_t tablesEnd = 0;  // image offset where the tables stop

    bool fits(std::uint64_t at, std::uint64_t size) const {
        return at >= H::kImageSize && at <= tablesEnd && size <= tablesEnd - at;
    }
    bool isText(std::uint64_t at) const {
        if (!fits(at, 1)) return false;
        return std::memchr(bytes.data() + at, 0, tablesEnd - at) != nullptr;
    }
    std::uint32_t word(std::uint64_t at) const { return get32(bytes.data(), at); }
};

CDeviceShader* createStageShader(CGraphicsDevice* device, std::uint32_t stage, const std::uint8_t* code,
                                 std::uint32_t size) {
    switch (stage) {
    case CShaderProgram::Vertex: return device->CreateVertexShader(code, size);
    case CShaderProgram::Pixel: return device->CreatePixelShader(code, size);
    case CShaderProgram::Hull: return device->CreateHullShader(code, size);
    case CShaderProgram::Domain: return device->CreateDomainShader(code, size);
    case CShaderProgram::Geometry: return device->CreateGeometryShader(code, size);
    case CShaderProgram::Compute: return device->CreateComputeShader(code, size);
    default: return nullptr;
    }
}

std::uint64_t countPassEntries(const std::uint8_t* header) {
    std::uint64_t n = get32(header, H::kPassesPerTechnique);
    for (std::uint32_t k = 0; k < 7; ++k) {
        const std::uint32_t d = get32(header, H::kSelectorCounts + 4 * k);
        n *= d ? d : 1;
        if (n > 0xFFFFFFFFull) return 0xFFFFFFFFFFFFFFFFull;  // cannot fit any file
    }
    return n;
}

bool checkSamplerList(const Image& img, std::uint32_t at, std::uint32_t shift) {
    if (!img.fits(at, 4)) return false;
    const std::uint64_t n = get16(img.bytes.data(), at);
    if (!img.fits(at + 4, n * H::kSamplerRecordSize)) return false;
    for (std::uint64_t r = 0; r < n; ++r) {
        const std::uint32_t name = img.word(at + 4 + r * H::kSamplerRecordSize + 8);
        // Bit 31 is the relocation mark, so a stored name may not carry it.
        if (name != 0 && ((name & kSamplerNameMark) || !img.isText(std::uint64_t(name) + shift))) return false;
    }
    return true;
}

bool checkMaterialBlock(const Image& img, std::uint32_t at) {
    if (!img.fits(at, 0x1C)) return false;
    const std::uint32_t version = img.word(at + 4);
    // Blocks of other versions are ignored by their readers, so only their
    // header has to lie in the file.
    if (version != 0x30303034 && version != 0x30303035) return true;
    static const std::uint32_t kComponents[8] = {0, 1, 2, 3, 4, 1, 1, 16};
    const std::uint64_t params = img.word(at + 0x08), textures = img.word(at + 0x0C);
    const std::uint64_t paramTable = at + std::uint64_t(img.word(at + 0x14));
    const std::uint64_t textureTable = at + std::uint64_t(img.word(at + 0x18));
    if (params && !img.fits(paramTable, params * 4)) return false;
    if (textures && !img.fits(textureTable, textures * 4)) return false;
    for (std::uint64_t i = 0; i < params; ++i) {
        const std::uint64_t rec = paramTable + img.word(paramTable + 4 * i);
        if (!img.fits(rec, 0x24)) return false;
        if (img.word(rec) & 0x8) continue;  // not a parameter
        const std::int32_t type = std::int32_t(img.word(rec + 4));
        if (type < 1 || type > 7) return false;
        if (!img.isText(rec + img.word(rec + 0x10))) return false;
        if (const std::uint32_t defaults = img.word(rec + 0x20)) {
            const std::uint64_t count = img.word(rec + 8);
            const std::uint64_t floats = count == 0 ? (type == 7 ? 4 : kComponents[type]) : kComponents[type] * count;
            if (!img.fits(rec + defaults, floats * 4)) return false;
        }
    }
    for (std::uint64_t i = 0; i < textures; ++i) {
        const std::uint64_t rec = textureTable + img.word(textureTable + 4 * i);
        if (!img.fits(rec, 0x20)) return false;
        if (!img.isText(rec + img.word(rec + 0x1C))) return false;
    }
    return true;
}

// Checks every size, offset, count and name of the image against the bytes
// present, before anything is relocated. Offsets that the load relocates are
// checked in their relocated form; `shift` is what the load adds.
bool checkImage(const Image& img, std::uint32_t shift, bool library, std::uint32_t version) {
    const std::uint8_t* h = img.bytes.data();
    auto relocated = [&](std::uint32_t field) -> std::uint64_t {
        const std::uint32_t v = get32(h, field);
        return v ? std::uint64_t(v) + shift : 0;
    };
    const std::uint64_t byteCodeSize = get32(h, H::kByteCodeSize);

    if (const std::uint64_t name = relocated(H::kFullName); name && !img.isText(name)) return false;

    for (std::uint32_t k = 0; k < 7; ++k) {
        const std::uint64_t count = get32(h, H::kSelectorCounts + 4 * k);
        const std::uint64_t entry = k < 6 ? kSelectorEntrySizes[k] : get32(h, H::kSelector6EntrySize);
        const std::uint64_t at = relocated(H::kSelectorTables + 4 * k);
        if (count && !at) return false;
        if (at && !img.fits(at, count * entry)) return false;
    }

    // Stage tables; the ones of the later stages are used as stored.
    std::uint32_t stageCounts[6];
    for (std::uint32_t s = 0; s < 6; ++s) {
        const std::uint64_t count = stageCounts[s] = get32(h, kStageCountField[s]);
        const std::uint64_t at = s < 2 ? relocated(kStageTableField[s]) : get32(h, kStageTableField[s]);
        if (count && !img.fits(at, count * 8)) return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t off = img.word(at + 8 * i), size = img.word(at + 8 * i + 4);
            if (off > byteCodeSize || size > byteCodeSize - off) return false;
        }
    }

    const std::uint64_t passes = countPassEntries(h);
    const std::uint64_t entrySize = library ? H::kLibraryPassEntrySize : H::kPassEntrySize;
    const std::uint64_t passTable = relocated(H::kPassTable);
    if (passes && !img.fits(passTable, passes * entrySize)) return false;
    for (std::uint64_t i = 0; i < passes; ++i) {
        const std::uint64_t e = passTable + i * entrySize;
        const std::int16_t index[6] = {
            std::int16_t(get16(h, e)), std::int16_t(get16(h, e + 2)),
            library ? std::int16_t(-1) : std::int16_t(get16(h, e + 8)),
            library ? std::int16_t(-1) : std::int16_t(get16(h, e + 10)),
            library ? std::int16_t(-1) : std::int16_t(get16(h, e + 12)),
            library || version == H::kVersion1000 ? std::int16_t(-1) : std::int16_t(get16(h, e + 14))};
        for (std::uint32_t s = 0; s < 6; ++s)
            if (index[s] < -1 || (index[s] >= 0 && std::uint32_t(index[s]) >= stageCounts[s])) return false;
        const std::uint32_t list = img.word(e + 4);
        if (list && !checkSamplerList(img, list + shift, shift)) return false;
    }

    const std::uint64_t accessories = get32(h, H::kAccessoryCount);
    const std::uint64_t accTable = relocated(H::kAccessoryTable);
    if (accessories && !img.fits(accTable, accessories * 4)) return false;
    for (std::uint64_t i = 0; i < accessories; ++i) {
        const std::uint64_t desc = accTable + img.word(accTable + 4 * i);
        if (!img.fits(desc, 12)) return false;
        const std::uint64_t props = img.word(desc + 8);
        if (!img.fits(desc + 12, props * 8)) return false;
        if (!img.isText(desc + 12 + props * 8)) return false;
    }

    if (const std::uint64_t block = relocated(H::kMaterialBlock); block && !checkMaterialBlock(img, std::uint32_t(block)))
        return false;

    if (version == H::kVersion3000 && !library) {
        for (std::uint32_t s = 0; s < 5; ++s) {
            const std::uint32_t list = get32(h, H::kStageTextureLists + 4 * s);
            if (list != 0 && !(list & 0x80000000u) && !checkSamplerList(img, list, 0)) return false;
        }
    }
    return true;
}

// Relocates a checked image in place: header fields, widened pass entries and
// sampler names (each shared sampler list exactly once, through bit 31).
// Tables of a forged file may overlap, so that one relocation rewrites what
// another reads: every access stays inside the image, and false tells that
// the image no longer holds together.
bool relocate(Image& img, std::uint32_t shift, bool library, std::uint32_t version) {
    std::uint8_t* h = img.bytes.data();
    const std::uint64_t size = img.bytes.size();
    auto inside = [&](std::uint64_t at, std::uint64_t bytes) { return at <= size && bytes <= size - at; };
    auto add = [&](std::uint32_t field) {
        if (const std::uint32_t v = get32(h, field)) put32(h, field, v + shift);
    };
    add(H::kTotalSize);
    for (std::uint32_t f = H::kFullName; f <= 0xA4; f += 4) add(f);
    add(H::kMaterialBlock);
    add(H::kByteCodeOffset);

    const std::uint64_t passes = countPassEntries(h);
    const std::uint32_t storedTable = get32(h, H::kPassTable);
    if (library) {
        // The widened table goes right behind the tables.
        for (std::uint64_t i = 0; i < passes; ++i) {
            std::uint8_t* dst = h + img.tablesEnd + i * H::kPassEntrySize;
            std::memcpy(dst, h + storedTable + i * H::kLibraryPassEntrySize, H::kLibraryPassEntrySize);
            std::memset(dst + 8, 0xFF, 8);
        }
        if (passes) put32(h, H::kPassTable, img.tablesEnd);
    }
    const std::uint32_t passTable = get32(h, H::kPassTable);
    if (passes && !inside(passTable, passes * H::kPassEntrySize)) return false;
    auto records = [&](std::uint32_t list, std::uint32_t* n) {
        if (!inside(list, 4)) return false;
        *n = get16(h, list);
        return inside(std::uint64_t(list) + 4, std::uint64_t(*n) * H::kSamplerRecordSize);
    };
    for (std::uint64_t i = 0; i < passes; ++i) {
        const std::uint64_t e = passTable + i * H::kPassEntrySize;
        if (version == H::kVersion1000 && !library) put16(h, e + 14, 0xFFFF);
        std::uint32_t list = get32(h, e + 4);
        if (!list) continue;
        list += shift;
        put32(h, e + 4, list);
        std::uint32_t n = 0;
        if (!records(list, &n)) return false;
        for (std::uint32_t r = 0; r < n; ++r) {
            const std::uint64_t at = list + 4 + r * H::kSamplerRecordSize + 8;
            if (const std::uint32_t name = get32(h, at)) put32(h, at, name | kSamplerNameMark);
        }
    }
    if (library || version != H::kVersion3000)
        for (std::uint32_t s = 0; s < 5; ++s) put32(h, H::kStageTextureLists + 4 * s, 0xFFFFFFFFu);
    for (std::uint64_t i = 0; i < passes; ++i) {
        const std::uint32_t list = get32(h, passTable + i * H::kPassEntrySize + 4);
        if (!list) continue;
        std::uint32_t n = 0;
        if (!records(list, &n)) return false;
        for (std::uint32_t r = 0; r < n; ++r) {
            const std::uint64_t at = list + 4 + r * H::kSamplerRecordSize + 8;
            const std::uint32_t name = get32(h, at);
            if (name & kSamplerNameMark) put32(h, at, (name & ~kSamplerNameMark) + shift);
        }
    }
    put32(h, 0, H::kMagicS2G);
    put32(h, 4, H::kVersion3000);
    return true;
}

}  // namespace

std::uint32_t ShaderNameHash(const char* name) {
    std::uint32_t hash = 0;
    if (!name) return hash;
    for (const char* c = name; *c; ++c) hash = hash * 27u + std::uint32_t(std::int32_t(static_cast<signed char>(*c)));
    return hash;
}

CShaderProgram::CShaderProgram(IMemoryAllocator* allocator, std::uint8_t* image)
    : CResource(0), allocator_(allocator), image_(image) {}

CShaderProgram::~CShaderProgram() = default;

std::uint64_t CShaderProgram::CountPassEntries(const std::uint8_t* header) { return countPassEntries(header); }

CShaderProgram* CShaderProgram::LoadTables(IInputStream* stream, IMemoryAllocator* allocator) {
    if (!stream) return nullptr;
    ShaderProgramSource source;
    source.stream = stream;
    return LoadTablesFrom(source, allocator, nullptr);
}

CShaderProgram* CShaderProgram::LoadTablesFromFile(const S_SHADER_PROGRAM_FILE& file, IMemoryAllocator* allocator) {
    ShaderProgramSource source;
    source.fs = file.fileSystem ? file.fileSystem : GetEngineFileSystem();
    source.handle = file.handle;
    if (!source.fs || !file.handle) return nullptr;
    return LoadTablesFrom(source, allocator, nullptr);
}

CShaderProgram* CShaderProgram::LoadTablesFrom(ShaderProgramSource& source, IMemoryAllocator* allocator, std::uint32_t* shiftOut) {
    if (!allocator) return nullptr;
    Image img;
    std::vector<std::uint8_t> part;
    if (!readExact(source, part, H::kLibraryHeaderSize)) return nullptr;
    const std::uint32_t magic = get32(part.data(), 0), version = get32(part.data(), 4);
    std::uint32_t headerSize;
    bool library = false;
    if (magic == H::kMagicS2G && version == H::kVersion1000) headerSize = 220;
    else if (magic == H::kMagicS2G && version == H::kVersion2000) headerSize = 232;
    else if (magic == H::kMagicS2G && version == H::kVersion3000) headerSize = 256;
    else if (magic == H::kMagicLibrary && version == H::kVersion7110) headerSize = H::kLibraryHeaderSize, library = true;
    else return nullptr;

    img.bytes.assign(H::kImageSize, 0);
    std::memcpy(img.bytes.data(), part.data(), part.size());
    if (headerSize > H::kLibraryHeaderSize) {
        if (!readExact(source, part, headerSize - H::kLibraryHeaderSize)) return nullptr;
        std::memcpy(img.bytes.data() + H::kLibraryHeaderSize, part.data(), part.size());
    }
    const std::uint32_t shift = H::kImageSize - headerSize;

    // Sizes in their relocated form, as the rest of the load sees them.
    auto reloc = [&](std::uint32_t field) -> std::uint64_t {
        const std::uint32_t v = get32(img.bytes.data(), field);
        return v ? std::uint64_t(v) + shift : 0;
    };
    const std::uint64_t byteCodeAt = reloc(H::kByteCodeOffset);
    const std::uint64_t byteCodeSize = get32(img.bytes.data(), H::kByteCodeSize);
    if (byteCodeAt <= H::kImageSize) return nullptr;
    if (reloc(H::kTotalSize) != byteCodeAt + byteCodeSize) return nullptr;
    // Relocated offsets must still fit the header's 32-bit words.
    if (byteCodeAt + byteCodeSize > 0xFFFFFFFFull) return nullptr;
    const std::uint64_t tables = byteCodeAt - H::kImageSize;

    if (!readExact(source, part, tables)) return nullptr;
    img.tablesEnd = std::uint32_t(byteCodeAt);
    const std::uint64_t passes = countPassEntries(img.bytes.data());
    const std::uint64_t widened = library ? passes * H::kPassEntrySize : 0;
    // A library pass table is 8 bytes an entry of tables that are present,
    // so the widened copy is bounded by the bytes read.
    if (library && passes * H::kLibraryPassEntrySize > tables) return nullptr;
    img.bytes.resize(H::kImageSize + tables + widened, 0);
    std::memcpy(img.bytes.data() + H::kImageSize, part.data(), part.size());

    if (!checkImage(img, shift, library, version)) return nullptr;
    // Refused kind: a kind-1 program that reads system parameter 35.
    if (get16(img.bytes.data(), H::kKind) == 1 && (get32(img.bytes.data(), H::kUsageMask + 4) & (1u << 3)))
        return nullptr;
    // The relocated image is checked once more as the "3000" image it now
    // is, so that overlapping tables a relocation changed are refused too.
    if (!relocate(img, shift, library, version)) return nullptr;
    if (shift != 0) {
        const std::uint32_t tablesEnd = img.tablesEnd;
        img.tablesEnd = std::uint32_t(img.bytes.size());  // the widened pass table lies behind the tables
        const bool sound = checkImage(img, 0, false, H::kVersion3000);
        img.tablesEnd = tablesEnd;
        if (!sound) return nullptr;
    }

    const AllocInfo info{kAllocTagShaderProgram, 0, nullptr};
    const std::uint64_t objectSize = (sizeof(CShaderProgram) + 15) & ~std::uint64_t(15);
    void* block = allocator->Alloc(objectSize + img.bytes.size(), &info);
    if (!block) return nullptr;
    std::uint8_t* image = static_cast<std::uint8_t*>(block) + objectSize;
    std::memcpy(image, img.bytes.data(), img.bytes.size());
    CShaderProgram* program = new (block) CShaderProgram(allocator, image);
    program->refCount = 1;
    if (shiftOut) *shiftOut = shift;
    return program;
}

CShaderProgram* CShaderProgram::Load(IInputStream* stream, IMemoryAllocator* allocator,
                                     IMemoryAllocator* dataAllocator) {
    if (!dataAllocator) return nullptr;
    CShaderProgram* program = LoadTables(stream, allocator);
    if (!program) return nullptr;
    const std::uint32_t size = program->Word(H::kByteCodeSize);
    std::vector<std::uint8_t> code;
    ShaderProgramSource source;
    source.stream = stream;
    if (!readExact(source, code, size)) {
        program->Release();
        return nullptr;
    }
    const AllocInfo info{kAllocTagShaderProgram, 0, nullptr};
    void* block = dataAllocator->Alloc(size ? size : 1, &info);
    if (!block) {
        program->Release();
        return nullptr;
    }
    if (size) std::memcpy(block, code.data(), size);
    program->data_ = block;
    program->dataAllocator_ = dataAllocator;
    return program;
}

CShaderProgram* CShaderProgram::LoadStreamed(const S_SHADER_PROGRAM_FILE& file, IMemoryAllocator* allocator,
                                             IMemoryAllocator* dataAllocator) {
    CFileSystem* fs = file.fileSystem ? file.fileSystem : GetEngineFileSystem();
    if (!fs || !file.handle) return nullptr;
    std::uint64_t handle = file.handle;
    auto fail = [&]() -> CShaderProgram* {
        fs->Close(&handle);
        return nullptr;
    };
    if (!dataAllocator) return fail();
    const std::uint64_t start = fs->GetPosition(file.handle);
    ShaderProgramSource source;
    source.fs = fs;
    source.handle = file.handle;
    std::uint32_t shift = 0;
    CShaderProgram* program = LoadTablesFrom(source, allocator, &shift);
    if (!program) return fail();
    program->fileSystem_ = fs;
    program->fileHandle_ = file.handle;
    program->fileByteCode_ = start + program->Word(H::kByteCodeOffset) - shift;
    // The scratch buffer is sized by the file's claims: they must lie in the file.
    const std::uint64_t byteCodeSize = program->Word(H::kByteCodeSize);
    const std::uint64_t fileSize = fs->GetSize(file.handle);
    if (program->fileByteCode_ > fileSize || byteCodeSize > fileSize - program->fileByteCode_) {
        program->Release();
        return nullptr;
    }
    std::uint32_t scratch = 0;
    for (std::uint32_t s = 0; s < kStageCount; ++s)
        for (std::uint32_t i = 0; i < program->StageCount(Stage(s)); ++i) {
            const std::uint32_t size = program->Word(program->Word(kStageTableField[s]) + 8 * i + 4);
            if (size > scratch) scratch = size;
        }
    if (scratch == 0) {
        program->ReleaseData();
        return program;
    }
    const AllocInfo info{kAllocTagShaderProgram, 0, nullptr};
    void* buffer = dataAllocator->Alloc(scratch, &info);
    if (!buffer) {
        program->Release();
        return nullptr;
    }
    program->data_ = buffer;
    program->dataAllocator_ = dataAllocator;
    return program;
}

CShaderProgram* CShaderProgram::LoadAndCreateShaders(CGraphicsDevice* device, IInputStream* stream,
                                                     IMemoryAllocator* allocator, IMemoryAllocator* dataAllocator) {
    CShaderProgram* program = Load(stream, allocator, dataAllocator);
    if (!program) return nullptr;
    std::uint64_t slots = 0;
    for (std::uint32_t s = 0; s < kStageCount; ++s) slots += program->StageCount(Stage(s));
    const AllocInfo info{kAllocTagShaderProgram, 0, nullptr};
    void* cache = allocator->Alloc((kStageCount + slots) * sizeof(void*), &info);
    if (!cache) {
        program->Release();
        return nullptr;
    }
    CDeviceShader*** arrays = static_cast<CDeviceShader***>(cache);
    CDeviceShader** slot = reinterpret_cast<CDeviceShader**>(arrays + kStageCount);
    bool failed = false;
    for (std::uint32_t s = 0; s < kStageCount; ++s) {
        arrays[s] = slot;
        const std::uint32_t n = program->StageCount(Stage(s));
        for (std::uint32_t i = 0; i < n; ++i) {
            slot[i] = program->GetStageShader(device, Stage(s), i);
            failed |= slot[i] == nullptr;
        }
        slot += n;
    }
    program->dataAllocator_->Free(program->data_);
    program->dataAllocator_ = nullptr;
    program->data_ = cache;
    if (failed) {
        program->Release();
        return nullptr;
    }
    return program;
}

std::uint32_t CShaderProgram::Word(std::uint32_t offset) const { return get32(image_, offset); }

std::uint32_t CShaderProgram::StageCount(Stage stage) const {
    return stage < kStageCount ? Word(kStageCountField[stage]) : 0;
}

bool CShaderProgram::PassEntry(std::uint64_t i, S_SHADER_PASS_ENTRY* out) const {
    if (!out || i >= PassEntryCount()) return false;
    std::memcpy(out, image_ + Word(H::kPassTable) + i * H::kPassEntrySize, sizeof(*out));
    return true;
}

const S_SHADER_ACCESSORY_DESC* CShaderProgram::Accessory(std::uint32_t i) const {
    if (i >= AccessoryCount()) return nullptr;
    const std::uint32_t table = Word(H::kAccessoryTable);
    return reinterpret_cast<const S_SHADER_ACCESSORY_DESC*>(image_ + table + Word(table + 4 * i));
}

CDeviceShader* CShaderProgram::GetStageShader(CGraphicsDevice* device, Stage stage, std::uint32_t i) {
    if (stage >= kStageCount || i >= StageCount(stage) || !data_) return nullptr;
    if (IsCreated()) {
        CDeviceShader* shader = static_cast<CDeviceShader***>(data_)[stage][i];
        if (shader) shader->AddRef();
        return shader;
    }
    if (!device) return nullptr;
    const std::uint32_t entry = Word(kStageTableField[stage]) + 8 * i;
    const std::uint32_t size = Word(entry + 4);
    if (fileHandle_) return ReadStreamedShader(device, stage, Word(entry), size);
    const std::uint8_t* code = static_cast<const std::uint8_t*>(data_) + Word(entry);
    return createStageShader(device, stage, code, size);
}

CDeviceShader* CShaderProgram::ReadStreamedShader(CGraphicsDevice* device, Stage stage, std::uint32_t offset,
                                                  std::uint32_t size) {
    const std::uint64_t at = fileByteCode_ + offset;
    if (at > 0x7FFFFFFFFFFFFFFFull) return nullptr;
    std::uint64_t position = 0;
    if (fileSystem_->Seek(fileHandle_, std::int64_t(at), 0, &position, false) != FS_OK || position != at)
        return nullptr;
    std::uint64_t count = 0;
    if (fileSystem_->Read(fileHandle_, data_, size, &count) != FS_OK || count != size) return nullptr;
    const std::uint8_t* code = static_cast<const std::uint8_t*>(data_);
    return createStageShader(device, stage, code, size);
}

CVertexShader* CShaderProgram::GetVertexShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CVertexShader*>(GetStageShader(device, Vertex, i));
}
CPixelShader* CShaderProgram::GetPixelShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CPixelShader*>(GetStageShader(device, Pixel, i));
}
CHullShader* CShaderProgram::GetHullShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CHullShader*>(GetStageShader(device, Hull, i));
}
CDomainShader* CShaderProgram::GetDomainShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CDomainShader*>(GetStageShader(device, Domain, i));
}
CGeometryShader* CShaderProgram::GetGeometryShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CGeometryShader*>(GetStageShader(device, Geometry, i));
}
CComputeShader* CShaderProgram::GetComputeShader(CGraphicsDevice* device, std::uint32_t i) {
    return static_cast<CComputeShader*>(GetStageShader(device, Compute, i));
}

void CShaderProgram::ReleaseData() {
    if (fileHandle_) {
        fileSystem_->Close(&fileHandle_);
        fileHandle_ = 0;
        fileSystem_ = nullptr;
    }
    if (!data_) return;
    if (dataAllocator_) {
        dataAllocator_->Free(data_);
        dataAllocator_ = nullptr;
    } else {
        CDeviceShader*** arrays = static_cast<CDeviceShader***>(data_);
        for (std::uint32_t s = 0; s < kStageCount; ++s) {
            const std::uint32_t n = StageCount(Stage(s));
            for (std::uint32_t i = 0; i < n; ++i)
                if (CDeviceShader* shader = arrays[s][i]) {
                    arrays[s][i] = nullptr;
                    shader->Release();
                }
        }
        allocator_->Free(data_);
    }
    data_ = nullptr;
}

void CShaderProgram::Destroy() {
    ReleaseData();
    IMemoryAllocator* allocator = allocator_;
    this->~CShaderProgram();
    allocator->Free(this);
}

}  // namespace vexa
