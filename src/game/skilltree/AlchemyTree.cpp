#include "game/skilltree/AlchemyTree.h"

#include "game/data/GameDiag.h"
#include "game/effect/Contrast.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeEffectManager.h"
#include "game/skilltree/AlchemyTreeState.h"
#include "game/skilltree/AlchemyTreeTutorial.h"
#include "game/skilltree/AlchemyTreeWin.h"

AlchemyTree::AlchemyTree(EffectManager* hostEffectManager, EffectManager* hostEffectManager0, std::int32_t mode)
    : mode_(mode) {
    if (mode < 0 || mode > 2) {
        gamediag::print("SUPER ASSERTION: AlchemyTree::AlchemyTree UnsupportedMode\n");
        mode_ = 0;
    }
    if (mode_ != 1) AlchemyTreeDataManager::updateNodeStates(mode_ != 0, false, mode_ != 0);
    effects_ = std::make_unique<AlchemyTreeEffectManager>();
    effects_->initialize(hostEffectManager, hostEffectManager0);
    states_ = std::make_unique<AlchemyTreeStateManager>(this);
    window_ = std::make_unique<AlchemyTreeWin>(effects_.get());
    balloon_ = std::make_unique<Mix::WinBalloon>();
    tutorial_ = std::make_unique<AlchemyTreeTutorial>(balloon_.get());
    // The screen's own fade, addressed by no event.
    fader_ = std::make_unique<Contrast>(0xFFFFFFFFu);
    window_->refreshGrid();
    window_->refreshSkillPoints();
    window_->restoreFocus();
    if (mode_ == 0)
        states_->initialize();
    else if (mode_ == 1)
        states_->initializeRuinLock();
    else
        states_->initializeRuinLockPresentation();
    AlchemyTreeDataManager::checkCompleteAchievement();
}

AlchemyTree::~AlchemyTree() {
    states_.reset();
    tutorial_.reset();
    balloon_.reset();
    window_.reset();
    effects_.reset();
}

void AlchemyTree::update(float dt) {
    const bool lecture = tutorial_->isBusy();
    if (lecture)
        window_->update(dt);
    else
        states_->update(dt);
    effects_->update(dt);
    tutorial_->update(dt);
    if (!lecture) balloon_->update(dt);
    fader_->update(dt);
}

void AlchemyTree::handleInputs(float dt) {
    if (!tutorial_->isBusy()) states_->handleInputs(dt);
    tutorial_->handleInputs();
}

void AlchemyTree::render() {
    window_->renderBackground();
    effects_->renderSet0();
    window_->renderMap();
    effects_->renderSet1();
    window_->renderForeground();
    states_->render();
    states_->applyChanges();
    tutorial_->render();
    balloon_->render();
    fader_->render();
}

void AlchemyTree::start() { states_->start(); }

bool AlchemyTree::isEnd() const { return states_->isEmpty(); }

void AlchemyTree::leave() {
    window_->saveFocus();
    AlchemyTreeDataManager::clearPendingFlags();
}

void AlchemyTree::startFade(std::int32_t type, float seconds) {
    if (type < 0) return;
    fader_->start(std::uint32_t(type), seconds);
}

bool AlchemyTree::isFadeBusy() { return fader_->isBusy(); }
