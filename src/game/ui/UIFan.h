// The fan node: a circular sector cut from a picture of an image style, a
// disc of a given radius around the entry's centre swept from a start angle
// through a part of a total angle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/UINode.h"
#include "game/ui/UITexture.h"

namespace brisal {
class QVPrimFan2D;
}

class UIStyleImageInterface;

struct UIFanProp {
    float offsetUV[2] = {0, 0};
    std::int32_t imageNo = 0;
    std::uint8_t dropShadow = 0;
    std::uint8_t maskFlag = 0;
    std::uint32_t blend = 0;  // 0: the style's
    std::uint8_t minLinear = 0;
    std::uint8_t magLinear = 0;
    std::uint32_t addressU = 1;  // 0 wrap, 1 clamp
    std::uint32_t addressV = 1;
    std::string shader;
    float scaleTexW = 1.0f;
    float scaleTexH = 1.0f;
    float scaleTexWRev = 1.0f;
    float scaleTexHRev = 1.0f;
    float radius = 100.0f;
    std::int32_t divSize = 64;
    float baseAngle = 0.0f;       // radians
    float fanAngle = 6.2831855f;  // radians
    float fanAngleRatio = 1.0f;
    UIStyleImageInterface* style = nullptr;
};

class UIFan : public UINode {
public:
    struct Property {
        static void parse(UIFanProp& block, UIDataBase* database, const tinyxml2::XMLElement* element,
                          bool keepCurrent, UINode* node);
    };

    explicit UIFan(UIDataBase* database);
    ~UIFan() override;
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    void animate(float dt) override;
    void render(UIRendererBase& context) override;
    void updatePrim() override { buildPrim(); }
    brisal::QVPrimBase2D* getPrim() override;
    std::uint32_t getType() const override { return UI_FAN; }
    UIFan* asFan() override { return this; }
    std::uint32_t getVertexCount() override;
    void initClone(const UINode* source) override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    std::uint32_t getBlend() override { return prop_.blend; }

    void setProperty(const UIFanProp& block);
    const UIFanProp& getProperty() const { return prop_; }
    // Radians, as stored (the layout attribute is in degrees).
    void setFanAngle(float radians);
    const UITexture& getTexture() const { return texture_; }
    brisal::QVPrimFan2D* getFanPrim() const { return prim_.get(); }

private:
    void buildPrim();

    std::uint8_t dirty_ = 1;
    std::unique_ptr<brisal::QVPrimFan2D> prim_;
    UITexture texture_;
    std::string heldName_;
    std::int32_t heldIndex_ = -1;
    UIFanProp prop_;
    std::uint8_t external_ = 0;
};
