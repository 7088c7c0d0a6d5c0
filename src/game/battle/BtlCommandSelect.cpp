// The choosing half of the battle command manager: the target cursor, the
// skill list, the single core item, the party target grid and the item rush
// with its list of chosen core items and core drive.
#include <algorithm>
#include <iterator>

#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/battle/hud/BtlHudItem.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kCommandSelectSource = "BtlCommandMgr";
constexpr std::int32_t kSelectGroupParty = 6;
constexpr std::int32_t kSelectGroupMonsters = 7;
constexpr std::int32_t kSelectGroupPartyAll = 25;
// Skills that aim at their user without the party grid.
constexpr std::int32_t kSelectSelfSkills[] = {33, 34, 35, 145, 146, 147};
constexpr std::int32_t kSelectRangeArea = 5;

void commandSelectAssert(const char* function) { gamediag::assertion(kCommandSelectSource, 0, function); }

bool commandSelectIsSelfSkill(std::int32_t skill) {
    return std::find(std::begin(kSelectSelfSkills), std::end(kSelectSelfSkills), skill) !=
           std::end(kSelectSelfSkills);
}

}  // namespace

// ============================================================ target cursor

std::int32_t BtlCommandMgr::BtlCommandTargetSelect::refresh(bool keepIndex) {
    const std::size_t oldSize = targets.size();
    targets.clear();
    if (owner->controlChara_) owner->collectTargetList(owner->controlChara_, 0, 0, targets);
    const std::int32_t size = std::int32_t(targets.size());
    if (!keepIndex && cursor >= 0 && cursor < size && targets.size() == oldSize) return size;
    if (!setTargetSelectControlBcTgt()) {
        cursor = 0;
        if (!targets.empty() && targets.front() && owner->controlChara_)
            owner->controlChara_->setActionTgtDirect(targets.front(), false);
    }
    return size;
}

bool BtlCommandMgr::BtlCommandTargetSelect::setTargetSelectControlBcTgt() {
    BtlChara* control = owner->controlChara_;
    if (!control || targets.empty()) return false;
    BtlChara* replacement = owner->links().getReplaceTarget(control);
    if (!replacement || !replacement->getFlag(btl::STATE_ALIVE)) return false;
    const auto it = std::find(targets.begin(), targets.end(), replacement);
    if (it == targets.end()) return false;
    cursor = std::int32_t(it - targets.begin());
    return true;
}

void BtlCommandMgr::BtlCommandTargetSelect::setTargetSelect(BtlChara* chara, bool setAction) {
    if (!chara || chara->getBtlCharaType() != 1) return;
    refresh(false);
    if (targets.empty()) return;
    const auto it = std::find(targets.begin(), targets.end(), chara);
    if (it == targets.end()) {
        commandSelectAssert("BtlCommandMgr::BtlCommandTargetSelect::setTargetSelect");
        return;
    }
    cursor = std::int32_t(it - targets.begin());
    owner->showTarget(chara);
    if (setAction && owner->controlChara_) owner->controlChara_->setActionTgtDirect(chara, false);
    owner->links().playSE(994);
}

void BtlCommandMgr::moveTargetCursorFor(BtlChara* member, BtlChara* target) {
    if (!member || member != controlChara_ || !target) return;
    targetSelect_.setTargetSelect(target, false);
}

void BtlCommandMgr::BtlCommandTargetSelect::step(std::int32_t stepBy) {
    const std::int32_t size = std::int32_t(targets.size());
    if (size == 0) return;
    const std::int32_t start = std::clamp(cursor, 0, size - 1);
    std::int32_t i = start;
    do {
        i += stepBy < 0 ? stepBy + size : stepBy;
        i = ((i % size) + size) % size;
    } while (!targets[std::size_t(i)]->isMatchStateMask(btl::MASK_ALIVE) && i != start);
    cursor = i;
    if (owner->controlChara_) owner->controlChara_->setActionTgtDirect(targets[std::size_t(i)], false);
}

void BtlCommandMgr::collectTargetList(const BtlChara* chooser, std::int32_t type, std::int32_t life,
                                      std::vector<BtlChara*>& out) const {
    if (targetMgr_) {
        targetMgr_->getTargetCharaList(out, chooser, type, life);
        return;
    }
    // Without a target manager: the living characters of the side the type
    // names, in the character manager's order.
    if (!charaMgr_ || !chooser) return;
    const bool party = chooser->isParty();
    const std::int32_t group = type == 0 ? (party ? kSelectGroupMonsters : kSelectGroupParty)
                                         : (party ? kSelectGroupPartyAll : kSelectGroupMonsters);
    charaMgr_->collectCharaList(out, group, btl::MASK_ALIVE);
}

void BtlCommandMgr::showTarget(BtlChara* target) {
    if (!target) return;
    links().hud("monstersub target");
    links().hud("target marker");
    if (turnMgr_) turnMgr_->setMainTarget(target);
}

void BtlCommandMgr::animateTargetFollow() {
    BtlChara* before = getCommandChara();
    targetSelect_.refresh(false);
    if (targetSelect_.targets.empty()) return;
    const std::int32_t m = getMode();
    if ((m == MODE_WAIT || m == MODE_SELECT_COMMAND) && !links().isSkillChainActive(controlChara_) &&
        input_) {
        if (input_->isButton(13, BtlCommandInput::PRESSED, 77))
            targetSelect_.step(1);
        else if (input_->isButton(12, BtlCommandInput::PRESSED, 76))
            targetSelect_.step(-1);
    }
    BtlChara* now = getCommandChara();
    if (now && now != before) {
        showTarget(now);
        links().playSE(994);
    }
    if (m != MODE_SELECT_TGT_PARTY) links().hud("target marker follow");
}

void BtlCommandMgr::inputTargetChangeDirect() {
    if (targetSelect_.refresh(false) > 0 && input_) {
        if (input_->isButton(13, BtlCommandInput::PRESSED, 77))
            targetSelect_.step(1);
        else if (input_->isButton(12, BtlCommandInput::PRESSED, 76))
            targetSelect_.step(-1);
    }
    BtlChara* target = getCommandChara();
    if (controlChara_ && target) controlChara_->setActionTgtDirect(target, true);
    links().hud("monstersub reset");
    showTarget(target);
}

// ============================================================ ranges and the grid

std::int32_t BtlCommandMgr::getRangeTag(BtlChara* chara, std::int32_t kind) {
    if (!chara) {
        commandSelectAssert("BtlCommandMgr::getRangeTag");
        return -1;
    }
    switch (kind) {
        case 1:
            return links().getItemRange(chara);
        case 2:
            return SkillUtil::getRange(chara->getSkill(links().getSelectedSkillIndex()));
        case 4:
            return SkillUtil::getRange(links().getCoreDriveSkill(chara));
        case 7:
            return 0;
        default:
            return -1;
    }
}

std::int32_t BtlCommandMgr::getTargetType(BtlChara* chara, std::int32_t kind, std::int32_t* outType,
                                          std::int32_t* outRange) {
    std::int32_t type = 0;
    switch (kind) {
        case 1:
            type = BtlTargetMgr::getTgtTypeItem(links().getItemTargetType(chara));
            break;
        case 2:
            type = BtlTargetMgr::getTgtTypeSkill(
                SkillUtil::getTargetType(chara ? chara->getSkill(links().getSelectedSkillIndex()) : -1));
            break;
        case 4:
            type = BtlTargetMgr::getTgtTypeSkill(SkillUtil::getTargetType(links().getCoreDriveSkill(chara)));
            break;
        default:
            return 0;
    }
    const std::int32_t range = getRangeTag(chara, kind);
    if (outType) *outType = type;
    if (outRange) *outRange = range;
    return range;
}

bool BtlCommandMgr::buildPartyGrid(std::int32_t type, std::int32_t range) {
    (void)range;
    std::vector<BtlChara*> reached;
    collectTargetList(controlChara_, type, 0, reached);
    links().hud("partyparam sort");
    grid_.build(reached);
    return !grid_.empty();
}

void BtlCommandMgr::setPartySelectPadCon() {
    if (grid_.empty()) return;
    grid_.resetCursor();
    if (input_) input_->setupPartyGrid(grid_);
}

void BtlCommandMgr::setSelectPartyHudCursor(BtlChara* chara, std::int32_t kind) {
    if (!chara || !chara->isParty() || grid_.empty()) {
        commandSelectAssert("BtlCommandMgr::setSelectPartyHudCursor");
        return;
    }
    if (kind > 9) commandSelectAssert("BtlCommandMgr::setSelectPartyHudCursor");
    const std::int32_t slot = chara->getPartySlot();
    if (slot < 0 || slot >= 4) {
        commandSelectAssert("BtlCommandMgr::setSelectPartyHudCursor");
        return;
    }
    auto bitOf = [](const BtlChara* c) -> std::uint32_t {
        const std::int32_t s = c ? c->getPartySlot() : -1;
        return s >= 0 && s < 4 ? 1u << s : 0u;
    };
    std::uint32_t marked = 0;
    const std::int32_t tag = getRangeTag(controlChara_, kind);
    if (tag == 0) {
        marked = bitOf(chara);
    } else if (tag == 4 || tag == 6) {
        for (std::int32_t r = 0; r < BtlCommandPartyGrid::kRows; ++r)
            for (BtlChara* c : grid_.getRow(r))
                if (c && c->isParty()) marked |= bitOf(c);
        marked |= bitOf(chara);
    } else if (tag == kSelectRangeArea) {
        std::vector<BtlChara*> area;
        links().getAreaSquad(chara, area);
        for (BtlChara* c : area)
            if (c && c != chara && c->isParty()) marked |= bitOf(c);
        if (marked) marked |= bitOf(chara);
    }
    if (!marked) {
        commandSelectAssert("BtlCommandMgr::setSelectPartyHudCursor");
        marked = bitOf(chara);
    }
    selectChara_ = chara;
    links().markPartySlots(slot, marked);
}

BtlChara* BtlCommandMgr::getPartySlotChara(BtlChara* chara, std::int32_t step, bool frontOnly) const {
    if (!charaMgr_ || !chara || step == 0) return nullptr;
    const std::int32_t n = frontOnly ? 3 : 4;
    std::int32_t slot = chara->getPartySlot();
    if (slot < 0 || slot >= n) slot = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        slot = ((slot + step) % n + n) % n;
        if (BtlChara* c = charaMgr_->getPartyAtPosition(slot)) return c;
    }
    return nullptr;
}

// ============================================================ skill list

void BtlCommandMgr::setupSelectSkill() {
    if (!controlChara_) commandSelectAssert("BtlCommandMgr::setupSelectSkill");
    skillCommandShown_ = true;
    if (hudCommand_) hudCommand_->close();
    links().hud("skillcommand open");
    refreshCommandHud();
    if (!links().hasUsableSkillList()) requestMode(MODE_SELECT_COMMAND);
}

std::int32_t BtlCommandMgr::animateSelectSkill(float) {
    // The list closes when the skill-list input goes off.
    if (!isInputSkillSelect()) {
        requestMode(skillFromWait_ ? MODE_WAIT : MODE_SELECT_COMMAND);
        return 0;
    }
    if (skillFromWait_ && !links().isSkillChainActive(controlChara_)) {
        requestMode(MODE_WAIT);
        return 0;
    }
    refreshCommandHud();
    if (!links().hasUsableSkillList()) {
        requestMode(MODE_SELECT_COMMAND);
        return 0;
    }
    if (!input_ || !controlChara_) return 0;
    // Buttons 0, 3, 2 and 1 choose lists 0..3; the highest-numbered wins.
    struct ListButton {
        int button, tag, list;
    };
    static constexpr ListButton kListButtons[] = {{3, 67, 1}, {2, 68, 2}, {1, 70, 3}, {0, 69, 0}};
    std::int32_t list = -1;
    for (const ListButton& b : kListButtons)
        if (input_->isButton(b.button, BtlCommandInput::PRESSED, b.tag)) {
            list = b.list;
            break;
        }
    if (list < 0) return 0;
    const std::int32_t skill = links().getSkillListSkill(list);
    if (skill < 0 || controlChara_->getSkill(skill) < 0 || !links().isSkillListActive(list)) return 0;
    links().setSkillList(list);
    links().hud("skillcommand decide");
    links().playSE(992);
    const std::int32_t tableSkill = controlChara_->getSkill(skill);
    BtlChara* target = getCommandChara();
    if (SkillUtil::getTargetType(tableSkill) != 0 || controlChara_->isMonster()) {
        if (commandSelectIsSelfSkill(tableSkill) || SkillUtil::getRange(tableSkill) == kSelectRangeArea) {
            target = controlChara_;
        } else {
            requestMode(MODE_SELECT_TGT_PARTY);
            return 0;
        }
    }
    pushCommandInput(target, btl::kNone, nullptr, btl::kNone, false, false);
    requestMode(MODE_COMMAND_END);
    return 0;
}

// ============================================================ single core item

bool BtlCommandMgr::takeUseItem(std::int32_t slot) {
    if (!controlChara_ || !controlChara_->isEnableUseCoreItem(slot)) return false;
    controlChara_->setUseItemSlot(slot);
    return true;
}

void BtlCommandMgr::setupSelectItem() {
    links().hud("item open single");
    if (input_) input_->setKeyAssignMode(kKeyAssignMenu);
}

std::int32_t BtlCommandMgr::animateSelectItem(float) {
    BtlChara* c = controlChara_;
    if (!c) return 0;
    const std::int32_t answer = links().updateItemPart();
    if (answer == 0) {
        if (!takeUseItem(links().getItemSelectSlot())) return 0;
        const std::uint32_t slot = std::uint32_t(c->getUseItemSlot());
        if (links().getItemTargetType(c) == 0 && !c->isMonster()) {
            pushCommandInput(getCommandChara(), btl::kNone, nullptr, slot, false, false);
            requestMode(MODE_COMMAND_END);
            if (input_) input_->setKeyAssignMode(kKeyAssignBattle);
        } else if (links().getItemRange(c) == kSelectRangeArea) {
            pushCommandInput(c, btl::kNone, nullptr, slot, false, false);
            requestMode(MODE_COMMAND_END);
        } else {
            requestMode(MODE_SELECT_TGT_PARTY);
        }
    } else if (answer == 1) {
        requestMode(MODE_SELECT_COMMAND);
        if (input_) input_->setKeyAssignMode(kKeyAssignBattle);
    }
    return 0;
}

void BtlCommandMgr::leaveSelectItem() { links().hud("item close"); }

// ============================================================ party grid

void BtlCommandMgr::setupSelectTgtParty() {
    std::int32_t type = 0, range = 0;
    getTargetType(controlChara_, inputKind_, &type, &range);
    if (!buildPartyGrid(type, range)) {
        requestMode(MODE_SELECT_SKILL);
        return;
    }
    setPartySelectPadCon();
    setSelectPartyHudCursor(grid_.getCursorChara(), inputKind_);
    links().hud("refresh fighters");
}

std::int32_t BtlCommandMgr::animateSelectTgtParty(float dt) {
    if (skillFromWait_ && !links().isSkillChainActive(controlChara_)) {
        requestMode(MODE_WAIT);
        return 0;
    }
    const int answer = input_ ? input_->updatePartyGrid(grid_, dt) : -1;
    if (answer == 0) {
        // A single item carries its slot; a skill has none.
        const std::uint32_t slot =
            inputKind_ == 1 && controlChara_ ? std::uint32_t(controlChara_->getUseItemSlot()) : btl::kNone;
        pushCommandInput(grid_.getCursorChara(), btl::kNone, nullptr, slot, false, false);
        links().playSE(992);
        requestMode(MODE_COMMAND_END);
    } else if (answer == 1) {
        requestMode(inputKind_ == 2   ? MODE_SELECT_SKILL
                    : inputKind_ == 1 ? MODE_SELECT_ITEM
                                      : MODE_SELECT_COMMAND);
    } else if (answer == 2) {
        setSelectPartyHudCursor(grid_.getCursorChara(), inputKind_);
    }
    return 0;
}

void BtlCommandMgr::leavePartySelection() { links().hud("partyparam reset"); }

// ============================================================ item rush

bool BtlCommandMgr::inputItemRush() {
    if (!hudCommand_ || !input_) return false;
    const std::int32_t m = getMode();
    if (m != MODE_WAIT && m != MODE_SELECT_COMMAND) return false;
    refreshCommandHud();
    if (!hudCommand_->isActiveCommand(2) || skillCommandShown_) return false;
    if (!input_->isButton(0, BtlCommandInput::PRESSED, 69)) return false;
    if (m == MODE_WAIT) itemRushFromWait_ = 1;
    hudCommand_->playDecide(2);
    links().playSE(992);
    inputKind_ = 1;
    requestMode(MODE_ITEM_RUSH_WAIT);
    input_->setKeyAssignMode(kKeyAssignMenu);
    return true;
}

std::int32_t BtlCommandMgr::animateItemRushWait(float) {
    const BtlCharaFieldPointMove* move = controlChara_ ? controlChara_->getFieldPointMove() : nullptr;
    if (!links().isFieldMoving(controlChara_) && !(move && move->isMoving()))
        requestMode(MODE_ITEM_RUSH_START);
    return 0;
}

void BtlCommandMgr::setupItemRushStart() {
    BtlChara* c = controlChara_;
    itemRush_ = 1;
    rushPoints_ = c ? c->getNowCoreCharge() : 0;
    rushList_.clear();
    if (hudCommand_) hudCommand_->close();
    links().hud("monstersub close");
    links().hud("timestop actors");
    setPartyAnimate(c, false);
    links().hud("stop action sounds");
    links().playSE(980);
    links().playItemRushEnterVoice(c);
    if (itemRushFromWait_) {
        BtlActionServices::get().spendActionPoints(kItemRushPoints);
        links().hud("front itemrush");
    }
    if (c) c->clearEventQueues();
    links().hud("timestop camera");
    links().itemRushSelectMacro(c, true);
}

std::int32_t BtlCommandMgr::animateItemRushStart(float) {
    if (links().isCameraBusy(1) || !links().isEventQueueEmpty(controlChara_)) return 0;
    setPartyFreeze(true);
    links().hud("monstersub visible");
    links().hud("message reset");
    requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
    return 0;
}

void BtlCommandMgr::setupItemRushEnd() {
    BtlChara* c = controlChara_;
    rushPoints_ = -1;
    rushList_.clear();
    links().resetCoreDriveStatus();
    links().hud("monstersub close");
    if (c && c->getActionMgr() && c->getActionMgr()->getControlMode() == 0 && links().isEventQueueEmpty(c))
        links().hud("idle motion");
    links().hud("refresh fighters");
    setPartyFreeze(false);
    if (c && !(c->getActionMgr() && c->getActionMgr()->hasRush())) links().itemRushSelectMacro(c, false);
    if (input_) input_->setKeyAssignMode(kKeyAssignBattle);
}

std::int32_t BtlCommandMgr::animateItemRushEnd(float) {
    if (links().isCameraBusy(7)) return 0;
    setPartyAnimate(controlChara_, true);
    setCharacterFreezeFlag(paused_ != 0);
    // The core crystal leaves the controlled character's hand and hides.
    if (BtlChara* crystal = charaMgr_ ? charaMgr_->getCoreCrystal() : nullptr) {
        if (Chara* model = crystal->getChara()) {
            model->detachFromParent();
            model->setWorldPosition(Vector3{0.0f, 0.0f, 0.0f});
            model->setRotation(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
            model->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
        }
        crystal->setDisp(false);
    }
    links().hud("message command end");
    if (hudCommand_) hudCommand_->open();
    requestMode(MODE_WAIT);
    return 0;
}

void BtlCommandMgr::setupSelectItemRushItem() {
    links().hud("item open rush");
    if (hudItem_) {
        hudItem_->setup(controlChara_, true);
        hudItem_->setTarget(getCommandChara());
    }
    updateCoreItemOrderHud();
    updateItemCharge();
    if (hudItem_) hudItem_->open();
    // Back from a page or a party grid the core drive keeps its effects.
    const std::int32_t last = mode_.lastResultMode;
    const bool back = (last >= MODE_INFO_PARTY && last <= MODE_INFO_MONSTER) ||
                      last == MODE_SELECT_ITEM_RUSH_TGT_PARTY || last == MODE_SELECT_CORE_DRIVE_TGT_PARTY;
    links().setupCoreDrive(controlChara_, !back);
    updateCoreDriveStatus();
    updateCoreDriveHudPreview(links().getItemSelectSlot());
    updateCoreItemSelectCursor();
    links().showCoreDriveHud(true);
    quickHelpEnabled_ = 0;
    links().closeHelp();
    if (input_) input_->setKeyAssignMode(kKeyAssignMenu);
}

std::int32_t BtlCommandMgr::animateSelectItemRushItem(float) {
    BtlChara* c = controlChara_;
    if (!c || !input_) return 0;
    const std::int32_t answer = links().updateItemPart();
    if (answer == -1) {
        if (links().isItemCoreDriveEnabled() && input_->isButton(0, BtlCommandInput::PRESSED, 95)) {
            if (hasRushCoreDrive()) {
                removeRushCoreDrive();
                links().playSE(993);
            } else {
                const std::int32_t skill = links().getCoreDriveSkill(c);
                if (BtlTargetMgr::getTgtTypeSkill(SkillUtil::getTargetType(skill)) == 0) {
                    addRushCoreDrive(btl::kNone, getCommandChara());
                    links().playSE(992);
                } else if (SkillUtil::getRange(skill) == kSelectRangeArea) {
                    addRushCoreDrive(btl::kNone, c);
                } else {
                    requestMode(MODE_SELECT_CORE_DRIVE_TGT_PARTY);
                }
            }
        } else if (!rushList_.empty() && input_->isButton(11, BtlCommandInput::PRESSED, -1)) {
            executeRush();
            requestMode(MODE_ITEM_RUSH_END);
        }
    } else if (answer == 0) {
        if (links().isItemSelectCoreItem()) {
            const std::int32_t slot = links().getItemSelectSlot();
            if (!c->isEnableUseCoreItem(slot)) return 0;
            if (hasRushSlot(slot)) {
                removeRushItem(slot);
                return 0;
            }
            if (c->getCoreItemCost(slot) > rushPoints_) return 0;
            takeUseItem(slot);
            if (links().getItemTargetType(c) == 0 && !c->isMonster())
                addRushItem(slot, btl::kNone, getCommandChara());
            else if (links().getItemRange(c) == kSelectRangeArea)
                addRushItem(slot, btl::kNone, c);
            else
                requestMode(MODE_SELECT_ITEM_RUSH_TGT_PARTY);
        } else if (links().isItemSelectDecision()) {
            if (!rushList_.empty()) {
                executeRush();
                requestMode(MODE_ITEM_RUSH_END);
            }
        } else {
            commandSelectAssert("BtlCommandMgr::animateSelectItemRushItem");
        }
    } else if (answer == 1) {
        if (!rushList_.empty()) {
            const BtlRushEntry last = rushList_.back();
            if (!last.isCoreDrive)
                removeRushItem(last.slot);
            else
                removeRushCoreDrive();
        } else {
            // Backing out of an empty rush gives the entry's points back.
            if (itemRushFromWait_) {
                BtlActionServices::get().addActionPoints(kItemRushPoints);
                itemRushFromWait_ = 0;
            }
            requestMode(MODE_ITEM_RUSH_END);
        }
    } else if (answer == 2) {
        updateCoreDriveHudPreview(links().getItemSelectSlot());
    }
    return 0;
}

void BtlCommandMgr::leaveSelectItemRushItem() {
    links().hud("item close");
    if (hudItem_) hudItem_->close();
    links().showCoreDriveHud(false);
    quickHelpEnabled_ = 1;
}

void BtlCommandMgr::setupSelectItemRushTgtParty() {
    std::int32_t type = 0, range = 0;
    getTargetType(controlChara_, 1, &type, &range);
    if (!buildPartyGrid(type, range)) {
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
        return;
    }
    setPartySelectPadCon();
    setSelectPartyHudCursor(grid_.getCursorChara(), inputKind_);
    quickHelpEnabled_ = 0;
    links().closeHelp();
    links().hud("partyparam bind");
}

std::int32_t BtlCommandMgr::animateSelectItemRushTgtParty(float dt) {
    if (grid_.empty()) commandSelectAssert("BtlCommandMgr::animateSelectItemRushTgtParty");
    const int answer = input_ ? input_->updatePartyGrid(grid_, dt) : -1;
    if (answer == 0) {
        if (controlChara_) addRushItem(controlChara_->getUseItemSlot(), btl::kNone, grid_.getCursorChara());
        links().playSE(992);
        links().hud("partyparam unbind");
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
    } else if (answer == 1) {
        links().hud("partyparam unbind");
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
    } else if (answer == 2) {
        setSelectPartyHudCursor(grid_.getCursorChara(), inputKind_);
    }
    return 0;
}

void BtlCommandMgr::leaveSelectItemRushTgtParty() {
    leavePartySelection();
    quickHelpEnabled_ = 1;
}

void BtlCommandMgr::setupSelectCoreDriveTgtParty() {
    std::int32_t type = 0, range = 0;
    getTargetType(controlChara_, 4, &type, &range);
    if (!buildPartyGrid(type, range)) {
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
        return;
    }
    setPartySelectPadCon();
    setSelectPartyHudCursor(grid_.getCursorChara(), 4);
}

std::int32_t BtlCommandMgr::animateSelectCoreDriveTgtParty(float dt) {
    if (grid_.empty()) commandSelectAssert("BtlCommandMgr::animateSelectCoreDriveTgtParty");
    const int answer = input_ ? input_->updatePartyGrid(grid_, dt) : -1;
    if (answer == 0) {
        addRushCoreDrive(btl::kNone, grid_.getCursorChara());
        links().playSE(992);
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
    } else if (answer == 1) {
        requestMode(MODE_SELECT_ITEM_RUSH_ITEM);
    } else if (answer == 2) {
        setSelectPartyHudCursor(grid_.getCursorChara(), 4);
    }
    return 0;
}

// ---- the rush list

bool BtlCommandMgr::hasRushSlot(std::int32_t slot) const {
    if (slot < 0 || slot >= 4) return false;
    return std::any_of(rushList_.begin(), rushList_.end(),
                       [slot](const BtlRushEntry& e) { return !e.isCoreDrive && e.slot == slot; });
}

bool BtlCommandMgr::hasRushCoreDrive() const {
    return std::any_of(rushList_.begin(), rushList_.end(),
                       [](const BtlRushEntry& e) { return e.isCoreDrive != 0; });
}

std::vector<std::int32_t> BtlCommandMgr::rushSlots() const {
    std::vector<std::int32_t> slots;
    for (const BtlRushEntry& e : rushList_)
        if (!e.isCoreDrive && e.slot >= 0 && e.slot < 4) slots.push_back(e.slot);
    return slots;
}

void BtlCommandMgr::updateCoreDriveStatus() {
    links().updateCoreDriveStatus(controlChara_, rushSlots(), false);
    if (!hudItem_) return;
    const bool available = links().isCoreDriveAvailable();
    hudItem_->setCoreDriveDisp(available);
    hudItem_->setEnableCoreDrive(available && !hasRushCoreDrive());
    hudItem_->setCoreDriveMark(hasRushCoreDrive());
}

void BtlCommandMgr::updateItemCharge() {
    if (!hudItem_) return;
    hudItem_->updateSlotEnable(rushPoints_);
    hudItem_->setChargeDisp(true, rushPoints_);
}

void BtlCommandMgr::updateCoreItemOrderHud() {
    if (!hudItem_) return;
    hudItem_->clearCoreItemOrder();
    std::int32_t number = 1;
    for (const BtlRushEntry& e : rushList_) {
        if (e.slot < 0) continue;
        hudItem_->setCoreItemOrder(true, e.slot, number);
        ++number;
    }
}

void BtlCommandMgr::updateCoreItemSelectCursor() {
    if (!hudItem_) return;
    if (rushList_.empty()) {
        hudItem_->setEnableDecision(false);
        return;
    }
    hudItem_->setEnableDecision(true);
    // The core drive can still join the selection: the cursor stays.
    if (!hasRushCoreDrive() && hudItem_->isEnableCoreDrive()) return;
    if (rushPoints_ > 0 && controlChara_) {
        std::int32_t cheapest = -1;
        for (std::int32_t slot = 0; slot < 4; ++slot) {
            if (!controlChara_->isSetCoreItem(slot) || hasRushSlot(slot)) continue;
            const std::int32_t cost = controlChara_->getCoreItemCost(slot);
            if (cheapest < 0 || cost < cheapest) cheapest = cost;
        }
        // Something more is affordable.
        if (cheapest >= 1 && rushPoints_ >= cheapest) return;
    }
    hudItem_->moveCursorDecision();
}

void BtlCommandMgr::updateCoreDriveHudPreview(std::int32_t slot) {
    if (!controlChara_) {
        commandSelectAssert("BtlCommandMgr::updateCoreDriveHudPreview");
        return;
    }
    std::vector<std::int32_t> slots = rushSlots();
    if (slot >= 0 && slot < 4 && controlChara_->isSetCoreItem(slot) &&
        std::find(slots.begin(), slots.end(), slot) == slots.end())
        slots.push_back(slot);
    links().updateCoreDriveStatus(controlChara_, slots, true);
}

void BtlCommandMgr::addRushItem(std::int32_t slot, std::uint32_t area, BtlChara* target) {
    if (!controlChara_ || !controlChara_->isSetCoreItem(slot) || !target) return;
    BtlRushEntry entry;
    entry.slot = slot;
    entry.area = area;
    entry.target = target;
    entry.first = rushList_.empty() ? 1 : 0;
    entry.cost = controlChara_->getCoreItemCost(slot);
    rushList_.push_back(entry);
    if (entry.cost > 0) rushPoints_ -= entry.cost;
    updateCoreItemOrderHud();
    updateItemCharge();
    updateCoreDriveStatus();
    updateCoreItemSelectCursor();
}

void BtlCommandMgr::addRushCoreDrive(std::uint32_t area, BtlChara* target) {
    if (!target || hasRushCoreDrive()) return;
    BtlRushEntry entry;
    entry.area = area;
    entry.target = target;
    entry.isCoreDrive = 1;
    rushList_.push_back(entry);
    if (hudItem_) {
        hudItem_->setCoreDriveMark(true);
        hudItem_->setCoreDriveChosen(true);
        hudItem_->setEnableCoreDrive(false);
    }
    updateCoreItemSelectCursor();
}

void BtlCommandMgr::removeRushItem(std::int32_t slot) {
    const auto it = std::find_if(rushList_.begin(), rushList_.end(),
                                 [slot](const BtlRushEntry& e) { return !e.isCoreDrive && e.slot == slot; });
    if (it == rushList_.end()) return;
    const BtlRushEntry removed = *it;
    rushList_.erase(it);
    if (removed.cost > 0) rushPoints_ += removed.cost;
    if (removed.first && !rushList_.empty()) rushList_.front().first = 1;
    const bool availableBefore = links().isCoreDriveAvailable();
    updateCoreItemOrderHud();
    updateItemCharge();
    updateCoreDriveStatus();
    updateCoreDriveHudPreview(links().getItemSelectSlot());
    updateCoreItemSelectCursor();
    if (availableBefore != links().isCoreDriveAvailable() && hasRushCoreDrive()) removeRushCoreDrive();
}

void BtlCommandMgr::removeRushCoreDrive() {
    const auto it = std::find_if(rushList_.begin(), rushList_.end(),
                                 [](const BtlRushEntry& e) { return e.isCoreDrive != 0; });
    if (it == rushList_.end()) return;
    rushList_.erase(it);
    if (hudItem_) {
        hudItem_->setCoreDriveMark(false);
        hudItem_->setCoreDriveChosen(false);
        hudItem_->setEnableCoreDrive(links().isCoreDriveAvailable());
    }
    updateCoreItemSelectCursor();
}

bool BtlCommandMgr::executeRush() {
    BtlChara* c = controlChara_;
    if (rushList_.empty() || !c) return false;
    inputKind_ = 1;
    for (const BtlRushEntry& e : rushList_)
        if (!e.isCoreDrive)
            pushCommandInput(e.target, e.area, nullptr, std::uint32_t(e.slot), true, e.first != 0);
    for (const BtlRushEntry& e : rushList_) {
        if (!e.isCoreDrive) continue;
        BtlChara* target = e.target;
        if (!target)
            target = e.area != btl::kNone && charaMgr_ ? charaMgr_->getAreaBC(std::int32_t(e.area))
                                                       : randomOpponent(c);
        if (target) {
            BtlCommandData command;
            command.set(target, e.area, btl::CMD_CORE_DRIVE, btl::kNone, links().getTacticsLevel(),
                        ownTurnSerial(c), nullptr, btl::kNone, false, false);
            if (BtlCharaActionMgr* actions = c->getActionMgr()) actions->pushCommand(command);
            links().addActed(c);
        }
        break;
    }
    rushList_.clear();
    links().resetCoreDriveStatus();
    return true;
}

// ============================================================ fatal drive entry

void BtlCommandMgr::animateFatalDrive(float dt) {
    BtlChara* c = controlChara_;
    if (!c || !hudCommand_ || !links().isFatalDriveEnabled()) return;
    if (!hudCommand_->isActiveCommand(7)) {
        if (links().isFatalDriveButtonShown()) links().resetFatalDriveCharge();
        return;
    }
    if (!links().chargeFatalDrive(c, dt)) return;
    const std::int32_t skill = links().getFatalDriveSkill(c);
    BtlChara* target = getCommandChara();
    if (!target) target = randomOpponent(c);
    if (!target) return;
    c->setupSkillAction(skill);
    BtlCommandData command;
    command.set(target, btl::kNone, btl::CMD_FATAL_DRIVE, std::uint32_t(skill), links().getTacticsLevel(),
                ownTurnSerial(c), nullptr, btl::kNone, false, false);
    if (BtlCharaActionMgr* actions = c->getActionMgr()) actions->pushCommand(command);
    links().addActed(c);
}
