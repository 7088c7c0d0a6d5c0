#include "game/ui/ChoiceTextBuilder.h"

#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/event/BalloonChoiceText.h"
#include "game/event/BalloonSelect.h"

void ChoiceTextBuilder::Layout::setChoices(const std::vector<std::string>& texts) {
    choices_.clear();
    for (const std::string& t : texts) choices_.push_back({t});
    selected_ = 0;
}

std::int32_t ChoiceTextBuilder::Layout::update(PadConStrID& pad, float dt, bool cancelAllowed) {
    switch (pad.animate(dt)) {
        case 0:
            return kAnswerDecided;
        case 2:
            selected_ = pad.getCursorY();
            return kAnswerMoved;
        case 1:
            return cancelAllowed ? kAnswerCancelled : kAnswerNone;
        default:
            return kAnswerNone;
    }
}

ChoiceTextBuilder::ChoiceTextBuilder(GameModeManager* manager)
    : manager_(manager), pad_(std::make_unique<PadConStrID>()) {
    choices_.reserve(32);
    const char* text = TextData::getStr(kDefaultMessageId);
    defaultMessage_ = text ? text : "";
}

ChoiceTextBuilder::~ChoiceTextBuilder() = default;

void ChoiceTextBuilder::begin(bool clear) {
    if (clear) choices_.clear();
}

void ChoiceTextBuilder::finish() {
    result_ = -1;
    selected_ = 0;
    decided_ = false;
    const std::size_t n = choices_.size();
    current_ = n == 2 ? &layouts_[1] : (n == 0 ? &layouts_[0] : &layouts_[2]);
    current_->setChoices(choices_);
    const std::int32_t rows = std::int32_t(n);
    if (rows != padRows_) {
        padRows_ = rows;
        pad_->setup(1, rows > 0 ? rows : 1, nullptr, true);
    }
    pad_->setEnableStrID(1, 1, kDecideLabel);
    pad_->setEnableStrID(2, cancelAllowed_ ? 1 : 0, kCancelLabel);
    pad_->setEnableStrID(15, 0, kHelpLabel);
    pad_->setCursor(0, 0);
}

void ChoiceTextBuilder::set(std::uint32_t messageId, const std::vector<std::uint32_t>& choiceIds,
                            bool clear) {
    begin(clear);
    const char* text = TextData::getStr(messageId);
    message_ = text ? text : "";
    BalloonChoiceText::appendIdTexts(choices_, choiceIds);
    finish();
}

void ChoiceTextBuilder::setIdList(std::uint32_t messageId, const std::int32_t* choiceIds, bool clear) {
    set(messageId, BalloonChoiceText::idsUntilEnd(choiceIds), clear);
}

void ChoiceTextBuilder::set(std::uint32_t messageId, const std::vector<std::string>& choices, bool clear) {
    const char* text = TextData::getStr(messageId);
    set(std::string(text ? text : ""), choices, clear);
}

void ChoiceTextBuilder::set(const std::string& message, const char* const* choices, bool clear) {
    begin(clear);
    message_ = message;
    BalloonChoiceText::appendTexts(choices_, choices);
    finish();
}

void ChoiceTextBuilder::set(const std::string& message, const std::vector<std::string>& choices, bool clear) {
    begin(clear);
    message_ = message;
    choices_.insert(choices_.end(), choices.begin(), choices.end());
    finish();
}

void ChoiceTextBuilder::setBalloonChoice(std::uint32_t choiceSetId, std::uint32_t messageId, bool clear) {
    choiceSet_ = choiceSetId;
    set(messageId, BalloonSelect::getPresetIds(choiceSetId), clear);
}

void ChoiceTextBuilder::setCancelAllowed(bool on) {
    cancelAllowed_ = on;
    pad_->setEnableStrID(2, on ? 1 : 0, kCancelLabel);
}

void ChoiceTextBuilder::update(float dt) {
    if (!active_ || !enabled_ || !shown_ || !current_) return;
    if (manager_ && manager_->findGameMode(kBlockingModeType, kBlockingModeLayer)) return;
    const std::int32_t answer = current_->update(*pad_, dt, cancelAllowed_);
    result_ = answer;
    if (answer == kAnswerDecided) {
        decided_ = true;
    } else if (answer == kAnswerMoved) {
        selected_ = std::uint32_t(current_->getSelectedIndex());
        decided_ = false;
    } else {
        decided_ = false;
    }
}
