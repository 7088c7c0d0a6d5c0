#include "game/event/BalloonSelectMode.h"

#include <vector>

#include "game/app/mode/GameModeFactory.h"
#include "game/event/BalloonSelect.h"
#include "game/event/EventStruct.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/UIScreenPointer.h"

namespace {

constexpr std::uint32_t kBalloonSelectShowPreset = 0x75000019u;
constexpr std::uint32_t kBalloonSelectShowConditional = 0x7500001Au;
constexpr std::uint32_t kBalloonSelectQueryValue = 0x76000011u;

bool balloonSelectModeWord(const EventCommand& c) {
    return !c.empty() && (c[0] == kBalloonSelectShowPreset || c[0] == kBalloonSelectShowConditional);
}

}  // namespace

BalloonSelectMode::BalloonSelectMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType), balloon_(std::make_unique<BalloonSelect>(2)) {
    balloon_->setVisible(false);
}

BalloonSelectMode::~BalloonSelectMode() = default;

IGameMode* BalloonSelectMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new BalloonSelectMode(manager);
}

void BalloonSelectMode::registerMode() { GameModeFactory::registerCreator(kModeType, &BalloonSelectMode::create); }

bool BalloonSelectMode::handleInputs(float dt) {
    balloon_->handleInputs(dt);
    return true;
}

bool BalloonSelectMode::update(float dt) {
    balloon_->animate(dt);
    return true;
}

bool BalloonSelectMode::render() {
    balloon_->render();
    if (balloon_->isVisible())
        if (UIScreenPointer* pointer = UIScreenPointer::getInstance()) pointer->render();
    return true;
}

bool BalloonSelectMode::isEventMacro(const EventCommand& command) { return balloonSelectModeWord(command); }

bool BalloonSelectMode::eventMacroExecNow(const EventCommand& command, bool& done) {
    (void)done;
    return balloonSelectModeWord(command);
}

bool BalloonSelectMode::isEventQuery(const EventCommand& command, EventMacroResult& result) {
    (void)result;
    return !command.empty() && command[0] == kBalloonSelectQueryValue;
}

void BalloonSelectMode::open() {
    if (balloon_->isVisible()) return;
    balloon_->setVisible(true);  // which also asks for the pointer to move onto the menu
}

bool BalloonSelectMode::eventMacroExecSet(const EventCommand& command) {
    if (command.empty()) return false;
    BalloonSelect& b = *balloon_;
    if (command[0] == kBalloonSelectShowPreset) {
        const std::int32_t preset = eventOperand(command, 2, -1);
        b.setCancelValue(std::uint32_t(eventOperand(command, 3, 0)));
        b.setCancelAllowed(eventOperand(command, 4, 1) != 0);
        b.setBalloonSelectPreset(std::uint32_t(preset), kMessageId);
        // The preset load resets the cancel value (to 0) as it stands.
        b.setPadButton(2, b.isCancelAllowed(), BalloonSelect::kCancelLabel);
        b.setPadButton(31, true, kHelpLabel);
        std::vector<std::uint32_t> values;
        for (std::int32_t i = 0; i < b.getLineCount(); ++i) values.push_back(std::uint32_t(i));
        b.setBalloonSelectLineValueData(values);
        open();
        return true;
    }
    if (command[0] == kBalloonSelectShowConditional) {
        const std::int32_t preset = eventOperand(command, 2, -1);
        const std::vector<std::uint32_t> ids = BalloonSelect::getPresetIds(std::uint32_t(preset));
        std::vector<std::uint32_t> offered, values;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::int32_t condition =
                i < std::size_t(kConditionCount) ? eventOperand(command, 3 + i, 0) : 0;
            if (condition <= 0 || UserDataEvent::getExecFlag(condition)) {
                offered.push_back(ids[i]);
                values.push_back(std::uint32_t(i));
            }
        }
        b.setCancelAllowed(false);
        b.setBalloonSelect(offered, kMessageId);
        b.setPadButton(2, false, BalloonSelect::kCancelLabel);
        b.setCancelValue(0);
        b.setBalloonSelectLineValueData(values);
        open();
        return true;
    }
    return false;
}

bool BalloonSelectMode::eventMacroExecWait(float dt, const EventCommand& command) {
    (void)dt;
    if (!balloonSelectModeWord(command)) return true;
    if (balloon_->isVisible() && balloon_->getState() != BalloonSelect::kStateDone) return false;
    balloon_->setVisible(false);
    return true;
}

bool BalloonSelectMode::eventQuery(const EventCommand& command, EventMacroResult& result) {
    if (command.empty() || command[0] != kBalloonSelectQueryValue) return false;
    const std::int32_t value =
        balloon_->isCancelled() ? std::int32_t(balloon_->getCancelValue()) : balloon_->getCursorValue();
    // The event reads the answer's id; the value field carries it too.
    result.value = value;
    result.id = value;
    result.answer = true;
    return true;
}
