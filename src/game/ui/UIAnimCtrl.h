// The animation controller node: plays animations of its layout's animation
// store on other nodes of the same layout through bindings, keeping one play
// position in seconds that the layout's animate walk advances. Screens find
// controllers by path and play, rewind or skip them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/ui/UINode.h"

struct UIAnimTrigger;
class UIAnimData;
class UIAnimBindNode;
class UIAnimBindModel;

// Visibility change of "start_visible" and "end_visible".
enum : std::int32_t {
    UI_VISIBLE_UNSET = -1,
    UI_VISIBLE_KEEP = 0,
    UI_VISIBLE_SHOW = 1,
    UI_VISIBLE_HIDE = 2,
};

class UIAnimBind {
public:
    virtual ~UIAnimBind() = default;
    virtual void dump(const std::string& /*indent*/) {}
    virtual void update(float /*time*/, float /*endTime*/, bool /*loop*/) {}
    virtual float getTotalTime() { return 0.0f; }
    virtual void reset() {}
    virtual UINode* getTarget() const { return nullptr; }
    virtual UIAnimBindNode* asNodeBind() { return nullptr; }
    virtual UIAnimBindModel* asModelBind() { return nullptr; }

    // The attributes every binding has; absent ones keep their values.
    void parseCommon(const tinyxml2::XMLElement* element);

    float offset = 0;
    float delay = 0;
    float waitAfter = 0;
    float speed = 1;
    bool reverse = false;
    bool loopOnce = false;
    std::int32_t startVisible = UI_VISIBLE_UNSET;
    std::int32_t endVisible = UI_VISIBLE_UNSET;
};

class UIAnimBindNode : public UIAnimBind {
public:
    void dump(const std::string& indent) override;
    void update(float time, float endTime, bool loop) override;
    float getTotalTime() override;
    void reset() override;
    UINode* getTarget() const override { return target; }
    UIAnimBindNode* asNodeBind() override { return this; }

    // Resolves "node" from `parent` and "anim" in the database's store.
    void parse(const tinyxml2::XMLElement* element, UINode* parent, UIDataBase* database);
    // The target is the node of the source target's name below `parent`;
    // while none is there yet (a clone whose later siblings are still to be
    // made) it is looked up again at the next update.
    void copy(const UIAnimBindNode& source, UINode* parent);

    UINode* target = nullptr;
    UIAnimData* anim = nullptr;
    std::vector<const UIAnimTrigger*> activeTriggers;

private:
    UINode* parent_ = nullptr;
    std::string pendingName_;
};

// Drives the motion of a model node. Until model nodes can reach their
// characters, a bound model has no character and the binding does nothing.
class UIAnimBindModel : public UIAnimBind {
public:
    void dump(const std::string& indent) override;
    void update(float time, float endTime, bool loop) override;
    float getTotalTime() override;
    UINode* getTarget() const override { return modelNode; }
    UIAnimBindModel* asModelBind() override { return this; }
    void parse(const tinyxml2::XMLElement* element, UINode* parent);

    UIModel* model = nullptr;
    UINode* modelNode = nullptr;  // the same node seen as a node
    std::int32_t motionNo = 0;
};

class UIAnimCtrl : public UINode {
public:
    explicit UIAnimCtrl(UIDataBase* database) : UINode(database) {}
    ~UIAnimCtrl() override;
    static UINode* create(UIDataBase* database);

    void play(bool applyNow);
    void stop();
    void rewind();
    void skipToEnd();
    void stopOthers();
    void applyTime();
    float getEndTime();
    bool isBinding(const UINode* node) const;
    void resetBindings();

    void animate(float dt) override;
    std::uint32_t getType() const override { return UI_ANIM_CTRL; }
    UIAnimCtrl* asAnimCtrl() override { return this; }
    void copy(const UINode* source) override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void dump(const std::string& indent) override;
    // No transform or colour of its own.
    void updateLocalMatrix() override {}
    void updateWorldMatrix(bool /*force*/) override {}
    void updateColor() override {}
    void updateCull() override {}

    bool isPlaying() const { return playing_; }
    void setPlaying(bool on) { playing_ = on; }
    float getTime() const { return time_; }
    void setTime(float t) { time_ = t; }
    bool isLoop() const { return loop_; }
    bool isReverse() const { return reverse_; }
    void setReverse(bool on) { reverse_ = on; }
    bool isFirstPass() const { return firstPass_; }
    void setFirstPass(bool on) { firstPass_ = on; }
    float getDelay() const { return delay_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    std::int32_t getPassCount() const { return passCount_; }
    bool isExclusive() const { return exclusive_; }
    bool allowsInput() const { return allowInput_; }
    std::int32_t getViewerKeyAssign() const { return viewerKeyAssign_; }
    const std::vector<UIAnimBind*>& getBindings() const { return bindings_; }

private:
    void applyVisibility(bool atStart);
    void clearBindings();
    // The end of the play direction: the end time forward, -delay reversed.
    void jumpToEnd();

    std::vector<UIAnimBind*> bindings_;
    float time_ = 0;
    bool loop_ = false;
    bool firstPass_ = true;
    bool playing_ = false;
    bool reverse_ = false;
    bool allowInput_ = false;
    float delay_ = 0;
    float waitAfter_ = 0;
    float speed_ = 1;
    std::int32_t passCount_ = 0;
    std::int32_t startVisible_ = UI_VISIBLE_UNSET;
    std::int32_t endVisible_ = UI_VISIBLE_UNSET;
    std::int32_t viewerKeyAssign_ = -1;
    bool exclusive_ = false;
};

// Collects every playing controller of a tree.
class TrvPlayingAnimCtrl : public UITraverser {
public:
    std::uint32_t visit(UINode* node) override;
    std::vector<UIAnimCtrl*> found;
};

// Plays, values written at once, every controller of exactly this name.
class UIPlayTraverser : public UITraverser {
public:
    explicit UIPlayTraverser(std::string name) : name_(std::move(name)) {}
    std::uint32_t visit(UINode* node) override;

private:
    std::string name_;
};

// Wraps a binding's local time into the loop from `low` to `high` with one
// modulo: below the range it lands in (low, high], above it in [low, high).
// A range given upside down (negative speeds) is wrapped the same way
// between its ends in order.
float UI_wrapLoopTime(float x, float low, float high);
