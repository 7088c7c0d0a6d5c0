#include "game/ui/UIAnimCtrl.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Assert.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;
using uixml::readBool;
using uixml::readFloat;

namespace {

constexpr float kZeroSpeed = 0.0001f;

void readVisible(const tinyxml2::XMLElement* e, const char* name, std::int32_t& out) {
    if (const char* v = attr(e, name)) out = std::int32_t(UI_VISIBLE_convert(v));
}

// Show and hide exchanged for a reversed play.
std::int32_t mirrored(std::int32_t change, bool reversed) {
    if (!reversed) return change;
    if (change == UI_VISIBLE_SHOW) return UI_VISIBLE_HIDE;
    if (change == UI_VISIBLE_HIDE) return UI_VISIBLE_SHOW;
    return change;
}

void writeAnimVec(UINode* node, int block, const UIAnimVec& v) {
    for (int i = 0; i < 4; ++i) node->setTransformElement(block * 4 + i, v[i]);
}

UIColor unpack(std::uint32_t c) {
    return UIColor{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)};
}

}  // namespace

float UI_wrapLoopTime(float x, float low, float high) {
    if (low == high) return low;
    if (low > high) std::swap(low, high);
    if (!std::isfinite(x)) return x;
    const float range = high - low;
    if (x < low) {
        const float r = std::fmod(high - x, range);
        return high - r;
    }
    if (x > high) return low + std::fmod(x - low, range);
    return x;
}

// --- bindings -----------------------------------------------------------

void UIAnimBind::parseCommon(const tinyxml2::XMLElement* e) {
    readFloat(e, "offset", offset);
    readFloat(e, "delay", delay);
    readFloat(e, "wait_after", waitAfter);
    readFloat(e, "speed", speed);
    readBool(e, "reverse", reverse);
    readBool(e, "loop_once", loopOnce);
    readVisible(e, "start_visible", startVisible);
    readVisible(e, "end_visible", endVisible);
}

void UIAnimBindNode::parse(const tinyxml2::XMLElement* e, UINode* parent, UIDataBase* database) {
    parseCommon(e);
    parent_ = parent;
    const char* file = database ? database->getFileName().c_str() : "";
    const char* path = attr(e, "node");
    target = parent && path ? parent->findNode(path) : nullptr;
    if (!target)
        UI_warning(
            __FILE__, __LINE__, __func__,
            "UIAnimBindNode\x82\xCCnode[%s]\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
            "(xml=%s)",
            path ? path : "", file);
    const char* name = attr(e, "anim");
    anim = database && name ? database->getAnimDataMgr()->getAnim(name) : nullptr;
    if (!anim)
        UI_warning(__FILE__, __LINE__, __func__,
                   "UIAnimBindNode\x82\xCC"
                   "anim[%s]\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
                   "(xml=%s)",
                   name ? name : "", file);
}

void UIAnimBindNode::copy(const UIAnimBindNode& source, UINode* parent) {
    offset = source.offset;
    delay = source.delay;
    waitAfter = source.waitAfter;
    speed = source.speed;
    reverse = source.reverse;
    loopOnce = source.loopOnce;
    startVisible = source.startVisible;
    endVisible = source.endVisible;
    anim = source.anim;
    parent_ = parent;
    pendingName_ = source.target ? source.target->getName() : source.pendingName_;
    target = parent && !pendingName_.empty() ? parent->findNode(pendingName_.c_str()) : nullptr;
    if (target) pendingName_.clear();
}

float UIAnimBindNode::getTotalTime() {
    if (!anim || std::fabs(speed) <= kZeroSpeed) return 0.0f;
    return std::fabs(delay) + anim->getDuration() / speed + waitAfter;
}

void UIAnimBindNode::update(float time, float endTime, bool loop) {
    if (!target && !pendingName_.empty() && parent_) {
        target = parent_->findNode(pendingName_.c_str());
        if (target) pendingName_.clear();
    }
    if (!target || !anim) return;
    float x = (time - delay) * speed;
    if (reverse) x = anim->getDuration() - x;
    x += offset;
    if (loop) x = UI_wrapLoopTime(x, -delay, endTime);

    UIAnimValues values;
    anim->evaluate(x, loop, values);
    const std::uint32_t mask = values.attrMask;
    if (mask & UI_ANIM_ATTR_POS) writeAnimVec(target, 3, values.position);
    if (mask & UI_ANIM_ATTR_ROT) writeAnimVec(target, 4, values.rotation);
    if (mask & UI_ANIM_ATTR_SCALE) writeAnimVec(target, 5, values.scale);
    if (mask & UI_ANIM_ATTR_COLOR) target->setAnimColor(unpack(values.color));
    if (UIImage* image = target->asImage()) {
        if (mask & UI_ANIM_ATTR_IMAGE_NO) image->setImageNo(values.imageNo, true);
        if (mask & UI_ANIM_ATTR_OFFSET_UVWH) {
            const UIAnimVec& o = values.offsetUVWH;
            image->setOffsetUVWH(o[0], o[1], o[2], o[3]);
        }
        if (mask & UI_ANIM_ATTR_WIDTH) image->setWidth(values.width);
        if (mask & UI_ANIM_ATTR_HEIGHT) image->setHeight(values.height);
        if (mask & UI_ANIM_ATTR_SCALE_WIDTH) image->setScaleW(values.scaleWidth);
        if (mask & UI_ANIM_ATTR_SCALE_HEIGHT) image->setScaleH(values.scaleHeight);
        if (mask & UI_ANIM_ATTR_SCALE_TEX_WIDTH) image->setScaleTexW(values.scaleTexWidth);
        if (mask & UI_ANIM_ATTR_SCALE_TEX_HEIGHT) image->setScaleTexH(values.scaleTexHeight);
        if (mask & UI_ANIM_ATTR_SCALE_TEX_WIDTH_REV) image->setScaleTexWRev(values.scaleTexWidthRev);
        if (mask & UI_ANIM_ATTR_SCALE_TEX_HEIGHT_REV) image->setScaleTexHRev(values.scaleTexHeightRev);
        if (mask & UI_ANIM_ATTR_GREY_SCALE_RATIO) image->setGreyScaleRatio(values.greyScaleRatio);
    }

    if (anim->triggers.empty()) return;
    // Triggers follow the controller's time, not the local one, and fire
    // whenever that time crosses them, in either direction.
    std::vector<const UIAnimTrigger*> now;
    anim->collectTriggers(time, loop, now);
    std::vector<const UIAnimTrigger*> fired;
    for (const UIAnimTrigger* t : now)
        if (std::find(activeTriggers.begin(), activeTriggers.end(), t) == activeTriggers.end())
            fired.push_back(t);
    for (const UIAnimTrigger* t : activeTriggers)
        if (std::find(now.begin(), now.end(), t) == now.end()) fired.push_back(t);
    activeTriggers.swap(now);
    for (const UIAnimTrigger* t : fired)
        if (t->type == "ctrl_play")
            if (UIAnimCtrl* ctrl = target->asAnimCtrl()) ctrl->play(true);
}

void UIAnimBindNode::reset() {
    if (!target) return;
    writeAnimVec(target, 3, UIAnimVec{});
    writeAnimVec(target, 4, UIAnimVec{});
    writeAnimVec(target, 5, UIAnimVec{{1, 1, 1, 0}});
    target->setFlag(UI_NODE_FLAG_LOCAL_DIRTY, true);
    target->setAnimColor(UIColor{});
}

void UIAnimBindNode::dump(const std::string& indent) {
    gamediag::print("%s<bind_node(%p) node=%s(%p) anim=%s delay=%f waitAfter=%f speed=%f m_reverse=%d>\n",
                    indent.c_str(), static_cast<void*>(this), target ? target->getName().c_str() : "NULL",
                    static_cast<void*>(target), anim ? anim->getName().c_str() : "NULL", double(delay),
                    double(waitAfter), double(speed), reverse ? 1 : 0);
}

void UIAnimBindModel::parse(const tinyxml2::XMLElement* e, UINode* parent) {
    parseCommon(e);
    const char* path = attr(e, "model");
    UINode* node = parent && path ? parent->findNode(path) : nullptr;
    model = node ? node->asModel() : nullptr;
    modelNode = model ? node : nullptr;
    if (const char* v = attr(e, "motion_no")) motionNo = std::atoi(v);
}

float UIAnimBindModel::getTotalTime() {
    if (!model || motionNo < 0 || std::fabs(speed) <= kZeroSpeed) return 0.0f;
    vexa::ReportSuperWarning(__FILE__, __LINE__, "UIAnimBindModel::getTotalTime", "TODO : m_waitAfter. \n");
    // The motion's frame range comes from the model's character; a model
    // without one ends at 0.
    const float end = 0.0f;
    return end / speed + delay;
}

void UIAnimBindModel::update(float /*time*/, float /*endTime*/, bool /*loop*/) {
    // A model node without a character draws and moves nothing.
}

void UIAnimBindModel::dump(const std::string& indent) {
    vexa::ReportSuperWarning(__FILE__, __LINE__, "UIAnimBindModel::dump", "TODO : m_waitAfter. \n");
    gamediag::print("%s<bind_model delay=%f speed=%f m_reverse=%d m_motionNo=%d>\n", indent.c_str(),
                    double(delay), double(speed), reverse ? 1 : 0, motionNo);
}

// --- controller ---------------------------------------------------------

UIAnimCtrl::~UIAnimCtrl() { clearBindings(); }

UINode* UIAnimCtrl::create(UIDataBase* database) {
    auto* node = new UIAnimCtrl(database);
    database->addNode(node);
    return node;
}

void UIAnimCtrl::clearBindings() {
    for (UIAnimBind* b : bindings_) delete b;
    bindings_.clear();
}

float UIAnimCtrl::getEndTime() {
    float end = 0.0f;
    for (UIAnimBind* b : bindings_) end = std::max(end, b->getTotalTime());
    return end + waitAfter_;
}

bool UIAnimCtrl::isBinding(const UINode* node) const {
    for (const UIAnimBind* b : bindings_)
        if (b->getTarget() == node) return true;
    return false;
}

void UIAnimCtrl::resetBindings() {
    for (UIAnimBind* b : bindings_) b->reset();
}

void UIAnimCtrl::applyTime() {
    const float end = getEndTime();
    for (UIAnimBind* b : bindings_)
        if (firstPass_ || !b->loopOnce) b->update(time_, end, loop_);
}

void UIAnimCtrl::animate(float dt) {
    if (!playing_) return;
    const float d = dt * speed_;
    time_ = reverse_ ? time_ - d : time_ + d;
    applyTime();
    const bool finished = reverse_ ? time_ <= -delay_ : time_ >= getEndTime();
    if (!finished) return;
    ++passCount_;
    if (loop_) {
        firstPass_ = false;
        rewind();
        return;
    }
    stop();
    applyVisibility(false);
}

void UIAnimCtrl::play(bool applyNow) {
    if (exclusive_) stopOthers();
    playing_ = true;
    passCount_ = 0;
    applyVisibility(true);
    if (applyNow) applyTime();
}

void UIAnimCtrl::rewind() { time_ = reverse_ ? getEndTime() : -delay_; }

void UIAnimCtrl::stop() {
    playing_ = false;
    rewind();
    firstPass_ = true;
}

void UIAnimCtrl::jumpToEnd() { time_ = reverse_ ? -delay_ : getEndTime(); }

void UIAnimCtrl::skipToEnd() {
    if (!playing_) return;
    jumpToEnd();
    animate(0.0f);
}

void UIAnimCtrl::stopOthers() {
    std::vector<UINode*> targets;
    for (UIAnimBind* b : bindings_)
        if (UINode* t = b->getTarget()) targets.push_back(t);
    UINode* root = getDataBase() ? getDataBase()->getRoot() : nullptr;
    if (!root || targets.empty()) return;
    TrvPlayingAnimCtrl walk;
    root->traverse(walk);
    for (UIAnimCtrl* other : walk.found) {
        if (other == this || !other->playing_) continue;
        const bool shares = std::any_of(targets.begin(), targets.end(),
                                        [other](const UINode* t) { return other->isBinding(t); });
        if (!shares) continue;
        other->jumpToEnd();
        other->animate(0.0f);
    }
}

void UIAnimCtrl::applyVisibility(bool atStart) {
    for (UIAnimBind* b : bindings_) {
        UINode* target = b->getTarget();
        if (!target) continue;
        const bool reversed = b->reverse != reverse_;
        // A reversed play starts with the inverse of the end state and ends
        // with the inverse of the start state.
        const bool useStart = atStart != reversed;
        std::int32_t change = useStart ? b->startVisible : b->endVisible;
        if (change == UI_VISIBLE_UNSET) change = useStart ? startVisible_ : endVisible_;
        change = mirrored(change, reversed);
        if (change == UI_VISIBLE_SHOW) target->setVisible(true);
        if (change == UI_VISIBLE_HIDE) target->setVisible(false);
    }
}

void UIAnimCtrl::parseSelf(UIDataBase* /*database*/, const tinyxml2::XMLElement* e) {
    if (const char* v = attr(e, "name")) setName(v);
    readBool(e, "loop", loop_);
    readBool(e, "play", playing_);
    readBool(e, "reverse", reverse_);
    readFloat(e, "delay", delay_);
    readFloat(e, "wait_after", waitAfter_);
    readFloat(e, "speed", speed_);
    readBool(e, "allow_input", allowInput_);
    readVisible(e, "start_visible", startVisible_);
    readVisible(e, "end_visible", endVisible_);
    if (const char* v = attr(e, "viewer_key_assign")) viewerKeyAssign_ = std::atoi(v);
    readBool(e, "exclusive_play", exclusive_);
}

void UIAnimCtrl::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    parseSelf(database, element);
    for (const tinyxml2::XMLElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::string_view name = c->Name();
        if (name == "bind_node") {
            auto* bind = new UIAnimBindNode;
            bind->parse(c, getParent(), database);
            bindings_.push_back(bind);
        } else if (name == "bind_model") {
            auto* bind = new UIAnimBindModel;
            bind->parse(c, getParent());
            bindings_.push_back(bind);
        }
    }
    rewind();
    firstPass_ = true;
    if (playing_) {
        if (exclusive_) stopOthers();
        passCount_ = 0;
        applyVisibility(true);
    }
}

void UIAnimCtrl::copy(const UINode* source) {
    UINode::copy(source);
    const UIAnimCtrl* from = const_cast<UINode*>(source)->asAnimCtrl();
    if (!from) return;
    clearBindings();
    for (UIAnimBind* b : from->bindings_) {
        UIAnimBindNode* node = b->asNodeBind();
        if (!node) continue;
        auto* bind = new UIAnimBindNode;
        bind->copy(*node, getParent());
        bindings_.push_back(bind);
    }
    time_ = from->time_;
    loop_ = from->loop_;
    playing_ = from->playing_;
    reverse_ = from->reverse_;
    allowInput_ = from->allowInput_;
    delay_ = from->delay_;
    waitAfter_ = from->waitAfter_;
    speed_ = from->speed_;
    startVisible_ = from->startVisible_;
    endVisible_ = from->endVisible_;
    viewerKeyAssign_ = from->viewerKeyAssign_;
}

void UIAnimCtrl::dump(const std::string& indent) {
    gamediag::print("%s<anim_ctrl %p name=%s>\n", indent.c_str(), static_cast<void*>(this),
                    getName().c_str());
    for (UIAnimBind* b : bindings_) b->dump(indent + "  ");
}

std::uint32_t TrvPlayingAnimCtrl::visit(UINode* node) {
    UIAnimCtrl* ctrl = node->asAnimCtrl();
    if (ctrl && ctrl->isPlaying()) found.push_back(ctrl);
    return 0;
}

std::uint32_t UIPlayTraverser::visit(UINode* node) {
    UIAnimCtrl* ctrl = node->asAnimCtrl();
    if (ctrl && ctrl->getName() == name_) ctrl->play(true);
    return 0;
}
