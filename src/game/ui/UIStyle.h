// Named looks shared by many nodes: image, image-list, menu and scroll-bar
// styles, read from "root" style files into a style set keyed by kind and
// name. Pixel values are kept in 720-line units.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/ui/UICommon.h"

namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}

class UIStyleMgr;
class UIStyleImage;
class UIStyleImageList;
class UIStyleMenu;
class UIStyleScrollBar;

class UIStyle {
public:
    virtual ~UIStyle() = default;
    virtual void parse(UIStyleMgr* set, const tinyxml2::XMLElement* element, std::int32_t resolution);
    virtual UIStyleImage* asImage() { return nullptr; }
    virtual UIStyleImageList* asImageList() { return nullptr; }
    virtual UIStyleMenu* asMenu() { return nullptr; }
    virtual UIStyleScrollBar* asScrollBar() { return nullptr; }
    virtual std::int32_t getType() const { return -1; }
    const std::string& getName() const { return name_; }

protected:
    std::string name_ = "none";
};

class UIStyleImageInterface : public UIStyle {
public:
    virtual std::uint32_t getPrimType(std::uint32_t imageNo) const = 0;
    virtual const std::string& getTextureName(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getTextureIndex(std::uint32_t imageNo) const = 0;
    virtual const float* getUVWH(std::uint32_t imageNo) const = 0;
    virtual const float* getEdgeMargin(std::uint32_t imageNo) const = 0;
    virtual UIColor getColor(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getAlphaBlend(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getMaxImageNo() const = 0;
    virtual std::uint32_t getTexMinLinear(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getTexMagLinear(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getAddressU(std::uint32_t imageNo) const = 0;
    virtual std::uint32_t getAddressV(std::uint32_t imageNo) const = 0;
    virtual bool isLowResolution(std::uint32_t imageNo) const = 0;
};

class UIStyleImage : public UIStyleImageInterface {
public:
    void parse(UIStyleMgr* set, const tinyxml2::XMLElement* element, std::int32_t resolution) override;
    UIStyleImage* asImage() override { return this; }
    std::int32_t getType() const override { return 0; }
    std::uint32_t getPrimType(std::uint32_t) const override { return primType; }
    const std::string& getTextureName(std::uint32_t) const override { return texture; }
    std::uint32_t getTextureIndex(std::uint32_t) const override { return textureIndex; }
    const float* getUVWH(std::uint32_t) const override { return uvwh; }
    const float* getEdgeMargin(std::uint32_t) const override { return edgeMargin; }
    UIColor getColor(std::uint32_t) const override { return color; }
    std::uint32_t getAlphaBlend(std::uint32_t) const override { return alphaBlend; }
    std::uint32_t getMaxImageNo() const override { return 0; }
    std::uint32_t getTexMinLinear(std::uint32_t) const override { return minLinear; }
    std::uint32_t getTexMagLinear(std::uint32_t) const override { return magLinear; }
    std::uint32_t getAddressU(std::uint32_t) const override { return addressU; }
    std::uint32_t getAddressV(std::uint32_t) const override { return addressV; }
    bool isLowResolution(std::uint32_t) const override { return lowResolution != 0; }

    std::string texture = "none";
    std::uint32_t textureIndex = 0;
    float uvwh[4] = {0, 0, -1, -1};
    float edgeMargin[4] = {0, 0, 0, 0};
    UIColor color;
    std::uint32_t alphaBlend = 1;
    std::uint32_t minLinear = 1;
    std::uint32_t magLinear = 1;
    std::uint32_t primType = 0;
    std::uint32_t addressU = 1;
    std::uint32_t addressV = 1;
    std::uint8_t lowResolution = 0;
};

class UIStyleImageList : public UIStyleImageInterface {
public:
    void parse(UIStyleMgr* set, const tinyxml2::XMLElement* element, std::int32_t resolution) override;
    UIStyleImageList* asImageList() override { return this; }
    std::int32_t getType() const override { return 1; }
    std::uint32_t getPrimType(std::uint32_t n) const override { return at(n).primType; }
    const std::string& getTextureName(std::uint32_t n) const override { return at(n).texture; }
    std::uint32_t getTextureIndex(std::uint32_t n) const override { return at(n).textureIndex; }
    const float* getUVWH(std::uint32_t n) const override { return at(n).uvwh; }
    const float* getEdgeMargin(std::uint32_t n) const override { return at(n).edgeMargin; }
    UIColor getColor(std::uint32_t n) const override { return at(n).color; }
    std::uint32_t getAlphaBlend(std::uint32_t n) const override { return at(n).alphaBlend; }
    std::uint32_t getMaxImageNo() const override { return entries.empty() ? 0 : std::uint32_t(entries.size() - 1); }
    std::uint32_t getTexMinLinear(std::uint32_t n) const override { return at(n).minLinear; }
    std::uint32_t getTexMagLinear(std::uint32_t n) const override { return at(n).magLinear; }
    std::uint32_t getAddressU(std::uint32_t n) const override { return at(n).addressU; }
    std::uint32_t getAddressV(std::uint32_t n) const override { return at(n).addressV; }
    bool isLowResolution(std::uint32_t n) const override { return at(n).lowResolution != 0; }

    std::vector<std::unique_ptr<UIStyleImage>> entries;

private:
    // Numbers past the list answer for entry 0; an empty list answers with
    // the image defaults instead of reading past it.
    const UIStyleImage& at(std::uint32_t n) const;
};

class UIStyleMenu : public UIStyle {
public:
    struct State {
        UIColor font, bold;
        float boldSize = 0;
    };
    void parse(UIStyleMgr* set, const tinyxml2::XMLElement* element, std::int32_t resolution) override;
    UIStyleMenu* asMenu() override { return this; }
    std::int32_t getType() const override { return 2; }

    std::string templateXml;
    std::uint8_t autoChangeFontProp = 0;
    // normal, selected, decided, inactive, inactive selected
    State states[5] = {{}, {}, {{192, 192, 192, 255}, {192, 192, 192, 255}, 0},
                       {{128, 128, 128, 255}, {128, 128, 128, 255}, 0},
                       {{128, 128, 128, 255}, {128, 128, 128, 255}, 0}};
    float itemHeight = 0;
    float sizeW = 400.0f;
    float minSizeW = 400.0f;
    std::uint32_t dispLines = 10;
    std::uint32_t templateDispLines = 10;
};

class UIStyleScrollBar : public UIStyle {
public:
    void parse(UIStyleMgr* set, const tinyxml2::XMLElement* element, std::int32_t resolution) override;
    UIStyleScrollBar* asScrollBar() override { return this; }
    std::int32_t getType() const override { return 3; }

    std::string templateXml;
    std::uint8_t stretchKnob = 0;
};

// A new style of type 0..3; null for any other number.
UIStyle* UI_createStyle(std::int32_t type);

class UIStyleMgr {
public:
    UIStyleMgr() = default;
    ~UIStyleMgr() { clear(); }
    UIStyleMgr(const UIStyleMgr&) = delete;
    UIStyleMgr& operator=(const UIStyleMgr&) = delete;

    bool load(const char* path);
    // The same from style text held in memory; `path` names it.
    bool loadText(const char* text, std::size_t size, const char* path);
    UIStyle* getStyle(std::int32_t type, const char* name);
    UIStyleImage* getStyleImage(const char* name);
    UIStyleImageList* getStyleImageList(const char* name);
    UIStyleMenu* getStyleMenu(const char* name);
    UIStyleScrollBar* getStyleScrollBar(const char* name);
    std::vector<UIStyle*> getStyleList(std::int32_t type) const;
    std::vector<UIStyle*> getAllStyles() const;
    const std::vector<std::string>& getPaths() const { return paths_; }
    void clear();
    void dump();

private:
    bool readDocument(tinyxml2::XMLDocument& doc, int error, const std::string& path);

    std::map<std::string, std::unique_ptr<UIStyle>> tables_[kUIStyleTypeCount];
    std::vector<std::string> paths_;
    std::recursive_mutex lock_;
};
