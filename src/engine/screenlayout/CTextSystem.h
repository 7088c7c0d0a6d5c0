#pragma once
// The layout core's entry point for laying out text: turns a marked-up
// UTF-16 text, a text format and a box into a text-command stream, the size
// of the laid-out text, or a format shrunk so the text fits the box. Every
// processing call runs under the text system's own (re-entrant) lock.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/Containers.h"
#include "engine/screenlayout/TextCommand.h"
#include "platform/CriticalSection.h"

namespace vexa {
class CCriticalSection;
class IMemoryAllocator;
}  // namespace vexa

namespace vexa::scl {

class CHeap;
class CLayoutFont;
class CTextWriter;
struct SLineRecord;

struct STextFormat {
    float hScale = 1.0f;
    float vScale = 1.0f;
    float rubyScale = 0.5f;
    std::uint8_t carried0[4] = {};
    std::int16_t rubyFont = -1;
    std::int16_t charSpacing = 0;
    std::int16_t lineSpacing = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    std::uint8_t fontIndex = 0;
    std::uint8_t carried1 = 0;
    std::uint8_t lineAlignment = 0;
    std::uint8_t boxAlignment = 0;
    std::uint32_t lineBreakMode = 0;
    std::uint8_t options = 0;
    std::uint8_t carried2[3] = {};
    std::uint8_t fixedLineHeight = 0;
    std::uint8_t markup = 1;
    std::uint8_t carried3[2] = {};
    std::uint32_t writerKind = 0;
    float rightMargin = 0.0f;
};
static_assert(sizeof(STextFormat) == 56, "the text format is 56 bytes");

using TextWriterCreate = CTextWriter* (*)(IMemoryAllocator*);
using TextWriterDestroy = void (*)(CTextWriter*, IMemoryAllocator*);

struct STextWriterFactoryTable {
    struct Entry {
        TextWriterCreate create = nullptr;
        TextWriterDestroy destroy = nullptr;
    };
    std::uint8_t enabled = 0;
    Entry entries[2];

    void Init();
    void ClearTable() { *this = STextWriterFactoryTable{}; }
    bool SetEntry(std::uint32_t i, TextWriterCreate create, TextWriterDestroy destroy);
    bool ClearEntry(std::uint32_t i);
    // Null when disabled or the entry has no create function.
    CTextWriter* CreateByKind(std::uint32_t kind, IMemoryAllocator* allocator) const;
};

// Called for user tags 00 to FD: (writer, code, whole argument, value).
using TextUserTagHandler = void (*)(CTextWriter*, std::uint8_t, const std::uint16_t*, std::uint64_t);

class CTextSystem : public CResource {
public:
    enum Set : std::uint32_t { kProhibitedStart = 0, kDroppedStart, kProhibitedEnd, kOverhang };

    static CTextSystem* CreateTextSystem(IMemoryAllocator* allocator);
    ~CTextSystem() override;
    bool IsThreadSafe() override { return false; }
    void Destroy() override;

    bool Initialize(IMemoryAllocator* memorySource, const CLayoutFont* font);
    void SetFont(const CLayoutFont* font) { font_ = font; }
    const CLayoutFont* font() const { return font_; }
    void ReleaseFont() { font_ = nullptr; }
    void SetWriterString(const char* s);
    const char* writerString() const { return writerString_; }
    void Clear();

    // Fills a character set from a zero-terminated list (null empties it).
    bool SetCharacterSet(std::uint32_t set, const std::uint16_t* codes);
    void SetDefaultOption(std::uint32_t option, bool on) {
        if (option < 5) defaultOptions_[option] = on;
    }
    void SetUserTagHandler(TextUserTagHandler handler, std::uint64_t value) {
        userTag_ = handler;
        userTagValue_ = value;
    }
    TextUserTagHandler userTagHandler() const { return userTag_; }
    std::uint64_t userTagValue() const { return userTagValue_; }
    STextWriterFactoryTable& factory() { return factory_; }

    CTextWriter* CreateWriter(std::uint32_t kind, IMemoryAllocator* allocator);
    void DestroyWriter(CTextWriter* writer, IMemoryAllocator* allocator);

    // out: width, height, line count.
    bool MeasureText(std::uint32_t out[3], const std::uint16_t* text, const STextFormat& format,
                     const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale);
    bool ProcessText(const STextSink& sink, const std::uint16_t* text, const STextFormat& format,
                     const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale,
                     const std::uint32_t* colours);
    bool FitText(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                 const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                 float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours);
    bool FitTextMultiLine(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                          const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                          float imageScale, const std::uint32_t* colours);
    bool FitTextSingleLine(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                           const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                           float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours);

    // Outputs of the processing core, each filled only when asked for.
    struct SOutputs {
        std::uint32_t* lineCount = nullptr;
        std::uint32_t* size = nullptr;  // width, height
        std::uint32_t* largestAddedWidth = nullptr;
        CArray<SLineRecord>* lines = nullptr;
    };
    bool ProcessCore(const STextSink& sink, const std::uint16_t* text, const STextFormat& format,
                     const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale,
                     const SOutputs& outputs, const std::uint32_t* colours);

    std::uint32_t lastBreakStatus() const { return lastBreakStatus_; }
    bool initialised() const { return initialised_ != 0; }
    CHeap* heap() const { return heap_; }

private:
    explicit CTextSystem(IMemoryAllocator* creator);
    void Lock();
    void Unlock();
    bool FitCore(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                 const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                 float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours);

    CArray<std::uint16_t> sets_[4];
    IMemoryAllocator* creator_ = nullptr;
    CHeap* heap_ = nullptr;
    const CLayoutFont* font_ = nullptr;
    TextUserTagHandler userTag_ = nullptr;
    std::uint64_t userTagValue_ = 0;
    std::uint8_t initialised_ = 0;
    bool defaultOptions_[5] = {};
    std::uint32_t lastBreakStatus_ = 0;
    CCriticalSection* lock_ = nullptr;
    platform::CriticalSection ownLock_;  // without a system object
    char* writerString_ = nullptr;
    float scale_ = 1.0f;
    STextWriterFactoryTable factory_;
};

}  // namespace vexa::scl
