// The game's text object: a UTF-8 source text with its tags (line breaks,
// colours, button and key icons), laid out in glyphs of one bitmap font,
// broken into lines by explicit breaks, a maximum width and a maximum
// character count with the rules of the current language, aligned around
// its origin and drawn as the quads of one 2D quads primitive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Matrix4.h"

namespace tinyxml2 {
class XMLElement;
}
namespace brisal {
class QVPrimQuads2D;
}
namespace vexa {
class CDisplayList;
}
struct JFontGlyph;

class JText {
public:
    // Ids whose first format argument is the text itself.
    static constexpr std::uint32_t kDirectTextFirst = 0x7fff0000u, kDirectTextLast = 0x7fff0002u;
    static constexpr std::uint32_t kDirectText = 0x7fff0002u;
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

    struct Placement {
        std::uint32_t code = 0;
        std::uint32_t glyph = 0;  // index into the glyph list
        std::uint32_t color = kWhite;
        float left = 0, top = 0, right = 0, bottom = 0, right2 = 0, advance = 0;
        std::uint16_t line = 0;
        std::uint8_t visible = 1;
    };

    explicit JText(std::uint32_t fontNumber);
    virtual ~JText();
    JText(const JText&) = delete;
    JText& operator=(const JText&) = delete;

    // ---- the text
    void setText(const std::string& text);
    void clearText() { setText(std::string()); }
    // The element's "text" attribute; unchanged (and not dirty) without one.
    void setTextFromXml(const tinyxml2::XMLElement* element);
    // The id's text from the text database; an unknown id clears the text.
    void setStringId(std::uint32_t id);
    // printf-style into 256 bytes; the direct-text ids take the first
    // argument (a const char*) as the text itself.
    void setStringIdFormat(std::uint32_t id, ...);
    void setStringIdFormatId(std::uint32_t formatId, std::uint32_t argumentId);
    void setStringIdFormatId2(std::uint32_t formatId, std::uint32_t first, std::uint32_t second);
    void setNumber(std::int32_t value, bool sign);
    void setNumber(float value, bool sign);
    const std::string& getText() const { return text_; }

    // ---- settings (the setters mark the layout dirty when a value changes)
    void setMainFontNo(std::uint32_t number);
    void setSubFontNo(std::int32_t style);
    std::uint32_t getFontNo() const { return font_; }
    std::int32_t getStyle() const { return style_; }
    void setFontSize(float pixels) { setScale(pixels / 24.0f); }
    void setScale(float size);
    float getFontSize() const { return size_ * 24.0f; }
    void setAlignH(std::uint32_t align);
    void setAlignV(std::uint32_t align);
    std::uint32_t getAlignH() const { return alignH_; }
    std::uint32_t getAlignV() const { return alignV_; }
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    void setMaxCharsPerLine(std::int32_t count);
    std::int32_t getMaxCharsPerLine() const { return maxChars_; }
    void setLineSpace(float space);
    float getLineSpace() const { return lineSpace_; }
    void setLetterSpace(float space);
    float getLetterSpace() const { return letterSpace_; }
    void setPosZ(float z);
    void setTagEnable(bool on);
    bool isTagEnabled() const { return tagsEnabled_ != 0; }
    void setKeepDefaultIcons(bool on);
    bool isKeepDefaultIcons() const { return keepDefaultIcons_ != 0; }
    // No rebuild: the matrix and the base colour apply at the next draw.
    void setMatrix(const Matrix4& m) { matrix_ = m; }
    const Matrix4& getMatrix() const { return matrix_; }
    void setColor(std::uint32_t rgba) { color_ = rgba; }
    std::uint32_t getColor() const { return color_; }
    void setTintColor(std::uint32_t rgba) { tint_ = rgba; }
    std::uint32_t getTintColor() const { return tint_; }

    // The draw-state words handed to the primitive.
    std::uint32_t dropShadow = 0;
    float boldSize = 0.0f;
    std::uint32_t boldColor = 0xFF000000u;
    std::uint32_t blend = 0x00554400u;
    std::uint32_t cullMode = 1;
    std::uint8_t cullTest = 0;
    std::uint8_t centreOnMean = 0;
    std::uint8_t slant = 0;

    // ---- layout
    void build();
    void update();
    bool isDirty() const { return dirty_ != 0; }
    void markDirty() { dirty_ = 1; }
    // Positions the placements again with the current alignment (when there
    // are any).
    void applyAlign();
    void setTextAlign(std::uint32_t alignH, std::uint32_t alignV);
    float getWidth();
    float getHeight();
    std::uint32_t getLastLineNo();
    const std::vector<Placement>& getPlacements() const { return placements_; }
    const std::vector<const JFontGlyph*>& getGlyphs() const { return glyphs_; }
    const std::vector<float>& getWordWidths() const { return wordWidths_; }
    // The source text after the tag expansions of a build.
    const std::string& getExpandedText() const { return expanded_; }

    // ---- drawing
    // The off-screen test uses the view-projection given, or without one
    // the UI screen (1280 x 720 pixels, y down) as the clip space.
    void render(vexa::CDisplayList* device, const Matrix4* viewProjection = nullptr);
    bool isInView(const Matrix4* viewProjection = nullptr) const;
    void calcSize(float& width, float& height) const;
    void getFirstGlyphPos(float out[4]) const;
    void getWordPos(std::uint32_t index, float out[4]) const;
    void releasePrim();
    void clearLayout();
    brisal::QVPrimQuads2D* getPrim() const { return prim_.get(); }
    std::uint32_t getPlacedCount() const { return placed_; }
    const float* getBoundsOrigin() const { return boundsOrigin_; }
    const float* getBoundsExtent() const { return boundsExtent_; }

    // ---- seams
    // Whether the quick menu is open (its icons keep the defaults); none: no.
    using QuickMenuQuery = bool (*)();
    static void setQuickMenuQuery(QuickMenuQuery query);
    // Colour of a named colour tag (R, G, B in the low bytes); false for an
    // unknown name.
    static bool namedColor(const char name[2], std::uint32_t& rgb);
    static bool isIconCode(std::uint32_t packedCode);
    static bool isNoLineStart(std::uint32_t packedCode);

private:
    void expandTags(std::string& text) const;
    void walkGlyphs();
    void setUpPrim();
    void writeQuadColors();
    void buildLines();
    float scale() const;
    float glyphScale() const;
    float penAdvance(const Placement& p) const;

    std::string text_;
    std::uint32_t color_ = kWhite;
    std::uint32_t appliedColor_ = 0;
    std::uint32_t tint_ = kWhite;
    Matrix4 matrix_;
    std::uint32_t font_;
    std::int32_t style_ = -1;
    std::vector<Placement> placements_;
    std::unique_ptr<brisal::QVPrimQuads2D> prim_;
    std::vector<float> wordWidths_;
    std::vector<std::uint32_t> wordOf_;  // word index of each placement
    std::uint8_t dirty_ = 1;
    float size_ = 1.0f;
    float letterSpace_ = 0.0f;
    float lineSpace_ = 0.0f;
    std::int32_t maxChars_ = -1;
    float z_ = 0.0f;
    std::uint32_t lastLine_ = 0;
    float width_ = 0.0f, height_ = 0.0f;
    std::uint32_t alignH_ = 0, alignV_ = 0;
    std::uint32_t placed_ = 0;
    std::uint8_t tagsEnabled_ = 1;
    float maxWidth_ = 0.0f;
    std::vector<const JFontGlyph*> glyphs_;
    float boundsOrigin_[4] = {0, 0, 0, 0};
    float boundsExtent_[4] = {0, 0, 0, 0};
    std::uint8_t keepDefaultIcons_ = 0;
    // Lines of the walk (before wrapping) and the width of every wrapped line.
    std::uint32_t walkLines_ = 0;
    std::vector<float> lineWidths_;
    std::string expanded_;
};
