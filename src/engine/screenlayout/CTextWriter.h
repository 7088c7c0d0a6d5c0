#pragma once
// The text writer: turns one run of text into text commands. Its line
// builder measures every glyph against the box and decides where lines
// break; a log of every written command lets the writer take commands back
// and write them again on the next line when a word, a number or a
// prohibited character must move.
#include <cstdint>

#include "engine/screenlayout/CStack.h"
#include "engine/screenlayout/CTextLineBuilder.h"
#include "engine/screenlayout/TextCommand.h"

namespace vexa::scl {

class CHeap;
class CLayoutFont;
struct STextFormat;

class CTextWriter {
public:
    enum BreakStatus : std::uint32_t {
        kBreakNone = 0,
        kBreakLineFull = 1,
        kBreakProhibitedStart = 2,
        kBreakDropped = 3,
        kBreakProhibitedEnd = 4,
        kBreakWordMoved = 5,
        kBreakNumberMoved = 6,
    };
    static constexpr std::uint32_t kCurrentFont = 0xFFFFFFFFu;

    CTextWriter();
    CTextWriter(const CTextWriter&) = delete;
    CTextWriter& operator=(const CTextWriter&) = delete;
    virtual ~CTextWriter();

    virtual bool Begin(const STextFormat& format);
    virtual bool End(bool resolveSpans);
    virtual bool PutChar(std::uint16_t code, std::uint32_t font);
    virtual bool NewLine(bool force);
    virtual bool AddSpace(std::uint16_t width);
    virtual bool SetPen(float x, float y, std::uint8_t f0, std::uint8_t f1);
    virtual bool PushPenDefault();
    virtual bool PushPen(float x, float y, std::uint8_t f0, std::uint8_t f1);
    virtual bool PopPen();
    virtual bool SetColor(std::uint32_t colour);
    virtual bool SetColor0(std::uint32_t colour);
    virtual bool SetColor1(std::uint32_t colour);
    virtual bool SetColor2(std::uint32_t colour);
    virtual bool SetColor3(std::uint32_t colour);
    virtual bool ResetColor();
    virtual bool InsertImageWidth(std::uint64_t id, std::uint16_t width);
    virtual bool InsertImage(std::uint64_t id, const std::int16_t size[2], std::uint32_t align,
                             std::uint8_t measure);
    virtual bool SetUserData(std::uint64_t value);
    virtual bool SetUserBlock(const std::uint8_t* data, std::uint32_t count);
    virtual bool SetRubyScale(const float scale[2]);
    virtual bool SetRubyFont(std::uint16_t font);
    virtual bool SetEffectColor1(std::uint32_t colour);
    virtual bool ResetEffectColor1();
    virtual bool SetEffectColor2(std::uint32_t colour);
    virtual bool ResetEffectColor2();
    virtual bool SetEffect2(std::uint8_t on);
    virtual bool SetEffect1(std::uint8_t on);
    virtual bool SetFont(std::uint8_t index);
    virtual bool ResetFont();
    virtual bool OpenSpan(std::uint32_t kind, const std::uint16_t* argument);
    virtual bool CloseRubySpan(std::uint32_t kind, const std::uint16_t* text);
    virtual bool CloseSpan(std::uint32_t kind);
    virtual bool AddHyphenPoint(std::uint32_t font);
    virtual bool AddCommand(const STextCommand& command);

    bool Attach(CHeap* heap, const CLayoutFont* font);
    void Clear();
    void SetSink(CArray<STextCommand>* commands, CArray<std::uint8_t>* pool) {
        sink_.commands = commands;
        sink_.pool = pool;
    }
    const STextSink& sink() const { return sink_; }
    void SetSpanTarget(CArray<STextCommand>* target) { spanTarget_ = target; }
    void GetColors(std::uint32_t out[4]) const;
    bool SetRunning() {
        running_ = 1;
        return true;
    }
    bool running() const { return running_ != 0; }
    void SetLineBreakOption(std::uint32_t option, std::uint8_t on) { builder_.SetOption(option, on != 0); }
    void SetDefaultColors(const std::uint32_t colours[4]);
    void SetImageScale(bool on, float scale) {
        imageScaleOn_ = on;
        imageScale_ = scale;
    }
    void SetWriterString(const char* s) { writerString_ = s; }
    const char* writerString() const { return writerString_; }
    void SetKind(std::uint32_t kind) {
        kind_ = kind;
        builder_.writerKind = kind;
    }
    std::uint32_t kind() const { return kind_; }
    std::uint32_t breakStatus() const { return breakStatus_; }
    std::uint32_t fontIndex() const { return fontIndex_; }
    const CLayoutFont* font() const { return font_; }
    CHeap* heap() const { return heap_; }
    float imageScale() const { return imageScaleOn_ ? imageScale_ : 1.0f; }
    bool imageScaleOn() const { return imageScaleOn_; }
    std::int16_t defaultRubyFont() const { return defaultRubyFont_; }
    float defaultRubyScale() const { return defaultRubyScale_; }
    CTextLineBuilder& builder() { return builder_; }
    CStack<STextCommandEntry>& log() { return log_; }
    // Takes operations back onto the next line without taking back the
    // automatic line end first (no other writer operation uses it).
    bool PlainReflow();

protected:
    // The operations of this class that the Thai writer reaches without a
    // virtual call.
    bool PutCharDirect(std::uint16_t code, std::uint32_t font) { return CTextWriter::PutChar(code, font); }

private:
    bool Write(const STextCommand& command);
    void LogLast();
    bool EndLineForFullLine();
    bool TakeBack(CStack<STextCommandEntry>& replay, std::uint32_t* kind);
    bool GluedLineEnd();
    bool ProhibitedStartReflow(bool takeBackLineEnd);
    bool BreakBackReflow();
    bool WordReflow();
    bool FinishReflow(CStack<STextCommandEntry>& replay, bool automaticBreak);
    bool Replay(CStack<STextCommandEntry>& replay);
    bool PlaceScaledImage(std::uint64_t id, std::uint16_t w, std::uint16_t h, std::uint32_t align,
                          std::uint8_t measure);
    bool DropReplayTopOfType(CStack<STextCommandEntry>& replay, std::uint32_t type);

    CTextLineBuilder builder_;
    CHeap* heap_ = nullptr;
    const CLayoutFont* font_ = nullptr;
    STextSink sink_;
    CStack<STextCommandEntry> log_;
    float referenceSize_[2] = {16.0f, 16.0f};
    std::uint32_t colours_[4] = {};
    std::uint32_t defaultColours_[4] = {};
    std::uint32_t breakStatus_ = 0;
    std::uint8_t running_ = 0;
    CArray<STextCommand>* spanTarget_ = nullptr;
    std::uint32_t fontIndex_ = 0;
    std::uint32_t formatFont_ = 0;
    const char* writerString_ = nullptr;
    float imageScale_ = 1.0f;
    bool imageScaleOn_ = false;
    std::uint32_t kind_ = 0;
    float defaultRubyScale_ = 1.0f;
    std::int16_t defaultRubyFont_ = 0;
    bool attached_ = false;
};

// The writer-kind table entry 0 of the text system.
CTextWriter* CreateTextWriter(IMemoryAllocator* allocator);
void DestroyTextWriter(CTextWriter* writer, IMemoryAllocator* allocator);

}  // namespace vexa::scl
