#include "game/save/SaveLoadStateManager.h"

#include "engine/core/Assert.h"
#include "game/save/SaveLoadStates.h"

namespace SaveData {

namespace {
StateManager::Factory gSaveLoadStateFactory = nullptr;
}

SaveLoadDialog* StateBase::getDialog() const { return m_manager ? m_manager->GetDialog() : nullptr; }

StateManager::StateManager(SaveLoadDialog* dialog) : m_dialog(dialog) {}

StateManager::~StateManager() {
    PopAll();
    for (auto& state : m_cache) state.reset();
}

void StateManager::setFactory(Factory factory) { gSaveLoadStateFactory = factory; }

std::unique_ptr<StateBase> StateManager::create(std::uint32_t type) {
    if (gSaveLoadStateFactory) return gSaveLoadStateFactory(this, type);
    return createSaveLoadState(this, type);
}

void StateManager::Push(std::uint32_t type) {
    if (type >= kStateTypeCount) {
        vexa::ReportAssertion("SaveLoadStateManager", 68, "SaveData::StateManager::Push");
        return;
    }
    if (type != kStateCommon && m_stack.empty()) Push(kStateCommon);
    if (!m_cache[type]) {
        m_cache[type] = create(type);
        if (!m_cache[type]) return;
        m_cache[type]->initialize();
        m_cache[type]->setType(std::int32_t(type));
    }
    if (!m_stack.empty()) m_stack.back()->pause();
    StateBase* state = m_cache[type].get();
    m_stack.push_back(state);
    state->start();
}

void StateManager::Pop() {
    if (m_stack.empty()) return;
    m_stack.back()->finish();
    m_stack.pop_back();
    if (!m_stack.empty()) m_stack.back()->resume();
}

bool StateManager::IsExist(std::uint32_t type) const {
    for (const StateBase* state : m_stack)
        if (state->getType() == std::int32_t(type)) return true;
    return false;
}

void StateManager::PopTo(std::uint32_t type) {
    if (!IsExist(type)) return;
    m_stack.back()->finish();
    while (m_stack.back()->getType() != std::int32_t(type)) m_stack.pop_back();
    m_stack.back()->resume();
}

void StateManager::PopAll() {
    while (!m_stack.empty()) {
        m_stack.back()->finish();
        m_stack.pop_back();
        if (!m_stack.empty()) m_stack.back()->resume();
    }
}

void StateManager::Update(float dt) {
    if (!m_stack.empty()) m_stack.back()->update(dt);
}

void StateManager::HandleInputs(float dt) {
    if (!m_stack.empty()) m_stack.back()->handleInputs(dt);
}

}  // namespace SaveData
