#include "game/battle/BtlCoreDriveMgr.h"

#include <algorithm>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/hud/BtlHudCoreDrive.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataEvent.h"

namespace {

constexpr const char* kCoreDriveSource = "BtlCoreDriveMgr";

}  // namespace

BtlCoreDriveMgr::BtlCoreDriveMgr(GameModeBattle* battle)
    : battle_(battle), actual_(std::make_unique<CoreDriveCondEnable>()),
      preview_(std::make_unique<CoreDriveCondEnable>()) {}

BtlCoreDriveMgr::~BtlCoreDriveMgr() = default;

void BtlCoreDriveMgr::initCoreDriveMgr(BtlHudCoreDrive* hud) {
    enabled_ = UserDataEvent::getExecFlag(kEventFlag) != 0;
    hud_ = hud;
    if (!hud_) gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::initCoreDriveMgr");
}

void BtlCoreDriveMgr::initHudContents(BtlChara* chara) {
    if (!chara) {
        gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::initHudContents");
        return;
    }
    if (enabled_ && available_ && hud_) hud_->initHudContent(chara->getSavedPartySlot());
}

bool BtlCoreDriveMgr::checkUseCoreDrive(BtlChara* chara) const {
    return enabled_ && chara && !chara->isCoreDriveUsed() && chara->isAlive() && chara->hasSavedPartySlot();
}

void BtlCoreDriveMgr::setupCoreDrive(BtlChara* chara, bool resetEffects) {
    actual_->reset();
    preview_->reset();
    available_ = false;
    if (resetEffects) successBits_ = 0;
    available_ = checkUseCoreDrive(chara);
}

void BtlCoreDriveMgr::dispHud() {
    if (enabled_ && available_ && hud_) hud_->open();
}

void BtlCoreDriveMgr::eraseHud() {
    if (enabled_ && hud_) hud_->close();
}

void BtlCoreDriveMgr::resetCondEnable(bool preview) { table(preview).reset(); }

void BtlCoreDriveMgr::resetCoreDriveStatus(bool resetEffects) {
    actual_->reset();
    preview_->reset();
    available_ = false;
    if (resetEffects) successBits_ = 0;
}

std::int32_t BtlCoreDriveMgr::getCondNum(std::int32_t code) {
    switch (code) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        default:
            gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::getCondNum");
            return -1;
    }
}

std::uint32_t BtlCoreDriveMgr::getCondValueLimit(std::int32_t kind) {
    switch (kind) {
        case COND_SPECIFIC_ITEM:
            return 908;
        case COND_ITEM_CATEGORY:
            return 45;
        case COND_ITEM_KIND:
            return 16;
        case COND_ITEM_ATT:
            return 8;
        default:
            return 0;
    }
}

void BtlCoreDriveMgr::checkCoreDriveCondition(BtlChara* chara, bool preview,
                                              const std::vector<std::int32_t>& usedSlots) {
    if (!enabled_) return;
    table(preview).reset();
    if (!chara || usedSlots.empty()) return;
    const CoreDriveCondData* cond = PartyDataManager::getCoreDriveCondDataByDrive(chara->getSavedPartySlot());
    if (!cond) return;
    std::vector<std::uint32_t> values;
    const std::uint32_t limit = getCondValueLimit(cond->kind);
    for (std::int32_t v : cond->prm)
        if (std::uint32_t(v) < limit) values.push_back(std::uint32_t(v));
    switch (cond->kind) {
        case COND_SPECIFIC_ITEM:
            checkCondSpecificItemUseUnOrder(chara, preview, usedSlots, values);
            break;
        case COND_BAD_STATUS_ITEM:
            values.assign(std::size_t(std::max(getCondNum(cond->useNum), 0)), 0u);
            checkCondUseBadStatusItemUnOrder(chara, preview, usedSlots, values);
            break;
        case COND_ITEM_CATEGORY:
            checkCondItemCategoryUnOrder(chara, preview, usedSlots, values);
            break;
        case COND_ITEM_KIND:
            checkCondItemKindUnOrder(chara, preview, usedSlots, values);
            break;
        case COND_ITEM_ATT:
            checkCondItemAttUnOrder(chara, preview, usedSlots, values);
            break;
        default:
            gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::checkCoreDriveCondition");
            break;
    }
    if (preview) return;
    const std::int32_t need = getCondNum(cond->useNum);
    bool all = true;
    for (std::int32_t i = 0; i < std::min(need, kEntryCount); ++i) all = all && actual_->entry[i].enabled;
    satisfied_ = all;
}

void BtlCoreDriveMgr::checkCondUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                       const std::vector<std::uint32_t>& conditions, ICheckCondFunction& test) {
    if (!chara || usedSlots.empty() || conditions.empty()) return;
    struct Work {
        std::uint32_t value;
        bool matched;
    };
    std::vector<Work> work;
    for (std::uint32_t v : conditions) work.push_back({v, false});
    CoreDriveCondEnable& target = table(preview);
    std::int32_t k = 0;
    for (std::int32_t slot : usedSlots) {
        if (std::all_of(work.begin(), work.end(), [](const Work& w) { return w.matched; })) break;
        const ItemUnit* item = chara->getCoreItem(slot);
        if (!item || !test.setItem(*item)) continue;
        for (Work& w : work) {
            if (w.matched || !test.isMatch(w.value)) continue;
            if (k < kEntryCount) target.entry[k] = {slot, true};
            w.matched = true;
            ++k;
            break;
        }
    }
}

void BtlCoreDriveMgr::checkCondSpecificItemUseUnOrder(BtlChara* chara, bool preview,
                                                      const std::vector<std::int32_t>& usedSlots,
                                                      const std::vector<std::uint32_t>& conditions) {
    class CheckCondFunction : public ICheckCondFunction {
    public:
        bool setItem(const ItemUnit& item) override {
            tag = std::uint32_t(item.getItemTag());
            return tag < 908;
        }
        bool isMatch(std::uint32_t value) const override { return value == tag; }
        std::uint32_t tag = 0xFFFFFFFFu;
    } test;
    checkCondUnOrder(chara, preview, usedSlots, conditions, test);
}

void BtlCoreDriveMgr::checkCondItemKindUnOrder(BtlChara* chara, bool preview,
                                               const std::vector<std::int32_t>& usedSlots,
                                               const std::vector<std::uint32_t>& conditions) {
    class CheckCondFunction : public ICheckCondFunction {
    public:
        bool setItem(const ItemUnit& item) override {
            const ITEM_DATA* data = ItemXml::getItemData(item.getItemTag());
            if (!data || data->kindTag > 15) return false;
            kind = data->kindTag;
            return true;
        }
        bool isMatch(std::uint32_t value) const override { return value == kind; }
        std::uint32_t kind = 0xFFFFFFFFu;
    } test;
    checkCondUnOrder(chara, preview, usedSlots, conditions, test);
}

void BtlCoreDriveMgr::checkCondItemCategoryUnOrder(BtlChara* chara, bool preview,
                                                   const std::vector<std::int32_t>& usedSlots,
                                                   const std::vector<std::uint32_t>& conditions) {
    class CheckCondFunction : public ICheckCondFunction {
    public:
        bool setItem(const ItemUnit& item) override {
            item.listupCategory(list, true);
            return true;
        }
        bool isMatch(std::uint32_t value) const override {
            return std::find(list.begin(), list.end(), std::int32_t(value)) != list.end();
        }
        std::vector<std::int32_t> list;
    } test;
    checkCondUnOrder(chara, preview, usedSlots, conditions, test);
}

void BtlCoreDriveMgr::checkCondItemAttUnOrder(BtlChara* chara, bool preview,
                                              const std::vector<std::int32_t>& usedSlots,
                                              const std::vector<std::uint32_t>& conditions) {
    class CheckCondFunction : public ICheckCondFunction {
    public:
        bool setItem(const ItemUnit& item) override {
            list.clear();
            item.getAttAList(list);
            return true;
        }
        bool isMatch(std::uint32_t value) const override {
            return std::find(list.begin(), list.end(), std::int32_t(value)) != list.end();
        }
        std::vector<std::int32_t> list;
    } test;
    checkCondUnOrder(chara, preview, usedSlots, conditions, test);
}

void BtlCoreDriveMgr::checkCondUseBadStatusItemUnOrder(BtlChara* chara, bool preview,
                                                       const std::vector<std::int32_t>& usedSlots,
                                                       const std::vector<std::uint32_t>& conditions) {
    class CheckCondFunction : public ICheckCondFunction {
    public:
        bool setItem(const ItemUnit& item) override {
            list.clear();
            item.listupEffData(list, 0);
            return true;
        }
        bool isMatch(std::uint32_t value) const override {
            (void)value;
            return std::any_of(list.begin(), list.end(), [](const EffectValueRecord& r) {
                return BtlDamageMgr::getBadStatusKind(r.act) >= 0;
            });
        }
        std::vector<EffectValueRecord> list;
    } test;
    checkCondUnOrder(chara, preview, usedSlots, conditions, test);
}

void BtlCoreDriveMgr::updateCoreDriveCondStatus(BtlChara* chara, const std::vector<std::int32_t>& usedSlots) {
    if (!canShow(chara)) return;
    checkCoreDriveCondition(chara, false, usedSlots);
    for (std::int32_t i = 0; i < kEntryCount; ++i) {
        const CoreDriveCondEnable::Entry& e = actual_->entry[i];
        const std::uint32_t bit = 1u << i;
        if (e.enabled) {
            const ItemUnit* item = chara->getCoreItem(e.slot);
            if (!item) {
                gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::updateCoreDriveCondStatus");
                continue;
            }
            if (hud_) {
                hud_->setItemIcon(i, true, item->getItemTag());
                hud_->setItemIconColor(i, false);
            }
            if (!(successBits_ & bit)) {
                if (hud_) hud_->playCondSuccessEff(i);
                successBits_ |= bit;
                BtlCharaServices::get().playSE(kSuccessSound);
            }
        } else {
            if (hud_) hud_->setItemIcon(i, false, -1);
            successBits_ &= ~bit;
        }
    }
    if (hud_) hud_->setVisibleCondComplete(satisfied_);
}

void BtlCoreDriveMgr::updateCoreDriveCondStatusPreview(BtlChara* chara, const std::vector<std::int32_t>& usedSlots) {
    if (!canShow(chara)) return;
    checkCoreDriveCondition(chara, true, usedSlots);
    for (std::int32_t i = 0; i < kEntryCount; ++i) {
        const CoreDriveCondEnable::Entry& p = preview_->entry[i];
        const bool actualOn = actual_->entry[i].enabled;
        if (!p.enabled) {
            if (hud_) hud_->setItemIcon(i, false, -1);
            continue;
        }
        const ItemUnit* item = chara->getCoreItem(p.slot);
        if (!item) {
            gamediag::assertion(kCoreDriveSource, 0, "BtlCoreDriveMgr::updateCoreDriveCondStatusPreview");
            continue;
        }
        if (hud_) {
            hud_->setItemIcon(i, true, item->getItemTag());
            hud_->setItemIconColor(i, !actualOn);
        }
    }
}
