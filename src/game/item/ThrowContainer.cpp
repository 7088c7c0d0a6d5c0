#include "game/item/ThrowContainer.h"

#include "game/ui/Ipu.h"

#include <cstdio>
#include <vector>

#include "game/app/mode/GameModeCreateData.h"
#include "game/data/TextData.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/BalloonSelect.h"
#include "game/field/state/StringUtf8.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemList.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemSelectWrapper.h"
#include "game/item/ItemXml.h"
#include "game/save/AnnihilationNotice.h"
#include "game/save/UserDataItem.h"

namespace {

constexpr std::int32_t kThrowKindExpendable = 12;
constexpr std::uint32_t kThrowBalloonClosed = 7;

}  // namespace

ThrowContainer::ThrowContainer(GameModeManager* manager, IGameMode* owner, bool mayLeave, bool eraseOnEnd)
    : GameModeBase(manager, kModeType), owner_(owner), mayLeave_(mayLeave), eraseOnEnd_(eraseOnEnd) {}

ThrowContainer::~ThrowContainer() {
    modes_.reset();
    list_.reset();
    info_.reset();
    balloon_.reset();
    choice_.reset();
    // Nothing held now counts as new any more.
    UserDataItem::setNewItemMarkID(UserDataItem::nextItemUnitID());
}

IGameMode* ThrowContainer::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new ThrowContainer(manager, static_cast<IGameMode*>(data.ownerParam), data.throwContainerFlags[0],
                              data.throwContainerFlags[1]);
}

void ThrowContainer::initialize() {
    modes_ = std::make_unique<UtilMode<ThrowContainer>>(this);
    modes_->addMode(&ThrowContainer::enterNotice, &ThrowContainer::updateNotice, nullptr);
    modes_->addMode(&ThrowContainer::enterDelay, &ThrowContainer::updateDelay, nullptr);
    modes_->addMode(&ThrowContainer::enterQuestion, &ThrowContainer::updateQuestion, nullptr);
    modes_->addMode(&ThrowContainer::enterLook, &ThrowContainer::updateLook, nullptr);
    modes_->addMode(&ThrowContainer::enterDiscard, &ThrowContainer::updateDiscard, nullptr);
    modes_->addMode(&ThrowContainer::enterPutAway, &ThrowContainer::updatePutAway, nullptr);
    modes_->addMode(&ThrowContainer::enterMessage, &ThrowContainer::updateMessage, nullptr);
    modes_->addMode(&ThrowContainer::enterAsk, &ThrowContainer::updateAsk, nullptr);
    modes_->keepInput = true;

    std::vector<ItemBoxUnit> units;
    itembox::basket().listup(units);
    if (units.empty()) {
        finished_ = true;
        return;
    }
    for (const ItemBoxUnit& e : units) {
        if (e.boxKind == 1 || !e.unit) continue;
        const ITEM_DATA* d = ItemXml::getItemData(e.unit->getItemTag());
        if (d && d->kindTag != std::uint32_t(kThrowKindExpendable)) ++toStore_;
    }
    list_ = std::make_unique<ItemSelectWrapper>(true, 0);
    list_->setItemBoxTag(0);
    list_->setType(4);
    list_->setSelectStyle(0, 0);
    list_->setItemList(units);
    list_->setFlag(5, true);
    list_->getSelect().DisableTrashMenu();
    list_->setFlag(1, false);
    list_->setFlag(0, false);
    info_ = std::make_unique<ItemInfo>(nullptr, true, 0);
    info_->SetVisible(false);
    info_->SetPositionType(2);
    list_->setItemInfo(info_.get());
    pictures_ = std::make_unique<IpuManager>();
    modes_->changeMode(AnnihilationNotice::get() != -1 ? 0 : 1);
}

bool ThrowContainer::handleInputs(float) {
    if (list_) list_->handleInputs();
    return true;
}

bool ThrowContainer::update(float dt) {
    if (owner_) owner_->update(dt);
    if (!finished_ && list_) {
        modes_->update(dt);
        if (list_) list_->animate(dt);
        if (balloon_) {
            balloon_->handleInputs(dt);
            balloon_->animate(dt);
        }
    }
    if (pictures_) pictures_->update(dt);
    if (!finished_ && modes_ && modes_->getCurrentMode() >= 0) return true;
    if (!left_) {
        left_ = true;
        if (eraseOnEnd_) {
            GAMEMODE_CREATE_DATA data;
            data.modeType = kModeType;
            requestErase(getLayer(), data);
        } else {
            requestPop(getLayer());
        }
    }
    return true;
}

bool ThrowContainer::renderBackground() {
    const std::int32_t shown = modes_ ? modes_->lastResultMode : -1;
    if (owner_ && modes_ && shown != 3 && shown != 4)
        owner_->render();
    else
        beginPostEffect(false);
    if (pictures_) pictures_->render();
    return true;
}

bool ThrowContainer::render() {
    renderBackground();
    if (list_) list_->renderWindow();
    if (info_) info_->Render();
    if (list_) list_->render();
    if (balloon_) balloon_->render();
    if (choice_) choice_->render();
    return true;
}

// ---------------------------------------------------------------- messages

void ThrowContainer::showMessage() {
    balloon_ = std::make_unique<Balloon>();
    balloon_->initialize(false);
    BalloonData record;
    record.mode = 3;
    record.charaId = -1;
    record.frameKind = 3;
    record.textId = BalloonData::kFileTextId;
    record.text = message_;
    balloon_->setBalloonData(record, true);
    balloon_->setBalloonDataIndex(0, true);
    if (list_) list_->setFlag(0, false);
}

void ThrowContainer::ask() {
    showMessage();
    choice_ = std::make_unique<BalloonSelect>(2);
    choice_->initialize();
    choice_->setBalloonSelect(std::vector<std::uint32_t>{kYes, kNo}, kTitle);
    choice_->setCursor(questionLine_);
    if (list_) list_->setFlag(0, false);
}

std::int32_t ThrowContainer::answer(float dt) {
    if (!choice_) return 2;
    choice_->handleInputs(dt);
    choice_->animate(dt);
    const std::int32_t r = choice_->getResult();
    if (r == -1 || r == 2) return 0;
    balloon_.reset();
    const bool yes = r == 0 && choice_->getCursor() == 0;
    choice_.reset();
    return yes ? 1 : 2;
}

bool ThrowContainer::balloonClosed() const { return balloon_ && balloon_->getState() == kThrowBalloonClosed; }

// ---------------------------------------------------------------- modes

void ThrowContainer::enterNotice() {
    message_ = TextData::getStr(AnnihilationNotice::get() != 0 ? kNoticeLost : kNoticeWiped);
    showMessage();
    AnnihilationNotice::clear();
}

std::int32_t ThrowContainer::updateNotice(float) {
    if (balloonClosed()) {
        balloon_.reset();
        modes_->changeMode(1);
    }
    return 0;
}

void ThrowContainer::enterDelay() {
    firstFrame_ = true;
    delay_ = 0.0f;
}

std::int32_t ThrowContainer::updateDelay(float dt) {
    if (firstFrame_) {
        firstFrame_ = false;
        return 0;
    }
    delay_ += dt;
    if (delay_ >= kOpenDelay) {
        list_->setFlag(1, true);
        list_->open(true);
        modes_->changeMode(2);
    }
    return 0;
}

void ThrowContainer::enterQuestion() {
    list_->getSelect().GetWindow().GetSheet().SetSelectXY(0, 0);
    list_->setFlag(0, false);
    message_ = TextData::getStr(kQuestion);
    questionLine_ = 1;
    ask();
}

std::int32_t ThrowContainer::updateQuestion(float dt) {
    const std::int32_t a = answer(dt);
    if (a == 1)
        modes_->changeMode(3);
    else if (a == 2)
        setupPutAway();
    return 0;
}

void ThrowContainer::enterLook() {
    list_->setFlag(0, true);
    list_->getSelect().GetDataManager().ClearAllMarks();
    if (info_) info_->SetVisible(true);
    list_->setSelectStyle(0, 0);
    list_->getSelect().GetWindow().GetSheet().SetDecideEnable(false);
}

std::int32_t ThrowContainer::updateLook(float) {
    if (list_->getPadConRet() == 1 && mayLeave_) setupPutAway();
    return 0;
}

void ThrowContainer::makeList(bool open) {
    list_ = std::make_unique<ItemSelectWrapper>(open, 0);
    list_->setItemBoxTag(0);
    list_->setType(4);
    std::vector<ItemBoxUnit> units;
    itembox::basket().listup(units);
    list_->setItemList(units);
    list_->setItemInfo(info_.get());
    list_->setActive(true);
    list_->getSelect().DisableTrashMenu();
    list_->open(false);
}

void ThrowContainer::setupPutAway() {
    list_->getSelect().GetDataManager().ChangeConfirmMode(false, false);
    ++step_;
    if (step_ == 0) {
        const std::int32_t free = itembox::container().getFreeSpace();
        if (free < toStore_) {
            missing_ = toStore_ - free;
            modes_->changeMode(4);
            return;
        }
        list_->getSelect().GetDataManager().ChangeConfirmMode(false, false);
        step_ = 1;
    }
    makeList(false);
    if (list_->getSelect().GetDataManager().GetItemList().empty()) {
        message_ = TextData::getStr(kNothingToStore);
        modes_->changeMode(6);
    } else {
        modes_->changeMode(5);
    }
}

void ThrowContainer::enterDiscard() {
    std::vector<ItemBoxUnit> candidates;
    itembox::basket().listupWithoutImportant(
        [](const ItemUnit& u) { return ItemList::getKindTag(u.getItemTag()) != kThrowKindExpendable; }, candidates);
    itembox::container().listupPriced(candidates);
    list_->setSelectStyle(1, missing_);
    list_->setItemList(candidates);
    list_->setFlag(0, true);
    list_->setFlag(2, true);
    list_->getSelect().GetWindow().GetSheet().SetCancelEnable(false);
    list_->getSelect().GetWindow().GetSheet().SetDecideEnable(true);
    if (info_) info_->SetVisible(true);
    char text[1024];
    std::snprintf(text, sizeof text, TextData::getStr(kDiscardRequest), int(missing_));
    message_ = StringUtf8::toFullWidthDigits(text);
    modes_->pushMode(6);
}

std::int32_t ThrowContainer::updateDiscard(float) {
    if (modes_->lastResultMode == 6) list_->setFlag(0, true);
    if (list_->getPadConRet() == 0) {
        list_->removeMarkedItems(true);
        setupPutAway();
    }
    return 0;
}

void ThrowContainer::enterPutAway() {
    message_ = TextData::getStr(kPutAway);
    ItemContainer& container = itembox::container();
    container.overflow = false;
    // Everything goes in; what the container refuses is unmarked by the copy
    // and so stays in the basket when the marked entries are removed.
    list_->markAll(true);
    const std::int32_t marked = list_->getSelect().GetDataManager().GetMarkedCount(true);
    list_->copyMarkedItems(2);
    if (list_->getSelect().GetDataManager().GetMarkedCount(true) < marked) container.overflow = true;
    if (container.overflow) {
        message_ += TextData::getStr(kOverflowed);
        container.overflow = false;
    }
    showMessage();
}

std::int32_t ThrowContainer::updatePutAway(float) {
    if (balloon_) {
        if (!balloonClosed()) return 0;
        balloon_.reset();
        list_->close(true);
        if (info_) info_->Close(false, false);
    }
    if (list_->getSelect().IsWindowVisible()) return 0;
    list_->removeMarkedItems(false);
    return 1;
}

std::int32_t ThrowContainer::updateMessage(float) {
    if (!balloonClosed()) return 0;
    balloon_.reset();
    return 1;
}

std::int32_t ThrowContainer::updateAsk(float dt) { return answer(dt); }
