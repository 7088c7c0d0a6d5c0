#include "game/item/ItemSelectorState.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"

namespace ItemSelector {

StateManager::StateManager(Factory factory) : factory_(std::move(factory)) { Push(kStateNormal); }

StateManager::StateManager(ItemSelect& owner) : factory_(CreateSelectState), owner_(&owner) { Push(kStateNormal); }

StateManager::~StateManager() { stack_.clear(); }

std::unique_ptr<StateBase> StateManager::create(std::int32_t number) {
    if (number < 0 || number >= kStateCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::StateManager::create");
        return nullptr;
    }
    if (factory_) return factory_(*this, number);
    return std::make_unique<StateBase>(*this, number);
}

StateBase* StateManager::obtain(std::int32_t number) {
    if (number < 0 || number >= kStateCount) return nullptr;
    std::unique_ptr<StateBase>& slot = states_[std::size_t(number)];
    if (!slot) slot = create(number);
    return slot.get();
}

void StateManager::Push(std::int32_t number) {
    if (number < 0 || number >= kStateCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::StateManager::Push");
        return;
    }
    StateBase* next = obtain(number);
    if (!next) return;
    if (StateBase* top = GetCurrentState()) top->onSuspend();
    next->onBoot();
    stack_.push_back(next);
}

void StateManager::Pop() {
    if (stack_.empty()) {
        vexa::DebugPrint("%s : No Stack.", "ItemSelector::StateManager::Pop");
        return;
    }
    stack_.back()->onEnd();
    stack_.pop_back();
    if (StateBase* top = GetCurrentState()) top->onResume();
}

void StateManager::Change(std::int32_t number) {
    if (number < 0 || number >= kStateCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::StateManager::Change");
        return;
    }
    if (stack_.empty()) {
        vexa::DebugPrint("%s : No Stack.", "ItemSelector::StateManager::Change");
        return;
    }
    StateBase* next = obtain(number);
    if (!next) return;
    stack_.back()->onEnd();
    stack_.pop_back();
    next->onBoot();
    stack_.push_back(next);
}

bool StateManager::HandleInputs() {
    if (StateBase* top = GetCurrentState()) top->handleInputs();
    return true;
}

bool StateManager::Animate(float dt) {
    previous_ = current_;
    if (StateBase* top = GetCurrentState()) top->animate(dt);
    const StateBase* top = GetCurrentState();
    current_ = top ? top->getNumber() : -1;
    return true;
}

bool StateManager::Render() {
    if (StateBase* top = GetCurrentState()) top->render();
    return true;
}

}  // namespace ItemSelector
