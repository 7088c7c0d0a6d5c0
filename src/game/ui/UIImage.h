// The image node: one picture cut from a texture by an image style, drawn
// as a plain quad or as a nine-slice frame (wrapped or stretched edges),
// with its own size, offsets, cropping for gauges, outline, drop shadow,
// grey scale, a flip-book over the style's image numbers, and the settings
// the mouse layer reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/UICommon.h"
#include "game/ui/UINode.h"
#include "game/ui/UITexture.h"

namespace brisal {
class QVPadController;
class QVPrimSprite2D;
class QVPrim9Wrap2D;
class QVPrim9Stretch2D;
}  // namespace brisal

class UIStyleImageInterface;

struct UIImageProp {
    float width = 100.0f;
    float height = 100.0f;
    std::uint8_t copyParentWidth = 0;
    std::uint8_t copyParentHeight = 0;
    float copyWidthOffset = 0.0f;
    float copyHeightOffset = 0.0f;
    float offsetUVWH[4] = {0, 0, 0, 0};
    std::int32_t imageNo = 0;
    float flickTime = 0.0f;
    float flickTimer = 0.0f;
    std::uint8_t dropShadow = 0;
    float boldSize = 0.0f;
    UIColor boldColor{0, 0, 0, 255};
    std::uint8_t boldColorAffected = 1;
    std::uint8_t maskFlag = 0;
    float greyScaleRatio = 0.0f;
    std::uint32_t blend = 0;  // 0: the style's
    std::uint8_t minLinear = 0;
    std::uint8_t magLinear = 0;
    std::uint32_t addressU = 1;  // 0 wrap, 1 clamp
    std::uint32_t addressV = 1;
    std::string shader;
    float scaleW = 1.0f;
    float scaleH = 1.0f;
    float scaleTexW = 1.0f;
    float scaleTexH = 1.0f;
    float scaleTexWRev = 1.0f;
    float scaleTexHRev = 1.0f;
    std::uint8_t mouseHiddenArea = 0;
    std::uint8_t mouseEvent = 0;
    std::int32_t mouseValueX = -1;
    std::int32_t mouseValueY = -1;
    std::string mouseEventName;
    std::uint32_t mouseAssignPad = 0;
    std::uint8_t mouseDecideDisable = 0;
    brisal::QVPadController* mousePadCon = nullptr;
    UIStyleImageInterface* style = nullptr;
};

class UIImage : public UINode {
public:
    struct Property {
        // Reads the image attributes of an element into the block (absent
        // ones keep their values; size, filters and addressing default to
        // the style entry's unless the node copied another node).
        static void parse(UIImageProp& block, UIDataBase* database, const tinyxml2::XMLElement* element,
                          bool keepCurrent, UINode* node);
    };

    explicit UIImage(UIDataBase* database);
    ~UIImage() override;
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    void animate(float dt) override;
    void render(UIRendererBase& context) override;
    void updatePrim() override { buildPrim(); }
    brisal::QVPrimBase2D* getPrim() override;
    std::uint32_t getType() const override { return UI_IMAGE; }
    UIImage* asImage() override { return this; }
    std::uint32_t getVertexCount() override;
    void initClone(const UINode* source) override;
    void updateLocalMatrix() override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    std::uint32_t getBlend() override { return prop_.blend; }
    void getRatioSize(float out[2]) const override;

    void setProperty(const UIImageProp& block);
    const UIImageProp& getProperty() const { return prop_; }
    void setImageNo(std::int32_t number, bool takeSize);
    void setWidth(float width);
    void setHeight(float height);
    void setOffsetUVWH(float u, float v, float w, float h);
    void setScaleW(float v);
    void setScaleH(float v);
    void setScaleTexW(float v);
    void setScaleTexH(float v);
    void setScaleTexWRev(float v);
    void setScaleTexHRev(float v);
    void setGreyScaleRatio(float v);
    float getScaledWidth() const;
    float getScaledHeight() const;
    // 0 at the left edge, 1 at the right; -1 when it cannot tell.
    float getMouseRatioX(bool mustBeInside);

    void releaseTexture();
    void restoreTexture();
    void resetPrimitive();
    // Attaches a texture from outside; the style's texture is not loaded
    // again until it is detached (null).
    void setExternalTexture(const UITexture* texture);
    const UITexture& getTexture() const { return texture_; }
    bool hasExternalTexture() const { return external_ != 0; }
    bool geometryDirty() const { return dirty_ != 0; }

private:
    void buildPrim();
    void deletePrims();
    void setAndApply(float& field, float v);

    std::uint8_t dirty_ = 1;
    std::unique_ptr<brisal::QVPrimSprite2D> sprite_;
    std::unique_ptr<brisal::QVPrim9Wrap2D> wrap_;
    std::unique_ptr<brisal::QVPrim9Stretch2D> stretch_;
    UITexture texture_;
    // The file name (folder removed) and picture index the handle was made
    // from, so applying an unchanged block loads nothing.
    std::string heldName_;
    std::int32_t heldIndex_ = -1;
    UIImage* widthSource_ = nullptr;
    UIImage* heightSource_ = nullptr;
    UIImageProp prop_;
    std::uint8_t external_ = 0;
};
