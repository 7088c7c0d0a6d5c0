// The walks the mouse layer makes over UI trees: handing pad controllers and
// mouse values to mouse-event images, and the search for the node under a
// point inside a mouse-event image.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UINode.h"

namespace brisal {
class QVPadController;
}

// Set at the start of every cursor update; UI code clears it during the
// frame to ask for the mouse cursor.
void UI_setCursorNotWanted(bool on);
bool UI_isCursorNotWanted();

// The screen rectangle of a node's primitive (image, fan or feed): origin
// and extent of its vertices in the node's space, and its world matrix;
// false without one.
bool UI_getNodeRect(UINode* node, float position[2], float size[2], Matrix4* world);

class UIMousePadConSetTraverser : public UITraverser {
public:
    explicit UIMousePadConSetTraverser(brisal::QVPadController* controller) : controller_(controller) {}
    UIMousePadConSetTraverser(const char* name, brisal::QVPadController* controller)
        : controller_(controller), name_(name ? name : "") {}
    std::uint32_t visit(UINode* node) override;

private:
    brisal::QVPadController* controller_;
    std::string name_;
};

class UIMouseValueSetTraverser : public UITraverser {
public:
    UIMouseValueSetTraverser(std::uint32_t x, std::uint32_t y, brisal::QVPadController* controller)
        : x_(x), y_(y), controller_(controller) {}
    UIMouseValueSetTraverser(const char* name, std::uint32_t x, std::uint32_t y,
                             brisal::QVPadController* controller)
        : x_(x), y_(y), controller_(controller), name_(name ? name : "") {}
    std::uint32_t visit(UINode* node) override;

private:
    std::uint32_t x_, y_;
    brisal::QVPadController* controller_;
    std::string name_;
};

// Run with traverseReverse so the node drawn last under the point is found
// first; the same traverser may go over several layouts.
class UIMouseOverTraverser : public UITraverser {
public:
    UIMouseOverTraverser() = default;
    UIMouseOverTraverser(float x, float y) : x_(x), y_(y) {}
    void setPoint(float x, float y) { x_ = x, y_ = y; }
    std::uint32_t visit(UINode* node) override;
    std::uint32_t leave(UINode* node) override;
    UINode* hitNode() const { return hit_; }
    UINode* regionNode() const { return region_; }

private:
    float x_ = 0, y_ = 0;
    UINode* hit_ = nullptr;
    UINode* region_ = nullptr;
};
