// Model nodes: a character of the game drawn in the middle of the UI pass,
// placed, turned, scaled and tinted by the node, and child nodes that follow
// one bone of that character. The character and its small scene come from
// the character services through a maker they install; without one (or
// when it cannot make the character) a model draws nothing.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UINode.h"

struct Matrix4;
struct Quaternion;
struct Vector4;
namespace vexa {
class CDisplayList;
}

// A character in its own scene, as a model node uses it.
class UIModelChara {
public:
    virtual ~UIModelChara() = default;
    virtual void setTransform(const Vector4& position, const Quaternion& rotation, const Vector4& scale) = 0;
    virtual void setColor(const float rgba[4]) = 0;
    // Index of a skeleton node by name; -1 when absent.
    virtual std::int32_t getNodeIndex(const char* name) const = 0;
    // Brings the node matrices up to date and gives one (null outside).
    virtual const Matrix4* getNodeMatrix(std::int32_t index) = 0;
    // The scene's update (time step 0 from the UI) and render.
    virtual void update(float dt) = 0;
    virtual void render(vexa::CDisplayList* list) = 0;
};

class UIModel : public UINode {
public:
    // Makes the character of a character index in a new scene; null when it
    // cannot. The model owns what it gets.
    using CharaMaker = UIModelChara* (*)(std::int32_t charaIndex);
    static void setCharaMaker(CharaMaker maker);
    static constexpr std::uint32_t kClearFlags = 16;

    explicit UIModel(UIDataBase* database);
    ~UIModel() override;
    static UINode* create(UIDataBase* database);

    void animate(float dt) override;
    void render(UIRendererBase& context) override;
    std::uint32_t getType() const override { return UI_MODEL; }
    UIModel* asModel() override { return this; }
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;

    std::int32_t getNodeIndex(const char* name) const;
    UIModelChara* getChara() const { return chara_; }
    std::int32_t getCharaIndex() const { return charaIndex_; }

private:
    UIModelChara* chara_ = nullptr;
    std::int32_t charaIndex_ = -1;
};

class UIModelNode : public UINode {
public:
    explicit UIModelNode(UIDataBase* database) : UINode(database) {}
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    std::uint32_t getType() const override { return UI_MODEL_NODE; }
    UIModelNode* asModelNode() override { return this; }
    void initClone(const UINode* source) override;
    void updateLocalMatrix() override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;

    void initSelf(const std::string& name);
    const std::string& getNodeName() const { return nodeName_; }
    std::int32_t getNodeIndex() const { return nodeIndex_; }

private:
    std::string nodeName_;
    std::int32_t nodeIndex_ = -1;
};
