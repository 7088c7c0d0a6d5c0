#pragma once
// The Thai text writer (writer kind 1): gathers a Thai consonant with its
// vowel and tone marks into one pre-composed private-use glyph code; every
// other operation writes the pending cluster first and then runs as the
// plain writer's.
#include "engine/screenlayout/CTextWriter.h"
#include "engine/screenlayout/ThaiCluster.h"

namespace vexa::scl {

class CThaiTextWriter : public CTextWriter, private IThaiGlyphSink {
public:
    CThaiTextWriter() : cluster_(this) {}
    ~CThaiTextWriter() override = default;

    bool Begin(const STextFormat& format) override;
    bool End(bool resolveSpans) override;
    bool PutChar(std::uint16_t code, std::uint32_t font) override { return cluster_.PutThaiChar(code, font); }
    bool NewLine(bool force) override;
    bool AddSpace(std::uint16_t width) override;
    bool SetPen(float x, float y, std::uint8_t f0, std::uint8_t f1) override;
    bool PushPenDefault() override;
    bool PushPen(float x, float y, std::uint8_t f0, std::uint8_t f1) override;
    bool SetColor(std::uint32_t colour) override;
    bool SetColor0(std::uint32_t colour) override;
    bool SetColor1(std::uint32_t colour) override;
    bool SetColor2(std::uint32_t colour) override;
    bool SetColor3(std::uint32_t colour) override;
    bool ResetColor() override;
    bool InsertImageWidth(std::uint64_t id, std::uint16_t width) override;
    bool InsertImage(std::uint64_t id, const std::int16_t size[2], std::uint32_t align, std::uint8_t measure) override;
    bool SetUserData(std::uint64_t value) override;
    bool SetUserBlock(const std::uint8_t* data, std::uint32_t count) override;
    bool SetRubyScale(const float scale[2]) override;
    bool SetRubyFont(std::uint16_t font) override;
    bool SetEffectColor1(std::uint32_t colour) override;
    bool ResetEffectColor1() override;
    bool SetEffectColor2(std::uint32_t colour) override;
    bool ResetEffectColor2() override;
    bool SetEffect2(std::uint8_t on) override;
    bool SetEffect1(std::uint8_t on) override;
    bool SetFont(std::uint8_t index) override;
    bool ResetFont() override;
    bool OpenSpan(std::uint32_t kind, const std::uint16_t* argument) override;
    bool CloseRubySpan(std::uint32_t kind, const std::uint16_t* text) override;
    bool CloseSpan(std::uint32_t kind) override;
    bool AddHyphenPoint(std::uint32_t font) override;
    bool AddCommand(const STextCommand& command) override;

    CThaiCluster& cluster() { return cluster_; }
    bool FlushThaiCluster() { return cluster_.Flush(); }

private:
    bool PutGlyph(std::uint16_t code, std::uint32_t font) override { return PutCharDirect(code, font); }

    CThaiCluster cluster_;
};

CTextWriter* CreateThaiTextWriter(IMemoryAllocator* allocator);
void DestroyThaiTextWriter(CTextWriter* writer, IMemoryAllocator* allocator);

}  // namespace vexa::scl
