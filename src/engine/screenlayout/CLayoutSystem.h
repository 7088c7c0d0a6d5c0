#pragma once
// The root object of the screen-layout engine: one per process, reachable
// through a global pointer. It holds the layout shader, the screen size and
// the eight layout cameras the shader and the layout objects read.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CPooledList.h"
#include "engine/screenlayout/DrawJobCreators.h"
#include "engine/screenlayout/LayoutCamera.h"

namespace vexa {

class CGraphicsDevice;
class IMemoryAllocator;
class CCriticalSection;
class CGlyphSet;
class CTexture;
class IInputStream;

namespace scl {

class CLayoutShader;
class CHeap;
class CLayoutFont;
class CTextSystem;
class CDrawJobQueue;
class CDrawListRing;
class CLayoutRenderer;
class CScreenQuad;
class CScreenTarget;
class CRenderCanvas;
class CDrawObject;
struct SDrawListSizes;

// Creation values of the layout system (defaults of the short forms).
struct SLayoutSystemParams {
    std::uint32_t paneFlagDefault = 1;
    std::uint32_t secondValue = 0;
    std::uint32_t systemParameter = 0;
    std::uint32_t options = 0;
    std::uint32_t pool1Size = 0x100000;
    std::uint32_t pool0Size = 0x100000;
    std::uint32_t fontPoolSize = 0x100000;
    std::uint32_t pool3Size = 204800;  // 0: no pool 3
    std::uint32_t pool4Size = 512000;  // only with largeMode
    std::uint8_t extendedVertex = 0;
    std::uint32_t vertexOption = 0;
    std::uint8_t largeMode = 0;
    std::uint8_t largeModeOption = 0;
    std::uint64_t largeModeSize = 0;
    std::uint8_t creationFlag = 1;
    std::uint32_t tailValue = 3;
};

class CLayoutSystem : public CResource {
public:
    static constexpr std::uint32_t kCameraCount = 8;

    enum Pool : std::uint32_t { kPool0 = 0, kPoolFont, kPool1, kPool3, kPool4, kPoolCount };

    // Null while another system exists or when the allocator refuses the
    // object.
    static CLayoutSystem* Create(CGraphicsDevice* device, CLayoutShader* shader, IMemoryAllocator* allocator,
                                 std::uint32_t systemParameter);
    static CLayoutSystem* CreateWithOptions(CGraphicsDevice* device, CLayoutShader* shader,
                                            IMemoryAllocator* allocator, std::uint32_t systemParameter,
                                            std::uint32_t options);
    static CLayoutSystem* CreateFromParams(CGraphicsDevice* device, CLayoutShader* shader,
                                           IMemoryAllocator* allocator, const SLayoutSystemParams& params);
    static CLayoutSystem* GetInstance();
    static CLayoutSystem* Get() { return GetInstance(); }

    ~CLayoutSystem() override;
    void Destroy() override;
    // Drops everything held and clears the global pointer.
    void Terminate();

    SLayoutCamera* GetCamera(std::uint32_t i) { return i < kCameraCount ? &cameras_[i] : nullptr; }
    void InitCameras();
    void SetCamera(std::uint32_t i, std::uint32_t kind, std::uint32_t width, std::uint32_t height);
    void GetCameraTargetSize(std::uint32_t i, std::uint32_t* width, std::uint32_t* height) const;

    // The size of the screen the layouts are shown on; the framework sets
    // it from the device's back buffer.
    void SetScreenSize(std::uint32_t width, std::uint32_t height);
    void GetScreenSize(std::uint32_t* width, std::uint32_t* height) const;

    // Named draw-job creators, enabled at creation with the system's
    // allocator for jobs.
    SDrawJobRegistry& jobRegistry() { return jobs_; }

    // The engine heaps over pools 0, 1, 3 and 4 (null when not made).
    IMemoryAllocator* GetPool(std::uint32_t pool) const { return pool < kPoolCount ? pools_[pool] : nullptr; }
    CHeap* systemHeap() const { return systemHeap_; }
    CHeap* pool3Heap() const { return pool3Heap_; }
    const SLayoutSystemParams& params() const { return params_; }
    // 40 bytes a vertex, 44 with the extended format.
    std::uint32_t vertexStride() const { return params_.extendedVertex ? 44u : 40u; }

    // ---- font system ----
    // Holds the glyph set and its owner, makes the font pool, initialises
    // the text system with it and sets the font.
    bool InstallFontSystem(const CLayoutFont* font, CGlyphSet* glyphSet, CResource* glyphSetOwner);
    // Only the first call takes effect.
    void SetFont(const CLayoutFont* font);
    // All null until the font system is ready.
    void GetFontSystem(const CLayoutFont** font, CGlyphSet** glyphSet, CResource** owner) const;
    void ShutdownFontSystem();
    bool fontSystemReady() const { return fontReady_; }
    CTextSystem* textSystem() const { return textSystem_; }
    // A texture read from a TGA image stream (null on any failure).
    CTexture* CreateTextureFromImage(IInputStream* stream);

    // ---- jobs, rings and renderers ----
    CDrawJobQueue* jobQueue() const { return jobQueue_; }
    // Queues a set-colour-scale job (nothing when the registry is off).
    void SetPaneColorScale(float scale);
    // Only with a ready font system: drops the queued text jobs, queues one
    // reset job per renderer naming the active rings, and gives the font to
    // the text system.
    bool ResetFontSystem(const CLayoutFont* font, CGlyphSet* glyphSet);
    // New glyph set and owner; every renderer gets them, and the text
    // system a new font pool.
    void ReplaceFontSystem(CGlyphSet* glyphSet, CResource* owner);
    void DiscardQueuedJobs();
    // A ring of `listCount` lists sharing the system's job queue; the
    // caller gets a reference, the system keeps one. Null on failure.
    CDrawListRing* CreateRing(std::uint32_t listCount, const SDrawListSizes& sizes,
                              IMemoryAllocator* allocator = nullptr);
    void RemoveRing(CDrawListRing* ring);
    std::uint32_t ringCount() const { return rings_.GetCount(); }
    // A renderer with the next id and the current fonts.
    CLayoutRenderer* CreateRenderer(IMemoryAllocator* allocator = nullptr);
    void RemoveRenderer(CLayoutRenderer* renderer);
    std::uint32_t rendererCount() const { return renderers_.GetCount(); }
    // Exclusive use of every renderer by one thread.
    void AcquireRenderers();
    void ReleaseRenderers();

    // The shared full-screen quad, made on first request at the screen
    // size; the caller gets a reference. Null when it cannot be made.
    CScreenQuad* GetScreenQuad();
    // A render target of the device's screen size (caller's reference).
    CScreenTarget* CreateScreenTarget(bool sRGB, std::uint32_t format);
    // A render canvas of the given size (caller's reference); null when its
    // textures cannot be made.
    CRenderCanvas* CreateRenderCanvas(std::uint32_t width, std::uint32_t height, bool sRGB, std::uint32_t format);
    // A render canvas drawing into the given textures (caller's reference).
    CRenderCanvas* CreateRenderCanvasFromTextures(CTexture* colour, CTexture* depth);
    // A draw object in the system allocator (caller's reference).
    CDrawObject* CreateDrawObject();

    // Seven resource slots, each holding a reference. Slots 1 and 2 are a
    // pair, set together only (both objects required) and read together.
    static constexpr std::uint32_t kResourceSlotCount = 7;
    bool SetResourceSlot(std::uint32_t slot, CResource* object);
    bool SetResourceSlotPair(CResource* first, CResource* second);
    CResource* GetResourceSlot(std::uint32_t slot) const;
    void GetResourceSlotPair(CResource** first, CResource** second) const;

    CGraphicsDevice* device() const { return device_; }
    CLayoutShader* shader() const { return shader_; }
    IMemoryAllocator* allocator() const { return allocator_; }
    std::uint32_t systemParameter() const { return systemParameter_; }

private:
    CLayoutSystem() = default;

    CGraphicsDevice* device_ = nullptr;
    CLayoutShader* shader_ = nullptr;  // holds a reference
    IMemoryAllocator* allocator_ = nullptr;
    std::uint32_t systemParameter_ = 0;
    SLayoutCamera cameras_[kCameraCount];
    std::uint32_t screenWidth_ = 0, screenHeight_ = 0;
    SDrawJobRegistry jobs_;
    SLayoutSystemParams params_;
    IMemoryAllocator* pools_[kPoolCount] = {};
    void* poolBlocks_[kPoolCount] = {};
    CCriticalSection* poolLocks_[kPoolCount] = {};
    CHeap* systemHeap_ = nullptr;    // holds a reference
    CHeap* pool3Heap_ = nullptr;     // holds a reference
    CHeap* fallbackHeap_ = nullptr;  // the engine's fallback heap while this system lives
    const CLayoutFont* font_ = nullptr;
    CGlyphSet* glyphSet_ = nullptr;       // holds a reference
    CResource* glyphSetOwner_ = nullptr;  // holds a reference
    bool fontReady_ = false;
    CTextSystem* textSystem_ = nullptr;  // holds a reference
    CDrawJobQueue* jobQueue_ = nullptr;  // holds a reference
    CPooledList<CDrawListRing*> rings_;  // each holds a reference
    CPooledList<CLayoutRenderer*> renderers_;
    std::uint32_t nextRendererId_ = 0;
    CScreenQuad* screenQuad_ = nullptr;  // holds a reference
    CResource* resourceSlots_[kResourceSlotCount] = {};  // each holds a reference
};

}  // namespace scl
}  // namespace vexa
