#include "game/ui/UIUtil.h"

#include "engine/core/Assert.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"

namespace {

UINode* findAny(UINode* root, const char* path) { return root && path ? root->findNode(path) : nullptr; }

template <typename T>
T* checked(T* found, const char* path, const char* file, int line, const char* function) {
    if (!found)
        vexa::ReportSuperAssertion(file, line, function, "node not found: %s", path ? path : "(null)");
    return found;
}

}  // namespace

UIAnimCtrl* UI_findAnimCtrl(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asAnimCtrl() : nullptr;
}
UIFan* UI_findFan(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asFan() : nullptr;
}
UIImage* UI_findImage(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asImage() : nullptr;
}
UIMenu* UI_findMenu(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asMenu() : nullptr;
}
UIScrollBar* UI_findScrollBar(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asScrollBar() : nullptr;
}
UISelector* UI_findSelector(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asSelector() : nullptr;
}
UIText* UI_findText(UINode* root, const char* path) {
    UINode* n = findAny(root, path);
    return n ? n->asText() : nullptr;
}

UINode* UI_find_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(findAny(root, path), path, file, line, "UI_find_NullCheck");
}
UIAnimCtrl* UI_findAnimCtrl_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findAnimCtrl(root, path), path, file, line, "UI_findAnimCtrl_NullCheck");
}
UIFan* UI_findFan_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findFan(root, path), path, file, line, "UI_findFan_NullCheck");
}
UIImage* UI_findImage_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findImage(root, path), path, file, line, "UI_findImage_NullCheck");
}
UIMenu* UI_findMenu_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findMenu(root, path), path, file, line, "UI_findMenu_NullCheck");
}
UIScrollBar* UI_findScrollBar_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findScrollBar(root, path), path, file, line, "UI_findScrollBar_NullCheck");
}
UISelector* UI_findSelector_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findSelector(root, path), path, file, line, "UI_findSelector_NullCheck");
}
UIText* UI_findText_NullCheck(UINode* root, const char* path, const char* file, int line) {
    return checked(UI_findText(root, path), path, file, line, "UI_findText_NullCheck");
}

namespace {

UINode* uiUtilCreateChild(UINode* parent, std::uint32_t type, const char* name, bool last) {
    if (!parent || !parent->getDataBase()) return nullptr;
    UINode* node = UI_createNode(parent->getDataBase(), type);
    if (!node) return nullptr;
    node->setParent(parent, last);
    node->setName(name ? name : "");
    return node;
}

}  // namespace

UIText* UI_createText(UINode* parent, const char* name, bool last) {
    UINode* node = uiUtilCreateChild(parent, UI_TEXT, name, last);
    return node ? node->asText() : nullptr;
}

UIImage* UI_createImage(UINode* parent, const char* name, bool last) {
    UINode* node = uiUtilCreateChild(parent, UI_IMAGE, name, last);
    return node ? node->asImage() : nullptr;
}

void UI_attachDebugLabel(UIText** slot, UINode* parent, int mode) {
    if (!slot) return;
    if (*slot) {
        UINode* holder = (*slot)->getParent();
        UIDataBase* db = (*slot)->getDataBase();
        if (db) db->deleteNode(holder ? holder : *slot);
        *slot = nullptr;
    }
    UINode* holder = uiUtilCreateChild(parent, UI_NODE, "", true);
    if (!holder) return;
    UIText* text = UI_createText(holder, "", true);
    *slot = text;
    if (!text || !text->getJText()) return;
    struct LabelLook {
        float x, y;
        std::uint32_t align;
        float size;
        std::uint32_t color;  // r | g << 8 | b << 16 | a << 24
    };
    static constexpr LabelLook kLooks[3] = {{0, 0, 0, 26, 0xFFFFFFFFu},
                                            {170, 17, 1, 24, 0xFF232C4Au},
                                            {0, 0, 0, 24, 0xFF0000FFu}};
    if (mode < 0 || mode > 2) return;
    const LabelLook& look = kLooks[mode];
    holder->setPosition(UIVec4{look.x, look.y, 0, 0});
    text->getJText()->setAlignH(look.align);
    text->setFontSize(look.size);
    text->getJText()->setColor(look.color);
}
