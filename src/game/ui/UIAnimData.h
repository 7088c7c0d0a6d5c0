// UI animations read from "uia_" files: named sets of key-frame curves, one
// per animated node property, and timed triggers. Each layout database owns
// one store that loads files and hands animations out by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}  // namespace tinyxml2

struct UIAnimVec {
    float v[4] = {0, 0, 0, 0};
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
    bool operator==(const UIAnimVec&) const = default;
};

enum UIAnimAttr : std::uint32_t {
    UI_ANIM_ATTR_POS = 0x1,
    UI_ANIM_ATTR_ROT = 0x2,
    UI_ANIM_ATTR_SCALE = 0x4,
    UI_ANIM_ATTR_COLOR = 0x8,
    UI_ANIM_ATTR_IMAGE_NO = 0x10,
    UI_ANIM_ATTR_OFFSET_UVWH = 0x20,
    UI_ANIM_ATTR_WIDTH = 0x40,
    UI_ANIM_ATTR_HEIGHT = 0x80,
    UI_ANIM_ATTR_SCALE_WIDTH = 0x100,
    UI_ANIM_ATTR_SCALE_HEIGHT = 0x200,
    UI_ANIM_ATTR_SCALE_TEX_WIDTH = 0x400,
    UI_ANIM_ATTR_SCALE_TEX_HEIGHT = 0x800,
    UI_ANIM_ATTR_SCALE_TEX_WIDTH_REV = 0x1000,
    UI_ANIM_ATTR_SCALE_TEX_HEIGHT_REV = 0x2000,
    UI_ANIM_ATTR_GREY_SCALE_RATIO = 0x4000,
};

struct UIAnimKey {
    float time = 0;
    UIAnimVec value;
    float easing = 0.5f;
    float edging = 0;
};

struct UIAnimTrigger {
    float time = 0;
    std::string type;
    std::string value;
};

// One evaluation's result; the mask says which fields were written.
struct UIAnimValues {
    UIAnimVec position;
    UIAnimVec rotation;
    UIAnimVec scale{{1, 1, 1, 0}};
    std::uint32_t color = 0xFFFFFFFFu;  // bytes r, g, b, a from the lowest
    std::uint32_t attrMask = 0;
    std::int32_t imageNo = 0;
    UIAnimVec offsetUVWH;
    float width = 0, height = 0;
    float scaleWidth = 1, scaleHeight = 1;
    float scaleTexWidth = 1, scaleTexHeight = 1;
    float scaleTexWidthRev = 1, scaleTexHeightRev = 1;
    float greyScaleRatio = 0;
};

class UIAnimCurve {
public:
    // `animName` names the animation in the key warnings.
    void parse(const tinyxml2::XMLElement* element, const std::string& animName);
    UIAnimVec evaluate(float time) const;
    float getEndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    UIAnimVec defaultValue{{0, 0, 0, 1}};
    std::uint32_t attr = 0;
    std::uint32_t interpolation = 0;
    std::vector<UIAnimKey> keys;

private:
    UIAnimVec spline(std::size_t i, float s) const;
};

class UIAnimData {
public:
    void parse(const tinyxml2::XMLElement* element);
    void evaluate(float time, bool loop, UIAnimValues& out) const;
    // Appends the triggers due by max(0, time), in time order.
    void collectTriggers(float time, bool loop, std::vector<const UIAnimTrigger*>& out) const;

    const std::string& getName() const { return name; }
    float getDuration() const { return duration; }
    std::uint32_t getAttrMask() const { return attrMask; }

    std::string name = "none";
    std::vector<UIAnimCurve> curves;
    std::vector<UIAnimTrigger> triggers;
    float duration = 0;
    std::uint32_t attrMask = 0;
};

class UIAnimDataMgr {
public:
    UIAnimDataMgr() = default;
    ~UIAnimDataMgr() { clear(); }
    UIAnimDataMgr(const UIAnimDataMgr&) = delete;
    UIAnimDataMgr& operator=(const UIAnimDataMgr&) = delete;

    // Reads "ROOT:" + the path (its language's variant when one exists);
    // true when loaded now or before.
    bool load(const std::string& path);
    // The same from animation text held in memory; `path` names it.
    bool loadText(const char* text, std::size_t size, const std::string& path);
    UIAnimData* getAnim(const char* name);
    void clear();
    std::vector<UIAnimData*> getAnimList();
    const std::vector<std::string>& getPaths() const { return paths_; }

private:
    bool readDocument(tinyxml2::XMLDocument& doc, int error, const std::string& path);

    std::map<std::string, std::unique_ptr<UIAnimData>> anims_;
    std::vector<std::string> paths_;
    std::recursive_mutex lock_;
};
