#include "game/ui/UIImage.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>

#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCapture.h"
#include "framework/prim/QVPrim9Slice2D.h"
#include "framework/prim/QVPrimBase2D.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UIPrimNodes.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIStyle.h"

namespace {

// "imageのstyleが見つかりません(xml=%s, name=%s, style=%s)" in Shift_JIS.
#define UI_MSG_NO_IMAGE_STYLE \
    "image\x82\xCC"           \
    "style\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1(xml=%s, name=%s, style=%s)"

const char* imageAttr(const tinyxml2::XMLElement* e, const char* name) { return e->Attribute(name); }
float imageFloat(const char* v) { return float(std::atof(v)); }
std::uint8_t imageBool(const char* v) { return UI_parseBool(v) ? 1 : 0; }
// The attribute is true for wrap; stored 0 wrap, 1 clamp.
std::uint32_t toAddress(const char* v) { return UI_parseBool(v) ? 0u : 1u; }

std::uint8_t imageMul255(std::uint8_t a, std::uint8_t b) {
    return std::uint8_t(unsigned(a) * unsigned(b) / 255u);
}

}  // namespace

UIImage::UIImage(UIDataBase* database) : UINode(database) {}

UIImage::~UIImage() = default;

UINode* UIImage::create(UIDataBase* database) {
    auto* node = new UIImage(database);
    database->addNode(node);
    return node;
}

void UIImage::Property::parse(UIImageProp& p, UIDataBase* db, const tinyxml2::XMLElement* e, bool keepCurrent,
                              UINode* node) {
    const char* styleName = imageAttr(e, "style");
    if (styleName) p.style = UI_findImageStyle(db, styleName);
    if (!p.style) {
        p.style = UI_findImageStyle(db, "default_image");
        std::string path;
        if (node) node->getPath(path);
        UI_warning("Src\\UI\\UIImage", 79, "UIImage::Property::parse", UI_MSG_NO_IMAGE_STYLE,
                   db ? db->getFileName().c_str() : "", path.c_str(), styleName ? styleName : "");
    }
    if (const char* v = imageAttr(e, "image_no")) p.imageNo = std::atoi(v);
    UIStyleImageInterface* style = p.style;
    if (style && p.imageNo > std::int64_t(style->getMaxImageNo())) p.imageNo = 0;
    if (style && !keepCurrent && !(node && node->hasFlag(UI_NODE_FLAG_COPIED))) {
        const std::uint32_t n = std::uint32_t(p.imageNo);
        p.width = style->getUVWH(n)[2];
        p.height = style->getUVWH(n)[3];
        p.minLinear = style->getTexMinLinear(n) == 1;
        p.magLinear = style->getTexMagLinear(n) == 1;
        p.addressU = style->getAddressU(n) == 0 ? 0u : 1u;
        p.addressV = style->getAddressV(n) == 0 ? 0u : 1u;
    }
    if (const char* v = imageAttr(e, "size_w")) p.width = imageFloat(v);
    if (const char* v = imageAttr(e, "size_h")) p.height = imageFloat(v);
    if (const char* v = imageAttr(e, "parent_size_copy_w")) p.copyParentWidth = imageBool(v);
    if (const char* v = imageAttr(e, "parent_size_copy_h")) p.copyParentHeight = imageBool(v);
    if (const char* v = imageAttr(e, "size_copy_w_offset")) p.copyWidthOffset = imageFloat(v);
    if (const char* v = imageAttr(e, "size_copy_h_offset")) p.copyHeightOffset = imageFloat(v);
    if (const char* v = imageAttr(e, "size_copy_wh_offset")) {
        float f[3] = {p.copyWidthOffset, p.copyHeightOffset, 0.0f};
        UI_parseFloats(v, f, 3);
        p.copyWidthOffset = f[0], p.copyHeightOffset = f[1];
    }
    if (const char* v = imageAttr(e, "size_wh")) {
        float f[3] = {p.width, p.height, 0.0f};
        UI_parseFloats(v, f, 3);
        p.width = f[0], p.height = f[1];
    }
    if (const char* v = imageAttr(e, "offset_uvwh")) UI_parseFloats(v, p.offsetUVWH, 4);
    if (const char* v = imageAttr(e, "flick_time")) p.flickTime = imageFloat(v);
    if (const char* v = imageAttr(e, "drop_shadow")) p.dropShadow = imageBool(v);
    if (const char* v = imageAttr(e, "mask_flag")) p.maskFlag = imageBool(v);
    if (const char* v = imageAttr(e, "grey_scale_ratio")) p.greyScaleRatio = imageFloat(v);
    if (const char* v = imageAttr(e, "tex_min_linear")) p.minLinear = imageBool(v);
    if (const char* v = imageAttr(e, "tex_mag_linear")) p.magLinear = imageBool(v);
    if (const char* v = imageAttr(e, "tex_address_wrap_u")) p.addressU = toAddress(v);
    if (const char* v = imageAttr(e, "tex_address_wrap_v")) p.addressV = toAddress(v);
    if (const char* v = imageAttr(e, "alpha_blend")) p.blend = UI_ALPHA_BLEND_convert(std::string_view(v));
    if (const char* v = imageAttr(e, "shader")) p.shader = v;
    if (const char* v = imageAttr(e, "scale_w")) p.scaleW = imageFloat(v);
    if (const char* v = imageAttr(e, "scale_h")) p.scaleH = imageFloat(v);
    if (const char* v = imageAttr(e, "scale_tex_w")) p.scaleTexW = imageFloat(v);
    if (const char* v = imageAttr(e, "scale_tex_h")) p.scaleTexH = imageFloat(v);
    if (const char* v = imageAttr(e, "scale_tex_w_rev")) p.scaleTexWRev = imageFloat(v);
    if (const char* v = imageAttr(e, "scale_tex_h_rev")) p.scaleTexHRev = imageFloat(v);
    if (const char* v = imageAttr(e, "bold_size")) p.boldSize = imageFloat(v);
    if (const char* v = imageAttr(e, "bold_color")) {
        float c[4] = {float(p.boldColor.r), float(p.boldColor.g), float(p.boldColor.b), float(p.boldColor.a)};
        UI_parseFloats(v, c, 4);
        p.boldColor = UI_colorFromFloats(c);
    }
    if (const char* v = imageAttr(e, "bold_color_affected")) p.boldColorAffected = imageBool(v);
    if (const char* v = imageAttr(e, "mouse_hidden_area")) p.mouseHiddenArea = imageBool(v);
    if (const char* v = imageAttr(e, "mouse_event")) p.mouseEvent = imageBool(v);
    if (const char* v = imageAttr(e, "mouse_value_x")) p.mouseValueX = std::atoi(v);
    if (const char* v = imageAttr(e, "mouse_value_y")) p.mouseValueY = std::atoi(v);
    if (const char* v = imageAttr(e, "mouse_event_name")) p.mouseEventName = v;
    if (const char* v = imageAttr(e, "mouse_assign_pad"))
        p.mouseAssignPad = UI_PAD_convert(std::string_view(v));
    if (const char* v = imageAttr(e, "mouse_decide_disable")) p.mouseDecideDisable = imageBool(v);
}

void UIImage::setProperty(const UIImageProp& block) {
    if (&block != &prop_) prop_ = block;
    UIStyleImageInterface* style = prop_.style;
    if (!external_ && style) {
        const std::uint32_t n = std::uint32_t(prop_.imageNo);
        const std::string& full = style->getTextureName(n);
        const std::string name = UI_textureFileName(full);
        const std::int32_t index = std::int32_t(style->getTextureIndex(n));
        if (name != heldName_ || index != heldIndex_) {
            texture_ = UI_loadTexture(full.c_str(), index);
            // A handle without a node answers its raw texture without waiting.
            if (texture_.getNode() || texture_.getTexture()) {
                heldName_ = name, heldIndex_ = index;
                setFlag(UI_NODE_FLAG_IMAGE_LOADED, true);
            } else {
                gamediag::assertion("Src\\UI\\UIImage", 623, "UIImage::setProperty");
                texture_ = UITexture();
                heldName_.clear(), heldIndex_ = -1;
            }
        }
    }
    if (prop_.width < 0.0f) prop_.width = float(texture_.getWidth());
    if (prop_.height < 0.0f) prop_.height = float(texture_.getHeight());
    dirty_ = 1;
    if (prop_.copyParentWidth || prop_.copyParentHeight) {
        UINode* ancestor = findAncestorByType(UI_IMAGE);
        UIImage* source = ancestor ? ancestor->asImage() : nullptr;
        if (prop_.copyParentWidth) widthSource_ = source;
        if (prop_.copyParentHeight) heightSource_ = source;
    }
    if (style) {
        const float* b = style->getEdgeMargin(std::uint32_t(prop_.imageNo));
        prop_.width = std::max(prop_.width, b[0] + b[2]);
        prop_.height = std::max(prop_.height, b[1] + b[3]);
    }
}

void UIImage::deletePrims() {
    sprite_.reset();
    wrap_.reset();
    stretch_.reset();
}

brisal::QVPrimBase2D* UIImage::getPrim() {
    if (sprite_) return sprite_.get();
    if (wrap_) return wrap_.get();
    return stretch_.get();
}

std::uint32_t UIImage::getVertexCount() {
    brisal::QVPrimBase2D* p = getPrim();
    return p ? std::uint32_t(p->usedCount()) : 0;
}

void UIImage::buildPrim() {
    UIStyleImageInterface* style = prop_.style;
    if (!dirty_ || !style || !texture_.isValid()) return;
    dirty_ = 0;
    const std::uint32_t n = std::uint32_t(prop_.imageNo);
    const float* R = style->getUVWH(n);
    const float* B = style->getEdgeMargin(n);
    const float* O = prop_.offsetUVWH;
    const float tw = float(texture_.getWidth()), th = float(texture_.getHeight());
    float rw = R[2] + O[2], rh = R[3] + O[3];
    if (rw < 0.0f) rw = tw;
    if (rh < 0.0f) rh = th;
    const float dx = (1.0f - prop_.scaleTexWRev) * rw, dy = (1.0f - prop_.scaleTexHRev) * rh;
    float x = R[0] + O[0] + dx, y = R[1] + O[1] + dy;
    float w = rw * prop_.scaleTexWRev * prop_.scaleTexW, h = rh * prop_.scaleTexHRev * prop_.scaleTexH;
    const bool lowRes = style->isLowResolution(n);
    vexa::CTexture* texture = texture_.getTexture();
    brisal::QVPrimBase2D* prim = nullptr;
    if (style->getPrimType(n) == 0) {
        if (!lowRes) x *= 1.5f, y *= 1.5f, w *= 1.5f, h *= 1.5f;
        if (!sprite_) {
            deletePrims();
            sprite_ = std::make_unique<brisal::QVPrimSprite2D>();
        }
        sprite_->setTexture(texture);
        sprite_->setShaderName(prop_.shader.c_str());
        const float left = tw > 0 ? x / tw : 0.0f, top = th > 0 ? y / th : 0.0f;
        const float uv0[2] = {left, top};
        const float uv1[2] = {left + (tw > 0 ? w / tw : 0.0f), top + (th > 0 ? h / th : 0.0f)};
        sprite_->setUV(uv0, uv1);
        const float position[3] = {dx, dy, 0.0f};
        const float size[2] = {(prop_.width + O[2]) * prop_.scaleW * prop_.scaleTexW * prop_.scaleTexWRev,
                               (prop_.height + O[3]) * prop_.scaleH * prop_.scaleTexH * prop_.scaleTexHRev};
        sprite_->setRect(position, size);
        prim = sprite_.get();
    } else {
        brisal::QVPrim9Slice2D* slice = nullptr;
        if (style->getPrimType(n) == 1) {
            if (!wrap_) {
                deletePrims();
                wrap_ = std::make_unique<brisal::QVPrim9Wrap2D>();
            }
            slice = wrap_.get();
        } else {
            if (!stretch_) {
                deletePrims();
                stretch_ = std::make_unique<brisal::QVPrim9Stretch2D>();
            }
            slice = stretch_.get();
        }
        slice->scale720 = lowRes ? 0 : 1;
        const float source[4] = {x, y, w, h};
        slice->setImage(source, B, texture);
        slice->setWidth(prop_.scaleW * prop_.width * prop_.scaleTexW * prop_.scaleTexWRev);
        slice->setHeight(prop_.scaleH * prop_.height * prop_.scaleTexH * prop_.scaleTexHRev);
        if (wrap_) wrap_->build(UI_getDrawList());
        if (stretch_) stretch_->build(UI_getDrawList());
        prim = slice;
    }
    prim->minFilter = prop_.minLinear ? 1 : 0;
    prim->magFilter = prop_.magLinear ? 1 : 0;
    prim->addressU = prop_.addressU;
    prim->addressV = prop_.addressV;
}

void UIImage::render(UIRendererBase& context) {
    brisal::QVPrimBase2D* prim = getPrim();
    UIStyleImageInterface* style = prop_.style;
    if (!style || !texture_.isValid() || prop_.mouseHiddenArea || !prim || !isInViewOrParent()) return;
    const std::uint32_t n = std::uint32_t(prop_.imageNo);
    const UIColor entry = style->getColor(n), world = getWorldColor();
    const UIColor c{imageMul255(entry.r, world.r), imageMul255(entry.g, world.g),
                    imageMul255(entry.b, world.b), imageMul255(entry.a, world.a)};
    prim->setColor(UI_packColor(c));
    const std::uint32_t blend = prop_.blend ? prop_.blend : style->getAlphaBlend(n);
    prim->blend = context.blendFor(UI_ALPHA_BLEND_toEngine(blend));
    const std::uint32_t cull = getEffectiveCullMode();
    prim->setCullMode(cull <= 1 ? 1 : cull);
    prim->shaderMode = context.primMode();
    prim->reverseAlphaMask = context.alphaMasked ? context.maskReverse : 0;
    prim->dropShadow = prop_.dropShadow;
    prim->outlineWidth = prop_.boldSize;
    prim->maskFlag = prop_.maskFlag;
    prim->greyScaleRatio = prop_.greyScaleRatio;
    UIColor bold = prop_.boldColor;
    if (prop_.boldColorAffected) bold.a = imageMul255(bold.a, world.a);
    prim->setOutlineColor(UI_packColor(bold));
    prim->transform = getWorldMatrix();
    if (c.a != 0 && hasFlag(UI_NODE_FLAG_IN_VIEW)) prim->draw(context.device);
}

void UIImage::animate(float dt) {
    if (prop_.flickTime > 0.0f && prop_.style) {
        prop_.flickTimer += dt;
        if (prop_.flickTimer > prop_.flickTime) {
            UIImageProp next = prop_;
            next.flickTimer = 0.0f;
            next.imageNo =
                next.imageNo + 1 > std::int64_t(prop_.style->getMaxImageNo()) ? 0 : next.imageNo + 1;
            next.width = prop_.style->getUVWH(std::uint32_t(next.imageNo))[2];
            next.height = prop_.style->getUVWH(std::uint32_t(next.imageNo))[3];
            setProperty(next);
        }
    }
    buildPrim();
}

void UIImage::copy(const UINode* source) {
    UINode::copy(source);
    if (const auto* image = dynamic_cast<const UIImage*>(source)) {
        prop_ = image->prop_;
        widthSource_ = image->widthSource_;
        heightSource_ = image->heightSource_;
    }
}

void UIImage::initClone(const UINode* source) {
    UINode::initClone(source);
    setProperty(prop_);
}

void UIImage::updateLocalMatrix() {
    UINode::updateLocalMatrix();
    if (!widthSource_ && !heightSource_) return;
    UIImageProp next = prop_;
    if (widthSource_) {
        next.width = widthSource_->getScaledWidth() + next.copyWidthOffset;
        next.scaleW = next.scaleTexW = next.scaleTexWRev = 1.0f;
    }
    if (heightSource_) {
        next.height = heightSource_->getScaledHeight() + next.copyHeightOffset;
        next.scaleH = next.scaleTexH = next.scaleTexHRev = 1.0f;
    }
    const bool changed = next.width != prop_.width || next.height != prop_.height;
    if (changed) {
        setProperty(next);
    } else {
        prop_.scaleW = next.scaleW, prop_.scaleTexW = next.scaleTexW, prop_.scaleTexWRev = next.scaleTexWRev;
        prop_.scaleH = next.scaleH, prop_.scaleTexH = next.scaleTexH, prop_.scaleTexHRev = next.scaleTexHRev;
    }
}

void UIImage::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    UIImageProp block = prop_;
    Property::parse(block, database, element, false, this);
    setProperty(block);
}

void UIImage::parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parseSelf(database, element);
    UIImageProp block = prop_;
    Property::parse(block, database, element, false, this);
    setProperty(block);
}

void UIImage::getRatioSize(float out[2]) const {
    out[0] = prop_.width;
    out[1] = prop_.height;
}

void UIImage::setImageNo(std::int32_t number, bool takeSize) {
    UIImageProp next = prop_;
    next.imageNo = number;
    if (takeSize && next.style) {
        next.width = next.style->getUVWH(std::uint32_t(number))[2];
        next.height = next.style->getUVWH(std::uint32_t(number))[3];
    }
    setProperty(next);
}

void UIImage::setWidth(float width) {
    if (prop_.style) {
        const float* b = prop_.style->getEdgeMargin(std::uint32_t(prop_.imageNo));
        width = std::max(width, b[0] + b[2]);
    }
    setAndApply(prop_.width, width);
}

void UIImage::setHeight(float height) {
    if (prop_.style) {
        const float* b = prop_.style->getEdgeMargin(std::uint32_t(prop_.imageNo));
        height = std::max(height, b[1] + b[3]);
    }
    setAndApply(prop_.height, height);
}

void UIImage::setAndApply(float& field, float v) {
    if (field == v) return;
    field = v;
    setProperty(prop_);
}

void UIImage::setOffsetUVWH(float u, float v, float w, float h) {
    float* o = prop_.offsetUVWH;
    if (o[0] == u && o[1] == v && o[2] == w && o[3] == h) return;
    o[0] = u, o[1] = v, o[2] = w, o[3] = h;
    setProperty(prop_);
}

void UIImage::setScaleW(float v) { setAndApply(prop_.scaleW, v); }
void UIImage::setScaleH(float v) { setAndApply(prop_.scaleH, v); }
void UIImage::setScaleTexW(float v) { setAndApply(prop_.scaleTexW, v); }
void UIImage::setScaleTexH(float v) { setAndApply(prop_.scaleTexH, v); }
void UIImage::setScaleTexWRev(float v) { setAndApply(prop_.scaleTexWRev, v); }
void UIImage::setScaleTexHRev(float v) { setAndApply(prop_.scaleTexHRev, v); }
void UIImage::setGreyScaleRatio(float v) { setAndApply(prop_.greyScaleRatio, v); }

float UIImage::getScaledWidth() const { return (prop_.width + prop_.offsetUVWH[2]) * prop_.scaleW; }
float UIImage::getScaledHeight() const { return (prop_.height + prop_.offsetUVWH[3]) * prop_.scaleH; }

float UIImage::getMouseRatioX(bool mustBeInside) {
    if (!isVisible() || getWorldColor().a == 0) return -1.0f;
    UIVec4 lo{0, 0, 0, 1}, hi{0, 0, 0, 1};
    if (!getBounds(lo, hi, false) || hi.x == lo.x || hi.y == lo.y) return -1.0f;
    brisal::QVMouseCapture* mouse = brisal::QVInputManager::getMouseCapture();
    const int sw = ScreenSetting::getScreenWidth(), sh = ScreenSetting::getScreenHeight();
    if (!mouse || !mouse->isEnabled() || sw <= 0 || sh <= 0) return -1.0f;
    const int x = int(std::int64_t(mouse->getX()) * 1280 / sw),
              y = int(std::int64_t(mouse->getY()) * 720 / sh);
    const float fx = (float(x) - lo.x) / (hi.x - lo.x), fy = (float(y) - lo.y) / (hi.y - lo.y);
    if (mustBeInside && (fx < 0.0f || fx > 1.0f || fy < 0.0f || fy > 1.0f)) return -1.0f;
    return std::clamp(fx, 0.0f, 1.0f);
}

void UIImage::releaseTexture() {
    texture_ = UITexture();
    heldName_.clear(), heldIndex_ = -1;
    setFlag(UI_NODE_FLAG_IMAGE_LOADED, false);
    setFlag(UI_NODE_FLAG_IMAGE_RELEASED, true);
}

void UIImage::restoreTexture() {
    if (!hasFlag(UI_NODE_FLAG_IMAGE_RELEASED))
        gamediag::assertion("Src\\UI\\UIImage", 551, "UIImage::restoreTexture");
    if (UIStyleImageInterface* style = prop_.style) {
        const std::uint32_t n = std::uint32_t(prop_.imageNo);
        const std::string& full = style->getTextureName(n);
        const std::int32_t index = std::int32_t(style->getTextureIndex(n));
        texture_ = UI_loadTexture(full.c_str(), index);
        if (texture_.getNode() || texture_.getTexture()) {
            heldName_ = UI_textureFileName(full), heldIndex_ = index;
            dirty_ = 1;
        } else {
            gamediag::assertion("Src\\UI\\UIImage", 559, "UIImage::restoreTexture");
            gamediag::assertion("Src\\UI\\UIImage", 562, "UIImage::restoreTexture");
            texture_ = UITexture();
        }
    }
    setFlag(UI_NODE_FLAG_IMAGE_RELEASED, false);
    setFlag(UI_NODE_FLAG_IMAGE_LOADED, true);
}

void UIImage::resetPrimitive() {
    deletePrims();
    dirty_ = 1;
}

void UIImage::setExternalTexture(const UITexture* texture) {
    external_ = texture ? 1 : 0;
    if (texture) texture_ = *texture;
    heldName_.clear(), heldIndex_ = -1;
    resetPrimitive();
}
