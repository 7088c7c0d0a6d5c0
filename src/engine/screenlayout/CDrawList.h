#pragma once
// The per-frame command buffer of the screen-layout engine. Panes record
// draw commands into it while a frame is built; when recording ends, masks
// move to the front and compatible quads are grouped by colour scale; then
// the renderer executes it. A list belongs to a draw-list ring, which hands
// it to the recording side and the rendering side in turn through its busy
// flag.
#include <atomic>
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/CCamera.h"
#include "engine/screenlayout/CPooledList.h"
#include "engine/screenlayout/Containers.h"

namespace vexa {
class IMemoryAllocator;
class CVertexBuffer;
class CIndexBuffer;
class CTexture;
class CDisplayList;
}  // namespace vexa

namespace vexa::scl {

class CDrawListRing;
struct STextDrawDescription;

// How a command is drawn (28 bytes): the blend value, the alpha function
// and reference, whether it is opaque, and its alpha in byte 7.
struct SCommandDrawParams {
    std::uint32_t blendValue = 0x551100;
    std::uint8_t alphaFunction = 4;
    std::uint8_t alphaReference = 0;
    std::uint8_t opaque = 0;
    std::uint8_t alpha = 255;
    std::uint8_t reserved[20] = {};
};
static_assert(sizeof(SCommandDrawParams) == 28, "draw parameters are 28 bytes");

// What a draw list reads of a recorded command.
class IDrawCommand {
public:
    virtual ~IDrawCommand() = default;
    virtual bool UsesResources() const { return false; }
    // 0 to 8.
    virtual std::uint32_t Kind() const = 0;
    virtual bool TakesMaskId() const { return false; }
    virtual void SetMaskId(std::uint32_t) {}
    // Row-major 4 x 4; translation in elements 12 to 14.
    virtual const float* WorldMatrix() const { return nullptr; }
    virtual IDrawCommand* CloneInto(void* memory) const = 0;
    virtual std::uint32_t ByteSize() const = 0;
    virtual float AlphaScale() const { return 1.0f; }
    // Appends the identities of the textures the command uses.
    virtual void AppendResources(CArray<std::uint64_t>&) const {}
    // Kind-0 commands: 0 to 4; 2 is a mask.
    virtual std::uint32_t Subkind() const { return 0; }
    // What decides whether two quads can share one colour-scale draw.
    virtual std::uint32_t StateValue() const { return 0; }
    virtual std::uint8_t BlendValue() const { return 0; }
    virtual void BlendBlock(std::uint32_t words[2], float floats[2]) const {
        words[0] = words[1] = 0;
        floats[0] = floats[1] = 0.0f;
    }
    // The first word and bytes 4, 5 and 6 of the parameter block (alpha left
    // out).
    virtual void ParameterKey(std::uint32_t* word, std::uint8_t bytes[3]) const {
        *word = 0;
        bytes[0] = bytes[1] = bytes[2] = 0;
    }
    virtual std::uint32_t TextureCount() const { return 0; }
    virtual std::uint64_t TextureIdentity(std::uint32_t) const { return 0; }
    virtual void Floats(float out[2]) const { out[0] = out[1] = 0.0f; }
    virtual std::uint32_t GroupValue() const { return 0; }
    virtual void DrawParameters(SCommandDrawParams* out) const { *out = SCommandDrawParams{}; }
    // The mask the command is drawn through; negative: none.
    virtual std::int32_t MaskIndex() const { return -1; }
    // Kind 2: the text the command shows; false when it has none.
    virtual bool TextDescription(STextDrawDescription*) const { return false; }
    // Kind 6: the command's pane draws its records on the device; a record
    // that builds a mask takes the next id from the counter.
    virtual bool DrawRecords(CDisplayList*, std::uint8_t /*flags*/, std::uint32_t* /*maskCounter*/) {
        return false;
    }
    // Kind 7: the group's render texture (null: none), target size and
    // screen offset.
    virtual bool GroupDescription(CTexture** target, std::uint32_t size[2], float offset[4]) const {
        *target = nullptr;
        size[0] = size[1] = 0;
        offset[0] = offset[1] = offset[2] = 0.0f;
        offset[3] = 1.0f;
        return false;
    }
};

class CDrawList;
struct SDrawNode;

// The pane's text style as the renderer's text drawing reads it; the list
// only moves the string its first word points to.
struct STextStyleRecord {
    const std::uint16_t* text = nullptr;
    std::uint8_t fields[128] = {};
};
static_assert(sizeof(STextStyleRecord) == 136, "text style records are 136 bytes");

struct SGlyphRecord {
    std::uint8_t bytes[20];
};

struct STextRecord {
    std::uint64_t handles[3] = {};  // main pass, effect passes 1 and 2
    std::uint64_t values[3] = {};
    std::uint64_t overlay[2] = {};
    std::uint8_t firstRun = 0;
    STextStyleRecord style;
    const SGlyphRecord* glyphs = nullptr;
    std::uint64_t glyphCount = 0;
    const void* extra = nullptr;
    std::uint64_t extraBytes = 0;
    std::uint8_t option = 0;
    std::uint32_t option2 = 0;
};
static_assert(sizeof(STextRecord) == 248, "text records are 248 bytes");

// Splits a text's glyphs into runs, one text record each.
class ITextRunIterator {
public:
    virtual ~ITextRunIterator() = default;
    virtual bool AtEnd() const = 0;
    virtual std::uint32_t NextRunEnd() = 0;
};

// The camera state a frame is drawn with and the view's size.
struct SLayoutView {
    S_CAMERA camera;
    std::uint32_t width = 0, height = 0;
};

struct SDrawContext {
    CDrawList* list = nullptr;
    SDrawNode* node = nullptr;
};

// Writes the geometry of one command while the list is built.
class IGeometrySource {
public:
    virtual ~IGeometrySource() = default;
    virtual bool Write(const SDrawContext& context) = 0;
    virtual bool CanCopy() const { return false; }
    virtual IGeometrySource* CopyInto(void*) const { return nullptr; }
    virtual std::uint32_t ByteSize() const { return 0; }
};

struct SDrawNode {
    IDrawCommand* command = nullptr;
    IGeometrySource* source = nullptr;
    float sortKey = 0.0f;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t spare = 0;
};
static_assert(sizeof(SDrawNode) == 32, "draw nodes are 32 bytes");

struct SColourScaleGroup {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// The largest group a colour-scale draw can take: the group's count is a byte.
constexpr std::uint32_t kMaxColourScalePalette = 255;
// Vertices of colour-scaled quads: 44 bytes, the palette index at byte 40.
constexpr std::uint32_t kColourScaleVertexStride = 44;
// At most 33 masks (ids 0 to 32) a frame.
constexpr std::int32_t kMaxMaskCounter = 32;

class CDrawList : public CResource {
public:
    using CommandList = CPooledList<SDrawNode>;

    // Null when the allocator refuses the object.
    static CDrawList* CreateDrawList(IMemoryAllocator* allocator);
    ~CDrawList() override;
    void Destroy() override;

    // Sizes the list; false when the command storage or the frame data block
    // cannot be made (the list then holds nothing).
    bool InitDrawList(CDrawListRing* ring, std::uint32_t commandCapacity, std::uint32_t commandCopyBytes,
                      std::uint32_t resourceSlots, std::uint32_t textDataBytes,
                      std::uint32_t textRecordCapacity = 0);
    void ReleaseFrameResources();
    // Colour-scale grouping on or off, with the largest group; sizes above
    // 255 are taken as 255.
    void SetColourScale(bool on, std::uint32_t paletteSize);

    // With a view index below 8 the frame is drawn with that layout
    // camera's state, copied now.
    bool BeginRecording(std::uint32_t viewIndex = kNoView);
    static constexpr std::uint32_t kNoView = 0xFFFFFFFFu;
    // The copied camera state, or null when the frame has no view.
    const SLayoutView* GetView() const { return hasView_ ? &view_ : nullptr; }
    // Text of one pane: the string, glyph records and extra data are copied
    // into the frame block; with a run iterator one record per run.
    bool RecordText(const std::uint64_t handles[3], const STextStyleRecord& style, const SGlyphRecord* glyphs,
                    std::uint32_t glyphCount, const void* extra, std::uint32_t extraBytes,
                    std::uint8_t option, std::uint32_t option2, ITextRunIterator* runs);
    const CArray<STextRecord>& texts() const { return texts_; }
    // A rectangle of the ring's atlas for this frame; false without an atlas
    // or without room.
    bool AllocAtlasRect(std::uint32_t width, std::uint32_t height, std::uint32_t out[2]);
    void GetAtlasSize(std::uint32_t out[2]) const;
    // The list ready for the renderer: masks first, then the quad groups.
    void EndRecording();
    void ResetDrawList();
    bool RecordCommand(IGeometrySource* source, IDrawCommand* command, bool copySource,
                       std::uint32_t* maskId);
    void UndoLastCommand();
    void SortByDistance(const float point[3], bool descending);
    void SortByDepth(bool descending);
    // Bump allocation in the frame data block; null when it does not fit.
    void* AllocFrameBytes(std::uint64_t size, std::uint64_t alignment);
    // Writes every command's geometry into the ring's next buffer pair and,
    // with colour scaling on, each grouped quad's palette index and alpha;
    // false when the buffers cannot be locked or a source fails.
    bool BuildGeometry();
    // For geometry sources: the write positions, the room left, and the
    // advance after writing (false, nothing moved, when it does not fit).
    std::uint8_t* vertexCursor() const { return vertexWrite_; }
    std::uint8_t* indexCursor() const { return indexWrite_; }
    std::uint32_t vertexRoom() const { return vertexBytes_ - vertexWritten_; }
    std::uint32_t indexRoom() const { return indexBytes_ - indexWritten_; }
    bool AdvanceVertices(std::uint32_t bytes);
    bool AdvanceIndices(std::uint32_t bytes);
    std::uint32_t vertexBytesWritten() const { return vertexWritten_; }
    std::uint32_t indexBytesWritten() const { return indexWritten_; }
    // The buffers of the last BuildGeometry (null before).
    CVertexBuffer* vertexBuffer() const { return vertexBuffer_; }
    CIndexBuffer* indexBuffer() const { return indexBuffer_; }
    // Index of the texture in this frame's texture slots, or 0xFFFFFFFF.
    std::uint32_t FindResource(std::uint64_t identity) const;

    bool TryLockDrawList() {
        std::uint32_t expected = 0;
        return busy_.compare_exchange_strong(expected, 1);
    }
    bool UnlockDrawList() {
        std::uint32_t expected = 1;
        return busy_.compare_exchange_strong(expected, 0);
    }
    bool busy() const { return busy_.load() != 0; }

    CommandList& commands() { return commands_; }
    const CArray<SColourScaleGroup>& groups() const { return groups_; }
    SDrawNode* NodeAt(std::uint32_t i) { return i < commands_.GetCount() ? &commands_.At(i) : nullptr; }
    std::int32_t maskCounter() const { return maskCounter_; }
    bool colourScale() const { return colourScale_; }
    bool recording() const { return recording_; }
    std::uint32_t textureCount() const { return textureCount_; }
    std::uint64_t frameBytesUsed() const { return frameUsed_; }
    CDrawListRing* ring() const { return ring_; }

    CDrawList* next = this;
    CDrawList* previous = this;

private:
    explicit CDrawList(IMemoryAllocator* allocator);
    bool RegisterResources(const IDrawCommand* command);
    static bool IsMask(const IDrawCommand* c) { return c->Kind() == 0 && c->Subkind() == 2; }
    void OrderMasks();
    void GroupQuads();

    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    CDrawListRing* ring_ = nullptr;
    CommandList commands_;
    void* nodeStorage_ = nullptr;
    CArray<SColourScaleGroup> groups_;
    CArray<std::uint64_t> scratch_;
    std::uint64_t* textures_ = nullptr;
    std::uint32_t textureSlots_ = 0;
    std::uint32_t textureCount_ = 0;
    std::uint8_t* frame_ = nullptr;
    std::uint64_t frameUsed_ = 0;
    std::uint64_t frameCapacity_ = 0;
    std::int32_t maskCounter_ = -1;
    bool recording_ = false;
    bool copyCommands_ = false;
    bool colourScale_ = false;
    std::uint32_t paletteSize_ = 0;
    std::atomic<std::uint32_t> busy_{0};
    CArray<STextRecord> texts_;
    std::uint32_t textCapacity_ = 0;
    SLayoutView view_;
    bool hasView_ = false;
    CVertexBuffer* vertexBuffer_ = nullptr;  // holds a reference
    CIndexBuffer* indexBuffer_ = nullptr;    // holds a reference
    std::uint8_t* vertexWrite_ = nullptr;
    std::uint8_t* indexWrite_ = nullptr;
    std::uint32_t vertexBytes_ = 0, indexBytes_ = 0;
    std::uint32_t vertexWritten_ = 0, indexWritten_ = 0;
};

}  // namespace vexa::scl
