#pragma once
// Named creators of draw jobs: work that must reach the rendering side of
// the layout engine is made by a creator picked by its fixed position in
// one engine-wide table, from a creation context that names its own kind.
#include <cstdint>

namespace vexa {

class IMemoryAllocator;
class CResource;

namespace scl {

class CDrawJob;
class CLayoutFont;

class CJobCreateContext {
public:
    virtual ~CJobCreateContext() = default;
    virtual const char* GetName() const { return "unknown"; }
};

class CResetFontSystemJobContext : public CJobCreateContext {
public:
    static constexpr std::uint32_t kMaxRings = 32;
    const char* GetName() const override { return "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"; }
    std::uint32_t rendererId = 0;
    const CLayoutFont* font = nullptr;
    CResource* glyphSet = nullptr;
    void* rings[kMaxRings] = {};
};

class CSetPaneColorScaleJobContext : public CJobCreateContext {
public:
    const char* GetName() const override { return "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"; }
    float scale = 1.0f;
};

using DrawJobCreator = CDrawJob* (*)(IMemoryAllocator* allocator, const CJobCreateContext* context);

struct SDrawJobCreatorEntry {
    DrawJobCreator create;
    const char* contextName;  // null for the empty entry
};

enum DrawJobEntry : std::uint32_t {
    kJobTextConvertWithDraw = 0,
    kJobTextDraw = 1,
    kJobResetFontSystem = 2,
    kJobSetPaneColorScale = 3,
    kJobUnused = 4,
    kJobDeleteGraphicsResource = 5,
    kDrawJobEntryCount = 6
};

// The engine-wide table (six entries).
SDrawJobCreatorEntry* GetDrawJobCreatorTable();
// The job classes put their creators in at start-up; entry 4 stays empty.
bool SetDrawJobCreator(std::uint32_t entry, DrawJobCreator create);

// What the layout system keeps to make jobs.
struct SDrawJobRegistry {
    IMemoryAllocator* allocator = nullptr;
    SDrawJobCreatorEntry* table = nullptr;
    std::uint32_t count = 0;
    bool enabled = false;

    void Enable(IMemoryAllocator* jobAllocator) {
        allocator = jobAllocator;
        table = GetDrawJobCreatorTable();
        count = kDrawJobEntryCount;
        enabled = true;
    }
    // The job of entry n, or null when disabled, out of range or without a
    // creator.
    CDrawJob* Create(std::uint32_t entry, const CJobCreateContext& context) const;
};

}  // namespace scl
}  // namespace vexa
