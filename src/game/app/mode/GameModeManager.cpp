#include "game/app/mode/GameModeManager.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVNowLoading.h"
#include "framework/input/QVInputManager.h"
#include "game/app/HorlApp.h"
#include "game/app/ObjectRegistry.h"
#include "game/save/AutoSaveManager.h"
#include "game/app/ScreenCapture.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/IGameMode.h"
#include "game/app/mode/TimeScaleControl.h"
#include "game/effect/PostEffectManager.h"
#include "game/event/EventManager.h"
#include "game/event/EventSkipWindow.h"
#include "game/event/EventStruct.h"

namespace {

GameModeManager::QuickMenuHook g_quickMenuHook = nullptr;
GameModeManager::ScreenModeHooks g_screenModeHooks;
void (*g_fixCharaHook)(int) = nullptr;

constexpr size_t kInitialRoom = 16;

bool isDebugType(uint32_t type) { return (type >= 50 && type <= 65) || type == 67 || type == 68; }

void forceNowLoadingSleep() {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance())
        if (brisal::QVNowLoading* nl = fw->getNowLoading()) nl->forceSleep();
}

}  // namespace

void GameModeManager::setQuickMenuHook(QuickMenuHook hook) { g_quickMenuHook = hook; }
void GameModeManager::setScreenModeHooks(const ScreenModeHooks& hooks) { g_screenModeHooks = hooks; }
void GameModeManager::setFixCharaHook(void (*hook)(int)) { g_fixCharaHook = hook; }

GameModeManager::GameModeManager() {
    for (uint32_t l = 0; l < kLayerCount; ++l) {
        layers_[l].reserve(kInitialRoom);
        queues_[l].reserve(kInitialRoom);
    }
    eventManager_ = std::make_unique<EventManager>(this);
    postEffect_ = std::make_unique<PostEffectManager>();
    postEffect_->initialize();
    timeScale_ = std::make_unique<TimeScaleControl>();
    timeScale_->initializeChannels();
    skipWindow_ = std::make_unique<EventSkipWindow>(eventManager_.get());
    if (ObjectRegistry* registry = ObjectRegistry::getInstance())
        registry->append(ObjectRegistry::kListGameModeManager, this);
}

GameModeManager::~GameModeManager() {
    for (uint32_t l = 0; l < kLayerCount; ++l)
        while (!layers_[l].empty()) stackCondPop(l);
    timeScale_.reset();
    postEffect_.reset();
    skipWindow_.reset();
    eventManager_.reset();
    if (ObjectRegistry* registry = ObjectRegistry::getInstance())
        registry->remove(ObjectRegistry::kListGameModeManager, this);
}

GameModeManager* GameModeManager::getActive() {
    ObjectRegistry* registry = ObjectRegistry::getInstance();
    return registry ? static_cast<GameModeManager*>(registry->last(ObjectRegistry::kListGameModeManager))
                    : nullptr;
}

bool GameModeManager::isEndRequested() const {
    brisal::QVFramework* fw = brisal::QVFramework::instance();
    return fw && fw->endRequested.load() != 0;
}

void GameModeManager::requestFrameReset() {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) fw->resetFrameTime = 1;
    forceNowLoadingSleep();
}

// ---- requests ----

void GameModeManager::queueRequest(uint32_t layer, uint32_t command, const GAMEMODE_CREATE_DATA& data) {
    if (!VEXA_ASSERT(layer < kLayerCount)) return;
    queues_[layer].push_back(Request{command, data});
    requestPending_ = true;
}

void GameModeManager::requestPush(uint32_t layer, const GAMEMODE_CREATE_DATA& data) {
    queueRequest(layer, kPush, data);
}
void GameModeManager::requestPop(uint32_t layer) { queueRequest(layer, kPop, GAMEMODE_CREATE_DATA()); }
void GameModeManager::requestChange(uint32_t layer, const GAMEMODE_CREATE_DATA& data) {
    queueRequest(layer, kChange, data);
}
void GameModeManager::requestAllPop(uint32_t layer) { queueRequest(layer, kAllPop, GAMEMODE_CREATE_DATA()); }
void GameModeManager::requestAdd(uint32_t layer, const GAMEMODE_CREATE_DATA& data) {
    queueRequest(layer, kAdd, data);
}
void GameModeManager::requestErase(uint32_t layer, const GAMEMODE_CREATE_DATA& data) {
    queueRequest(layer, kErase, data);
}

void GameModeManager::flushRequests() {
    if (layers_[0].empty()) layers_[0].emplace_back().reserve(kInitialRoom);
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        // Requests this layer's flush itself queues on the layer are applied
        // in the same flush.
        for (size_t i = 0; i < queues_[layer].size(); ++i) {
            const Request request = queues_[layer][i];
            switch (request.command) {
                case kPush:
                    stackCondPush(layer, createGameMode(request.data));
                    break;
                case kPop:
                    stackCondPop(layer);
                    break;
                case kChange:
                    // The old group goes first, even when the new mode cannot
                    // be built: the request asked for the old group to end.
                    if (!layers_[layer].empty())
                        while (!layers_[layer].back().empty())
                            stackCondErase(layer, layers_[layer].back().back());
                    stackCondAdd(layer, createGameMode(request.data));
                    break;
                case kAllPop:
                    while (!layers_[layer].empty()) stackCondPop(layer);
                    break;
                case kAdd:
                    if ((request.data.modeType == 0 || request.data.modeType == 11) && g_fixCharaHook)
                        g_fixCharaHook(1);
                    stackCondAdd(layer, createGameMode(request.data));
                    break;
                case kErase: {
                    // The request's own layer first: a mode of the same type
                    // on a lower layer would otherwise be found, missed on
                    // this layer, and leave this layer's mode in place.
                    IGameMode* target = findGameMode(request.data.modeType, layer);
                    for (uint32_t l = 0; l < kLayerCount && !target; ++l)
                        target = findGameMode(request.data.modeType, l);
                    if (target) stackCondErase(layer, target);
                    break;
                }
                default:
                    break;
            }
        }
        queues_[layer].clear();
    }
}

// ---- stacks ----

IGameMode* GameModeManager::createGameMode(const GAMEMODE_CREATE_DATA& data) {
    return GameModeFactory::create(this, data);
}

void GameModeManager::stackCondPush(uint32_t layer, IGameMode* mode) {
    if (!mode) return;
    if (layer >= kLayerCount) {
        vexa::DebugPrint("GameModeManager::stackCondPush Error %d\n", int(layer));
        vexa::ReportAssertion(__FILE__, __LINE__, "GameModeManager::stackCondPush");
        delete mode;
        return;
    }
    std::vector<Stack>& stacks = layers_[layer];
    if (stacks.empty()) stacks.emplace_back().reserve(kInitialRoom);
    const uint32_t type = mode->getGameModeType();
    // A copy: a covered mode may queue requests but must not see the new stack.
    const Stack covered = stacks.back();
    for (IGameMode* m : covered) m->onStackPushed(type);
    Stack fresh;
    fresh.reserve(kInitialRoom);
    fresh.push_back(mode);
    stacks.push_back(std::move(fresh));
    mode->setLayer(layer);
    mode->initialize();
    requestFrameReset();
}

void GameModeManager::stackCondAdd(uint32_t layer, IGameMode* mode) {
    if (!mode) return;
    if (layer >= kLayerCount) {
        vexa::DebugPrint("GameModeManager::stackCondAdd Error %d\n", int(layer));
        vexa::ReportAssertion(__FILE__, __LINE__, "GameModeManager::stackCondAdd");
        delete mode;
        return;
    }
    std::vector<Stack>& stacks = layers_[layer];
    if (stacks.empty()) stacks.emplace_back().reserve(kInitialRoom);
    stacks.back().push_back(mode);
    mode->setLayer(layer);
    mode->initialize();
    requestFrameReset();
}

void GameModeManager::stackCondErase(uint32_t layer, IGameMode* mode) {
    if (!mode || layer >= kLayerCount || layers_[layer].empty()) return;
    Stack& top = layers_[layer].back();
    auto it = std::find(top.begin(), top.end(), mode);
    if (it == top.end()) {
        vexa::DebugPrint("GameModeManager::stackCondErase Not found\n");
        return;
    }
    top.erase(it);
    delete mode;
}

void GameModeManager::stackCondPop(uint32_t layer) {
    if (layer >= kLayerCount || layers_[layer].empty()) return;
    std::vector<uint32_t> deletedTypes;
    Stack& top = layers_[layer].back();
    while (!top.empty()) {
        IGameMode* mode = top.back();
        const uint32_t type = mode->getGameModeType();
        vexa::DebugPrint("#=# [%3d]: (%s) before delete\n", mode->getDebugId(), mode->getGameModeTypeName());
        deletedTypes.push_back(type);
        delete mode;
        top.pop_back();
    }
    layers_[layer].pop_back();
    if (layers_[layer].empty()) return;
    const Stack uncovered = layers_[layer].back();
    for (uint32_t type : deletedTypes)
        for (IGameMode* m : uncovered) m->onStackPopped(type);
}

// ---- queries ----

const GameModeManager::Stack* GameModeManager::topStack(uint32_t layer) const {
    return layer < kLayerCount && !layers_[layer].empty() ? &layers_[layer].back() : nullptr;
}

IGameMode* GameModeManager::findGameMode(uint32_t type, uint32_t layer) const {
    const uint32_t first = layer < kLayerCount ? layer : 0;
    const uint32_t last = layer < kLayerCount ? layer : kLayerCount - 1;
    for (uint32_t l = first; l <= last; ++l)
        if (const Stack* top = topStack(l))
            for (IGameMode* m : *top)
                if (m->isGameModeType(type)) return m;
    return nullptr;
}

IGameMode* GameModeManager::searchGameMode(uint32_t type, uint32_t layer) const {
    const uint32_t first = layer < kLayerCount ? layer : 0;
    const uint32_t last = layer < kLayerCount ? layer : kLayerCount - 1;
    for (uint32_t l = first; l <= last; ++l)
        for (const Stack& stack : layers_[l])
            for (IGameMode* m : stack)
                if (m->isGameModeType(type)) return m;
    return nullptr;
}

IGameMode* GameModeManager::getTopGameMode(uint32_t layer) const {
    const Stack* top = topStack(layer);
    return top && !top->empty() ? top->back() : nullptr;
}

bool GameModeManager::isTopStackEmpty(uint32_t layer) const {
    if (layer >= kLayerCount) return false;
    const Stack* top = topStack(layer);
    return !top || top->empty();
}

bool GameModeManager::isExistGameModeInNextList(uint32_t type, uint32_t layer) const {
    if (layer >= kLayerCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "GameModeManager::isExistGameModeInNextList");
        return false;
    }
    for (const Request& r : queues_[layer])
        if (r.data.modeType == type) return true;
    return false;
}

bool GameModeManager::isExistGameModeOrRequest(uint32_t type, uint32_t layer) const {
    return findGameMode(type, layer) || isExistGameModeInNextList(type, layer);
}

bool GameModeManager::isDebugGameModeOpen(uint32_t layer) const {
    const uint32_t first = layer < kLayerCount ? layer : 0;
    const uint32_t last = layer < kLayerCount ? layer : kLayerCount - 1;
    for (uint32_t l = first; l <= last; ++l)
        if (const Stack* top = topStack(l))
            for (IGameMode* m : *top)
                if (isDebugType(m->getGameModeType())) return true;
    return false;
}

// ---- fixed step ----

void GameModeManager::setFixedStep(bool flag, int32_t count) {
    fixedStep_ = flag;
    fixedStepCount_ = count;
}

bool GameModeManager::stepFixedStepCount() {
    const bool was = fixedStep_;
    if (--fixedStepCount_ <= 0) {
        fixedStep_ = false;
        fixedStepCount_ = 0;
    }
    return was;
}

// ---- frame ----

void GameModeManager::handleInputs(float dt) {
    skipWindow_->handleInputs(dt);
    if (fixedStep_) dt = kFixedStep;

    if (!findGameMode(kQuickMenuType, 0) && g_quickMenuHook && g_quickMenuHook()) {
        requestPush(0, GAMEMODE_CREATE_DATA(kQuickMenuType));
        return;
    }

    bool anyModes = false;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top || top->empty()) continue;
        anyModes = true;
        // A copy: input handlers may queue requests.
        const Stack modes = *top;
        if (!eventInputAllLayers_ && eventManager_->isEventExec() && layer <= 1) {
            if (!eventManager_->isLastEventNumbered()) continue;
            for (IGameMode* m : modes) {
                const uint32_t input = m->getEventInputType();
                if (input == 9 || input == 10) m->handleInputs(dt);
            }
            continue;
        }
        for (IGameMode* m : modes) m->handleInputs(dt);
    }

    if (anyModes && g_screenModeHooks.togglePressed && g_screenModeHooks.togglePressed() &&
        g_screenModeHooks.getScreenMode && g_screenModeHooks.setScreenMode) {
        const int current = g_screenModeHooks.getScreenMode();
        int next;
        if (current == 0 || current == 1) {
            rememberedScreenMode_ = current;
            next = 2;
        } else if (current == 2) {
            next = rememberedScreenMode_;
        } else {
            vexa::ReportAssertion(__FILE__, __LINE__, "GameModeManager::handleInputs");
            return;
        }
        g_screenModeHooks.setScreenMode(next);
        vexa::DebugPrint("GraphicsOption Changed ScrrenMode %d\n", next);
    }
}

bool GameModeManager::runPumpUntilDone(float dt) {
    for (int pass = 0; pass < kMaxEventPumpPasses; ++pass) {
        eventMacroUpdate(dt);
        if (eventManager_->update(dt)) return true;
    }
    vexa::DebugPrint("GameModeManager::animate event pump limit %d\n", kMaxEventPumpPasses);
    return false;
}

// One update pass over the top stacks; returns how many modes asked for a
// repeat, or -1 when the end request came.
int32_t GameModeManager::updatePass(float dt) {
    int32_t repeats = 0;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        const Stack modes = *top;
        for (IGameMode* m : modes) {
            if (m->isUpdate()) {
                m->updateEventMacro(dt);
                forceNowLoadingSleep();
                m->update(dt);
                if (isEndRequested()) return -1;
            }
        }
        // Modes deleted meanwhile are not in the top stack any more.
        if (const Stack* now = topStack(layer))
            for (IGameMode* m : *now) {
                if (m->isRepeatRequest()) ++repeats;
                m->clearRepeatRequest();
            }
    }
    return repeats;
}

bool GameModeManager::animate(float dt) {
    skipWindow_->update(dt);
    if (stepFixedStepCount()) dt = kFixedStep;

    timeScale_->update(0, dt);
    dt *= timeScale_->scale(0);
    for (int channel = 1; channel <= 4; ++channel) timeScale_->update(channel, dt);
    // The auto-save runs beside whatever mode is on screen.
    if (AutoSaveManager* autoSave = AutoSaveManager::getInstance()) autoSave->Animate(dt);

    for (int requestPass = 0;; ++requestPass) {
        if (isEndRequested()) return false;
        flushRequests();
        if (isEndRequested()) return false;
        requestPending_ = false;

        animateModes(dt);
        if (isEndRequested()) return false;

        runPumpUntilDone(dt);
        if (isEndRequested()) return false;

        postEffect_->update(dt * timeScale_->scale(4));
        if (isEndRequested()) return false;

        int repeatPass = 0;
        for (;;) {
            const int32_t repeats = updatePass(dt);
            if (repeats < 0) return false;
            if (repeats == 0) break;
            brisal::QVInputManager::clearInput();
            if (requestPending_) break;
            if (++repeatPass >= kMaxRepeatPasses) {
                vexa::DebugPrint("GameModeManager::animate repeat limit %d\n", kMaxRepeatPasses);
                break;
            }
        }
        if (!requestPending_) break;
        brisal::QVInputManager::clearInput();
        if (requestPass + 1 >= kMaxRequestPasses) {
            // The requests stay queued for the next frame.
            vexa::DebugPrint("GameModeManager::animate request limit %d\n", kMaxRequestPasses);
            break;
        }
    }
    return true;
}

void GameModeManager::animateModes(float dt) {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        const Stack modes = *top;
        for (IGameMode* m : modes) m->animate(dt);
    }
}

bool GameModeManager::render() {
    if (renderSuppressed_) return true;
    const bool post = postEffect_->isEnabled();
    if (post) {
        brisal::QVFramework* fw = brisal::QVFramework::instance();
        postEffect_->redirectToSceneTarget(fw ? fw->clearColor : 0);
    }
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        Stack visible;
        for (IGameMode* m : *top)
            if (m->isVisible()) visible.push_back(m);
        std::sort(visible.begin(), visible.end(),
                  [](IGameMode* a, IGameMode* b) { return a->getRenderPriority() < b->getRenderPriority(); });
        for (IGameMode* m : visible) m->render();
    }
    if (AutoSaveManager* autoSave = AutoSaveManager::getInstance()) autoSave->Render();
    skipWindow_->render();
    if (ScreenCapture* capture = ScreenCapture::getInstance()) capture->captureScreen(0);
    if (post) postEffect_->finishChain();
    return true;
}

// ---- events ----

void GameModeManager::eventMacroUpdate(float dt) {
    EventCommand command;
    while (eventManager_->takeCommand(command)) {
        if (!skipWindow_->filterCommand(command)) continue;
        if (!eventManager_->execFront(dt, command)) eventMacroExecSet(command, dt);
    }
    eventManager_->updateFront(dt);
}

namespace {
// The post-effect and time-scale receivers still read end-terminated words.
std::vector<uint32_t> terminated(const EventCommand& command) {
    std::vector<uint32_t> words(command);
    words.push_back(kEventMacroEnd);
    return words;
}
}  // namespace

bool GameModeManager::eventMacroExecSet(const EventCommand& command, float dt) {
    if (command.empty()) return false;
    const std::vector<uint32_t> words = terminated(command);
    if (postEffect_->eventMacroExecSet(words.data())) return true;
    if (timeScale_->eventMacroExecSet(words.data())) return true;
    bool answer = false;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        const Stack modes = *top;
        for (IGameMode* m : modes) {
            answer = m->eventMacroExecSet(dt, command);
            if (answer) break;
        }
    }
    return answer;
}

void GameModeManager::eventMacroExecCommand(const uint32_t* words, size_t count, float dt, bool immediate) {
    if (!words) return;
    Event temporary(eventManager_.get());
    EventCommand list;
    makeEventCommand(list, words, count, true);
    list.push_back(kEventMacroEnd);
    temporary.setCommandList(0, list);
    temporary.pushEntry(0);
    EventSequenceData* sequence = temporary.getData().findSequence(0);
    EventCommand command;
    while (sequence && sequence->takeCommand(command, true)) {
        if (command[0] == kEventMacroEnd) break;
        if (immediate)
            eventMacroExecSet(command, dt);
        else
            eventMacroPush(command);
    }
}

bool GameModeManager::eventMacroExecWait(const EventCommand& command) {
    if (command.empty()) return false;
    bool finished = false;
    const std::vector<uint32_t> words = terminated(command);
    if (postEffect_->eventMacroExecWait(words.data(), &finished)) return finished;
    if (command[0] == kEventMacroWaitMovie && !findGameMode(kMovieType, 3)) return true;
    if (command[0] == kEventMacroWaitTimeScale && command.size() > 1 &&
        !timeScale_->isActive(int32_t(command[1])))
        return true;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        for (IGameMode* m : *top)
            if (m->eventMacroExecWait(command, &finished)) break;
    }
    return finished;
}

EventMacroResult GameModeManager::queryModeInfo(const EventCommand& command) {
    EventMacroResult result;
    if (command.empty()) return result;
    if (eventManager_->queryFront(command, result)) {
        result.answer = true;
        return result;
    }
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        for (IGameMode* m : *top)
            if (m->eventMacroQuery(command, &result)) {
                result.answer = true;
                break;
            }
    }
    return result;
}

bool GameModeManager::eventMacroPush(const EventCommand& command) {
    if (command.empty()) return false;
    bool answer = false;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        const Stack modes = *top;
        for (IGameMode* m : modes) {
            answer = m->pushEventMacro(command);
            if (answer) break;
        }
    }
    return answer;
}

IGameMode* GameModeManager::findEventMacroTarget(const EventCommand& command) {
    IGameMode* found = nullptr;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const Stack* top = topStack(layer);
        if (!top) continue;
        for (IGameMode* m : *top)
            if (m->isEventMacroTarget(command)) {
                found = m;
                break;
            }
    }
    return found;
}

bool GameModeManager::updateUntilEventsDone(float dt) {
    for (int pass = 0; pass < kMaxEventPumpPasses; ++pass) {
        if (!eventManager_->isEventExec()) return true;
        eventMacroUpdate(dt);
        eventManager_->update(dt);
    }
    if (!eventManager_->isEventExec()) return true;
    vexa::DebugPrint("GameModeManager::updateUntilEventsDone: %u events still running after %d passes\n",
                     eventManager_->getEventCount(), kMaxEventPumpPasses);
    return false;
}

void GameModeManager::eventMacroStep(float dt) {
    eventMacroUpdate(dt);
    eventManager_->update(dt);
}

void GameModeManager::eventStart() {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (const Stack* top = topStack(layer)) {
            const Stack modes = *top;
            for (IGameMode* m : modes) m->eventStart();
        }
}

void GameModeManager::eventEnd() {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (const Stack* top = topStack(layer)) {
            const Stack modes = *top;
            for (IGameMode* m : modes) m->eventEnd();
        }
}

void GameModeManager::eventPush(uint32_t count) {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (const Stack* top = topStack(layer))
            for (IGameMode* m : *top) m->eventPush(count);
}

void GameModeManager::eventPop(uint32_t count) {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (const Stack* top = topStack(layer))
            for (IGameMode* m : *top) m->eventPop(count);
}

void GameModeManager::changeLanguage(int32_t language) {
    brisal::QVFramework* fw = brisal::QVFramework::instance();
    brisal::QVNowLoading* nl = fw ? fw->getNowLoading() : nullptr;
    if (nl) nl->setActive(false, true);
    renderSuppressed_ = true;
    if (HorlApp* app = HorlApp::get()) app->changeLanguage(language);
    skipWindow_ = std::make_unique<EventSkipWindow>(eventManager_.get());
    renderSuppressed_ = false;
    if (nl) nl->setActive(true, true);
}
