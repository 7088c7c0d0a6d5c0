// Base of every element of the retained user interface: tree links, name and
// its hash, flag word, transform with the block animations write, colours,
// cull, mask and blur settings, path look-ups, matrix, colour and cull
// updates, subtree walks and the reading of the attributes all nodes share.
// Nodes are created and deleted only by their layout database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Matrix4.h"
#include "game/ui/UICommon.h"

namespace tinyxml2 {
class XMLElement;
}
namespace brisal {
class QVPadController;
class QVPrimBase2D;
}  // namespace brisal

class UIDataBase;
class UINode;
class UIRendererBase;
class UIImage;
class UIText;
class UIMenu;
class UIMenuItem;
class UIAnimCtrl;
class UIModel;
class UIModelNode;
class UIScrollBar;
class UIFeed;
class UISelector;
class UIFan;
class UISprite;
class UIQuads;
class UILines;
class UITextSlider;

enum : std::uint32_t {
    UI_NODE_FLAG_VISIBLE = 0x1,
    UI_NODE_FLAG_INPUT = 0x4,
    UI_NODE_FLAG_PARENT_ROT_CANCEL = 0x10,
    UI_NODE_FLAG_PIVOT = 0x20,
    UI_NODE_FLAG_GAUSSIAN_BLUR_CREATE = 0x80,
    UI_NODE_FLAG_PARENT_COLOR_CANCEL_R = 0x100,
    UI_NODE_FLAG_PARENT_COLOR_CANCEL_G = 0x200,
    UI_NODE_FLAG_PARENT_COLOR_CANCEL_B = 0x400,
    UI_NODE_FLAG_PARENT_COLOR_CANCEL_A = 0x800,
    UI_NODE_FLAG_DELETE = 0x1000,
    UI_NODE_FLAG_COPIED = 0x4000,
    UI_NODE_FLAG_IN_COMPOSITE = 0x20000,
    UI_NODE_FLAG_IMAGE_LOADED = 0x40000,
    UI_NODE_FLAG_IMAGE_RELEASED = 0x80000,
    UI_NODE_FLAG_LOCAL_DIRTY = 0x1000000,
    UI_NODE_FLAG_WORLD_DIRTY = 0x2000000,
    UI_NODE_FLAG_IN_VIEW = 0x4000000,
};

// A tree walker: visit answers 0 to go into the children, 1 to skip them
// (leave is still called) and 2 to stop the whole walk.
class UITraverser {
public:
    virtual ~UITraverser() = default;
    virtual std::uint32_t visit(UINode* node) = 0;
    virtual std::uint32_t leave(UINode* /*node*/) { return 0; }
};

struct UIVec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const UIVec4&) const = default;
};

class UINode {
public:
    explicit UINode(UIDataBase* database);
    UINode(const UINode&) = delete;
    UINode& operator=(const UINode&) = delete;

    // Allocates a plain node and registers it with the database.
    static UINode* create(UIDataBase* database);

    virtual void copy(const UINode* source);
    virtual ~UINode();
    virtual void reserved() {}
    virtual void animate(float /*dt*/) {}
    virtual void handleInputs(float /*dt*/) {}
    virtual void render(UIRendererBase& /*context*/) {}
    virtual void updatePrim() {}
    virtual brisal::QVPrimBase2D* getPrim() { return nullptr; }
    virtual std::uint32_t getType() const { return UI_NODE; }
    virtual UIImage* asImage() { return nullptr; }
    virtual UIText* asText() { return nullptr; }
    virtual UIMenu* asMenu() { return nullptr; }
    virtual UIMenuItem* asMenuItem() { return nullptr; }
    virtual UIAnimCtrl* asAnimCtrl() { return nullptr; }
    virtual UIModel* asModel() { return nullptr; }
    virtual UIModelNode* asModelNode() { return nullptr; }
    virtual UIScrollBar* asScrollBar() { return nullptr; }
    virtual UIFeed* asFeed() { return nullptr; }
    virtual UISelector* asSelector() { return nullptr; }
    virtual UIFan* asFan() { return nullptr; }
    virtual UISprite* asSprite() { return nullptr; }
    virtual UIQuads* asQuads() { return nullptr; }
    virtual UILines* asLines() { return nullptr; }
    virtual UITextSlider* asTextSlider() { return nullptr; }
    virtual std::uint32_t getVertexCount() { return 0; }
    virtual void initClone(const UINode* source) { copy(source); }
    virtual void updateLocalMatrix();
    virtual void updateWorldMatrix(bool force);
    virtual void updateColor();
    virtual void updateCull();
    virtual void parse(UIDataBase* database, const tinyxml2::XMLElement* element);
    virtual void parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element);
    virtual void dump(const std::string& indent);
    virtual std::uint32_t getBlend() { return 0; }
    // Width and height that position ratios of descendants refer to (the
    // image node's size); 0 for the other types.
    virtual void getRatioSize(float out[2]) const { out[0] = out[1] = 0.0f; }

    // Tree and names.
    void setParent(UINode* parent, bool append);
    void removeFromParent();
    void setPrevBrother(UINode* brother);
    UINode* getChild(std::int32_t n) const;
    std::uint32_t getChildCount() const;
    UINode* getParent() const { return parent_; }
    UINode* getFirstChild() const { return firstChild_; }
    UINode* getPrevBrother() const { return prev_; }
    UINode* getNextBrother() const { return next_; }
    void setName(const std::string& name);
    const std::string& getName() const { return name_; }
    std::uint32_t getNameHash() const { return nameHash_; }
    UINode* findNode(const char* path, std::uint32_t type = kUIUnknown);
    UINode* findAncestor(const char* name) const;
    UINode* findAncestorByType(std::uint32_t type) const;
    void getPath(std::string& out) const;
    UIDataBase* getDataBase() const { return database_; }

    // Flags and visibility.
    bool hasFlag(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    std::uint32_t getFlags() const { return flags_; }
    void setFlag(std::uint32_t mask, bool on);
    void setFlagWhen(std::uint32_t mask, bool condition) {
        if (condition) setFlag(mask, true);
    }
    void setVisible(bool on) { setFlag(UI_NODE_FLAG_VISIBLE, on); }
    bool isVisible() const { return hasFlag(UI_NODE_FLAG_VISIBLE); }
    bool isShown() const { return isVisible() && color_.a > 0; }
    void setInputEnabled(bool on) { setFlag(UI_NODE_FLAG_INPUT, on); }
    bool isInputEnabled() const { return hasFlag(UI_NODE_FLAG_INPUT); }
    void setUserValue(std::uint32_t v) { userValue_ = v; }
    std::uint32_t getUserValue() const { return userValue_; }

    // Transform and colour.
    void setPosition(const UIVec4& v);
    void setRotation(const UIVec4& v);
    void setScale(const UIVec4& v);
    const UIVec4& getPosition() const { return position_; }
    const UIVec4& getRotation() const { return rotation_; }
    const UIVec4& getScale() const { return scale_; }
    // Index over position, rotation, scale, animation position, animation
    // rotation, animation scale read as one array of floats.
    void setTransformElement(std::int32_t i, float v);
    void setRotationElement(std::int32_t i, float v) { setTransformElement(4 + i, v); }
    void setScaleElement(std::int32_t i, float v) { setTransformElement(8 + i, v); }
    UIVec4& animPosition() { return transform_[3]; }
    UIVec4& animRotation() { return transform_[4]; }
    UIVec4& animScale() { return transform_[5]; }
    void setPivot(const UIVec4& pivot);
    const UIVec4& getPivot() const { return pivot_; }
    void setPositionRatio(float x, float y) { ratio_[0] = x, ratio_[1] = y; }
    void setColor(const UIColor& c) { color_ = c; }
    const UIColor& getColor() const { return color_; }
    void setColorChannel(std::int32_t channel, std::uint8_t value);
    void setAnimColor(const UIColor& c) { animColor_ = c; }
    const UIColor& getAnimColor() const { return animColor_; }
    const UIColor& getWorldColor() const { return worldColor_; }
    UIColor getDrawColor() const;
    UIVec4 getAnimatedPosition() const;
    UIVec4 getAnimatedScale() const;
    UIVec4 getWorldPosition() const;
    UIVec4 getWorldScale() const;
    const Matrix4& getLocalMatrix() const { return local_; }
    const Matrix4& getWorldMatrix() const { return world_; }
    bool getBounds(UIVec4& min, UIVec4& max, bool recurse);
    bool isInViewOrParent() const { return hasFlag(UI_NODE_FLAG_IN_VIEW) || firstChild_; }
    void updateInView();

    void setCullMode(std::uint32_t mode) { cull_ = mode; }
    std::uint32_t getCullMode() const { return cull_; }
    std::uint32_t getEffectiveCullMode() const { return effectiveCull_; }
    std::uint32_t getAlphaMaskMode() const { return alphaMask_; }
    std::uint32_t getStencilMaskMode() const { return stencilMask_; }
    std::uint32_t getStencilMaskValue() const { return stencilValue_; }
    const float* getGaussianBlurParams() const { return blur_; }
    UINode* getChildCopySource() const { return childCopy_; }
    const float* getPositionRatio() const { return ratio_; }

    // Walks.
    std::uint32_t traverse(UITraverser& t);
    std::uint32_t traverseReverse(UITraverser& t);

    // Mouse settings of the mouse-event images of this subtree: all of
    // them, or those whose mouse event name is `name` when it is not empty.
    void setMousePadCon(brisal::QVPadController* controller, const char* name = "");
    void setMouseValue(std::int32_t x, std::int32_t y, brisal::QVPadController* controller, const char* name = "");

    // Copies from the node at the path when it is of this node's type.
    void parseCopy(UINode* searchRoot, const char* path);

protected:
    // For types whose local matrix follows something besides their own
    // transform; the world matrix is recomputed from it.
    void setLocalMatrix(const Matrix4& m) {
        local_ = m;
        flags_ |= UI_NODE_FLAG_WORLD_DIRTY;
    }

private:
    UINode* findOne(std::string_view component, std::uint32_t hash, std::uint32_t type);
    void childCopyLookup(UIDataBase* database, const char* path);
    void cloneAttribute(UIDataBase* database, const char* value, bool childrenOnly);

    UINode* parent_ = nullptr;
    UINode* firstChild_ = nullptr;
    UINode* prev_ = nullptr;
    UINode* next_ = nullptr;
    Matrix4 local_;
    Matrix4 world_;
    std::string name_;
    std::uint32_t nameHash_ = 0;
    std::uint32_t flags_;
    std::uint32_t userValue_ = 0;
    UIColor worldColor_;
    UIColor color_;
    UIColor animColor_;
    // position, rotation, scale, animation position, rotation, scale
    UIVec4 transform_[6];
    UIVec4& position_ = transform_[0];
    UIVec4& rotation_ = transform_[1];
    UIVec4& scale_ = transform_[2];
    std::uint32_t cull_ = 0;
    std::uint32_t effectiveCull_ = 0;
    UINode* childCopy_ = nullptr;
    UIDataBase* database_;
    float ratio_[2] = {0, 0};
    UIVec4 pivot_;
    std::uint32_t alphaMask_ = 0;
    std::uint32_t stencilMask_ = 0;
    std::uint32_t stencilValue_ = 1;
    float blur_[2] = {1.0f, 4.0f};
};

// Reads "%f,%f,%f,%f"-style lists: values missing at the end keep what `out`
// holds. Booleans are false only for "false" in any case.
void UI_parseFloats(const char* text, float* out, int count);
bool UI_parseBool(const char* text);
