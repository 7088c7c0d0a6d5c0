#include "game/item/GameModeDelivery.h"

#include "game/ui/Caption.h"
#include "game/ui/Ipu.h"

#include <algorithm>
#include <functional>

#include "engine/core/Assert.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/data/system/DeliveryXml.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/BalloonSelect.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelect.h"
#include "game/item/ItemSelectWrapper.h"
#include "game/item/ItemUnit.h"

namespace {

const GameModeDelivery::Services g_deliveryNoServices{};
const GameModeDelivery::Services* g_deliveryServices = &g_deliveryNoServices;
constexpr std::int32_t kDeliverySeeds[7] = {446, 447, 448, 449, 450, 451, 452};
constexpr std::int32_t kDeliveryShopInput = 17;
constexpr std::int32_t kDeliverySeedSortSlot = 15;

}  // namespace

void GameModeDelivery::setServices(const Services* services) {
    g_deliveryServices = services ? services : &g_deliveryNoServices;
}

GameModeDelivery::GameModeDelivery(GameModeManager* manager, IGameMode* owner, std::uint32_t requestIndex,
                                   std::uint32_t plot)
    : GameModeBase(manager, kModeType), modes_(this), owner_(owner), requestIndex_(requestIndex), plot_(plot) {
    modes_.addMode(&GameModeDelivery::enterSelect, &GameModeDelivery::updateSelect, nullptr);
    modes_.addMode(nullptr, nullptr, nullptr);
    modes_.addMode(nullptr, &GameModeDelivery::updateWait, nullptr);
    modes_.addMode(&GameModeDelivery::enterNothing, &GameModeDelivery::updateNothing, nullptr);
    modes_.addMode(nullptr, &GameModeDelivery::updateDelivered, nullptr);
    modes_.addMode(&GameModeDelivery::enterConfirm, &GameModeDelivery::updateConfirm, nullptr);
    modes_.addMode(&GameModeDelivery::enterExit, &GameModeDelivery::updateExit, nullptr);
    modes_.keepInput = true;
    if (requestIndex <= 21) {
        if (const DeliveryData* d = DeliveryXml::getInstance()->getData(std::int32_t(requestIndex)))
            request_ = {d->item, d->category, d->count, d->qualityMin, d->qualityMax, d->execEvent};
    } else if (requestIndex == kSeedRequest) {
        request_ = {-1, -1, 1, 0, 999999, -1};
    }
    list_ = std::make_unique<ItemSelectWrapper>(false, 0);
    info_ = std::make_unique<ItemInfo>(nullptr, false, 0);
    info_->SetPositionType(2);
    balloon_ = std::make_unique<Balloon>();
    balloon_->initialize(false);
    choice_ = std::make_unique<BalloonSelect>(1);
    choice_->initialize();
    if (requestIndex == kSeedRequest) {
        caption_ = std::make_unique<CaptionGp>(nullptr);
        caption_->setStringIdImmediate(std::int32_t(kSeedCaption));
    }
    if (!owner) {
        pictures_ = std::make_unique<IpuManager>();
        pictures_->setLayerOrder(kPictureOrder);
        pictures_->setPicture(0, false, 1);
    }
}

GameModeDelivery::~GameModeDelivery() {
    balloon_.reset();
    choice_.reset();
    list_.reset();
    info_.reset();
}

IGameMode* GameModeDelivery::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new GameModeDelivery(manager, static_cast<IGameMode*>(data.ownerParam), std::uint32_t(data.deliveryParam),
                                std::uint32_t(data.modeParams[0]));
}

void GameModeDelivery::listupSiftItemBoxUnit(std::vector<ItemBoxUnit>& out) const {
    std::vector<ItemBoxUnit> found;
    // The key-item box first, then the container's main and expendable boxes.
    ItemContainer& container = itembox::container();
    ItemBox* boxes[3] = {&container.important(), &container, &container.expendable()};
    auto collect = [&](ItemBox* box, const std::function<bool(const ItemUnit&)>& keep) {
        if (box == &container)
            box->ItemBox::listupIf(keep, found);
        else
            box->listupIf(keep, found);
    };
    if (requestIndex_ == kSeedRequest) {
        for (std::int32_t tag : kDeliverySeeds)
            for (ItemBox* box : boxes) collect(box, [tag](const ItemUnit& u) { return u.getItemTag() == tag; });
    } else if (request_.item > 907) {
        if (request_.category < 0 || request_.category > 44) {
            vexa::ReportAssertion(__FILE__, __LINE__, "GameModeDelivery::listupSiftItemBoxUnit");
            return;
        }
        const std::int32_t cat = request_.category;
        for (ItemBox* box : boxes) collect(box, [cat](const ItemUnit& u) { return u.hasCategory(cat); });
    } else {
        const std::int32_t tag = request_.item;
        for (ItemBox* box : boxes) collect(box, [tag](const ItemUnit& u) { return u.getItemTag() == tag; });
    }
    for (const ItemBoxUnit& e : found) {
        const std::int32_t q = e.unit ? e.unit->getQuality() : -1;
        if (q >= request_.qualityMin && q <= request_.qualityMax) out.push_back(e);
    }
}

void GameModeDelivery::initialize() {
    std::vector<ItemBoxUnit> units;
    listupSiftItemBoxUnit(units);
    if (!units.empty()) {
        list_->setItemList(units);
        modes_.changeMode(0);
    } else {
        modes_.changeMode(3);
    }
    if (caption_) caption_->open(false, false);
}

bool GameModeDelivery::handleInputs(float dt) {
    if (list_) list_->handleInputs();
    if (balloon_) balloon_->handleInputs(dt);
    if (choice_) choice_->handleInputs(dt);
    return true;
}

bool GameModeDelivery::update(float dt) {
    if (finished_ && !popped_) {
        popped_ = true;
        requestPop(getLayer());
    }
    if (owner_)
        owner_->update(dt);
    else if (pictures_)
        pictures_->update(dt);
    modes_.update(dt);
    if (list_) list_->animate(dt);
    if (list_ && !list_->getItemInfo() && info_) info_->Animate(dt);
    if (balloon_) balloon_->animate(dt);
    if (choice_) choice_->animate(dt);
    if (caption_) caption_->updateGp(dt);
    return true;
}

bool GameModeDelivery::render() {
    if (owner_)
        owner_->render();
    else if (pictures_)
        pictures_->render();
    if (info_) info_->Render();
    if (list_) list_->render();
    if (balloon_) balloon_->render();
    if (choice_) choice_->render();
    if (caption_) caption_->renderGp();
    return true;
}

void GameModeDelivery::showSystemMessage(std::int32_t n) {
    messageShown_ = n;
    BalloonData record;
    if (!SystemMessageData::getBalloonData(n, &record)) record.textId = std::int32_t(n);
    if (owner_ && owner_->getEventInputType() == std::uint32_t(kDeliveryShopInput)) {
        record.mode = 9;
        record.extra = 5;
    }
    balloon_->setBalloonData(record, true);
    balloon_->setCancelAdvances(true);
    balloon_->setBalloonDataIndex(0, true);
}

void GameModeDelivery::enterSelect() {
    list_->setFlag(1, true);
    info_->SetVisible(true);
    if (!list_->getSelect().IsWindowOpen()) {
        list_->open(true);
        info_->ResetPosition();
        info_->SetPositionType(2);
    }
    list_->setFlag(0, true);
    list_->setSelectStyle(1, request_.count);
    list_->getSelect().SetRequestMarkNum(request_.count, false);
    list_->setItemInfo(info_.get());
    // Public type 4 keeps the entries the screen gave the list.
    list_->setType(4);
    if (requestIndex_ == kSeedRequest) list_->getSelect().SetSortMemoryIndex(kDeliverySeedSortSlot, -1, true);
}

std::int32_t GameModeDelivery::updateSelect(float) {
    if (list_->getStatus() == 2) {
        modes_.changeMode(2);
        return 0;
    }
    const std::int32_t r = list_->getPadConRet();
    if (r == 0)
        modes_.changeMode(5);
    else if (r == 1)
        modes_.changeMode(6);
    return 0;
}

std::int32_t GameModeDelivery::updateWait(float) {
    if (list_->getStatus() == 0) modes_.changeMode(0);
    return 0;
}

void GameModeDelivery::enterNothing() {
    showSystemMessage(requestIndex_ == kSeedRequest ? kMessageNoSeed : kMessageNothing);
}

std::int32_t GameModeDelivery::updateNothing(float) {
    if (balloon_->getState() == Balloon::kStateIdle) modes_.changeMode(6);
    return 0;
}

std::int32_t GameModeDelivery::updateDelivered(float) {
    if (request_.event >= 0 && request_.event < kNoEventFrom && g_deliveryServices->startFieldEvent)
        g_deliveryServices->startFieldEvent(request_.event);
    modes_.changeMode(6);
    return 0;
}

void GameModeDelivery::enterConfirm() {
    const std::int32_t pick = g_deliveryServices->randomConfirm ? g_deliveryServices->randomConfirm() : 0;
    showSystemMessage(kMessageConfirm + std::max(0, std::min(pick, 2)));
    choice_->setBalloonSelect(std::vector<std::uint32_t>{kYes, kNo}, kTitle);
    choice_->setCursor(1);
    choice_->setVisible(true);
    choice_->setEnable(true);
    choice_->fadeIn();
    list_->setFlag(0, false);
}

std::int32_t GameModeDelivery::updateConfirm(float) {
    const std::int32_t r = choice_->getResult();
    if (r != 0 && r != 1) return 0;
    delivered_ = r == 0 && choice_->getCursor() == 0;
    choice_->setEnable(false);
    choice_->fadeOut();
    choice_->setVisible(false);
    balloon_->close();
    if (delivered_) {
        modes_.changeMode(4);
    } else {
        // The marks stay: the list is still confirming when the selection resumes.
        modes_.changeMode(0);
    }
    return 0;
}

void GameModeDelivery::enterExit() {
    if (list_->getSelect().IsWindowOpen()) {
        list_->close(false);
        info_->SetVisible(false);
        list_->setFlag(0, false);
    }
    if (delivered_) {
        if (requestIndex_ == kSeedRequest) {
            std::vector<ItemBoxUnit> marked;
            list_->getMarkedItems(marked);
            if (marked.size() > 1) vexa::ReportAssertion(__FILE__, __LINE__, "GameModeDelivery::setupExit");
            if (!marked.empty() && marked[0].unit && g_deliveryServices->plantSeed)
                g_deliveryServices->plantSeed(plot_, marked[0].unit->getItemTag());
        }
        list_->setItemInfo(nullptr);
        list_->removeMarkedItems(true);
    }
    if (caption_) caption_->close(false, false);
}

std::int32_t GameModeDelivery::updateExit(float) {
    finished_ = true;
    return 0;
}
