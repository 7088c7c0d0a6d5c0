#include "game/battle/BtlTutorialMgr.h"

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlXml.h"
#include "game/battle/hud/BtlHudTutorial.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kTutorialSource = "BtlTutorialMgr";

std::int32_t g_tutorialNo = -1;
std::uint8_t g_tutorialRestrictions[BtlTutorialMgr::kRestrictionCount] = {};
std::int32_t g_tutorialKey = -1;

void tutorialReport(const char* function) { gamediag::assertion(kTutorialSource, 0, function); }

void tutorialClearRestrictions() {
    for (std::uint8_t& flag : g_tutorialRestrictions) flag = 0;
}

BtlTutorialLinks& tutorialNeutralLinks() {
    static BtlTutorialLinks links;
    return links;
}

// Step numbers.
enum TutorialStep : std::int32_t {
    kStepIdle = 0,
    kStepFirstKey = 1,
    kStepSecondKey = 42,
    kStepEnd = 60,
};

}  // namespace

const BtlTutorialData* BtlTutorialLinks::getTutorialData(std::int32_t row) {
    const BtlXml* x = BtlXml::peekInstance();
    return x ? x->getTutorialData(row) : nullptr;
}

const BtlTutorialFocusData* BtlTutorialLinks::getTutorialFocusData(std::int32_t row) {
    const BtlXml* x = BtlXml::peekInstance();
    return x ? x->getTutorialFocusData(row) : nullptr;
}

// ============================================================ process-wide state

std::int32_t BtlTutorialMgr::getTutorialNo() { return g_tutorialNo; }

bool BtlTutorialMgr::isRestriction(std::int32_t n) {
    return g_tutorialNo != -1 && n >= 0 && n < kRestrictionCount && g_tutorialRestrictions[n] != 0;
}

void BtlTutorialMgr::setRestriction(std::int32_t n, bool flag) {
    if (n >= 0 && n < kRestrictionCount) g_tutorialRestrictions[n] = flag ? 1 : 0;
}

std::int32_t BtlTutorialMgr::getTutorialFixWait(std::int32_t enemyKey, const BtlChara* chara) {
    if (!chara || !isTutorialBattle(enemyKey)) return -1;
    const std::int32_t kind = chara->getBtlCharaType();
    const std::int32_t index = chara->getCharaIndex();
    const std::int32_t same = chara->getSameKindIndex();
    if (kind == 0) {
        if (enemyKey == kKeyFirst) {
            if (index == 0) return 100;
            if (index == 5) return 150;
        } else {
            if (index == 0) return 100;
            if (index == 3) return 150;
            if (index == 4) return 200;
        }
        tutorialReport("BtlTutorialMgr::getTutorialFixWait");
        return -1;
    }
    if (kind != 1) return -1;
    if (enemyKey == kKeyFirst && index == 0) {
        if (same < 1) return 170;
        tutorialReport("BtlTutorialMgr::getTutorialFixWait");
        return -1;
    }
    if (enemyKey == kKeySecond && index == 48) {
        if (same <= 0) return 200;
        if (same == 1) return 300;
        tutorialReport("BtlTutorialMgr::getTutorialFixWait");
        return -1;
    }
    return -1;
}

BtlChara* BtlTutorialMgr::getTutorialFixStartTgtBC(std::int32_t kind, const std::vector<BtlChara*>& candidates) {
    if (candidates.empty()) {
        tutorialReport("BtlTutorialMgr::getTutorialFixStartTgtBC");
        return nullptr;
    }
    if (kind != 1 || !isTutorialBattle(g_tutorialKey)) return nullptr;
    const std::int32_t wanted = g_tutorialKey == kKeyFirst ? 0 : 48;
    for (BtlChara* c : candidates)
        if (c && c->getBtlCharaType() == 1 && c->getCharaIndex() == wanted && c->getSameKindIndex() < 1) return c;
    tutorialReport("BtlTutorialMgr::getTutorialFixStartTgtBC");
    return nullptr;
}

// ============================================================ lifecycle

BtlTutorialMgr::BtlTutorialMgr(BtlCommandMgr* commandMgr, BtlTutorialLinks* links)
    : commandMgr_(commandMgr), links_(links ? links : &tutorialNeutralLinks()) {
    // A new battle: no tutorial runs until its reset says so.
    g_tutorialNo = -1;
    g_tutorialKey = -1;
    tutorialClearRestrictions();
    mode_ = std::make_unique<UtilMode<BtlTutorialMgr>>(this);
    for (std::int32_t step = 0; step < kStepCount; ++step)
        mode_->addMode(&BtlTutorialMgr::enterStep, &BtlTutorialMgr::updateStep, nullptr);
    mode_->pushMode(kStepIdle);
}

BtlTutorialMgr::~BtlTutorialMgr() {
    // The battle is over: no tutorial state outlives it.
    g_tutorialNo = -1;
    g_tutorialKey = -1;
    tutorialClearRestrictions();
}

void BtlTutorialMgr::setLinks(BtlTutorialLinks* links) { links_ = links ? links : &tutorialNeutralLinks(); }

void BtlTutorialMgr::resetTutorial() {
    tutorialClearRestrictions();
    const std::int32_t key = links_->getEnemyKey();
    if (key != kKeyFirst && key != kKeySecond) return;
    enemyKey_ = key;
    g_tutorialKey = key;
    window_ = links_->getTutorialWindow();
    g_tutorialNo = key == kKeyFirst ? 0 : 21;
    links_->onTutorialNo(g_tutorialNo);
    static constexpr std::int32_t kFirst[] = {0, 2, 3, 4, 6, 7, 8};
    static constexpr std::int32_t kSecond[] = {2, 3, 6, 7, 8};
    if (key == kKeyFirst)
        for (std::int32_t n : kFirst) setRestriction(n, true);
    else
        for (std::int32_t n : kSecond) setRestriction(n, true);
}

bool BtlTutorialMgr::update(float dt) {
    mode_->update(dt);
    updatePage();
    if (window_) window_->update(dt);
    return true;
}

void BtlTutorialMgr::setGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c) {
    (void)a;
    (void)b;
    (void)c;
    if (!chara) tutorialReport("BtlTutorialMgr::setGuardWaitEnd");
    setRestriction(9, false);
}

// ============================================================ pages

void BtlTutorialMgr::applyFocus(std::int32_t focusRow) {
    if (!window_) return;
    const BtlTutorialFocusData* focus = links_->getTutorialFocusData(focusRow);
    window_->hideMasks();
    if (!focus) return;
    window_->setFocusLayerVisible(true);
    if (focus->mask >= 0 && focus->mask < BtlHudTutorial::kMaskCount) {
        const float pos[3] = {focus->maskPos.x, focus->maskPos.y, focus->maskPos.z};
        const float scale[3] = {focus->maskScale.x, focus->maskScale.y, focus->maskScale.z};
        window_->showMask(focus->mask, pos, scale);
    }
}

void BtlTutorialMgr::showTutorial(std::int32_t row, bool closable) {
    const BtlTutorialData* data = links_->getTutorialData(row);
    if (!data) return;
    if (window_) {
        window_->show();
        if (data->strId[0] != -1) window_->setText(data->strId[0]);
    }
    applyFocus(data->focus[0]);
    page_ = 0;
    closable_ = closable ? 1 : 0;
}

bool BtlTutorialMgr::hasNextPage() const {
    if (page_ + 1 >= BtlTutorialData::kPageCount || page_ + 1 < 0) return false;
    const BtlTutorialData* data = links_->getTutorialData(g_tutorialNo);
    return data && data->strId[page_ + 1] != -1;
}

bool BtlTutorialMgr::nextPage() {
    if (!hasNextPage()) return false;
    ++page_;
    const BtlTutorialData* data = links_->getTutorialData(g_tutorialNo);
    if (window_) window_->setText(data->strId[page_]);
    applyFocus(data->focus[page_]);
    return true;
}

void BtlTutorialMgr::updatePage() {
    if (!window_ || !window_->isShown()) return;
    if (!closable_ && !hasNextPage()) return;
    BtlCommandInput* input = commandMgr_ ? commandMgr_->input_ : nullptr;
    if (!input) return;
    if (!input->isDirection(4, BtlCommandInput::PRESSED) && !input->isDirection(5, BtlCommandInput::PRESSED)) return;
    if (!nextPage()) window_->close();
    links_->playSE(kPageSe);
}

// ============================================================ shorthands

void BtlTutorialMgr::show(std::int32_t row, bool closable) {
    g_tutorialNo = row;
    links_->onTutorialNo(row);
    commandState_ = 0;
    showTutorial(row, closable);
}

void BtlTutorialMgr::hide() {
    if (window_) window_->hide();
}

void BtlTutorialMgr::reset() {
    if (window_) window_->resetOpen();
}

bool BtlTutorialMgr::closed() const { return window_ && !window_->isShown() && !window_->isAnimPlaying(); }

void BtlTutorialMgr::pause(bool on) {
    if (!commandMgr_) return;
    commandMgr_->paused_ = on ? 1 : 0;
    BtlCommandMgr::setAppPauseFlag(on);
    BtlCommandMgr::setCharacterFreezeFlag(on);
}

void BtlTutorialMgr::refresh() {
    if (commandMgr_) commandMgr_->refreshCommandHud();
}

void BtlTutorialMgr::run(float dt) {
    if (commandMgr_) commandMgr_->mode_.update(dt);
}

void BtlTutorialMgr::keepInput(bool on) {
    if (commandMgr_) commandMgr_->mode_.keepInput = on;
}

void BtlTutorialMgr::giveActionPoints() { links_->addActionPoints(kActionPoints); }

void BtlTutorialMgr::enterSkillPage(std::int32_t row) {
    setRestriction(3, false);
    giveActionPoints();
    refresh();
    show(row, false);
}

BtlChara* BtlTutorialMgr::controlChara() const { return commandMgr_ ? commandMgr_->getControlChara() : nullptr; }

bool BtlTutorialMgr::isIdle(const BtlChara* chara) const {
    const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
    return actions && !actions->hasPendingCommand() && actions->getControlMode() == 0;
}

bool BtlTutorialMgr::isBusy(const BtlChara* chara) const {
    const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
    return actions && actions->hasPendingCommand();
}

bool BtlTutorialMgr::attackInput() const {
    BtlCommandInput* input = commandMgr_ ? commandMgr_->input_ : nullptr;
    return input && (input->isButton(2, BtlCommandInput::PRESSED, 68) ||
                     input->isKeyAssign(88, BtlCommandInput::PRESSED));
}

bool BtlTutorialMgr::guardInput() const {
    BtlCommandInput* input = commandMgr_ ? commandMgr_->input_ : nullptr;
    return input && (input->isButton(3, BtlCommandInput::PRESSED, 67) ||
                     input->isKeyAssign(87, BtlCommandInput::PRESSED));
}

bool BtlTutorialMgr::skillListPress(std::int32_t tag) const {
    BtlCommandInput* input = commandMgr_ ? commandMgr_->input_ : nullptr;
    return input && input->isButton(7, BtlCommandInput::PRESSED, tag);
}

bool BtlTutorialMgr::skillChoice(bool hold) const {
    BtlChara* chara = controlChara();
    BtlCommandInput* input = commandMgr_ ? commandMgr_->input_ : nullptr;
    if (!chara || !input) return false;
    // The list the skill command part takes in this frame: buttons 0, 3, 2
    // and 1 choose lists 0..3, as in the command manager.
    struct ListButton {
        int button, tag, list;
    };
    static constexpr ListButton kListButtons[] = {{3, 67, 1}, {2, 68, 2}, {1, 70, 3}, {0, 69, 0}};
    std::int32_t list = -1;
    for (const ListButton& b : kListButtons)
        if (input->isButton(b.button, BtlCommandInput::PRESSED, b.tag)) {
            list = b.list;
            break;
        }
    if (list < 0) return false;
    BtlCommandLinks& command = commandMgr_->links();
    if (chara->getSkill(command.getSkillListSkill(list)) == -1 || !command.isSkillListActive(list)) return false;
    return !hold || input->isButton(7, BtlCommandInput::HELD, 65);
}

void BtlTutorialMgr::skillTaken(float dt) {
    run(dt);
    keepInput(false);
    setRestriction(3, true);
    if (commandMgr_) commandMgr_->setSkillCommandHud(false);
    refresh();
}

// The end of a toggle-style skill choice.
void BtlTutorialMgr::toggleSkillTaken(float dt, std::int32_t next) {
    run(dt);
    keepInput(false);
    if (commandMgr_) commandMgr_->setSkillSelectOn(false);
    setRestriction(10, false);
    setRestriction(3, true);
    if (commandMgr_) commandMgr_->setSkillCommandHud(false);
    refresh();
    go(next);
}

bool BtlTutorialMgr::chainWaiting() const {
    const BtlChara* chara = controlChara();
    const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
    if (!actions) return false;
    const BtlSkillChain& chain = actions->getSkillChain();
    return chain.waiting && chain.startedByOther && chain.isTargetAlive();
}

bool BtlTutorialMgr::chainActive() const {
    const BtlChara* chara = controlChara();
    const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
    if (!actions) return false;
    const BtlSkillChain& chain = actions->getSkillChain();
    return chain.active && chain.isTargetAlive();
}

std::int32_t BtlTutorialMgr::styleBranch(const char* function, std::int32_t hold, std::int32_t toggle) {
    const std::uint32_t style = commandMgr_ ? commandMgr_->getSkillSelectStyle() : 0;
    if (style == 1) return toggle;
    if (style != 0) tutorialReport(function);
    return hold;
}

void BtlTutorialMgr::setupWaitNoControlPartyTurn() {
    hide();
    commandState_ = -1;
    watchedChara_ = nullptr;
    std::vector<BtlChara*> party;
    links_->collectPartyOnField(party);
    for (BtlChara* c : party)
        if (c && c->getCharaIndex() == 5) {
            watchedChara_ = c;
            break;
        }
    if (!watchedChara_) tutorialReport("BtlTutorialMgr::setupWaitNoControlPartyTurn");
}

void BtlTutorialMgr::go(std::int32_t step) { mode_->changeMode(std::uint32_t(step)); }

// ============================================================ steps

void BtlTutorialMgr::enterStep() {
    switch (mode_->getCurrentMode()) {
        case 1:
            show(0, true);
            break;
        case 2:
            show(1, true);
            break;
        case 3:
            hide();
            commandState_ = -1;
            break;
        case 4:
            show(2, false);
            break;
        case 5:
            setRestriction(2, false);
            break;
        case 6:
        case 8:
        case 10:
        case 29:
            hide();
            break;
        case 7:
        case 9:
            refresh();
            pause(true);
            show(3, false);
            reset();
            break;
        case 11:
            show(4, true);
            break;
        case 16:
            setupWaitNoControlPartyTurn();
            break;
        case 17:
            pause(true);
            show(7, true);
            break;
        case 18:
        case 33:
        case 36:
        case 49:
        case 55:
            hide();
            commandState_ = 0;
            break;
        case 19:
            show(8, true);
            break;
        case 20:
            hide();
            commandState_ = -1;
            break;
        case 21:
            pause(true);
            show(9, true);
            break;
        case 22:
            timer_ = kGuardDelay;
            break;
        case 23:
            pause(true);
            show(10, false);
            reset();
            setRestriction(4, false);
            refresh();
            break;
        case 24:
            hide();
            commandState_ = 0;
            refresh();
            break;
        case 25:
            show(11, true);
            break;
        case 26:
        case 30:
        case 46:
            if (links_) links_->clearTurnWait(controlChara());
            commandState_ = -1;
            break;
        case 27:
            enterSkillPage(12);
            break;
        case 28:
            keepInput(true);
            show(13, false);
            break;
        case 31:
            enterSkillPage(14);
            break;
        case 32:
            keepInput(true);
            show(15, false);
            break;
        case 34:
        case 56:
            pause(true);
            show(mode_->getCurrentMode() == 34 ? 16 : 30, false);
            reset();
            break;
        case 35:
        case 57:
            keepInput(true);
            if (commandMgr_) commandMgr_->setSkillCommandHud(true);
            refresh();
            setRestriction(3, false);
            break;
        case 37:
            show(17, true);
            break;
        case 40:
            show(19, true);
            break;
        case 41:
            show(20, true);
            break;
        case 42:
            show(21, true);
            break;
        case 45:
            show(23, false);
            break;
        case 47:
        case 58:
            commandState_ = 0;
            setRestriction(3, false);
            giveActionPoints();
            refresh();
            break;
        case 48:
            show(24, false);
            keepInput(true);
            break;
        case 50:
            show(25, true);
            break;
        case 51:
            enterSkillPage(26);
            break;
        case 52:
        case 54:
            keepInput(true);
            show(mode_->getCurrentMode() == 52 ? 27 : 29, false);
            setRestriction(10, true);
            break;
        case 53:
            enterSkillPage(28);
            break;
        case 59:
            show(31, false);
            keepInput(true);
            setRestriction(10, true);
            break;
        case kStepEnd:
            hide();
            g_tutorialNo = -1;
            links_->onTutorialNo(-1);
            commandState_ = -1;
            tutorialClearRestrictions();
            break;
        default:
            break;
    }
}

std::int32_t BtlTutorialMgr::updateStep(float dt) {
    const std::int32_t step = mode_->getCurrentMode();
    const std::int32_t commandMode = commandMgr_ ? commandMgr_->getMode() : -1;
    switch (step) {
        case kStepIdle:
            if (isTutorialRunning() && isTutorialBattle(enemyKey_))
                mode_->pushMode(std::uint32_t(enemyKey_ == kKeyFirst ? kStepFirstKey : kStepSecondKey));
            break;
        // Pages the player closes.
        case 1:
        case 2:
        case 11:
        case 19:
        case 25:
        case 37:
        case 40:
        case 41:
        case 42:
        case 50:
        case 17:
        case 21:
            if (!closed()) break;
            if (step == 17 || step == 21) pause(false);
            go(step == 1    ? 2
               : step == 2  ? 3
               : step == 11 ? 16
               : step == 19 ? 20
               : step == 25 ? 26
               : step == 37 ? 30
               : step == 40 ? 41
               : step == 41 ? 60
               : step == 42 ? 45
               : step == 50 ? 60
               : step == 17 ? 18
                            : 22);
            break;
        case 3:
            if (commandMode == BtlCommandMgr::MODE_SELECT_COMMAND) go(4);
            break;
        case 4:
            if (lastPage()) go(5);
            break;
        case 5:
            if (!attackInput()) break;
            commandState_ = 0;
            run(dt);
            go(6);
            break;
        case 6:
        case 8:
            if (chainWaiting()) go(step + 1);
            break;
        case 7:
        case 9:
            if (!attackInput()) break;
            pause(false);
            if (commandMgr_) commandMgr_->inputChainAttack();
            refresh();
            if (step == 9) setRestriction(2, true);
            go(step + 1);
            break;
        case 10:
            if (isIdle(controlChara())) go(11);
            break;
        case 16:
            if (!watchedChara_)
                tutorialReport("BtlTutorialMgr::animateWaitNoControlPartyTurn");
            else if (isBusy(watchedChara_))
                go(17);
            break;
        case 18:
            if (!watchedChara_)
                tutorialReport("BtlTutorialMgr::animateWaitNoControlPartyActionEnd");
            else if (isIdle(watchedChara_))
                go(19);
            break;
        case 20: {
            BtlChara* chara = commandMgr_ ? commandMgr_->getCommandChara() : nullptr;
            if (!chara)
                tutorialReport("BtlTutorialMgr::animateWaitEnemyTurn");
            else if (isBusy(chara))
                go(21);
            break;
        }
        case 22:
            timer_ -= dt;
            if (timer_ < 0.0f) go(23);
            break;
        case 23:
            if (!guardInput()) break;
            pause(false);
            if (commandMgr_) commandMgr_->inputGuard();
            go(24);
            setRestriction(4, true);
            break;
        case 24: {
            BtlChara* chara = commandMgr_ ? commandMgr_->getCommandChara() : nullptr;
            if (!chara) {
                tutorialReport("BtlTutorialMgr::animateWaitEnemyActionEnd");
                break;
            }
            if (!isIdle(chara)) break;
            setRestriction(5, true);
            if (commandMode == BtlCommandMgr::MODE_INPUT_GUARD) run(dt);
            setRestriction(5, false);
            go(25);
            break;
        }
        case 26:
            if (commandMode == BtlCommandMgr::MODE_SELECT_COMMAND)
                go(styleBranch("BtlTutorialMgr::animateWaitSkillTurn", 27, 51));
            break;
        case 30:
            if (commandMode == BtlCommandMgr::MODE_SELECT_COMMAND)
                go(styleBranch("BtlTutorialMgr::animateWaitPlayerTurnGet", 31, 53));
            break;
        case 46:
            if (commandMode == BtlCommandMgr::MODE_SELECT_COMMAND)
                go(styleBranch("BtlTutorialMgr::animateWaitBreakTurn", 47, 58));
            break;
        case 27:
        case 31:
        case 47:
        case 51:
        case 53:
        case 58: {
            const bool toggle = step == 51 || step == 53 || step == 58;
            if (!lastPage() || !skillListPress(toggle ? 66 : 65)) break;
            run(dt);
            go(step + 1);
            break;
        }
        case 28:
        case 32:
        case 48:
            if (!skillChoice(true)) break;
            skillTaken(dt);
            go(step + 1);
            break;
        case 29:
        case 36:
        case 49:
            if (isIdle(controlChara())) go(step == 29 ? 37 : step == 36 ? 40 : 50);
            break;
        case 33:
        case 55:
            if (chainActive()) go(step + 1);
            break;
        case 34:
        case 56:
            if (lastPage()) go(step + 1);
            break;
        case 35:
            if (!skillChoice(true)) break;
            pause(false);
            skillTaken(dt);
            go(36);
            break;
        case 45:
            if (lastPage()) go(46);
            break;
        case 52:
            if (skillChoice(false)) toggleSkillTaken(dt, 29);
            break;
        case 54:
            if (!skillChoice(false)) break;
            run(dt);
            keepInput(false);
            setRestriction(3, true);
            refresh();
            go(55);
            break;
        case 57:
            if (!skillChoice(false)) break;
            pause(false);
            toggleSkillTaken(dt, 36);
            break;
        case 59:
            if (skillChoice(false)) toggleSkillTaken(dt, 49);
            break;
        default:
            break;
    }
    return 0;
}
