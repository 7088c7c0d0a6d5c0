#include "game/app/mode/GameModeEventWindows.h"

#include <algorithm>
#include <cstdio>

#include "game/app/ObjectRegistry.h"
#include "game/data/GameDiag.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataMoney.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

MessageItemGp::MessageItemGp(std::uint32_t windowId) : windowId_(windowId), layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    if (UINode* top = getTop()) top->setVisible(false);
}

MessageItemGp::~MessageItemGp() = default;

UINode* MessageItemGp::getTop() const {
    UINode* root = layout_->getRoot();
    return root ? root->findNode("top") : nullptr;
}

bool MessageItemGp::isEventMacro(const EventCommand& c) {
    if (c.size() < 2 || c[1] != windowId_) return false;
    return c[0] == kMoveCommand || c[0] == kItemCommand || c[0] == kShowCommand;
}

bool MessageItemGp::eventMacroExecSet(const EventCommand& c) {
    UINode* top = getTop();
    switch (c[0]) {
        case kMoveCommand:
            if (top) {
                if (c.size() > 4)
                    top->setPosition({std::int32_t(c[2]) / 100.0f, std::int32_t(c[3]) / 100.0f,
                                      std::int32_t(c[4]) / 100.0f, 0.0f});
                else
                    top->setPosition({0.0f, 0.0f, 0.0f, 0.0f});
            }
            break;
        case kItemCommand: {
            const std::int32_t item = c.size() > 2 ? std::int32_t(c[2]) : -1;
            const std::int32_t block = c.size() > 3 ? std::int32_t(c[3]) : 0;
            const std::int64_t record = std::int64_t(item) + std::int64_t(kItemBlock) * block;
            if (record < 0 || record >= kItemCount) {
                gamediag::print("MessageItemGp: item %lld outside the item table, ignored\n",
                                static_cast<long long>(record));
                break;
            }
            const ITEM_DATA* data = ItemXml::getItemData(std::int32_t(record));
            UIImage* image = layout_->getRoot() ? UI_findImage(layout_->getRoot(), "item_image") : nullptr;
            if (data && image) image->setImageNo(data->imgNo, false);
            break;
        }
        case kShowCommand:
            if (top) top->setVisible(c.size() > 2 && c[2] != 0);
            break;
        default:
            break;
    }
    return true;
}

void MessageItemGp::animate(float dt) { layout_->animate(dt); }

void MessageItemGp::render() { layout_->render(false, false); }

MessageItemGpGameMode::MessageItemGpGameMode(GameModeManager* manager) : GameModeBase(manager, kModeType) {
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->append(kRegistryList, this);
    windows_[0] = std::make_unique<MessageItemGp>(0);
    windows_[1] = std::make_unique<MessageItemGp>(1);
}

MessageItemGpGameMode::~MessageItemGpGameMode() {
    windows_[0].reset();
    windows_[1].reset();
    if (ObjectRegistry* registry = ObjectRegistry::getInstance()) registry->remove(kRegistryList, this);
}

IGameMode* MessageItemGpGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new MessageItemGpGameMode(manager);
}

bool MessageItemGpGameMode::update(float dt) {
    for (auto& w : windows_) w->animate(dt);
    return true;
}

bool MessageItemGpGameMode::render() {
    for (auto& w : windows_) w->render();
    return true;
}

bool MessageItemGpGameMode::pushEventMacro(const EventCommand& c) {
    for (auto& w : windows_)
        if (w->pushEventMacro(c)) return true;
    return false;
}

bool MessageItemGpGameMode::eventMacroExecSet(float dt, const EventCommand& c) {
    for (auto& w : windows_)
        if (w->execEventMacro(dt, c)) return true;
    return false;
}

bool MessageItemGpGameMode::isEventMacroTarget(const EventCommand& c) {
    for (auto& w : windows_)
        if (w->isEventMacroAccepted(c)) return true;
    return false;
}

void MessageItemGpGameMode::updateEventMacro(float dt) {
    for (auto& w : windows_) w->updateEventMacro(dt);
}

bool MessageItemGpGameMode::eventMacroExecWait(const EventCommand& c, bool* finished) {
    for (auto& w : windows_) {
        bool done = false;
        if (w->checkEventMacro(c, done) && done && finished) *finished = true;
    }
    return false;
}

bool MessageItemGpGameMode::eventMacroQuery(const EventCommand& c, EventMacroResult* result) {
    EventMacroResult scratch;
    for (auto& w : windows_)
        if (w->eventMacroQuery(c, result ? *result : scratch)) return true;
    return false;
}

MoneyGpGameMode::MoneyGpGameMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType), layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    if (UINode* root = layout_->getRoot()) root->setVisible(false);
}

MoneyGpGameMode::~MoneyGpGameMode() = default;

IGameMode* MoneyGpGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new MoneyGpGameMode(manager);
}

bool MoneyGpGameMode::update(float dt) {
    const std::int32_t money = UserDataMoney::getMoney();
    if (money != shownMoney_) {
        const std::int32_t shown = std::clamp(money, 0, kShownMax);
        char text[16];
        std::snprintf(text, sizeof text, "%d", shown);
        if (UIText* node = layout_->getRoot() ? UI_findText(layout_->getRoot(), "PocketMoneyValueText") : nullptr)
            node->setText(text);
        ++textWrites_;
        shownMoney_ = money;
    }
    layout_->animate(dt);
    return true;
}

bool MoneyGpGameMode::render() {
    layout_->render(false, false);
    return true;
}

bool MoneyGpGameMode::isEventMacro(const EventCommand& c) { return !c.empty() && c[0] == kShowCommand; }

bool MoneyGpGameMode::eventMacroExecSet(const EventCommand& c) {
    if (UINode* root = layout_->getRoot()) root->setVisible(c.size() > 1 && c[1] != 0);
    return true;
}
