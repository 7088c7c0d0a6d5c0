#include "game/ui/UIFan.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>

#include "engine/graphics/CTexture.h"
#include "framework/prim/QVPrimLists2D.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UIPrimNodes.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIStyle.h"

namespace {

constexpr float kFanDegToRad = 0.017453292f;
constexpr std::int32_t kMaxDivisions = 4096;

// "imageのstyleが見つかりません(xml=%s, name=%s, style=%s)" and
// "imageNoが大きすぎます(xml=%s, name=%s, imageNo=%d, max=%d)" in Shift_JIS.
#define UI_MSG_FAN_NO_STYLE \
    "image\x82\xCC"         \
    "style\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1(xml=%s, name=%s, style=%s)"
#define UI_MSG_FAN_IMAGE_NO \
    "imageNo\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7(xml=%s, name=%s, imageNo=%d, max=%d)"

const char* fanAttr(const tinyxml2::XMLElement* e, const char* name) { return e->Attribute(name); }
float fanFloat(const char* v) { return float(std::atof(v)); }
std::uint8_t fanBool(const char* v) { return UI_parseBool(v) ? 1 : 0; }
std::uint8_t fanMul255(std::uint8_t a, std::uint8_t b) {
    return std::uint8_t(unsigned(a) * unsigned(b) / 255u);
}

}  // namespace

UIFan::UIFan(UIDataBase* database) : UINode(database) {}
UIFan::~UIFan() = default;

UINode* UIFan::create(UIDataBase* database) {
    auto* node = new UIFan(database);
    database->addNode(node);
    return node;
}

void UIFan::Property::parse(UIFanProp& p, UIDataBase* db, const tinyxml2::XMLElement* e, bool keepCurrent,
                            UINode* node) {
    std::string path;
    if (node) node->getPath(path);
    const char* file = db ? db->getFileName().c_str() : "";
    const char* styleName = fanAttr(e, "style");
    if (styleName) p.style = UI_findImageStyle(db, styleName);
    if (!p.style) {
        p.style = UI_findImageStyle(db, "default_image");
        UI_warning("Src\\UI\\UIFan", 57, "UIFan::Property::parse", UI_MSG_FAN_NO_STYLE, file, path.c_str(),
                   styleName ? styleName : "");
    }
    if (const char* v = fanAttr(e, "image_no")) p.imageNo = std::atoi(v);
    UIStyleImageInterface* style = p.style;
    if (style && p.imageNo > std::int64_t(style->getMaxImageNo())) {
        UI_warning("Src\\UI\\UIFan", 62, "UIFan::Property::parse", UI_MSG_FAN_IMAGE_NO, file, path.c_str(),
                   int(p.imageNo), int(style->getMaxImageNo()));
        p.imageNo = 0;
    }
    const std::uint32_t n = std::uint32_t(p.imageNo);
    if (style && !keepCurrent && !(node && node->hasFlag(UI_NODE_FLAG_COPIED))) {
        p.minLinear = style->getTexMinLinear(n) == 1;
        p.magLinear = style->getTexMagLinear(n) == 1;
        p.addressU = style->getAddressU(n) == 0 ? 0u : 1u;
        p.addressV = style->getAddressV(n) == 0 ? 0u : 1u;
    }
    if (const char* v = fanAttr(e, "offset_uv")) {
        float f[3] = {p.offsetUV[0], p.offsetUV[1], 0.0f};
        UI_parseFloats(v, f, 3);
        p.offsetUV[0] = f[0], p.offsetUV[1] = f[1];
    }
    if (const char* v = fanAttr(e, "drop_shadow")) p.dropShadow = fanBool(v);
    if (const char* v = fanAttr(e, "mask_flag")) p.maskFlag = fanBool(v);
    if (const char* v = fanAttr(e, "tex_min_linear")) p.minLinear = fanBool(v);
    if (const char* v = fanAttr(e, "tex_mag_linear")) p.magLinear = fanBool(v);
    if (const char* v = fanAttr(e, "tex_address_wrap_u")) p.addressU = UI_parseBool(v) ? 0u : 1u;
    if (const char* v = fanAttr(e, "tex_address_wrap_v")) p.addressV = UI_parseBool(v) ? 0u : 1u;
    if (const char* v = fanAttr(e, "alpha_blend")) p.blend = UI_ALPHA_BLEND_convert(std::string_view(v));
    if (const char* v = fanAttr(e, "shader")) p.shader = v;
    if (const char* v = fanAttr(e, "scale_tex_w")) p.scaleTexW = fanFloat(v);
    if (const char* v = fanAttr(e, "scale_tex_h")) p.scaleTexH = fanFloat(v);
    if (const char* v = fanAttr(e, "scale_tex_w_rev")) p.scaleTexWRev = fanFloat(v);
    if (const char* v = fanAttr(e, "scale_tex_h_rev")) p.scaleTexHRev = fanFloat(v);
    // The radius defaults to half the entry's larger side, not to the
    // current value.
    if (style) p.radius = std::max(style->getUVWH(n)[2], style->getUVWH(n)[3]) / 2.0f;
    if (const char* v = fanAttr(e, "radius")) p.radius = fanFloat(v);
    if (const char* v = fanAttr(e, "div_size")) p.divSize = std::atoi(v);
    if (const char* v = fanAttr(e, "base_angle")) p.baseAngle = fanFloat(v) * kFanDegToRad;
    if (const char* v = fanAttr(e, "fan_angle")) p.fanAngle = fanFloat(v) * kFanDegToRad;
    if (const char* v = fanAttr(e, "fan_angle_ratio")) p.fanAngleRatio = fanFloat(v);
}

void UIFan::setProperty(const UIFanProp& block) {
    if (&block != &prop_) prop_ = block;
    if (!external_ && prop_.style) {
        const std::uint32_t n = std::uint32_t(prop_.imageNo);
        const std::string& full = prop_.style->getTextureName(n);
        const std::string name = UI_textureFileName(full);
        const std::int32_t index = std::int32_t(prop_.style->getTextureIndex(n));
        if (name != heldName_ || index != heldIndex_) {
            texture_ = UI_loadTexture(full.c_str(), index);
            if (texture_.getNode() || texture_.getTexture()) {
                heldName_ = name, heldIndex_ = index;
                const vexa::CTexture* t = texture_.getTexture();
                const int mips = t ? int((t->body.desc >> 10) & 0x1F) : 0;
                if (mips - 1 > 1) {
                    std::string stem = name.substr(0, name.find_last_of('.'));
                    gamediag::print("SUPER WARNING -> ");
                    gamediag::print("\n%s(%d): in %s()\n", "Src\\UI\\UIFan", 420, "UIFan::setProperty");
                    gamediag::print("texture %s has mipmap. (num=%d)\n", stem.c_str(), mips - 1);
                }
            } else {
                gamediag::assertion("Src\\UI\\UIFan", 411, "UIFan::setProperty");
                texture_ = UITexture();
                heldName_.clear(), heldIndex_ = -1;
            }
        }
    }
    dirty_ = 1;
}

void UIFan::setFanAngle(float radians) {
    prop_.fanAngle = radians;
    setProperty(prop_);
}

brisal::QVPrimBase2D* UIFan::getPrim() { return prim_.get(); }

std::uint32_t UIFan::getVertexCount() { return prim_ ? std::uint32_t(prim_->usedCount()) : 0; }

void UIFan::buildPrim() {
    UIStyleImageInterface* style = prop_.style;
    if (!dirty_ || !style) return;
    dirty_ = 0;
    const std::uint32_t n = std::uint32_t(prop_.imageNo);
    const float* R = style->getUVWH(n);
    const float r = prop_.radius;
    float w = R[2], h = R[3];
    const float cx = R[0] + (w / 2.0f + prop_.offsetUV[0]) - r;
    const float cy = R[1] + (h / 2.0f + prop_.offsetUV[1]) - r;
    const float tw = float(texture_.getWidth()), th = float(texture_.getHeight());
    if (w < 0.0f) w = tw;
    if (h < 0.0f) h = th;
    const float dx = (1.0f - prop_.scaleTexWRev) * w, dy = (1.0f - prop_.scaleTexHRev) * h;
    if (!prim_) prim_ = std::make_unique<brisal::QVPrimFan2D>();
    prim_->setTexture(texture_.getTexture());
    prim_->setShaderName(prop_.shader.c_str());
    const float shift[4] = {dx, dy, 0.0f, 0.0f};
    const float corner[2] = {cx + dx, cy + dy};
    // The count comes from layout files and sizes the vertex block: kept
    // within what a circle can use.
    const std::uint32_t divisions = std::uint32_t(std::clamp<std::int32_t>(prop_.divSize, 1, kMaxDivisions));
    prim_->setFan(shift, r, corner, tw > 0 ? tw : 1.0f, th > 0 ? th : 1.0f, divisions, prop_.baseAngle,
                  prop_.fanAngle * prop_.fanAngleRatio);
    prim_->minFilter = prop_.minLinear ? 1 : 0;
    prim_->magFilter = prop_.magLinear ? 1 : 0;
    prim_->addressU = prop_.addressU;
    prim_->addressV = prop_.addressV;
}

void UIFan::render(UIRendererBase& context) {
    UIStyleImageInterface* style = prop_.style;
    if (!style || !prim_ || !isInViewOrParent()) return;
    const std::uint32_t n = std::uint32_t(prop_.imageNo);
    const UIColor entry = style->getColor(n), world = getWorldColor();
    const UIColor c{fanMul255(entry.r, world.r), fanMul255(entry.g, world.g), fanMul255(entry.b, world.b),
                    fanMul255(entry.a, world.a)};
    prim_->setColor(UI_packColor(c));
    const std::uint32_t blend = prop_.blend ? prop_.blend : style->getAlphaBlend(n);
    prim_->blend = context.blendFor(UI_ALPHA_BLEND_toEngine(blend));
    const std::uint32_t cull = getEffectiveCullMode();
    prim_->setCullMode(cull <= 1 ? 1 : cull);
    prim_->shaderMode = context.primMode();
    prim_->reverseAlphaMask = context.alphaMasked ? context.maskReverse : 0;
    prim_->dropShadow = prop_.dropShadow;
    prim_->maskFlag = prop_.maskFlag;
    prim_->transform = getWorldMatrix();
    if (c.a != 0 && hasFlag(UI_NODE_FLAG_IN_VIEW)) prim_->draw(context.device);
}

void UIFan::animate(float /*dt*/) { buildPrim(); }

void UIFan::copy(const UINode* source) {
    UINode::copy(source);
    if (const auto* fan = dynamic_cast<const UIFan*>(source)) prop_ = fan->prop_;
}

void UIFan::initClone(const UINode* source) {
    UINode::initClone(source);
    setProperty(prop_);
}

void UIFan::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    UIFanProp block = prop_;
    Property::parse(block, database, element, false, this);
    setProperty(block);
}

void UIFan::parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parseSelf(database, element);
    UIFanProp block = prop_;
    Property::parse(block, database, element, false, this);
    setProperty(block);
}
