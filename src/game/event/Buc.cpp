#include "game/event/Buc.h"

#include <utility>

#include "engine/core/Assert.h"
#include "game/save/SystemData.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr std::uint32_t kBucSetPortrait = 0x74200001u;
constexpr std::uint32_t kBucWaitIdle = 0x74200005u;
constexpr std::uint32_t kBucReset = 0x74200006u;
constexpr std::uint32_t kBucFadeOut = 0x74200014u;
constexpr std::uint32_t kBucFadeIn = 0x74200015u;
constexpr std::uint32_t kBucWaitFade = 0x74200016u;
constexpr std::uint32_t kBucExecNow = 0x7500009Du;
constexpr std::uint32_t kBucQuery = 0x7600000Du;

constexpr std::uint32_t kBucMgrAll2 = 0x74200008u;
constexpr std::uint32_t kBucMgrAll3 = 0x74200009u;
constexpr std::uint32_t kBucMgrAll4 = 0x7420000Au;
constexpr std::uint32_t kBucMgrWaitAll = 0x7420000Bu;
constexpr std::uint32_t kBucMgrResetAll = 0x7420000Cu;
constexpr std::uint32_t kBucMgrAll7 = 0x7420000Du;
constexpr std::uint32_t kBucMgrIdleNow[] = {0x7420000Eu, 0x74200017u, 0x7500009Eu};
constexpr std::uint32_t kBucMgrPairFadeFirst = 0x75F00001u;
constexpr std::uint32_t kBucMgrPairFadeLast = 0x75F00003u;
constexpr std::uint32_t kBucMgrSetPortrait = 0x75F00004u;
constexpr std::uint32_t kBucMgrWaitPortrait = 0x75F00005u;
constexpr float kBucPairFadeTime = 0.5f;

constexpr std::uint32_t kFrameLoadPlain = 0x74200010u;
constexpr std::uint32_t kFrameLoadCinema = 0x74200011u;
constexpr std::uint32_t kFrameLeave = 0x74200012u;
constexpr std::uint32_t kFrameWait = 0x74200013u;
constexpr std::uint32_t kFrameExecNow = 0x75000033u;

BucFrameGp* g_currentBucFrame = nullptr;
IBucEffects* g_bucEffects = nullptr;

constexpr std::uint32_t kBucEffectAdd = 0x74200019u;
constexpr std::uint32_t kBucEffectRemove = 0x7420001Au;
constexpr std::uint32_t kBucDefaultEffect = 251;

const float kBucClear[2] = {0, 0};
const float kBucFaded[2] = {1, 1};

std::uint32_t bucOperand(const EventCommand& c, std::size_t n, std::uint32_t fallback) {
    return n < c.size() ? c[n] : fallback;
}

float bucTime(const EventCommand& c, std::size_t n) {
    return float(std::int32_t(bucOperand(c, n, 0))) / 100.0f;
}

// Speed of an animation that should take `time` seconds.
float bucFrameSpeed(float time) { return time <= 0.01f ? 1000.0f : 1.0f / time; }

}  // namespace

void BucFade::start(const float a[2], const float b[2], float time) {
    for (int i = 0; i < 2; ++i) from[i] = value[i] = a[i], to[i] = b[i];
    total = left = time;
    if (time <= 0) jump(b);
}

void BucFade::jump(const float v[2]) {
    for (int i = 0; i < 2; ++i) from[i] = to[i] = value[i] = v[i];
    total = left = 0;
}

void BucFade::advance(float dt) {
    if (left <= 0) return;
    left -= dt;
    if (left <= 0) {
        jump(to);
        return;
    }
    const float t = 1.0f - left / total;
    for (int i = 0; i < 2; ++i) value[i] = from[i] + (to[i] - from[i]) * t;
}

BucIcon::BucIcon() : layout_(std::make_unique<UIDataBase>()) { layout_->initialize(true); }

BucIcon::~BucIcon() = default;

void BucIcon::render() {
    if (visible_) layout_->render(false, false);
}

Buc::Buc(std::uint32_t slot) : layout_(std::make_unique<UIDataBase>()), slot_(slot) {
    layout_->initialize(true);
    reset();
}

Buc::~Buc() = default;

bool Buc::forMe(const EventCommand& c) const { return c.size() > 1 && c[1] == slot_; }

bool Buc::isEventMacro(const EventCommand& c) {
    if (c.empty() || !forMe(c)) return false;
    const std::uint32_t w = c[0];
    return (w >= kBucSetPortrait && w <= 0x74200007u) || w == kBucFadeOut || w == kBucFadeIn ||
           w == kBucWaitFade;
}

bool Buc::eventMacroExecNow(const EventCommand& c, bool& done) {
    (void)done;
    return !c.empty() && c[0] == kBucExecNow && forMe(c);
}

bool Buc::isEventQuery(const EventCommand& c, EventMacroResult&) {
    return !c.empty() && c[0] == kBucQuery && forMe(c);
}

bool Buc::eventQuery(const EventCommand& c, EventMacroResult&) { return !c.empty() && c[0] == kBucQuery; }

bool Buc::eventMacroExecSet(const EventCommand& c) {
    switch (c[0]) {
        case kBucSetPortrait:
            setPortrait(std::int32_t(bucOperand(c, 2, 0xFFFFFFFFu)));
            break;
        case kBucReset:
            reset();
            break;
        case kBucFadeOut:
            fadeOut(bucTime(c, 2));
            break;
        case kBucFadeIn:
            fadeIn(bucTime(c, 2));
            break;
        default:
            break;
    }
    return true;
}

bool Buc::eventMacroExecWait(float, const EventCommand& c) {
    if (c[0] == kBucWaitIdle) return !isBusy();
    if (c[0] == kBucWaitFade) return !isFading();
    return true;
}

void Buc::update(float dt) {
    moveA_.advance(dt);
    fade_.advance(dt);
    moveC_.advance(dt);
    alpha_.advance(dt);
}

void Buc::setVisible(bool on, bool force) {
    if (on != visible_ || force)
        if (UINode* root = layout_->getRoot()) root->setVisible(on);
    visible_ = on;
}

void Buc::setPortrait(std::int32_t portrait) {
    if (portrait != 0) {
        reset();
        return;
    }
    SystemData::record().unlocks.portrait[0] |= 1u << portrait;
    portrait_ = portrait;
    if (UINode* root = layout_->getRoot()) root->setVisible(visible_);
}

void Buc::reset() {
    if (visible_)
        if (UINode* root = layout_->getRoot()) root->setVisible(false);
    visible_ = false;
    moveA_.jump(kBucClear);
    fade_.jump(kBucClear);
    moveC_.jump(kBucClear);
    alpha_.start(kBucClear, kBucClear, 0);
    shown_ = -1;
}

void Buc::fadeOut(float time) {
    if (shown_ == 0) return;
    shown_ = 0;
    fade_.start(kBucClear, kBucFaded, time);
}

void Buc::fadeIn(float time) {
    if (shown_ == 1 || !visible_) return;
    shown_ = 1;
    fade_.start(kBucFaded, kBucClear, time);
}

bool Buc::isBusy() const { return visible_ && (alpha_.left > 0 || moveA_.left > 0); }

void Buc::setIcon(std::unique_ptr<BucIcon> icon) { icon_ = std::move(icon); }

void Buc::render() { layout_->render(false, false); }

void Buc::setOffset(const std::uint32_t offset[4]) {
    for (int i = 0; i < 4; ++i) offset_[i] = offset[i];
}

BucManager::BucManager() : effects_(std::make_unique<BucEffectManager>()) {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) slots_[i] = std::make_unique<Buc>(i);
}

BucManager::~BucManager() = default;

bool BucManager::isEventMacro(const EventCommand& c) {
    if (c.empty()) return false;
    const std::uint32_t w = c[0];
    return (w >= kBucMgrAll2 && w <= kBucMgrAll7) || (w >= kBucMgrPairFadeFirst && w <= kBucMgrWaitPortrait);
}

bool BucManager::eventMacroExecNow(const EventCommand& c, bool& done) {
    if (c.empty()) return false;
    bool known = false;
    for (std::uint32_t w : kBucMgrIdleNow) known |= c[0] == w;
    if (!known) return false;
    // Handled only when every portrait is there and has nothing queued.
    for (std::uint32_t i = 0; i < kSlotCount; ++i) {
        bool idle = false;
        if (!slots_[i] || !slots_[i]->checkEventMacro(EventCommand{kBucExecNow, i}, idle) || !idle)
            return false;
    }
    (void)done;
    return true;
}

void BucManager::pushAll(const EventCommand& command, std::int32_t slotOperand) {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) {
        EventCommand c = command;
        if (slotOperand >= 0 && std::size_t(slotOperand) < c.size()) c[std::size_t(slotOperand)] = i;
        slots_[i]->pushEventMacro(c);
    }
}

bool BucManager::eventMacroExecSet(const EventCommand& c) {
    const std::uint32_t w = c[0];
    const std::uint32_t a = bucOperand(c, 1, 0);
    switch (w) {
        case kBucMgrAll2:
        case kBucMgrAll3:
        case kBucMgrAll4:
            pushAll(EventCommand{w - 6, 0, a}, 1);
            break;
        case kBucMgrWaitAll:
            pushAll(EventCommand{kBucWaitIdle, 0}, 1);
            break;
        case kBucMgrResetAll:
            pushAll(EventCommand{kBucReset, 0}, 1);
            break;
        case kBucMgrAll7:
            pushAll(EventCommand{0x74200007u, 0, a, bucOperand(c, 2, 0), bucOperand(c, 3, 0)}, 1);
            break;
        case kBucMgrSetPortrait:
            if (Buc* b = getPortrait(a)) b->setPortrait(std::int32_t(bucOperand(c, 2, 0)));
            break;
        default:
            if (w >= kBucMgrPairFadeFirst && w <= kBucMgrPairFadeLast) pairFadeOut(a);
            break;
    }
    return true;
}

bool BucManager::eventMacroExecWait(float, const EventCommand& c) {
    if (c[0] != kBucMgrWaitPortrait) return true;
    Buc* b = getPortrait(bucOperand(c, 1, 0xFFFFFFFFu));
    return !b || !b->isBusy();
}

void BucManager::pairFadeOut(std::uint32_t slot) {
    Buc* self = getPortrait(slot);
    if (!self) return;
    Buc* partner = getPortrait(slot ^ 1u);
    if (!freePairing_ && (!partner || !partner->isVisible())) return;
    if (partner) partner->fadeOut(kBucPairFadeTime);
    self->fadeOut(kBucPairFadeTime);
}

bool BucManager::push(const EventCommand& command) {
    if (pushEventMacro(command)) return true;
    if (effects_ && effects_->pushEventMacro(command)) return true;
    for (auto& s : slots_)
        if (s->pushEventMacro(command)) return true;
    return false;
}

void BucManager::update(float dt) {
    updateEventMacro(dt);
    if (effects_) {
        effects_->updateEventMacro(dt);
        effects_->update(dt);
    }
    for (auto& s : slots_) {
        s->updateEventMacro(dt);
        s->update(dt);
        if (BucIcon* icon = s->getIcon()) icon->setVisible(s->isVisible());
    }
}

void BucManager::render() {
    for (auto& s : slots_) {
        if (!s->isVisible()) continue;
        s->render();
        if (BucIcon* icon = s->getIcon()) icon->render();
    }
}

void BucManager::showPortrait(std::uint32_t slot, std::int32_t portrait) {
    if (!getPortrait(slot)) return;
    getQueue().push(EventCommand{kBucMgrSetPortrait, slot, std::uint32_t(portrait)});
    getQueue().push(EventCommand{kBucMgrPairFadeFirst + 1, slot, 50});
    getQueue().push(EventCommand{kBucMgrWaitPortrait, slot});
}

void BucEffectManager::setEffects(IBucEffects* effects) { g_bucEffects = effects; }

bool BucEffectManager::isEventMacro(const EventCommand& c) {
    return !c.empty() && (c[0] == kBucEffectAdd || c[0] == kBucEffectRemove);
}

bool BucEffectManager::eventMacroExecSet(const EventCommand& c) {
    // Operand n, or its default with the report of a command too short.
    auto operand = [&c](std::size_t n, std::uint32_t fallback) {
        if (n < c.size()) return c[n];
        vexa::ReportAssertion(__FILE__, __LINE__, "getEventSequenceData");
        return fallback;
    };
    auto hundredths = [&](std::size_t n) { return float(std::int32_t(operand(n, 0))) / 100.0f; };
    if (c[0] == kBucEffectRemove) {
        Context& context = contexts_[operand(1, 0) != 0 ? 1 : 0];
        const std::int32_t key = std::int32_t(operand(2, 0xFFFFFFFFu));
        auto it = context.effects.find(key);
        if (it != context.effects.end() && g_bucEffects)
            g_bucEffects->kill(operand(1, 0) != 0 ? 1 : 0, it->second);
        return true;
    }
    const std::int32_t index = operand(1, 0) != 0 ? 1 : 0;
    const std::int32_t key = std::int32_t(operand(2, 0xFFFFFFFFu));
    operand(3, 0);
    IBucEffects::Request request{};
    request.effect = std::int32_t(operand(4, kBucDefaultEffect));
    const float position[3] = {hundredths(5), -hundredths(6), hundredths(7)};
    const float scale[3] = {hundredths(8), hundredths(9), hundredths(10)};
    request.spawn[0] = hundredths(11);
    request.spawn[1] = hundredths(12);
    for (int i = 0; i < 4; ++i) request.vector[i] = hundredths(std::size_t(13 + i));
    operand(17, 0);
    request.layer = operand(18, 1) == 0 ? 1 : 0;
    if (!g_bucEffects) return true;
    const std::int32_t id = g_bucEffects->add(index, request);
    if (id < 0) return true;
    g_bucEffects->setPos(index, id, position);
    g_bucEffects->setScale(index, id, scale);
    contexts_[index].effects[key] = id;
    return true;
}

void BucEffectManager::update(float dt) {
    if (!g_bucEffects) return;
    for (std::int32_t i = 0; i < kContextCount; ++i) g_bucEffects->update(i, dt);
}

void BucEffectManager::resetContexts() {
    for (Context& c : contexts_) c.effects.clear();
}

void BucEffectManager::killAll() {
    for (std::int32_t i = 0; i < kContextCount; ++i) {
        if (g_bucEffects)
            for (const auto& [key, id] : contexts_[i].effects) g_bucEffects->kill(i, id);
        contexts_[i].effects.clear();
    }
}

BucFrameGp::BucFrameGp() : layout_(std::make_unique<UIDataBase>()) {
    loadFrame(kPlainPath);
    g_currentBucFrame = this;
}

BucFrameGp::~BucFrameGp() {
    if (g_currentBucFrame == this) g_currentBucFrame = nullptr;
}

BucFrameGp* BucFrameGp::getCurrent() { return g_currentBucFrame; }

void BucFrameGp::loadFrame(const char* path) {
    layout_->initialize(false);
    layout_->load(path);
    enter_ = layout_->findAnimCtrl("anim_enter");
    leave_ = layout_->findAnimCtrl("anim_leave");
}

bool BucFrameGp::isEventMacro(const EventCommand& c) {
    return !c.empty() && c[0] >= kFrameLoadPlain && c[0] <= kFrameWait;
}

bool BucFrameGp::eventMacroExecNow(const EventCommand& c, bool&) {
    return !c.empty() && c[0] == kFrameExecNow;
}

bool BucFrameGp::eventMacroExecSet(const EventCommand& c) {
    switch (c[0]) {
        case kFrameLoadPlain:
            loadFrame(kPlainPath);
            cinema_ = false;
            break;
        case kFrameLoadCinema:
            loadFrame(kCinemaPath);
            cinema_ = true;
            if (enter_) {
                enter_->setSpeed(bucFrameSpeed(bucTime(c, 1)));
                enter_->rewind();
                enter_->play(true);
            }
            break;
        case kFrameLeave:
            leave(bucTime(c, 1));
            break;
        default:
            break;
    }
    return true;
}

bool BucFrameGp::eventMacroExecWait(float, const EventCommand& c) {
    return c[0] != kFrameWait || !isAnimating();
}

void BucFrameGp::leave(float time) {
    cinema_ = false;
    if (!leave_) return;
    leave_->rewind();
    if (time == 0) {
        leave_->play(true);
        leave_->skipToEnd();
        return;
    }
    leave_->setSpeed(bucFrameSpeed(time));
    leave_->play(true);
}

void BucFrameGp::update(float dt) { layout_->animate(dt); }
void BucFrameGp::render() { layout_->render(false, false); }

void BucFrameGp::setVisible(bool on) {
    if (UINode* root = layout_->getRoot()) root->setVisible(on);
}

bool BucFrameGp::isAnimating() const {
    return (enter_ && enter_->isPlaying()) || (leave_ && leave_->isPlaying());
}

bool BucFrameGp::hasAnimation(const char* name) const { return layout_->findAnimCtrl(name) != nullptr; }

bool BucFrameGp::isCinemaFrameShown() const {
    UINode* root = layout_->getRoot();
    if (!root) return false;
    if (root->findNode("top") && !cinema_) return false;
    UINode* frame = root->findNode("cinema_frame");
    if (!frame) return false;
    if (leave_ && leave_->isPlaying()) return false;
    if (!root->isVisible()) return false;
    return frame->isShown();
}
