#include "game/ui/UIAnimData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/core/Assert.h"
#include "framework/model/QVEnvelope.h"
#include "framework/multilang/MLSetting.h"
#include "framework/xml/QVXMLDocument.h"
#include "game/data/GameDiag.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIXmlAttr.h"

namespace {

constexpr std::uint32_t kFirstEasing = 3;
constexpr std::uint32_t kInterpolationConstant = 1;
constexpr std::uint32_t kInterpolationSpline = 2;

struct AttrRow {
    const char* word;
    std::uint32_t flag;
    UIAnimVec defaultValue;
};

constexpr AttrRow kAttrs[] = {
    {"pos", UI_ANIM_ATTR_POS, {{0, 0, 0, 1}}},
    {"rot", UI_ANIM_ATTR_ROT, {{0, 0, 0, 1}}},
    {"scale", UI_ANIM_ATTR_SCALE, {{1, 1, 1, 1}}},
    {"color", UI_ANIM_ATTR_COLOR, {{255, 255, 255, 255}}},
    {"image_no", UI_ANIM_ATTR_IMAGE_NO, {{0, 0, 0, 1}}},
    {"offset_uvwh", UI_ANIM_ATTR_OFFSET_UVWH, {{0, 0, 0, 1}}},
    {"width", UI_ANIM_ATTR_WIDTH, {{0, 0, 0, 1}}},
    {"height", UI_ANIM_ATTR_HEIGHT, {{0, 0, 0, 1}}},
    {"scale_width", UI_ANIM_ATTR_SCALE_WIDTH, {{1, 0, 0, 0}}},
    {"scale_height", UI_ANIM_ATTR_SCALE_HEIGHT, {{1, 0, 0, 0}}},
    {"scale_tex_width", UI_ANIM_ATTR_SCALE_TEX_WIDTH, {{1, 0, 0, 0}}},
    {"scale_tex_height", UI_ANIM_ATTR_SCALE_TEX_HEIGHT, {{1, 0, 0, 0}}},
    {"scale_tex_width_rev", UI_ANIM_ATTR_SCALE_TEX_WIDTH_REV, {{1, 0, 0, 0}}},
    {"scale_tex_height_rev", UI_ANIM_ATTR_SCALE_TEX_HEIGHT_REV, {{1, 0, 0, 0}}},
    {"grey_scale_ratio", UI_ANIM_ATTR_GREY_SCALE_RATIO, {{0, 0, 0, 1}}},
};

// "time" seconds, else "frame60", else "frame"; 0 when none is given.
float readTime(const tinyxml2::XMLElement* e) {
    if (const char* v = e->Attribute("time")) return float(std::atof(v));
    if (const char* v = e->Attribute("frame60")) return float(std::atof(v)) / 60.0f;
    if (const char* v = e->Attribute("frame")) return float(std::atof(v)) / 30.0f;
    return 0.0f;
}

// Up to four "%f" fields; reading stops at the first that does not parse.
void readValue(const char* text, UIAnimVec& out) {
    if (!text) return;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        const float f = std::strtof(p, &end);
        if (end == p) return;
        out[i] = f;
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') return;
        ++p;
    }
}

// Truncation toward zero; values no integer holds (from a file's huge or
// not-a-number values) saturate instead of being undefined.
std::int32_t truncate(float f) {
    if (f > -2147483648.0f && f < 2147483648.0f) return std::int32_t(f);
    if (std::isnan(f)) return 0;
    return f < 0 ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
}

std::uint8_t colorByte(float f) { return std::uint8_t(truncate(f + 0.5f) & 0xFF); }

UIAnimVec lerpVec(const UIAnimVec& a, const UIAnimVec& b, float s) {
    UIAnimVec r;
    for (int c = 0; c < 4; ++c) r[c] = (1.0f - s) * a[c] + s * b[c];
    return r;
}

}  // namespace

void UIAnimCurve::parse(const tinyxml2::XMLElement* e, const std::string& animName) {
    const char* attrText = e->Attribute("attr");
    attr = 0;
    defaultValue = UIAnimVec{{0, 0, 0, 1}};
    if (attrText) {
        for (const AttrRow& row : kAttrs) {
            if (std::strcmp(attrText, row.word) != 0) continue;
            attr = row.flag;
            defaultValue = row.defaultValue;
            break;
        }
    }
    if (const char* v = e->Attribute("interpolate"))
        interpolation = UI_ANIM_INTERPOLATE_convert(std::string_view(v));
    float previous = 0.0f;
    for (const tinyxml2::XMLElement* k = e->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        UIAnimKey key;
        key.time = readTime(k);
        key.value = defaultValue;
        readValue(k->Attribute("value"), key.value);
        if (const char* v = k->Attribute("easing")) key.easing = float(std::atof(v));
        if (const char* v = k->Attribute("edging")) key.edging = float(std::atof(v));
        if (key.time < 0.0f) {
            UI_warning(__FILE__, __LINE__, "UIAnimCurve::parse",
                       "<anim>\x93\xE0\x82\xCC<key>"
                       "\x82\xCCtime\x82\xC9\x95\x89\x82\xCC\x92\x6C\x82\xCD\x90\xDD\x92\xE8"
                       "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1(anim=%s, %s)",
                       animName.c_str(), attrText ? attrText : "");
            continue;
        }
        if (key.time < previous) {
            UI_warning(__FILE__, __LINE__, "UIAnimCurve::parse",
                       "<anim>\x93\xE0\x82\xCC<key>"
                       "\x82\xCCtime\x82\xAA\x8F\xB8\x8F\x87\x82\xC9\x95\xC0\x82\xF1\x82\xC5"
                       "\x82\xA2\x82\xDC\x82\xB9\x82\xF1(anim=%s, %s)",
                       animName.c_str(), attrText ? attrText : "");
            continue;
        }
        keys.push_back(key);
        previous = key.time;
    }
}

UIAnimVec UIAnimCurve::evaluate(float time) const {
    if (keys.empty()) return defaultValue;
    const float u = std::max(0.0f, time);
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time < u) ++i;
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const UIAnimKey& k0 = keys[i - 1];
    const UIAnimKey& k1 = keys[i];
    const float d = k1.time - k0.time;
    float s = d > 0.0f ? (u - k0.time) / d : 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    if (interpolation == kInterpolationConstant) return s < 1.0f ? k0.value : k1.value;
    if (interpolation == kInterpolationSpline) return spline(i, s);
    if (interpolation >= kFirstEasing && interpolation < kUIInterpolationCount) {
        UIAnimVec r;
        const auto type = std::int32_t(interpolation - kFirstEasing);
        for (int c = 0; c < 4; ++c)
            r[c] = k0.value[c] == k1.value[c]
                       ? k0.value[c]
                       : brisal::QVEnvelope::calcEase(type, s, k0.value[c], k1.value[c], 1.0f);
        return r;
    }
    return lerpVec(k0.value, k1.value, s);
}

UIAnimVec UIAnimCurve::spline(std::size_t i, float s) const {
    // A difference without a usable neighbour counts as (0, 0, 0, 1).
    const UIAnimVec missing{{0, 0, 0, 1}};
    const UIAnimKey& k0 = keys[i - 1];
    const UIAnimKey& k1 = keys[i];
    auto diff = [](const UIAnimKey& a, const UIAnimKey& b) {
        UIAnimVec r;
        for (int c = 0; c < 4; ++c) r[c] = b.value[c] - a.value[c];
        return r;
    };
    UIAnimVec dPrev = missing, d0 = missing, dNext = missing;
    if (i >= 2 && k0.time - keys[i - 2].time > 0.0f) dPrev = diff(keys[i - 2], k0);
    if (k1.time - k0.time > 0.0f) d0 = diff(k0, k1);
    if (i + 1 < keys.size() && keys[i + 1].time - k1.time > 0.0f) dNext = diff(k1, keys[i + 1]);
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float g = std::clamp((1.0f - s) * k0.edging + s * k1.edging, 0.0f, 1.0f);
    UIAnimVec r;
    for (int c = 0; c < 4; ++c) {
        const float m0 = (1.0f - k0.easing) * dPrev[c] + k0.easing * d0[c];
        const float m1 = (1.0f - k1.easing) * d0[c] + k1.easing * dNext[c];
        const float h = h00 * k0.value[c] + h10 * m0 + h01 * k1.value[c] + h11 * m1;
        const float l = (1.0f - s) * k0.value[c] + s * k1.value[c];
        r[c] = (1.0f - g) * h + g * l;
    }
    return r;
}

void UIAnimData::parse(const tinyxml2::XMLElement* e) {
    const char* v = e->Attribute("name");
    name = v ? v : "none";
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string_view word = c->Name();
        if (word == "curve") {
            UIAnimCurve curve;
            curve.parse(c, name);
            curves.push_back(std::move(curve));
        } else if (word == "trigger") {
            UIAnimTrigger trigger;
            trigger.time = readTime(c);
            if (const char* t = c->Attribute("type")) trigger.type = t;
            if (const char* t = c->Attribute("value")) trigger.value = t;
            triggers.push_back(std::move(trigger));
        }
    }
    std::stable_sort(triggers.begin(), triggers.end(),
                     [](const UIAnimTrigger& a, const UIAnimTrigger& b) { return a.time < b.time; });
    duration = 0.0f;
    attrMask = 0;
    for (const UIAnimCurve& curve : curves) {
        duration = std::max(duration, curve.getEndTime());
        attrMask |= curve.attr;
    }
    for (const UIAnimTrigger& trigger : triggers) duration = std::max(duration, trigger.time);
}

void UIAnimData::evaluate(float time, bool /*loop*/, UIAnimValues& out) const {
    const float t = std::max(0.0f, time);
    for (const UIAnimCurve& curve : curves) {
        if (curve.attr == 0) continue;
        const UIAnimVec v = curve.evaluate(t);
        switch (curve.attr) {
            case UI_ANIM_ATTR_POS:
                out.position = UIAnimVec{{v[0], v[1], v[2], 0}};
                break;
            case UI_ANIM_ATTR_ROT:
                out.rotation =
                    UIAnimVec{{v[0] * uixml::kDegToRad, v[1] * uixml::kDegToRad, v[2] * uixml::kDegToRad, 0}};
                break;
            case UI_ANIM_ATTR_SCALE:
                out.scale = UIAnimVec{{v[0], v[1], v[2], 0}};
                break;
            case UI_ANIM_ATTR_COLOR:
                out.color = std::uint32_t(colorByte(v[0])) | std::uint32_t(colorByte(v[1])) << 8 |
                            std::uint32_t(colorByte(v[2])) << 16 | std::uint32_t(colorByte(v[3])) << 24;
                break;
            case UI_ANIM_ATTR_IMAGE_NO:
                out.imageNo = truncate(v[0]);
                break;
            case UI_ANIM_ATTR_OFFSET_UVWH:
                out.offsetUVWH = v;
                break;
            case UI_ANIM_ATTR_WIDTH:
                out.width = v[0];
                break;
            case UI_ANIM_ATTR_HEIGHT:
                out.height = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_WIDTH:
                out.scaleWidth = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_HEIGHT:
                out.scaleHeight = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_TEX_WIDTH:
                out.scaleTexWidth = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_TEX_HEIGHT:
                out.scaleTexHeight = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_TEX_WIDTH_REV:
                out.scaleTexWidthRev = v[0];
                break;
            case UI_ANIM_ATTR_SCALE_TEX_HEIGHT_REV:
                out.scaleTexHeightRev = v[0];
                break;
            case UI_ANIM_ATTR_GREY_SCALE_RATIO:
                out.greyScaleRatio = v[0];
                break;
            default:
                break;
        }
    }
    out.attrMask = attrMask;
}

void UIAnimData::collectTriggers(float time, bool /*loop*/, std::vector<const UIAnimTrigger*>& out) const {
    const float t = std::max(0.0f, time);
    for (const UIAnimTrigger& trigger : triggers) {
        if (trigger.time > t) break;
        out.push_back(&trigger);
    }
}

bool UIAnimDataMgr::load(const std::string& path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string file = MLSetting::convertPathIfExist(path.c_str(), "ROOT:");
    if (std::find(paths_.begin(), paths_.end(), file) != paths_.end()) {
        gamediag::print("load OK. [%s]\n", file.c_str());
        return true;
    }
    brisal::QVXMLDocument doc;
    // The path is localised already.
    const int error = doc.loadFile(file.c_str(), true);
    return readDocument(doc, error, file);
}

bool UIAnimDataMgr::loadText(const char* text, std::size_t size, const std::string& path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) {
        gamediag::print("load OK. [%s]\n", path.c_str());
        return true;
    }
    brisal::QVXMLDocument doc;
    const int error = doc.parseBuffer(text, size);
    return readDocument(doc, error, path);
}

bool UIAnimDataMgr::readDocument(tinyxml2::XMLDocument& doc, int error, const std::string& path) {
    if (error != 0) {
        UI_warning(__FILE__, __LINE__, "UIAnimDataMgr::load",
                   "animation-"
                   "xml\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82"
                   "\xB5\x82\xBD [%s]",
                   path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* root = uixml::rootElement(doc);
    if (!root) return false;
    for (const tinyxml2::XMLElement* a = root->FirstChildElement("anim"); a;
         a = a->NextSiblingElement("anim")) {
        auto anim = std::make_unique<UIAnimData>();
        anim->parse(a);
        if (getAnim(anim->name.c_str())) {
            UI_warning(__FILE__, __LINE__, "UIAnimDataMgr::load",
                       "Anim\x96\xBC\x82\xAA\x8F\x64\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 [%s]",
                       anim->name.c_str());
            continue;
        }
        const std::string name = anim->name;
        anims_.emplace(name, std::move(anim));
    }
    paths_.push_back(path);
    gamediag::print("load OK [%s]\n", path.c_str());
    return true;
}

UIAnimData* UIAnimDataMgr::getAnim(const char* name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!name) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "UIAnimDataMgr::getAnim", "name != NULL");
        return nullptr;
    }
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second.get();
}

void UIAnimDataMgr::clear() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    anims_.clear();
    paths_.clear();
}

std::vector<UIAnimData*> UIAnimDataMgr::getAnimList() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<UIAnimData*> out;
    out.reserve(anims_.size());
    for (auto& [name, anim] : anims_) out.push_back(anim.get());
    return out;
}
