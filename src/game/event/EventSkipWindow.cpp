#include "game/event/EventSkipWindow.h"

#include "framework/input/QVMouseCursorDevice.h"
#include "game/app/HorlApp.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/app/mode/IGameMode.h"
#include "game/camera/EventCameraPoints.h"
#include "game/chara/Chara.h"
#include "game/data/InputStrID.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/event/DispTutorialGameMode.h"
#include "game/event/Event.h"
#include "game/event/EventExecGameModeBase.h"
#include "game/event/EventManager.h"
#include "game/event/EventTelop.h"
#include "game/event/ObjAccessHelper.h"
#include "game/field/chara/FMICharacter.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr uint32_t kSkipBegin = 0x75000002u;
constexpr uint32_t kSkipEnd = 0x75000003u;
constexpr uint32_t kSkipDropArmed[] = {0x7500001Cu, 0x7500001Du};
constexpr uint32_t kSkipTimedMessage = 0x7500000Fu;
constexpr uint32_t kSkipMessage = 0x75000011u;
constexpr uint32_t kSkipMessageRange = 0x75000014u;
constexpr uint32_t kSkipFadeQuery = 0x7600001Cu;
constexpr uint32_t kSkipBalloonModeType = 2;
constexpr uint32_t kSkipTelopModeType = 7;
constexpr uint32_t kSkipTutorialModeType = 37;
constexpr uint32_t kSkipLogViewerType = 27;
constexpr int32_t kSkipConfirmSound = 1610;
constexpr uint32_t kSkipKillEffect = 0x7300004Du;
constexpr uint32_t kSkipEffectSlots = 10;

EventSkipWindow::ButtonTest g_skipButtonTest = nullptr;
EventSkipWindow::ModeHook g_skipMessageItemFlagClear = nullptr;
constexpr uint32_t kSkipCameraMacro = 0x74000001u;

bool skipWindowPressed() {
    if (g_skipButtonTest) return g_skipButtonTest();
    return InputStrID::isButton(EventSkipWindow::kSkipButton, 1, EventSkipWindow::kSkipLabel, 1,
                                EventSkipWindow::kSkipKeyAssign);
}

// The commands that still reach their receivers while a skip runs.
bool skipWindowPassesWhileSkipping(uint32_t w) {
    return w == 0x74000001u || w == kSkipTimedMessage || w == kSkipMessage || w == kSkipMessageRange ||
           w == 0x75000040u || (w >= 0x7500005Eu && w <= 0x75000064u) || w == kEventMacroEnd;
}

}  // namespace

void EventSkipWindow::setButtonTest(ButtonTest test) { g_skipButtonTest = test; }
void EventSkipWindow::setMessageItemFlagClear(ModeHook hook) { g_skipMessageItemFlagClear = hook; }

EventSkipWindow::EventSkipWindow(EventManager* events)
    : events_(events), manager_(events ? events->getOwner() : nullptr) {
    // The window's layout lives in the UI kit; without it (tools, tests of
    // the mode layer) the window filters commands all the same.
    if (!UIDataBaseMgr::getInstance()) return;
    layout_ = std::make_unique<UIDataBase>();
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    if (UINode* root = layout_->getRoot()) {
        if (UIImage* dimmer = UI_createImage(root, "blackbg", false)) {
            if (UIStyleImage* black = UI_getStyleImage(layout_.get(), "common_black_image")) {
                UIImageProp prop = dimmer->getProperty();
                prop.style = black;
                dimmer->setProperty(prop);
            }
            dimmer->setWidth(1280);
            dimmer->setHeight(720);
            dimmer->setColor(UIColor{255, 255, 255, 200});
            dimmer->setPosition(UIVec4{0, 0, 0, 0});
            dimmer->setVisible(false);
            dimmer_ = dimmer;
        }
        if (UINode* menu = root->findNode("menu")) menu->setVisible(false);
        menu_ = UI_findMenu(root, "menu");
    }
    enter_ = layout_->findAnimCtrl("anim_enter");
    leave_ = layout_->findAnimCtrl("anim_out");
}

EventSkipWindow::~EventSkipWindow() = default;

GameModeManager* EventSkipWindow::modes() const { return manager_; }

bool EventSkipWindow::filterCommand(EventCommand& c) {
    if (c.empty()) return true;
    const uint32_t w = c[0];
    if (w == kSkipBegin) allowed_ = true;
    if (w == kSkipEnd) {
        allowed_ = false;
        if (armed_) {
            armed_ = false;
            finishSkip();
        }
    }
    if (!armed_) return true;
    for (uint32_t dropped : kSkipDropArmed)
        if (w == dropped) return false;
    if (skipping_ && !skipWindowPassesWhileSkipping(w)) return false;
    if (w == kSkipTimedMessage) {
        c[0] = kSkipMessage;
    } else if (w == kSkipMessageRange) {
        c[0] = kSkipMessage;
        if (c.size() > 2) c[2] = c[1];
    }
    return true;
}

bool EventSkipWindow::fadeState(int32_t& type, bool& busy) const {
    const EventMacroResult r = GameModeUtil::execEventCommand(EventCommand{kSkipFadeQuery});
    type = r.value2;
    busy = r.answer2;
    return r.answer;
}

void EventSkipWindow::sendToBalloonMode(const EventCommand& command) {
    GameModeManager* m = modes();
    if (!m) return;
    if (auto* balloon = dynamic_cast<GameModeBaseWrapper*>(m->findMode(kSkipBalloonModeType, 3)))
        balloon->eventMacroExecSet(command);
}

void EventSkipWindow::stopVoices() {
    if (IEventSoundService* sound = EventSound::getService()) sound->stopVoice(0);
}

// The game stands still under the open window: game time stops (the UI
// keeps the real frame time) and so does the game's sound.
void EventSkipWindow::pauseGame(bool on) {
    if (HorlApp* app = HorlApp::get()) app->setGameTimeStopped(on);
    if (IEventSoundService* sound = EventSound::getService()) sound->pause(on);
}

void EventSkipWindow::handleInputs(float dt) {
    GameModeManager* m = modes();
    if (!open_) {
        const bool viewer = m && m->findMode(kSkipLogViewerType, 2);
        if (!allowed_ || armed_ || viewer) return;
        int32_t type = -1;
        bool busy = false;
        fadeState(type, busy);
        if ((type != 1 && type != 3) || busy) return;
        if (!skipWindowPressed()) return;
        openWindow();
        return;
    }
    if (placePointer_) placePointerOnMenu();
    if (layout_) layout_->handleInputs(dt);
    if (!menu_) return;
    const int32_t result = menu_->getInputResult();
    if (result != UIMenu::kResultDecided && result != UIMenu::kResultCancelled) return;
    menu_->clearInputResult();
    onMenuResult(result, menu_->getCursorIndex());
}

void EventSkipWindow::placePointerOnMenu() {
    brisal::QVMouseCursorDevice* mouse = brisal::QVMouseCursorDevice::get();
    if (!mouse || !mouse->isActive()) return;
    placePointer_ = false;
    UINode* row = menu_ ? menu_->getCursorItemNode() : nullptr;
    UINode* area = row ? row->findNode("mouse_area") : nullptr;
    if (!area) return;
    // The area's place in the 1280 x 720 layout, a little inside its corner.
    const UIVec4 p = area->getWorldPosition();
    int32_t width = 0, height = 0;
    mouse->getClientSize(&width, &height);
    const auto clampTo = [](float v, int32_t size) {
        return int32_t(v < 0 ? 0 : (v > float(size) ? float(size) : v));
    };
    mouse->setPosition(clampTo(float(width) * (p.x + 5) / 1280.0f, width),
                       clampTo(float(height) * (p.y + 5) / 720.0f, height));
}

void EventSkipWindow::onMenuResult(int32_t result, int32_t row) {
    if (!open_) return;
    if (result == UIMenu::kResultCancelled) {
        closeWindow();
        return;
    }
    if (result != UIMenu::kResultDecided) return;
    closeWindow();
    if (row != 0) return;
    armed_ = true;
    skipping_ = false;
    if (IEventSoundService* sound = EventSound::getService()) {
        SERequest request;
        request.id = kSkipConfirmSound;
        sound->playSE(request);
    }
    confirmSkip();
}

void EventSkipWindow::openWindow() {
    open_ = true;
    if (enter_) {
        enter_->rewind();
        enter_->play(true);
    }
    if (dimmer_) dimmer_->setVisible(true);
    if (menu_) {
        menu_->setVisible(true);
        menu_->setActive(true);
        menu_->setCursorIndex(1);
    }
    if (HorlApp* app = HorlApp::get()) app->setGameTimeStopped(true);
    sendToBalloonMode(EventCommand{0x75F00009u, 0});
    if (IEventSoundService* sound = EventSound::getService()) sound->pause(true);
    placePointer_ = true;
}

void EventSkipWindow::closeWindow() {
    open_ = false;
    if (leave_) {
        leave_->rewind();
        leave_->play(true);
    }
    if (dimmer_) dimmer_->setVisible(false);
    if (menu_) menu_->setActive(false);
    pauseGame(false);
    sendToBalloonMode(EventCommand{0x75F00009u, 1});
}

void EventSkipWindow::confirmSkip() {
    GameModeManager* m = modes();
    stopVoices();
    if (events_) events_->execFront(0.0f, EventCommand{0x75F0000Au, 1});
    if (m) m->eventMacroExecSet(EventCommand{0x75300001u, 1}, 0.0f);
    if (m)
        if (auto* telop = dynamic_cast<EventTelopGameMode*>(m->findMode(kSkipTelopModeType, 3)))
            telop->getTelop().setDrawFlag(false);
    if (m) m->eventMacroExecSet(EventCommand{0x7500002Eu}, 0.0f);
    if (m && g_skipMessageItemFlagClear)
        if (IGameMode* item = m->findMode(kMessageItemModeType, 3)) g_skipMessageItemFlagClear(*item);
    sendToBalloonMode(EventCommand{0x75F0000Du, 1, 2, 50});
    stopVoices();
}

void EventSkipWindow::beginSkip() {
    skipping_ = true;
    sendToBalloonMode(EventCommand{0x75F00008u, 1});
    sendToBalloonMode(EventCommand{0x75000015u, 0});
    if (GameModeManager* m = modes()) m->eventMacroPush(EventCommand{0x75F0000Cu, 0});
}

void EventSkipWindow::finishSkip() {
    skipping_ = false;
    GameModeManager* m = modes();
    if (events_) events_->execFront(0.0f, EventCommand{0x75F0000Bu});
    if (m) m->eventMacroExecSet(EventCommand{0x75F0000Au, 0}, 0.0f);
    sendToBalloonMode(EventCommand{0x75F00008u, 0});
    if (m)
        if (auto* tutorial = dynamic_cast<DispTutorialGameMode*>(m->findMode(kSkipTutorialModeType, 3)))
            tutorial->clearPictures();
    if (m) {
        m->eventMacroExecSet(EventCommand{0x7400002Fu}, 0.0f);
        m->eventMacroPush(EventCommand{0x75F0000Eu, 0});
    }
    resetPlayerTurn();
    // The effects the field player's character left running are killed.
    if (Chara* player = ObjAccessHelper::findFieldChara(0))
        if (IEventCharaEffects* effects = EventCharaEffects::getService())
            for (uint32_t i = 0; i < kSkipEffectSlots; ++i)
                effects->execEffectCommand(*player, EventCommand{kSkipKillEffect, 0, i});
    restartFollowCamera();
}

// A turn of the field player that the skipped stretch started stops where
// it is.
void EventSkipWindow::resetPlayerTurn() {
    if (FMICharacter* player = FMEntityAccess::getPlayer())
        if (Chara* model = player->getModel()) model->stopRotCurve();
}

// A camera that was following the player is handed back to it by a small
// event of two camera commands, queued before the last event.
void EventSkipWindow::restartFollowCamera() {
    if (!events_) return;
    EventCameraPoints* camera = ObjAccessHelper::findCamera(0);
    if (!camera || camera->getControllerKind() != kFollowCameraKind) return;
    auto* event = new Event(events_);
    event->setCommandList(0, {kSkipCameraMacro, 1, kSkipCameraMacro, 5, kEventMacroEnd});
    event->pushEntry(0);
    events_->pushEvent(event, EventManager::kStartBeforeLast);
}

void EventSkipWindow::update(float dt) {
    // While the game is paused the window runs on the real frame time.
    const HorlApp* app = HorlApp::get();
    if (layout_) layout_->animate(app && app->isGameTimeStopped() ? app->unscaledFrameTime() : dt);
    if (!armed_ || skipping_) return;
    int32_t type = -1;
    bool busy = false;
    fadeState(type, busy);
    if ((type == 0 || type == 2) && !busy) beginSkip();
}

void EventSkipWindow::render() {
    if (layout_) layout_->render(false, false);
}
