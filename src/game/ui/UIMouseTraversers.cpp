#include "game/ui/UIMouseTraversers.h"

#include "framework/input/QVPadController.h"
#include "framework/prim/QVPrimBase2D.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIImage.h"

namespace {

bool g_cursorNotWanted = false;

// An image whose mouse event switch is on, else null.
UIImage* mouseImage(UINode* node) {
    UIImage* image = node->asImage();
    return image && image->getProperty().mouseEvent ? image : nullptr;
}

// A controller driven this frame wants the cursor.
void wantCursorFor(const UIImage* image) {
    const brisal::QVPadController* pad = image->getProperty().mousePadCon;
    if (pad && pad->isUpdatedThisFrame()) g_cursorNotWanted = false;
}

}  // namespace

void UI_setCursorNotWanted(bool on) { g_cursorNotWanted = on; }
bool UI_isCursorNotWanted() { return g_cursorNotWanted; }

bool UI_getNodeRect(UINode* node, float position[2], float size[2], Matrix4* world) {
    if (!node) return false;
    const std::uint32_t type = node->getType();
    if (type != UI_IMAGE && type != UI_FAN && type != UI_FEED) return false;
    brisal::QVPrimBase2D* prim = node->getPrim();
    if (!prim) return false;
    float origin[4], extent[2];
    prim->getBounds(origin, extent);
    position[0] = origin[0], position[1] = origin[1];
    size[0] = extent[0], size[1] = extent[1];
    if (world) *world = node->getWorldMatrix();
    return true;
}

std::uint32_t UIMousePadConSetTraverser::visit(UINode* node) {
    UIImage* image = mouseImage(node);
    if (!image) return 0;
    wantCursorFor(image);
    if (!name_.empty() && name_ != image->getProperty().mouseEventName) return 0;
    UIImageProp block = image->getProperty();
    if (controller_) block.mousePadCon = controller_;
    image->setProperty(block);
    return 0;
}

std::uint32_t UIMouseValueSetTraverser::visit(UINode* node) {
    UIImage* image = mouseImage(node);
    if (!image) return 0;
    wantCursorFor(image);
    if (!name_.empty() && name_ != image->getProperty().mouseEventName) return 0;
    UIImageProp block = image->getProperty();
    block.mouseValueX = std::int32_t(x_);
    block.mouseValueY = std::int32_t(y_);
    block.mousePadCon = controller_;
    image->setProperty(block);
    return 0;
}

std::uint32_t UIMouseOverTraverser::visit(UINode* node) {
    if (UIImage* image = mouseImage(node)) {
        wantCursorFor(image);
        if (!region_) region_ = image;
    }
    const bool visible = node->isShown() && node->getDrawColor().a > 0;
    if (!region_) return visible ? 0 : 1;
    if (!visible) return 1;
    float position[2], size[2];
    Matrix4 world;
    if (!UI_getNodeRect(node, position, size, &world)) return 0;
    Matrix4 inverse = Matrix4::identity();
    inverse.setInverseAffine(world);
    const float px = x_ * inverse.m[0][0] + y_ * inverse.m[1][0] + inverse.m[3][0];
    const float py = x_ * inverse.m[0][1] + y_ * inverse.m[1][1] + inverse.m[3][1];
    if (!(position[0] <= px && px < position[0] + size[0] && position[1] <= py && py < position[1] + size[1]))
        return 0;
    if (!hit_) {
        hit_ = node;
        return 2;
    }
    std::uint32_t steps = 0;
    for (UINode* up = node->getParent(); up; up = up->getParent()) {
        if (++steps > 10000) gamediag::assertion(__FILE__, __LINE__, "UIMouseOverTraverser::visit");
        if (up == hit_) {
            region_ = node;
            hit_ = node;
            return 2;
        }
    }
    return 0;
}

std::uint32_t UIMouseOverTraverser::leave(UINode* node) {
    if (node == region_) region_ = nullptr;
    return 0;
}

void UINode::setMousePadCon(brisal::QVPadController* controller, const char* name) {
    UIMousePadConSetTraverser walk(name, controller);
    traverse(walk);
}

void UINode::setMouseValue(std::int32_t x, std::int32_t y, brisal::QVPadController* controller,
                           const char* name) {
    UIMouseValueSetTraverser walk(name, std::uint32_t(x), std::uint32_t(y), controller);
    traverse(walk);
}
