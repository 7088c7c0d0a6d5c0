// Nodes that put one framework 2D primitive into the tree without behaviour
// of their own: a sprite, a quad list and a line list. The node gives the
// primitive its world colour (not for lines) and world matrix at every
// draw; what the primitive shows is filled through the typed views by the
// screens that use them.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/UINode.h"

namespace brisal {
class QVPrimSprite2D;
class QVPrimQuads2D;
class QVPrimLines2D;
}  // namespace brisal

// Red in the low byte, as the primitives take colours.
std::uint32_t UI_packColor(const UIColor& c);

class UISprite : public UINode {
public:
    explicit UISprite(UIDataBase* database);
    ~UISprite() override;
    static UINode* create(UIDataBase* database);
    void render(UIRendererBase& context) override;
    std::uint32_t getType() const override { return UI_SPRITE; }
    UISprite* asSprite() override { return this; }
    brisal::QVPrimSprite2D* getPrimitive() const { return prim_.get(); }

private:
    std::unique_ptr<brisal::QVPrimSprite2D> prim_;
};

class UIQuads : public UINode {
public:
    explicit UIQuads(UIDataBase* database);
    ~UIQuads() override;
    static UINode* create(UIDataBase* database);
    void render(UIRendererBase& context) override;
    std::uint32_t getType() const override { return UI_QUADS; }
    UIQuads* asQuads() override { return this; }
    brisal::QVPrimQuads2D* getPrimitive() const { return prim_.get(); }

private:
    std::unique_ptr<brisal::QVPrimQuads2D> prim_;
};

class UILines : public UINode {
public:
    explicit UILines(UIDataBase* database);
    ~UILines() override;
    static UINode* create(UIDataBase* database);
    void render(UIRendererBase& context) override;
    std::uint32_t getType() const override { return UI_LINES; }
    UILines* asLines() override { return this; }
    brisal::QVPrimLines2D* getPrimitive() const { return prim_.get(); }

private:
    std::unique_ptr<brisal::QVPrimLines2D> prim_;
};
