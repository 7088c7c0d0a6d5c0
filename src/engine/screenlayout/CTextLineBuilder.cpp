#include "engine/screenlayout/CTextLineBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CLayoutFont.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kLineAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint16_t kNoBreakSpace = 0x00A0;

// Rounding of the text engine: halves away from zero.
std::int32_t roundLineMetric(float v) { return std::int32_t(v >= 0.0f ? v + 0.5f : v - 0.5f); }

SLayoutOp charOp(std::uint16_t code, std::uint32_t font) {
    SLayoutOp op;
    op.kind = SLayoutOp::kChar;
    std::memcpy(op.payload, &code, 2);
    std::memcpy(op.payload + 4, &font, 4);
    return op;
}
std::uint32_t opWidth(const SLayoutOp& op) {
    if (op.kind == SLayoutOp::kSpace) {
        std::uint32_t w;
        std::memcpy(&w, op.payload, 4);
        return w;
    }
    std::uint16_t w;
    std::memcpy(&w, op.payload, 2);
    return w;
}
}  // namespace

bool CTextLineBuilder::IsWordChar(std::uint16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0x22 || c == 0x27 || c == 0x2E ||
           (c >= 0x00C0 && c <= 0x017E) || (c >= 0x0400 && c <= 0x052F) || (c >= 0x2DE0 && c <= 0x2DFF) ||
           (c >= 0xA640 && c <= 0xA69F);
}

bool CTextLineBuilder::Contains(const std::uint16_t* set, std::uint16_t code) {
    if (!set) return false;
    for (; *set; ++set)
        if (*set == code) return true;
    return false;
}

SLineRecord* CTextLineBuilder::NewRecord() {
    if (!heap_ || !heap_->allocator()) return nullptr;
    void* memory = heap_->allocator()->Alloc(sizeof(SLineRecord), &kLineAllocInfo);
    return memory ? new (memory) SLineRecord() : nullptr;
}

void CTextLineBuilder::FreeRecord(SLineRecord* record) {
    if (record && heap_ && heap_->allocator()) heap_->allocator()->Free(record);
}

bool CTextLineBuilder::Attach(void* writer, CHeap* heap, const CLayoutFont* font) {
    writer_ = writer;
    heap_ = heap;
    font_ = font;
    lines.SetHeap(heap);
    history.SetHeap(heap);
    states.SetHeap(heap);
    lines.Reserve(100);
    present = NewRecord();
    history.Reserve(100);
    states.Reserve(100);
    states.Push(SLayoutState{0, 12, 0});
    attached_ = present != nullptr;
    return attached_;
}

void CTextLineBuilder::SetFormat(const STextLineFormat& f) {
    format = f;
    const SLayoutGlyph g = font_ ? font_->ReferenceGlyph(f.fontIndex) : SLayoutGlyph{16, 16, 0};
    referenceSize[0] = float(g.advance) * f.hScale;
    referenceSize[1] = float(g.height) * f.vScale;
    defaultLineHeight = std::uint16_t(referenceSize[1] + f.lineSpacing);
    lineHeight = defaultLineHeight;
}

void CTextLineBuilder::SetCharacterSets(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                                        const std::uint16_t* d) {
    sets_[0] = a;
    sets_[1] = b;
    sets_[2] = c;
    sets_[3] = d;
    widestOverhang = 0;
    for (const std::uint16_t* p = d; p && *p; ++p) {
        SLayoutGlyph g;
        if (font_ && font_->Glyph(format.fontIndex, *p, &g))
            widestOverhang = std::max<std::uint16_t>(widestOverhang, std::uint16_t(float(g.advance) * format.hScale));
    }
}

void CTextLineBuilder::Reset() {
    for (std::uint32_t i = 0; i < lines.GetCount(); ++i) FreeRecord(lines.At(i));
    lines.Clear();
    count = addedWidth = 0;
    std::memset(characters, 0, sizeof characters);
    std::memset(fonts, 0, sizeof fonts);
    if (present) *present = SLineRecord{};
    boxWidth = boxHeight = 0;
    for (auto& s : sets_) s = nullptr;
    history.Release();
    states.Release();
    history.Reserve(100);
    states.Reserve(100);
    states.Push(SLayoutState{0, 12, 0});
    wordState = 0;
    for (bool& o : options) o = false;
    automaticBreak = false;
    digitPredicate = &IsDigit;
    wordPredicate = &IsWordChar;
    widestOverhang = 0;
    writerKind = 0;
}

void CTextLineBuilder::Clear() {
    if (attached_) {
        Reset();
        FreeRecord(present);
        present = nullptr;
        lines.Release();
        history.Release();
        states.Release();
        // Cleared means holding nothing: the heap references go too.
        lines.SetHeap(nullptr);
        history.SetHeap(nullptr);
        states.SetHeap(nullptr);
        heap_ = nullptr;
    }
    attached_ = false;
    count = addedWidth = 0;
    lineHeight = extraHeight = defaultLineHeight = 0;
    referenceSize[0] = referenceSize[1] = 16.0f;
    digitPredicate = &IsDigit;
    wordPredicate = &IsWordChar;
}

std::uint32_t CTextLineBuilder::LineWidth() const {
    const float run = font_ ? font_->RunWidth(characters, fonts, count, format.hScale) : 0.0f;
    const float spacing = count ? format.charSpacing * float(count - 1) : 0.0f;
    const std::int32_t w = std::int32_t(std::ceil(run)) + std::int32_t(spacing) + std::int32_t(addedWidth);
    return w < 0 ? 0u : std::uint32_t(w);
}

std::uint16_t CTextLineBuilder::CharHeight(std::uint16_t code) const {
    if (format.fixedLineHeight) return defaultLineHeight;
    SLayoutGlyph g;
    if (!font_ || !font_->Glyph(format.fontIndex, code, &g)) return defaultLineHeight;
    const float h = float(g.height), o = float(g.offset);
    if (h - o - format.lineSpacing <= 0.0f) return defaultLineHeight;
    return std::uint16_t(roundLineMetric((h + std::max(h - o, 0.0f)) * format.vScale + format.lineSpacing));
}

bool CTextLineBuilder::HistoryAtLineStart() {
    const SLayoutOp* last = history.Peek();
    return !last || last->kind == SLayoutOp::kLineEnd;
}

void CTextLineBuilder::Record(const SLayoutOp& op) {
    history.Push(op);
    states.Push(SLayoutState{wordState, lineHeight, extraHeight});
}

// Appends the code for a measurement and takes it off again; *answer the
// reason when it does not fit.
bool CTextLineBuilder::FitsAppended(std::uint16_t code, std::uint32_t font, std::uint32_t* answer) {
    // A full line answers as a line without room: the next character starts
    // a new line and nothing is written past the buffers.
    if (count >= kMaxLineChars) {
        *answer = kNoFit;
        return false;
    }
    characters[count] = code;
    fonts[count] = font;
    ++count;
    const std::uint32_t w = LineWidth();
    --count;
    const bool hanging = options[kOptHanging];
    if (count == 0) {
        const std::int64_t limit = std::int64_t(boxWidth) - (hanging ? widestOverhang : 0);
        if (std::int64_t(w) > limit) {
            *answer = kNoFitOnEmptyLine;
            return false;
        }
    }
    if (format.lineBreakMode != 2) {
        const bool over = hanging ? (std::int64_t(w) > std::int64_t(boxWidth) - widestOverhang &&
                                     !Contains(sets_[3], code))
                                  : w > boxWidth;
        if (over) {
            *answer = kNoFit;
            return false;
        }
    }
    return true;
}

void CTextLineBuilder::UpdateWordState(std::uint16_t c) {
    const bool digit = digitPredicate(c), word = wordPredicate(c);
    switch (wordState) {
        case 0: wordState = digit ? 1 : word ? 2 : 0; break;
        case 1: wordState = word ? 2 : digit ? 1 : 0; break;
        default: wordState = (digit || word) ? 2 : 0; break;
    }
}

std::uint32_t CTextLineBuilder::PutChar(std::uint16_t code, std::uint32_t font) {
    const bool atStart = HistoryAtLineStart();
    if (options[kOptKeepNumbers] && wordState == 1 && atStart && code >= '0' && code <= '9') return kMustMove;
    if (options[kOptKeepWords] && wordState == 2 && atStart) {
        if ((writerKind == 1 && code >= 0xE000 && code <= 0xEFFA) || IsWordChar(code)) return kMustMove;
    }
    if (sets_[0] && atStart && lines.GetCount() > 0) {
        if (code == kNoBreakSpace ||
            (options[kOptProhibitStart] && automaticBreak && Contains(sets_[0], code)))
            return Contains(sets_[1], code) ? kProhibitedStartDropped : kProhibitedStart;
    }
    std::uint32_t answer = kPlaced;
    if (!FitsAppended(code, font, &answer)) return answer;
    characters[count] = code;
    fonts[count] = font;
    ++count;
    const std::uint32_t w = LineWidth();
    if (present) present->width = std::uint16_t(w);
    lineHeight = std::max(lineHeight, CharHeight(code));
    UpdateWordState(code);
    Record(charOp(code, font));
    automaticBreak = false;
    return kPlaced;
}

bool CTextLineBuilder::AddWidth(std::uint16_t width) {
    addedWidth += width;
    const std::uint32_t w = LineWidth();
    if (format.lineBreakMode != 2 && w > boxWidth) {
        addedWidth -= width;
        return false;
    }
    if (present) {
        present->width = std::uint16_t(w);
        present->addedWidth = std::uint16_t(present->addedWidth + width);
    }
    return true;
}

bool CTextLineBuilder::AddSpace(std::uint16_t width) {
    if (!AddWidth(width)) return false;
    wordState = 0;
    SLayoutOp op;
    op.kind = SLayoutOp::kSpace;
    const std::uint32_t w = width;
    std::memcpy(op.payload, &w, 4);
    Record(op);
    return true;
}

bool CTextLineBuilder::PlaceImage(std::uint16_t width, std::uint16_t height, std::uint8_t alignment, bool measure) {
    if (!AddWidth(width)) return false;
    const float r = referenceSize[1];
    if (measure && float(height) > r) {
        const float d = float(height) - r;
        std::uint16_t e = 0, l = 0;
        if (alignment == 2) e = std::uint16_t(std::uint16_t(d) + 4);
        else if (alignment == 1) e = std::uint16_t(std::uint16_t(roundLineMetric(d / 2.0f)) + 4);
        if (alignment == 0) l = std::uint16_t(std::uint16_t(d + float(defaultLineHeight)) + 4);
        else if (alignment == 1) l = std::uint16_t(std::uint16_t(roundLineMetric(d / 2.0f)) + 4 + defaultLineHeight);
        extraHeight = std::max(extraHeight, e);
        lineHeight = std::max(lineHeight, l);
    }
    wordState = 0;
    SLayoutOp op;
    op.kind = SLayoutOp::kImage;
    std::memcpy(op.payload, &width, 2);
    std::memcpy(op.payload + 2, &height, 2);
    op.payload[4] = alignment;
    op.payload[5] = measure;
    Record(op);
    return true;
}

std::uint32_t CTextLineBuilder::AddHyphenPoint(std::uint32_t font) {
    if (wordState != 2) return kNotInWord;
    if (HistoryAtLineStart()) return kProhibitedStart;
    std::uint32_t answer = kPlaced;
    if (!FitsAppended('-', font, &answer)) return answer;
    SLayoutOp op;
    op.kind = SLayoutOp::kHyphen;
    Record(op);
    return kPlaced;
}

std::uint32_t CTextLineBuilder::BreakLine(bool unconditional) {
    if (!unconditional && count > 0) {
        const std::uint16_t last = characters[count - 1];
        if (last == kNoBreakSpace) return kRefused;
        if (options[kOptProhibitEnd] && sets_[2] && Contains(sets_[2], last)) return kRefused;
    }
    if (present) {
        present->count = std::uint16_t(count);
        present->lineHeight = lineHeight;
        present->extraHeight = extraHeight;
        lines.Add(present);
    }
    present = NewRecord();
    count = addedWidth = 0;
    std::memset(characters, 0, sizeof characters);
    std::memset(fonts, 0, sizeof fonts);
    if (unconditional) wordState = 0;
    SLayoutOp op;
    op.kind = SLayoutOp::kLineEnd;
    Record(op);
    lineHeight = defaultLineHeight;
    extraHeight = 0;
    return kPlaced;
}

const SLayoutOp* CTextLineBuilder::LastOperation() { return history.Peek(); }

bool CTextLineBuilder::Undo(SLayoutOp* out) {
    if (history.IsEmpty()) return true;
    SLayoutOp op;
    history.PopBack(op);
    if (out) *out = op;
    switch (op.kind) {
        case SLayoutOp::kChar:
            if (count) --count;
            if (present) present->width = std::uint16_t(LineWidth());
            break;
        case SLayoutOp::kSpace:
        case SLayoutOp::kImage: {
            const std::uint32_t w = opWidth(op);
            addedWidth -= std::min(addedWidth, w);
            if (present) {
                present->addedWidth = std::uint16_t(present->addedWidth - std::min<std::uint32_t>(present->addedWidth, w));
                present->width = std::uint16_t(LineWidth());
            }
            break;
        }
        case SLayoutOp::kLineEnd: {
            const std::uint32_t n = lines.GetCount();
            if (!n) break;
            SLineRecord* done = lines.At(n - 1);
            lines.RemoveAt(n - 1);
            if (present) *present = *done;
            count = std::min<std::uint32_t>(done->count, kMaxLineChars);
            addedWidth = done->addedWidth;
            // The line's characters come back from the character operations
            // before the line end, newest first.
            std::uint32_t k = count;
            for (std::uint32_t i = history.GetCount(); i-- > 0 && k > 0;) {
                const SLayoutOp* h = history.At(i);
                if (h->kind == SLayoutOp::kLineEnd) break;
                if (h->kind != SLayoutOp::kChar) continue;
                --k;
                std::memcpy(&characters[k], h->payload, 2);
                std::memcpy(&fonts[k], h->payload + 4, 4);
            }
            FreeRecord(done);
            break;
        }
        default: break;
    }
    SLayoutState dropped;
    states.PopBack(dropped);
    if (const SLayoutState* top = states.Peek()) {
        wordState = top->wordState;
        lineHeight = top->lineHeight;
        extraHeight = top->extraHeight;
    }
    return true;
}

void CTextLineBuilder::PlaceLines() {
    const std::uint32_t n = lines.GetCount();
    std::int64_t total = 0;
    std::uint32_t widest = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const SLineRecord* l = lines.At(i);
        total += l->lineHeight + l->extraHeight;
        if (l->width > lines.At(widest)->width) widest = i;
    }
    const std::uint8_t b = format.boxAlignment;
    const float s = format.lineSpacing;
    const std::int64_t H = boxHeight, W = boxWidth;
    std::int64_t running = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        SLineRecord* l = lines.At(i);
        std::int64_t y = running + l->extraHeight;
        switch (b & 0x0F) {
            case 1: y += std::int64_t((float(H) + s - float(total)) * 0.5f); break;
            case 2: y += H - 1 + std::int64_t(s) - total; break;
            default: break;
        }
        std::int64_t x = 0;
        switch (b >> 4) {
            case 1: x = std::int64_t(float(W - l->width) * 0.5f); break;
            case 2: x = W - l->width - 1; break;
            default: break;
        }
        l->x = std::uint32_t(x);
        l->y = std::uint32_t(y);
        running += l->lineHeight + l->extraHeight;
    }
    if (format.lineAlignment == 0 || n == 0) return;
    const SLineRecord* w = lines.At(widest);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i == widest) continue;
        SLineRecord* l = lines.At(i);
        switch (format.lineAlignment) {
            case 1: l->x = w->x; break;
            case 2: l->x = std::uint32_t(std::int64_t(float(w->x) + float(w->width - l->width) * 0.5f)); break;
            case 3: l->x = w->x + w->width - l->width; break;
            default: break;
        }
    }
}

}  // namespace vexa::scl
