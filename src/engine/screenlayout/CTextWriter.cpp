#include "engine/screenlayout/CTextWriter.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "engine/screenlayout/TextSpans.h"

namespace vexa::scl {

namespace {
constexpr std::uint32_t kTextWriterLogReserve = 512;
constexpr std::uint32_t kTextWriterReplayReserve = 100;
constexpr AllocInfo kTextWriterAllocInfo{48, 0, nullptr};
// Nested re-flows of one put: deeper than this a put is refused instead of
// re-flowing again (text that cannot be laid out at all).
constexpr std::uint32_t kTextWriterMaxDepth = 64;
constexpr std::uint16_t kTextWriterNoBreakSpace = 0x00A0;

std::uint32_t textWriterEntryTypeOf(std::uint32_t opKind) {
    switch (opKind) {
        case SLayoutOp::kChar:
            return kTcGlyph;
        case SLayoutOp::kSpace:
            return kTcSpace;
        case SLayoutOp::kLineEnd:
            return kTcNewLine;
        case SLayoutOp::kImage:
            return kTcImage;
        default:
            return 0xFFFFFFFFu;
    }
}

struct TextWriterDepthGuard {
    explicit TextWriterDepthGuard(std::uint32_t& d) : depth(d) { ++depth; }
    ~TextWriterDepthGuard() { --depth; }
    std::uint32_t& depth;
};
thread_local std::uint32_t tTextWriterDepth = 0;
}  // namespace

CTextWriter::CTextWriter() { Clear(); }

CTextWriter::~CTextWriter() { Clear(); }

bool CTextWriter::Attach(CHeap* heap, const CLayoutFont* font) {
    heap_ = heap;
    font_ = font;
    log_.SetHeap(heap);
    log_.Reserve(kTextWriterLogReserve);
    attached_ = builder_.Attach(this, heap, font);
    return attached_;
}

void CTextWriter::Clear() {
    if (attached_) {
        builder_.Reset();
        log_.Clear();
        log_.Release();
        for (int i = 0; i < 4; ++i) colours_[i] = defaultColours_[i] = 0xFFFFFFFFu;
        fontIndex_ = 0;
        imageScale_ = 1.0f;
        imageScaleOn_ = false;
        running_ = 0;
        builder_.Clear();
        log_.Release();
        log_.SetHeap(nullptr);
    }
    attached_ = false;
    heap_ = nullptr;
    font_ = nullptr;
    breakStatus_ = 0;
    running_ = 0;
    spanTarget_ = nullptr;
    kind_ = 0;
    referenceSize_[0] = referenceSize_[1] = 16.0f;
    imageScale_ = 1.0f;
    imageScaleOn_ = false;
}

bool CTextWriter::Write(const STextCommand& command) {
    if (!WriteTextCommand(sink_, command)) return false;
    LogLast();
    return true;
}

void CTextWriter::LogLast() {
    if (!sink_.IsSet() || sink_.commands->IsEmpty()) return;
    STextCommandEntry e;
    e.command = *sink_.commands->At(sink_.commands->GetCount() - 1);
    log_.Push(e);
}

bool CTextWriter::Begin(const STextFormat& f) {
    STextLineFormat lf;
    lf.hScale = f.hScale;
    lf.vScale = f.vScale;
    lf.charSpacing = f.charSpacing;
    lf.lineSpacing = f.lineSpacing;
    lf.fontIndex = f.fontIndex;
    lf.lineAlignment = f.lineAlignment;
    lf.boxAlignment = f.boxAlignment;
    lf.lineBreakMode = std::uint8_t(f.lineBreakMode > 2 ? 2 : f.lineBreakMode);
    lf.fixedLineHeight = f.fixedLineHeight;
    builder_.SetFormat(lf);
    referenceSize_[0] = builder_.referenceSize[0];
    referenceSize_[1] = builder_.referenceSize[1];
    fontIndex_ = formatFont_ = f.fontIndex;
    defaultRubyScale_ = f.rubyScale;
    defaultRubyFont_ = f.rubyFont;
    builder_.writerKind = kind_;
    return true;
}

bool CTextWriter::End(bool resolveSpans) {
    builder_.BreakLine(true);
    if (resolveSpans && spanTarget_) ResolveSpans(this, spanTarget_, heap_);
    builder_.PlaceLines();
    running_ = 0;
    return true;
}

bool CTextWriter::EndLineForFullLine() {
    breakStatus_ = kBreakLineFull;
    if (builder_.BreakLine(false) != CTextLineBuilder::kPlaced) {
        breakStatus_ = kBreakProhibitedEnd;
        return BreakBackReflow();
    }
    if (!Write(MakeTextCommand(kTcNewLine))) return false;
    builder_.automaticBreak = true;
    return true;
}

bool CTextWriter::PutChar(std::uint16_t code, std::uint32_t font) {
    if (!sink_.IsSet()) return false;
    if (font == kCurrentFont) font = fontIndex_;
    if (tTextWriterDepth >= kTextWriterMaxDepth) return false;
    TextWriterDepthGuard guard(tTextWriterDepth);
    switch (builder_.PutChar(code, font)) {
        case CTextLineBuilder::kPlaced:
            return Write(MakeGlyphCommand(code, font));
        case CTextLineBuilder::kNoFit:
            if (!EndLineForFullLine()) return false;
            return PutChar(code, font);
        case CTextLineBuilder::kProhibitedStart:
            breakStatus_ = kBreakProhibitedStart;
            if (!ProhibitedStartReflow(true)) return false;
            return PutChar(code, font);
        case CTextLineBuilder::kProhibitedStartDropped: {
            breakStatus_ = kBreakDropped;
            STextCommandEntry e;
            e.command = MakeGlyphCommand(code, font);
            e.pending = 1;
            log_.Push(e);
            builder_.wordState = 0;
            return true;
        }
        case CTextLineBuilder::kMustMove:
            breakStatus_ = builder_.wordState == 1 ? kBreakNumberMoved : kBreakWordMoved;
            if (!WordReflow()) return false;
            return PutChar(code, font);
        default:
            return false;
    }
}

bool CTextWriter::NewLine(bool force) {
    if (!sink_.IsSet()) return false;
    if (force)
        builder_.BreakLine(true);
    else if (builder_.BreakLine(false) != CTextLineBuilder::kPlaced)
        return false;
    return Write(MakeTextCommand(kTcNewLine));
}

bool CTextWriter::AddSpace(std::uint16_t width) {
    if (!sink_.IsSet()) return false;
    if (!builder_.AddSpace(width)) {
        if (!NewLine(false)) return false;
        if (!builder_.AddSpace(width)) return false;
    }
    return Write(MakeSpaceCommand(width));
}

bool CTextWriter::SetPen(float x, float y, std::uint8_t f0, std::uint8_t f1) {
    return Write(MakeSetPenCommand(x, y, f0, f1, 0));
}
bool CTextWriter::PushPenDefault() { return PushPen(0.0f, 0.0f, 1, 1); }
bool CTextWriter::PushPen(float x, float y, std::uint8_t f0, std::uint8_t f1) {
    return Write(MakePushPenCommand(x, y, f0, f1));
}
bool CTextWriter::PopPen() { return Write(MakeTextCommand(kTcPopPen)); }

bool CTextWriter::SetColor(std::uint32_t colour) {
    if (!Write(MakeColorCommand(kTcColor, colour))) return false;
    for (std::uint32_t& c : colours_) c = colour;
    return true;
}
bool CTextWriter::SetColor0(std::uint32_t colour) {
    if (!Write(MakeColorCommand(kTcColor0, colour))) return false;
    colours_[0] = colour;
    return true;
}
bool CTextWriter::SetColor1(std::uint32_t colour) {
    if (!Write(MakeColorCommand(kTcColor1, colour))) return false;
    colours_[1] = colour;
    return true;
}
bool CTextWriter::SetColor2(std::uint32_t colour) {
    if (!Write(MakeColorCommand(kTcColor2, colour))) return false;
    colours_[2] = colour;
    return true;
}
bool CTextWriter::SetColor3(std::uint32_t colour) {
    if (!Write(MakeColorCommand(kTcColor3, colour))) return false;
    colours_[3] = colour;
    return true;
}
bool CTextWriter::ResetColor() {
    if (!Write(MakeTextCommand(kTcResetColor))) return false;
    for (int i = 0; i < 4; ++i) colours_[i] = defaultColours_[i];
    return true;
}
void CTextWriter::GetColors(std::uint32_t out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = colours_[i];
}
void CTextWriter::SetDefaultColors(const std::uint32_t colours[4]) {
    for (int i = 0; i < 4; ++i) colours_[i] = defaultColours_[i] = colours[i];
}

bool CTextWriter::InsertImageWidth(std::uint64_t id, std::uint16_t width) {
    const std::int16_t size[2] = {std::int16_t(width), 0};
    return InsertImage(id, size, 0, 1);
}

bool CTextWriter::InsertImage(std::uint64_t id, const std::int16_t size[2], std::uint32_t align,
                              std::uint8_t measure) {
    if (!sink_.IsSet()) return false;
    const float scale = imageScaleOn_ ? imageScale_ : 1.0f;
    const auto w = std::uint16_t(std::int32_t(float(size[0]) * scale));
    const auto h = std::uint16_t(std::int32_t(float(size[1]) * scale));
    return PlaceScaledImage(id, w, h, align, measure);
}

// The sizes are final here: a replayed image command already carries its
// scaled size and must not be scaled again.
bool CTextWriter::PlaceScaledImage(std::uint64_t id, std::uint16_t w, std::uint16_t h, std::uint32_t align,
                                   std::uint8_t measure) {
    if (!sink_.IsSet()) return false;
    const auto alignment = std::uint8_t(align);
    if (!builder_.PlaceImage(w, h, alignment, measure != 0)) {
        if (builder_.BreakLine(false) != CTextLineBuilder::kPlaced) {
            if (!BreakBackReflow()) return false;
        } else if (!Write(MakeTextCommand(kTcNewLine))) {
            return false;
        }
        if (!builder_.PlaceImage(w, h, alignment, measure != 0)) return false;
    }
    return Write(MakeImageCommand(id, w, h, align));
}

bool CTextWriter::SetUserData(std::uint64_t value) { return Write(MakeUserDataCommand(value)); }

bool CTextWriter::SetUserBlock(const std::uint8_t* data, std::uint32_t count) {
    if (!sink_.IsSet()) return false;
    const std::uint32_t first = sink_.pool->GetCount();
    if (sink_.pool->storage() == kStorageNone) sink_.pool->Reserve(64);
    for (std::uint32_t i = 0; i < count && data; ++i) sink_.pool->Add(data[i]);
    return Write(MakeUserBlockCommand(first, count));
}

bool CTextWriter::SetRubyScale(const float scale[2]) {
    return Write(MakeRubyScaleCommand(scale[0], scale[1]));
}
bool CTextWriter::SetRubyFont(std::uint16_t font) { return Write(MakeRubyFontCommand(font)); }
bool CTextWriter::SetEffectColor1(std::uint32_t colour) {
    return Write(MakeColorCommand(kTcEffectColor1, colour));
}
bool CTextWriter::ResetEffectColor1() { return Write(MakeTextCommand(kTcResetEffectColor1)); }
bool CTextWriter::SetEffectColor2(std::uint32_t colour) {
    return Write(MakeColorCommand(kTcEffectColor2, colour));
}
bool CTextWriter::ResetEffectColor2() { return Write(MakeTextCommand(kTcResetEffectColor2)); }
bool CTextWriter::SetEffect2(std::uint8_t on) { return Write(MakeByteCommand(kTcEffect2, on)); }
bool CTextWriter::SetEffect1(std::uint8_t on) { return Write(MakeByteCommand(kTcEffect1, on)); }

bool CTextWriter::SetFont(std::uint8_t index) {
    if (!Write(MakeByteCommand(kTcFont, index))) return false;
    fontIndex_ = index;
    return true;
}
bool CTextWriter::ResetFont() {
    if (!Write(MakeTextCommand(kTcResetFont))) return false;
    fontIndex_ = formatFont_;
    return true;
}

bool CTextWriter::OpenSpan(std::uint32_t kind, const std::uint16_t* argument) {
    if (!sink_.IsSet()) return false;
    std::uint32_t first = 0, count = 0;
    AppendPoolString(sink_.pool, argument, &first, &count);
    return Write(MakeSpanCommand(kTcSpanOpen, sink_.pool, kind, first, count));
}
bool CTextWriter::CloseRubySpan(std::uint32_t kind, const std::uint16_t* text) {
    if (!sink_.IsSet()) return false;
    std::uint32_t first = 0, count = 0;
    AppendPoolString(sink_.pool, text, &first, &count);
    return Write(MakeSpanCommand(kTcSpanClose, sink_.pool, kind, first, count));
}
bool CTextWriter::CloseSpan(std::uint32_t kind) { return Write(MakeSpanCloseCommand(kind)); }

bool CTextWriter::AddHyphenPoint(std::uint32_t font) {
    if (!sink_.IsSet()) return false;
    if (tTextWriterDepth >= kTextWriterMaxDepth) return false;
    TextWriterDepthGuard guard(tTextWriterDepth);
    switch (builder_.AddHyphenPoint(font)) {
        case CTextLineBuilder::kPlaced: {
            STextCommandEntry e;
            e.command = MakeHyphenPointCommand(font);
            e.pending = 1;
            log_.Push(e);
            return true;
        }
        case CTextLineBuilder::kNoFit:
            if (!EndLineForFullLine()) return false;
            return AddHyphenPoint(font);
        case CTextLineBuilder::kProhibitedStart:
            breakStatus_ = kBreakProhibitedStart;
            if (!ProhibitedStartReflow(true)) return false;
            return AddHyphenPoint(font);
        default:
            return false;
    }
}

bool CTextWriter::AddCommand(const STextCommand& command) { return Write(command); }

// ---- re-flows ----

bool CTextWriter::TakeBack(CStack<STextCommandEntry>& replay, std::uint32_t* kind) {
    if (!builder_.LastOperation()) return false;
    SLayoutOp op;
    builder_.Undo(&op);
    *kind = op.kind;
    const std::uint32_t endType = textWriterEntryTypeOf(op.kind);
    bool first = true;
    for (;;) {
        STextCommandEntry e;
        if (log_.IsEmpty()) return false;
        log_.PopBack(e);
        if (!e.pending && sink_.IsSet() && !sink_.commands->IsEmpty()) sink_.commands->PopBack();
        const bool ends = op.kind == SLayoutOp::kHyphen ? first : e.command.type == endType;
        e.pending = 0;
        if (ends && op.kind == SLayoutOp::kImage) e.pending = op.payload[5] & 1;
        replay.Push(e);
        first = false;
        if (ends) return true;
    }
}

bool CTextWriter::GluedLineEnd() {
    if (builder_.count == 0) return false;
    const std::uint16_t last = builder_.characters[builder_.count - 1];
    if (last == kTextWriterNoBreakSpace) return true;
    return builder_.options[CTextLineBuilder::kOptProhibitEnd] &&
           CTextLineBuilder::Contains(builder_.CharacterSet(2), last);
}

bool CTextWriter::DropReplayTopOfType(CStack<STextCommandEntry>& replay, std::uint32_t type) {
    const STextCommandEntry* top = replay.Peek();
    if (!top || top->command.type != type) return false;
    replay.DropLast();
    return true;
}

bool CTextWriter::FinishReflow(CStack<STextCommandEntry>& replay, bool automaticBreak) {
    builder_.BreakLine(false);
    if (automaticBreak) builder_.automaticBreak = true;
    if (!Write(MakeTextCommand(kTcNewLine))) return false;
    return Replay(replay);
}

bool CTextWriter::ProhibitedStartReflow(bool takeBackLineEnd) {
    if (builder_.LineCount() == 0) return false;
    CStack<STextCommandEntry> replay;
    replay.SetHeap(heap_);
    replay.Reserve(kTextWriterReplayReserve);
    std::uint32_t kind = 0;
    if (takeBackLineEnd) {
        if (!TakeBack(replay, &kind)) return false;
        DropReplayTopOfType(replay, kTcNewLine);
    }
    if (!TakeBack(replay, &kind)) return false;
    std::uint32_t taken = 0;
    for (;;) {
        if (kind == SLayoutOp::kLineEnd) return false;
        if (kind == SLayoutOp::kChar || kind == SLayoutOp::kImage) ++taken;
        if (taken > 0 && !GluedLineEnd()) break;
        if (!TakeBack(replay, &kind)) return false;
    }
    return FinishReflow(replay, takeBackLineEnd);
}

bool CTextWriter::PlainReflow() { return ProhibitedStartReflow(false); }

bool CTextWriter::BreakBackReflow() {
    CStack<STextCommandEntry> replay;
    replay.SetHeap(heap_);
    replay.Reserve(kTextWriterReplayReserve);
    std::uint32_t kind = 0;
    if (!TakeBack(replay, &kind)) return false;
    while (GluedLineEnd())
        if (!TakeBack(replay, &kind)) return false;
    return FinishReflow(replay, true);
}

bool CTextWriter::WordReflow() {
    CStack<STextCommandEntry> replay;
    replay.SetHeap(heap_);
    replay.Reserve(kTextWriterReplayReserve);
    std::uint32_t kind = 0;
    if (!TakeBack(replay, &kind)) return false;
    DropReplayTopOfType(replay, kTcNewLine);
    if (!TakeBack(replay, &kind)) return false;
    bool atHyphen = false;
    std::uint32_t hyphenFont = 0;
    for (;;) {
        if (kind == SLayoutOp::kLineEnd) return false;
        if (kind == SLayoutOp::kHyphen) {
            atHyphen = true;
            break;
        }
        const SLayoutOp* last = builder_.LastOperation();
        if (!GluedLineEnd() && builder_.wordState == 0 && (!last || last->kind != SLayoutOp::kLineEnd)) break;
        if (!TakeBack(replay, &kind)) return false;
    }
    if (atHyphen) {
        if (const STextCommandEntry* top = replay.Peek()) hyphenFont = top->command.a;
        replay.DropLast();
        if (!PutChar('-', hyphenFont)) return false;
    }
    return FinishReflow(replay, true);
}

bool CTextWriter::Replay(CStack<STextCommandEntry>& replay) {
    while (const STextCommandEntry* top = replay.Peek()) {
        const STextCommandEntry e = *top;
        const STextCommand& c = e.command;
        bool ok = true;
        switch (c.type) {
            case kTcGlyph:
                ok = PutChar(std::uint16_t(c.a), c.b);
                break;
            case kTcNewLine:
                ok = NewLine(false);
                break;
            case kTcSpace:
                ok = AddSpace(std::uint16_t(c.a));
                break;
            case kTcImage: {
                ok = PlaceScaledImage(std::uint64_t(c.a) | std::uint64_t(c.b) << 32,
                                      std::uint16_t(c.c & 0xFFFF), std::uint16_t(c.c >> 16), c.d,
                                      std::uint8_t(e.pending & 1));
                break;
            }
            default:
                ok = Write(c);
                break;
        }
        if (!ok) return false;
        replay.DropLast();
    }
    return true;
}

CTextWriter* CreateTextWriter(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CTextWriter), &kTextWriterAllocInfo);
    return memory ? new (memory) CTextWriter() : nullptr;
}

void DestroyTextWriter(CTextWriter* writer, IMemoryAllocator* allocator) {
    if (!writer) return;
    writer->~CTextWriter();
    if (allocator) allocator->Free(writer);
}

}  // namespace vexa::scl
