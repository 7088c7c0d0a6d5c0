#include "engine/screenlayout/TextSpans.h"

#include <cmath>
#include <cstdlib>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextWriter.h"

namespace vexa::scl {

namespace {
constexpr std::uint32_t kSpanRubyUnits = 256;

struct SpanWork {
    const SSpanContext& ctx;
    CStack<SSpanInsert>& inserts;
    void Record(std::uint32_t index, const STextCommand& c) {
        SSpanInsert ins;
        ins.index = index;
        ins.command = c;
        inserts.Push(ins);
    }
};

float spanLineHeight(const SSpanContext& ctx, std::uint32_t font, bool withSpacing) {
    const STextLineFormat& f = ctx.writer->builder().format;
    const SLayoutGlyph g = ctx.font ? ctx.font->ReferenceGlyph(font) : SLayoutGlyph{16, 16, 0};
    return float(g.height) * f.vScale + (withSpacing ? f.lineSpacing : 0.0f);
}

std::uint32_t spanMeasure(const SSpanContext& ctx, const std::uint16_t* codes, const std::uint32_t* fonts,
                          std::uint32_t n, float hScale) {
    const STextLineFormat& f = ctx.writer->builder().format;
    const float run = ctx.font ? ctx.font->RunWidth(codes, fonts, n, hScale * ctx.writer->imageScale()) : 0.0f;
    const float spacing = n ? f.charSpacing * float(n - 1) : 0.0f;
    const std::int32_t w = std::int32_t(std::ceil(run)) + std::int32_t(spacing);
    return w < 0 ? 0u : std::uint32_t(w);
}

void spanAlign(SpanWork& work, std::uint32_t mode, std::uint32_t open, std::uint32_t close, std::uint32_t w) {
    float x = 0.0f;
    if (mode == 1) x = (float(work.ctx.boxWidth) - float(w)) * 0.5f;
    else if (mode == 2) x = float(work.ctx.boxWidth) - float(w);
    work.Record(open, MakePushPenCommand(0.0f, 0.0f, 1, 1));
    work.Record(open, MakeSetPenCommand(x, 0.0f, 1, 0, 0));
    work.Record(close, MakeTextCommand(kTcPopPen));
}

std::uint32_t spanBackgroundColour(const std::uint16_t* arg) {
    std::uint32_t values[4] = {};
    std::uint32_t n = 0;
    const std::uint16_t* p = arg;
    while (true) {
        char digits[16];
        std::uint32_t k = 0;
        bool any = false, bad = false;
        for (; *p && *p != ','; ++p) {
            const char ch = char(*p & 0xFF);
            if (ch >= '0' && ch <= '9' && k < 15) {
                digits[k++] = ch;
                any = true;
            } else if (ch != ' ') {
                bad = true;
            }
        }
        digits[k] = 0;
        if (!any || bad || n >= 4) return 0;
        const unsigned long v = std::strtoul(digits, nullptr, 10);
        if (v > 255) return 0;
        values[n++] = std::uint32_t(v);
        if (!*p) break;
        ++p;
    }
    if (n != 4) return 0;
    return values[3] << 24 | values[2] << 16 | values[1] << 8 | values[0];
}

}  // namespace

bool InitSpanContext(SSpanContext* context, CTextWriter* writer, CArray<STextCommand>* target,
                     const CLayoutFont* font, std::uint32_t boxWidth) {
    context->writer = writer;
    context->target = target;
    context->font = font;
    context->boxWidth = boxWidth;
    return true;
}

void ClearSpanContext(SSpanContext* context) {
    context->target = nullptr;
    context->font = nullptr;
    context->boxWidth = 0;
}

std::uint32_t MeasureSpanGlyphs(const SSpanContext& ctx, const CQueue<SSpanMark>& content) {
    const std::uint32_t n = content.GetCount();
    CStack<std::uint16_t> codes;
    CStack<std::uint32_t> fonts;
    codes.SetHeap(ctx.writer->heap());
    fonts.SetHeap(ctx.writer->heap());
    // The queue holds the last glyph first: measure in text order.
    for (std::uint32_t i = n; i-- > 0;) {
        const STextCommand* c = content.At(i)->command;
        codes.Push(std::uint16_t(c->a));
        fonts.Push(c->b);
    }
    if (codes.GetCount() != n || fonts.GetCount() != n) return 0;
    return spanMeasure(ctx, n ? codes.At(0) : nullptr, n ? fonts.At(0) : nullptr, n,
                       ctx.writer->builder().format.hScale);
}

namespace {

void spanRuby(SpanWork& work, std::uint32_t open, const STextCommand& close, const CQueue<SSpanMark>& content,
              std::uint32_t baseWidth) {
    const SSpanContext& ctx = work.ctx;
    const STextLineFormat& f = ctx.writer->builder().format;
    float sx = ctx.writer->defaultRubyScale(), sy = sx;
    std::int32_t font = ctx.writer->defaultRubyFont();
    bool haveScale = false, haveFont = false;
    for (std::uint32_t i = open + 1; i-- > 0;) {
        const STextCommand* c = ctx.target->At(i);
        if (!haveScale && c->type == kTcRubyScale) {
            sx = TextCommandFloat(c->a);
            sy = TextCommandFloat(c->b);
            haveScale = true;
        }
        if (!haveFont && c->type == kTcRubyFont) {
            font = std::int16_t(c->a & 0xFFFF);
            haveFont = true;
        }
    }
    (void)sy;
    if (font < 0) font = content.IsEmpty() ? 0 : std::int32_t(content.At(content.GetCount() - 1)->command->b);
    // The ruby text: the close command's pool reference.
    std::uint16_t text[kSpanRubyUnits + 1];
    const CArray<std::uint8_t>* pool = ctx.writer->sink().pool;
    const std::uint32_t n = ReadPoolString(pool, close.d & 0xFFFF, close.d >> 16, text, kSpanRubyUnits + 1);
    if (n == 0) return;
    std::uint32_t fonts[kSpanRubyUnits];
    for (std::uint32_t i = 0; i < n; ++i) fonts[i] = std::uint32_t(font);
    const std::uint32_t wr = spanMeasure(ctx, text, fonts, n, sx * f.hScale);
    const float W = float(baseWidth);
    const float gap = W - float(wr);
    const float step = float(wr) < W ? gap / float(n + 1) : 0.0f;
    const float L = spanLineHeight(ctx, std::uint32_t(font), false);
    work.Record(open, MakePushPenCommand(0.0f, 0.0f, 1, 1));
    work.Record(open, MakeSetPenCommand(0.0f, -L, 1, 1, 1));
    work.Record(open, MakeTextCommand(kTcScaleSize));
    if (step == 0.0f) {
        work.Record(open, MakeSetPenCommand(gap * 0.5f, 0.0f, 1, 1, 1));
        for (std::uint32_t i = 0; i < n; ++i) work.Record(open, MakeGlyphCommand(text[i], std::uint32_t(font)));
    } else {
        float x = 0.0f;
        for (std::uint32_t i = 0; i < n; ++i) {
            x += step;
            const float fx = std::floor(x);
            work.Record(open, MakeSetPenCommand(fx, 0.0f, 1, 1, 1));
            work.Record(open, MakeGlyphCommand(text[i], std::uint32_t(font)));
            x -= fx;
        }
    }
    work.Record(open, MakeTextCommand(kTcRestoreSize));
    work.Record(open, MakeTextCommand(kTcPopPen));
}

}  // namespace

bool ResolveSpans(const SSpanContext& ctx, CHeap* heap) {
    if (!ctx.writer || !ctx.target) return false;
    CStack<SSpanMark> opens;
    CQueue<SSpanMark> content;
    CStack<SSpanInsert> inserts;
    opens.SetHeap(heap);
    content.SetHeap(heap);
    inserts.SetHeap(heap);
    opens.Reserve(256);
    content.Reserve(128);
    inserts.Reserve(64);
    SpanWork work{ctx, inserts};
    const std::uint32_t total = ctx.target->GetCount();
    for (std::uint32_t i = 0; i < total; ++i) {
        const STextCommand* c = ctx.target->At(i);
        if (c->type == kTcGlyph) {
            if (!opens.IsEmpty()) opens.Push(SSpanMark{i, c});
        } else if (c->type == kTcSpanOpen) {
            opens.Push(SSpanMark{i, c});
        } else if (c->type == kTcSpanClose) {
            const std::uint32_t k = c->c == kSpanRuby ? kSpanRuby : c->a;
            while (!opens.IsEmpty() && opens.Peek()->command->type != kTcSpanOpen) {
                SSpanMark m;
                opens.PopBack(m);
                content.Push(m);
            }
            if (opens.IsEmpty() || opens.Peek()->command->c != k) return false;
            const SSpanMark open = *opens.Peek();
            const std::uint32_t w = MeasureSpanGlyphs(ctx, content);
            switch (k) {
                case kSpanLeft: spanAlign(work, 0, open.index, i, w); break;
                case kSpanCenter: spanAlign(work, 1, open.index, i, w); break;
                case kSpanRight: spanAlign(work, 2, open.index, i, w); break;
                case kSpanBgColor: {
                    std::uint16_t arg[kSpanRubyUnits + 1];
                    ReadPoolString(ctx.writer->sink().pool, open.command->d & 0xFFFF, open.command->d >> 16, arg,
                                   kSpanRubyUnits + 1);
                    const std::uint32_t font =
                        content.IsEmpty() ? ctx.writer->fontIndex() : content.At(0)->command->b;
                    const float h = spanLineHeight(ctx, font, true);
                    work.Record(open.index, MakeBackgroundBoxCommand(spanBackgroundColour(arg), 0, 0, w,
                                                                     std::uint32_t(std::int32_t(h))));
                    break;
                }
                case kSpanRuby: spanRuby(work, open.index, *c, content, w); break;
                default: break;
            }
            opens.DropLast();
            if (!opens.IsEmpty()) {
                for (std::uint32_t q = 0; q < content.GetCount(); ++q) opens.Push(*content.At(q));
            }
            content.Clear();
        }
    }
    // Newest first, each before the command now at its index: insertions
    // recorded at one index keep their recorded order.
    while (!inserts.IsEmpty()) {
        SSpanInsert ins;
        inserts.PopBack(ins);
        InsertTextCommand(ctx.target, ins.index, ins.command);
    }
    return true;
}

bool ResolveSpans(CTextWriter* writer, CArray<STextCommand>* target, CHeap* heap) {
    SSpanContext ctx;
    InitSpanContext(&ctx, writer, target, writer ? writer->font() : nullptr,
                    writer ? writer->builder().boxWidth : 0);
    return ResolveSpans(ctx, heap);
}

}  // namespace vexa::scl
