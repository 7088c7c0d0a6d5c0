// Walks that the layout database, the scroll bar, the menu, the selector and
// screens make over node trees: vertex counts, render-memory release,
// releasing and restoring image textures, flag changes and playing named
// animation controllers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/UINode.h"

class UIVerticesInfoTraverser : public UITraverser {
public:
    using List = std::vector<std::pair<UINode*, std::int32_t>>;
    UIVerticesInfoTraverser(UIDataBase* database, List* out) : database_(database), out_(out) {}
    std::uint32_t visit(UINode* node) override;

private:
    UIDataBase* database_;
    List* out_;
};

class UIFreeRenderMemTraverser : public UITraverser {
public:
    std::uint32_t visit(UINode* node) override;
};

// Releases the textures of images that loaded theirs, for a screen that keeps
// its layout while it is not shown.
class UIReleaseDirtyImageTraverser : public UITraverser {
public:
    std::uint32_t visit(UINode* node) override;
};

class UIRestoreLostImageTraverser : public UITraverser {
public:
    std::uint32_t visit(UINode* node) override;
};

class UIClearFlagTraverser : public UITraverser {
public:
    explicit UIClearFlagTraverser(std::uint32_t mask) : mask_(mask) {}
    std::uint32_t visit(UINode* node) override;

private:
    std::uint32_t mask_;
};

// Sets or clears the mask on every node but `except`.
class UIFlagSetTraverser : public UITraverser {
public:
    UIFlagSetTraverser(std::uint32_t mask, bool value, UINode* except)
        : mask_(mask), value_(value), except_(except) {}
    std::uint32_t visit(UINode* node) override;

private:
    std::uint32_t mask_;
    bool value_;
    UINode* except_;
};
