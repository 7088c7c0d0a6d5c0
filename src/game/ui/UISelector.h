// Two node types that add behaviour to a layout rather than pictures: the
// selector turns nodes elsewhere in the layout into a cursor grid driven by
// a pad controller (and the mouse), playing "on_select", "on_unselect",
// "on_ok" and "on_cancel" controllers in them; the text slider scrolls a
// text wider than its area, pausing, fading out and back in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/UINode.h"

class PadConStrID;

class UISelector : public UINode {
public:
    static constexpr std::uint32_t kMoveLabelId = 4194366;

    explicit UISelector(UIDataBase* database);
    ~UISelector() override;
    static UINode* create(UIDataBase* database);

    void animate(float dt) override;
    void handleInputs(float dt) override;
    std::uint32_t getType() const override { return UI_SELECTOR; }
    UISelector* asSelector() override { return this; }
    void initClone(const UINode* source) override;
    void updateLocalMatrix() override {}
    void updateWorldMatrix(bool /*force*/) override {}
    void updateColor() override {}
    void updateCull() override {}
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void dump(const std::string& indent) override;

    UINode* getSelectNode() const;
    UINode* getOption(std::int32_t column, std::int32_t row) const;
    void clearResult() { result_ = -1; }
    std::int32_t getResult() const { return result_; }
    void setInputEnable(bool on);
    void reselect();
    bool isInputEnable() const;
    void setRepeatX(std::int32_t n);
    void setRepeatY(std::int32_t n);
    PadConStrID* getController() const { return pad_.get(); }
    // Options whose node is marked for deletion become empty (their cells
    // disabled); the database calls it before it frees marked nodes.
    void forgetDeletedNodes();

private:
    std::int32_t lists() const { return std::max<std::int32_t>(1, std::int32_t(grid_.size())); }
    std::int32_t longest() const;
    void resizeGrid();
    void applyCells();

    std::vector<std::vector<UINode*>> grid_;
    std::unique_ptr<PadConStrID> pad_;
    std::int32_t result_ = -1;
    std::int32_t selectedColumn_ = 0;
    std::int32_t selectedRow_ = 0;
    std::uint32_t repeatX_ = 1;
    std::uint32_t repeatY_ = 1;
    std::uint8_t refresh_ = 1;
};

class UITextSlider : public UINode {
public:
    struct Param {
        float slideAreaWidth = 0;
        float firstWait = 1.0f;
        float speed = 40.0f;
        float secondWait = 1.0f;
        float fadeOut = 1.0f;
        float fadeIn = 1.0f;
    };
    explicit UITextSlider(UIDataBase* database) : UINode(database) {}
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    void animate(float dt) override;
    std::uint32_t getType() const override { return UI_TEXT_SLIDER; }
    UITextSlider* asTextSlider() override { return this; }
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;

    void setParam(const Param& p) { param_ = p; }
    const Param& getParam() const { return param_; }
    void setStep(std::uint32_t step) { step_ = step, timer_ = 0; }
    std::uint32_t getStep() const { return step_; }

private:
    Param param_;
    std::uint32_t step_ = 0;
    float timer_ = 0;
    float lastWidth_ = 0;
};
