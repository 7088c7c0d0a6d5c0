// Drawing a UI tree: the renderer interface (which is also the context a
// node's render receives), the walk that feeds a renderer, the geometry
// refresh walk, the normal renderer with its stencil masks, alpha masks and
// Gaussian blur, and the depth-sorting renderer.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "game/ui/UINode.h"

namespace vexa {
class CDisplayList;
}

class UIDataBase;
class UIFeed;

class UIRendererBase {
public:
    explicit UIRendererBase(vexa::CDisplayList* list) : device(list) {}
    UIRendererBase(vexa::CDisplayList* list, std::uint32_t blend, bool masked, bool reverse, bool blur)
        : device(list), blendOverride(blend), alphaMasked(masked), maskReverse(reverse), blurred(blur) {}
    virtual ~UIRendererBase() = default;
    // Renders a node whose world alpha is not 0 and whose animated scale is
    // not nearly nothing on all three axes.
    virtual void drawNode(UINode* node);
    virtual void leaveNode(UINode* /*node*/) {}

    // Primitive draw mode these flags give: 1 through the alpha mask, 2
    // over the blurred screen, else 0.
    std::uint32_t primMode() const { return alphaMasked ? 1u : blurred ? 2u : 0u; }
    // The blend code a node's own blend becomes under this context.
    std::uint32_t blendFor(std::uint32_t own) const { return blendOverride ? blendOverride : own; }

    vexa::CDisplayList* device;
    std::uint32_t blendOverride = 0;
    std::uint8_t alphaMasked = 0;
    std::uint8_t maskReverse = 0;
    std::uint8_t blurred = 0;
};

// Told after every reported draw with the drawn node's feed view (null for
// other types): the screen pointer takes a drawn feed node as its target.
using UIDrawnFeedListener = void (*)(UIFeed* feed);
void UI_setDrawnFeedListener(UIDrawnFeedListener listener);
void UI_notifyDrawn(UINode* node);

// The display list UI draws record into: the one set here (tests, off-screen
// drawers), else the graphics device's.
void UI_setDrawList(vexa::CDisplayList* list);
vexa::CDisplayList* UI_getDrawList();

class UIRendererTraverser : public UITraverser {
public:
    UIRendererTraverser(UIRendererBase* renderer, UIDataBase* database)
        : renderer_(renderer), database_(database) {}
    std::uint32_t visit(UINode* node) override;
    std::uint32_t leave(UINode* node) override;

private:
    UIRendererBase* renderer_;
    UIDataBase* database_;
};

class UIUpdateDirtyPrimTraverser : public UITraverser {
public:
    explicit UIUpdateDirtyPrimTraverser(UIDataBase* database) : database_(database) {}
    std::uint32_t visit(UINode* node) override;

private:
    UIDataBase* database_;
};

class UINormalRenderer : public UIRendererBase {
public:
    explicit UINormalRenderer(vexa::CDisplayList* list) : UIRendererBase(list) {}
    // Records still queued are put back newest first.
    ~UINormalRenderer() override;
    void drawNode(UINode* node) override;
    void leaveNode(UINode* node) override;

    // Stencil and alpha-test states of one stencil-mask node.
    struct SavedStates {
        UINode* owner = nullptr;
        std::uint8_t colorWrite = 0;  // 7 or 0
        std::uint8_t alphaWrite = 0;
        std::uint8_t stencilEnable = 0;
        std::uint32_t stencilWriteMask = 0;
        std::uint32_t stencilFunc = 0, stencilRef = 0, stencilReadMask = 0;
        std::uint32_t stencilFail = 0, stencilDepthFail = 0, stencilPass = 0;
        std::uint8_t alphaTestEnable = 0;
        std::uint32_t alphaFunc = 0, alphaRef = 0;
    };
    std::size_t savedCount() const { return saved_.size(); }

private:
    void pushStates(UINode* owner);
    void restore(const SavedStates& s);
    void endMaskCreation();
    void startBlur(UINode* node);

    UINode* maskOwner_ = nullptr;
    std::uint8_t maskCreating_ = 0;
    UINode* maskedNode_ = nullptr;
    UINode* blurOwner_ = nullptr;
    std::deque<std::unique_ptr<SavedStates>> saved_;
};

class UIDepthSortRenderer : public UIRendererBase {
public:
    UIDepthSortRenderer(vexa::CDisplayList* list, std::uint32_t reserve);
    // Collects every node but plain ones; nothing is drawn until flush.
    void drawNode(UINode* node) override;
    // Farther (greater world z) first, ties in tree order.
    void flush();

    struct Entry {
        UINode* node;
        std::uint32_t index;
    };
    std::uint32_t count() const { return count_; }

private:
    std::uint32_t count_ = 0;
    std::vector<Entry> entries_;
};
