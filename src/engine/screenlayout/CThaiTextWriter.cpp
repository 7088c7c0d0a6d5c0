#include "engine/screenlayout/CThaiTextWriter.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CTextLineBuilder.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kThaiWriterAllocInfo{48, 0, nullptr};
bool thaiWriterWordPredicate(std::uint16_t c) { return IsThaiWordChar(c, &CTextLineBuilder::IsWordChar); }
}  // namespace

bool CThaiTextWriter::Begin(const STextFormat& format) {
    const bool ok = CTextWriter::Begin(format);
    builder().digitPredicate = &IsThaiDigit;
    builder().wordPredicate = &thaiWriterWordPredicate;
    return ok;
}

// Every other operation writes the pending cluster first.
bool CThaiTextWriter::End(bool resolveSpans) {
    cluster_.Flush();
    return CTextWriter::End(resolveSpans);
}
bool CThaiTextWriter::NewLine(bool force) {
    cluster_.Flush();
    return CTextWriter::NewLine(force);
}
bool CThaiTextWriter::AddSpace(std::uint16_t width) {
    cluster_.Flush();
    return CTextWriter::AddSpace(width);
}
bool CThaiTextWriter::SetPen(float x, float y, std::uint8_t f0, std::uint8_t f1) {
    cluster_.Flush();
    return CTextWriter::SetPen(x, y, f0, f1);
}
bool CThaiTextWriter::PushPenDefault() {
    cluster_.Flush();
    return CTextWriter::PushPenDefault();
}
bool CThaiTextWriter::PushPen(float x, float y, std::uint8_t f0, std::uint8_t f1) {
    cluster_.Flush();
    return CTextWriter::PushPen(x, y, f0, f1);
}
bool CThaiTextWriter::SetColor(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetColor(colour);
}
bool CThaiTextWriter::SetColor0(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetColor0(colour);
}
bool CThaiTextWriter::SetColor1(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetColor1(colour);
}
bool CThaiTextWriter::SetColor2(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetColor2(colour);
}
bool CThaiTextWriter::SetColor3(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetColor3(colour);
}
bool CThaiTextWriter::ResetColor() {
    cluster_.Flush();
    return CTextWriter::ResetColor();
}
bool CThaiTextWriter::InsertImageWidth(std::uint64_t id, std::uint16_t width) {
    cluster_.Flush();
    return CTextWriter::InsertImageWidth(id, width);
}
bool CThaiTextWriter::InsertImage(std::uint64_t id, const std::int16_t size[2], std::uint32_t align, std::uint8_t measure) {
    cluster_.Flush();
    return CTextWriter::InsertImage(id, size, align, measure);
}
bool CThaiTextWriter::SetUserData(std::uint64_t value) {
    cluster_.Flush();
    return CTextWriter::SetUserData(value);
}
bool CThaiTextWriter::SetUserBlock(const std::uint8_t* data, std::uint32_t count) {
    cluster_.Flush();
    return CTextWriter::SetUserBlock(data, count);
}
bool CThaiTextWriter::SetRubyScale(const float scale[2]) {
    cluster_.Flush();
    return CTextWriter::SetRubyScale(scale);
}
bool CThaiTextWriter::SetRubyFont(std::uint16_t font) {
    cluster_.Flush();
    return CTextWriter::SetRubyFont(font);
}
bool CThaiTextWriter::SetEffectColor1(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetEffectColor1(colour);
}
bool CThaiTextWriter::ResetEffectColor1() {
    cluster_.Flush();
    return CTextWriter::ResetEffectColor1();
}
bool CThaiTextWriter::SetEffectColor2(std::uint32_t colour) {
    cluster_.Flush();
    return CTextWriter::SetEffectColor2(colour);
}
bool CThaiTextWriter::ResetEffectColor2() {
    cluster_.Flush();
    return CTextWriter::ResetEffectColor2();
}
bool CThaiTextWriter::SetEffect2(std::uint8_t on) {
    cluster_.Flush();
    return CTextWriter::SetEffect2(on);
}
bool CThaiTextWriter::SetEffect1(std::uint8_t on) {
    cluster_.Flush();
    return CTextWriter::SetEffect1(on);
}
bool CThaiTextWriter::SetFont(std::uint8_t index) {
    cluster_.Flush();
    return CTextWriter::SetFont(index);
}
bool CThaiTextWriter::ResetFont() {
    cluster_.Flush();
    return CTextWriter::ResetFont();
}
bool CThaiTextWriter::OpenSpan(std::uint32_t kind, const std::uint16_t* argument) {
    cluster_.Flush();
    return CTextWriter::OpenSpan(kind, argument);
}
bool CThaiTextWriter::CloseRubySpan(std::uint32_t kind, const std::uint16_t* text) {
    cluster_.Flush();
    return CTextWriter::CloseRubySpan(kind, text);
}
bool CThaiTextWriter::CloseSpan(std::uint32_t kind) {
    cluster_.Flush();
    return CTextWriter::CloseSpan(kind);
}
bool CThaiTextWriter::AddHyphenPoint(std::uint32_t font) {
    cluster_.Flush();
    return CTextWriter::AddHyphenPoint(font);
}
bool CThaiTextWriter::AddCommand(const STextCommand& command) {
    cluster_.Flush();
    return CTextWriter::AddCommand(command);
}

CTextWriter* CreateThaiTextWriter(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CThaiTextWriter), &kThaiWriterAllocInfo);
    return memory ? new (memory) CThaiTextWriter() : nullptr;
}

void DestroyThaiTextWriter(CTextWriter* writer, IMemoryAllocator* allocator) {
    if (!writer) return;
    writer->~CTextWriter();
    if (allocator) allocator->Free(writer);
}

}  // namespace vexa::scl
