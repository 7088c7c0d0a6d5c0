#include "game/event/EventTelop.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/ObjectRegistry.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr EventTelopRecord kEventTelopRecords[EventTelopData::kCount] = {
    {"gen_q47_charatelop01", 0, 1, {1, 1, 1, 1, 1, 1}},  {"gen_q47_charatelop01", 1, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 2, 1, {1, 1, 1, 1, 1, 1}},  {"gen_q47_charatelop01", 3, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 4, 1, {1, 1, 1, 1, 1, 1}},  {"gen_q47_charatelop01", 5, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 6, 1, {1, 1, 1, 1, 1, 1}},  {"gen_q47_charatelop01", 7, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 8, 1, {1, 1, 1, 1, 1, 1}},  {"gen_q47_charatelop01", 9, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 10, 1, {1, 1, 1, 1, 1, 1}}, {"gen_q47_charatelop01", 11, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 12, 1, {1, 1, 1, 1, 1, 1}}, {"gen_q47_charatelop01", 13, 1, {1, 1, 1, 1, 1, 1}},
    {"gen_q47_charatelop01", 14, 1, {1, 1, 1, 1, 1, 1}}, {"gen_q47_charatelop01", 15, 1, {1, 1, 1, 1, 1, 1}},
    {"etc_q47_telop", 0, 0, {2, 2, 2, 2, 2, 2}},         {"etc_q47_telop", 2, 0, {2, 2, 2, 2, 2, 2}},
    {"etc_q47_telop", 4, 0, {2, 2, 3, 2, 2, 3}},         {"etc_q47_telop", 6, 0, {1, 1, 1, 1, 1, 1}},
    {"etc_q47_telop", 7, 0, {2, 2, 2, 2, 2, 2}},         {"etc_q47_telop", 9, 0, {2, 2, 2, 2, 2, 2}},
    {"etc_q47_telop", 11, 0, {2, 2, 2, 2, 2, 2}},        {"etc_q47_telop", 13, 0, {1, 1, 1, 1, 1, 1}},
    {"etc_q47_telop", 14, 0, {2, 2, 2, 2, 2, 2}},        {"etc_q47_telop", 16, 0, {2, 2, 2, 2, 2, 2}},
    {"etc_q47_telop", 18, 0, {2, 2, 2, 2, 2, 2}},        {"etc_q47_telop", 20, 0, {2, 2, 3, 2, 2, 3}},
    {"etc_q47_telop", 22, 0, {2, 2, 2, 2, 2, 2}},        {"etc_q47_telop", 24, 0, {2, 2, 2, 2, 2, 2}},
    {"etc_q47_telop", 26, 0, {2, 1, 2, 2, 1, 2}},        {"etc_q47_telop", 28, 0, {2, 1, 2, 2, 1, 2}},
    {"etc_q47_telop", 30, 0, {1, 1, 1, 1, 1, 1}},        {"etc_q47_telop", 31, 0, {1, 1, 1, 1, 1, 1}},
};
constexpr EventTelopRecord kEventTelopEmpty = {};

// Position of a language in a record's line counts.
int eventTelopLangColumn(std::int32_t language) {
    constexpr std::int32_t kOrder[6] = {3, 1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        if (kOrder[i] == language) return i;
    return -1;
}

float eventTelopHundredths(const EventCommand& c, std::size_t n) {
    return n < c.size() ? float(std::int32_t(c[n])) / 100.0f : 0.0f;
}

constexpr std::uint32_t kTelopSet = 0x75000041u;
constexpr std::uint32_t kTelopAlpha = 0x75000042u;
constexpr std::uint32_t kTelopMove = 0x75000043u;
constexpr std::uint32_t kTelopWaitAlpha = 0x75000044u;
constexpr std::uint32_t kTelopWaitMove = 0x75000045u;
constexpr std::uint32_t kTelopWait = 0x75000046u;
constexpr std::uint32_t kTelopChildFade = 0x75000047u;
constexpr std::uint32_t kTelopWaitChildFade = 0x75000048u;
constexpr std::uint32_t kTelopNow = 0x75000049u;

}  // namespace

const EventTelopRecord& EventTelopData::get(std::int32_t id) {
    return id >= 0 && id < kCount ? kEventTelopRecords[id] : kEventTelopEmpty;
}

std::uint32_t EventTelopData::getLines(const EventTelopRecord& record, std::int32_t language) {
    const int column = eventTelopLangColumn(language);
    return column < 0 ? 0 : record.lines[column];
}

std::int32_t EventTelopData::getImageNo(std::int32_t id, std::int32_t language) {
    if (language == 3 || id < 0 || id >= kCount) return 0;
    const int column = eventTelopLangColumn(language);
    if (column < 0) vexa::ReportAssertion(__FILE__, __LINE__, "EventTelopData::getImageNo");
    std::int32_t n = kEventTelopRecords[id].imageNo;
    for (std::int32_t i = 0; i < id; ++i) {
        const EventTelopRecord& r = kEventTelopRecords[i];
        n += std::int32_t(column < 0 ? 0 : r.lines[column]) - std::int32_t(r.lines[0]);
    }
    return n;
}

void EventTelopMove::set(const float from[3], const float to[3], float time) {
    for (int i = 0; i < 3; ++i) start[i] = value[i] = from[i], target[i] = to[i];
    total = left = time;
    if (time <= 0) {
        for (int i = 0; i < 3; ++i) value[i] = to[i];
        total = left = 0;
    }
}

void EventTelopMove::advance(float dt) {
    if (left <= 0) return;
    left -= dt;
    const float t = left <= 0 ? 1.0f : 1.0f - left / total;
    if (left < 0) left = 0;
    for (int i = 0; i < 3; ++i) value[i] = start[i] + (target[i] - start[i]) * t;
}

namespace {
IEventTelopEffects* g_eventTelopEffects = nullptr;
}  // namespace

IEventTelopEffects* EventTelop::setEffects(IEventTelopEffects* effects) {
    IEventTelopEffects* previous = g_eventTelopEffects;
    g_eventTelopEffects = effects;
    return previous;
}

void EventTelop::killSparkles() {
    if (g_eventTelopEffects) g_eventTelopEffects->killByNumber(kSparkleEffect);
}

EventTelop::EventTelop() {
    const float zero[3] = {0, 0, 0};
    const float one[3] = {1, 0, 0};
    position_.set(zero, zero, 0);
    alpha_.set(one, one, 0);
    if (!UIDataBaseMgr::getInstance()) return;
    layout_ = std::make_unique<UIDataBase>();
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    templateRoot_ = layout_->getRoot();
    if (!templateRoot_) vexa::ReportAssertion(__FILE__, __LINE__, "EventTelop::EventTelop");
}

EventTelop::~EventTelop() {
    killSparkles();
    if (telopNode_) telopNode_->setVisible(false);
}

bool EventTelop::isEventMacro(const EventCommand& c) {
    return !c.empty() && c[0] >= kTelopSet && c[0] <= kTelopWaitChildFade;
}

bool EventTelop::eventMacroExecNow(const EventCommand& c, bool&) { return !c.empty() && c[0] == kTelopNow; }

void EventTelop::setLineImage(UINode* parent, const char* path, const EventTelopRecord& record,
                              std::int32_t number) {
    UIImage* image = UI_findImage(parent, path);
    if (!image) return;
    UIImageProp prop = image->getProperty();
    if (UIStyleImageList* set = UI_getStyleImageList(layout_.get(), record.imageSet)) prop.style = set;
    image->setProperty(prop);
    image->setImageNo(number, true);
}

void EventTelop::setTelop(std::int32_t id) {
    const EventTelopRecord& record = EventTelopData::get(id);
    if (!layout_) return;
    if (telopNode_) {
        layout_->deleteNode(telopNode_);
        telopNode_ = nullptr;
    }
    UINode* top = templateRoot_ ? templateRoot_->findNode("top") : nullptr;
    if (!top) return;
    UINode* node = UINode::create(layout_.get());
    if (!node) return;
    node->setParent(top, true);
    telopNode_ = node;
    if (record.namePlate) {
        if (UINode* source = templateRoot_->findNode("clone_targets/name")) {
            UINode* plate = layout_->cloneTree(source, node);
            setLineImage(plate, "image_name", record, record.imageNo);
            // The sparkle starts at the middle of the name picture.
            UIImage* image = UI_findImage(plate, "image_name");
            if (image && g_eventTelopEffects) {
                const UIVec4 corner = image->getWorldPosition();
                const float centre[3] = {corner.x + image->getScaledWidth() / 2,
                                         corner.y + image->getScaledHeight() / 2, corner.z};
                g_eventTelopEffects->playGroup(kNamePlateGroup, centre);
            }
        }
        return;
    }
    const std::int32_t language = MLSetting::getLangType();
    std::int32_t first = record.imageNo;
    if (language != 3) {
        if (eventTelopLangColumn(language) < 0) {
            vexa::ReportAssertion(__FILE__, __LINE__, "EventTelop::setTelop");
            return;
        }
        first = EventTelopData::getImageNo(id, language);
    }
    const std::uint32_t lines = EventTelopData::getLines(record, language);
    if (lines < 1 || lines > 3) return;
    static const char* const kTemplates[] = {"clone_targets/1line", "clone_targets/2line",
                                             "clone_targets/3line"};
    static const char* const kImages[] = {"image1", "image2", "image3"};
    UINode* source = templateRoot_->findNode(kTemplates[lines - 1]);
    if (!source) return;
    UINode* caption = layout_->cloneTree(source, node);
    for (std::uint32_t i = 0; i < lines; ++i)
        setLineImage(caption, kImages[i], record, first + std::int32_t(i));
}

void EventTelop::playChildren(const char* anim) {
    if (!telopNode_) return;
    for (UINode* child = telopNode_->getFirstChild(); child; child = child->getNextBrother())
        if (UIAnimCtrl* ctrl = UI_findAnimCtrl(child, anim)) {
            if (ctrl->isPlaying()) ctrl->skipToEnd();
            ctrl->rewind();
            ctrl->play(true);
        }
}

bool EventTelop::childFadePlaying() const {
    if (!telopNode_) return false;
    for (UINode* child = telopNode_->getFirstChild(); child; child = child->getNextBrother())
        for (const char* name : {"fadeIn", "fadeOut"})
            if (UIAnimCtrl* ctrl = UI_findAnimCtrl(child, name))
                if (ctrl->isPlaying()) return true;
    return false;
}

bool EventTelop::eventMacroExecSet(const EventCommand& c) {
    switch (c[0]) {
        case kTelopSet:
            setTelop(c.size() > 1 ? std::int32_t(c[1]) : -1);
            break;
        case kTelopAlpha: {
            const float from = eventTelopHundredths(c, 1);
            const float to = eventTelopHundredths(c, 2);
            const float time = eventTelopHundredths(c, 3);
            if (to == 0) killSparkles();
            if (time == 0) {
                playChildren(to == 0 ? "a0" : "a255");
                break;
            }
            const float a[3] = {from, 0, 0};
            const float b[3] = {to, 0, 0};
            alpha_.set(a, b, time);
            alphaChanged_ = true;
            break;
        }
        case kTelopMove: {
            float from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
            if (c.size() > 3)
                for (int i = 0; i < 3; ++i) from[i] = eventTelopHundredths(c, std::size_t(1 + i));
            if (c.size() > 6)
                for (int i = 0; i < 3; ++i) to[i] = eventTelopHundredths(c, std::size_t(4 + i));
            movePosition(from, to, eventTelopHundredths(c, 7));
            break;
        }
        case kTelopWait:
            getQueue().startWait(eventTelopHundredths(c, 1));
            break;
        case kTelopChildFade: {
            const bool fadeIn = c.size() > 2 && c[2] == 1;
            if (c.size() < 3 || c[2] == 0) killSparkles();
            if (!telopNode_) break;
            const std::int32_t index = c.size() > 1 ? std::int32_t(c[1]) : 0;
            const float time = eventTelopHundredths(c, 3);
            UINode* child = telopNode_->getChild(index);
            UIAnimCtrl* ctrl = child ? UI_findAnimCtrl(child, fadeIn ? "fadeIn" : "fadeOut") : nullptr;
            if (!ctrl) break;
            ctrl->rewind();
            if (time <= 0) {
                ctrl->play(true);
                ctrl->skipToEnd();
            } else {
                ctrl->setSpeed(1.0f / time);
                ctrl->play(true);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

bool EventTelop::eventMacroExecWait(float dt, const EventCommand& c) {
    switch (c[0]) {
        case kTelopWaitAlpha:
            return alpha_.left <= 0;
        case kTelopWaitMove:
            return position_.left <= 0;
        case kTelopWait:
            return getQueue().tickWait(dt);
        case kTelopWaitChildFade:
            return !childFadePlaying();
        default:
            return true;
    }
}

void EventTelop::setAlphaNow(float alpha) {
    const float a[3] = {alpha, 0, 0};
    alpha_.set(a, a, 0);
    alphaChanged_ = true;
}

void EventTelop::movePosition(const float from[3], const float to[3], float time) {
    position_.set(from, to, time);
    positionChanged_ = true;
}

void EventTelop::clear() {
    if (telopNode_) telopNode_->setVisible(false);
    telopNode_ = nullptr;
}

void EventTelop::update(float dt) {
    if (layout_) layout_->animate(dt);
    if (g_eventTelopEffects) g_eventTelopEffects->update(dt);
    position_.advance(dt);
    alpha_.advance(dt);
    if (!telopNode_) return;
    if (positionChanged_) {
        positionChanged_ = position_.left > 0;
        telopNode_->setPosition(UIVec4{position_.value[0], position_.value[1], position_.value[2], 0});
    }
    if (alphaChanged_) {
        alphaChanged_ = alpha_.left > 0;
        const float a = alpha_.value[0] < 0 ? 0 : (alpha_.value[0] > 1 ? 1 : alpha_.value[0]);
        for (UINode* child = telopNode_->getFirstChild(); child; child = child->getNextBrother())
            child->setColor(UIColor{255, 255, 255, std::uint8_t(a * 255.0f)});
    }
}

void EventTelop::render() {
    if (!draw_ || !layout_) return;
    layout_->render(false, false);
    if (g_eventTelopEffects) g_eventTelopEffects->render();
}

IGameMode* EventTelopGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new EventTelopGameMode(manager);
}

EventTelopGameMode::EventTelopGameMode(GameModeManager* manager) : GameModeBase(manager, kModeType) {
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->append(kRegistryList, this);
}

EventTelopGameMode::~EventTelopGameMode() {
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->remove(kRegistryList, this);
}

bool EventTelopGameMode::update(float dt) {
    telop_.update(dt);
    return true;
}

bool EventTelopGameMode::render() {
    beginPostEffect(false);
    telop_.render();
    return true;
}

bool EventTelopGameMode::eventMacroExecWait(const EventCommand& command, bool* finished) {
    bool done = false;
    telop_.checkEventMacro(command, done);
    if (done && finished) *finished = true;
    return false;
}

bool EventTelopGameMode::eventMacroQuery(const EventCommand& command, EventMacroResult* result) {
    EventMacroResult scratch;
    return telop_.eventMacroQuery(command, result ? *result : scratch);
}
