#pragma once
// Span resolution: pairs every span close of a text-command stream with its
// open, measures the glyphs between them and inserts the commands that
// realise the span (pen moves for alignment, a background box, ruby glyphs
// above the base text). The span marks stay in the stream.
#include <cstdint>

#include "engine/screenlayout/CStack.h"
#include "engine/screenlayout/TextCommand.h"

namespace vexa::scl {

class CHeap;
class CLayoutFont;
class CTextWriter;

enum SpanKind : std::uint32_t { kSpanUser = 0, kSpanLeft = 1, kSpanCenter = 2, kSpanRight = 3, kSpanBgColor = 4, kSpanRuby = 5 };

struct SSpanMark {
    std::uint32_t index = 0;
    const STextCommand* command = nullptr;
};
struct SSpanInsert {
    std::uint32_t index = 0;
    STextCommand command;
};

struct SSpanContext {
    CTextWriter* writer = nullptr;
    CArray<STextCommand>* target = nullptr;
    const CLayoutFont* font = nullptr;
    std::uint32_t boxWidth = 0;
};

bool InitSpanContext(SSpanContext* context, CTextWriter* writer, CArray<STextCommand>* target,
                     const CLayoutFont* font, std::uint32_t boxWidth);
void ClearSpanContext(SSpanContext* context);
// The whole pass; false (nothing inserted) for a close without a matching
// open.
bool ResolveSpans(const SSpanContext& context, CHeap* heap);
bool ResolveSpans(CTextWriter* writer, CArray<STextCommand>* target, CHeap* heap);

// Width of the glyphs of a span's content as the line builder measures a
// line.
std::uint32_t MeasureSpanGlyphs(const SSpanContext& context, const CQueue<SSpanMark>& content);

}  // namespace vexa::scl
