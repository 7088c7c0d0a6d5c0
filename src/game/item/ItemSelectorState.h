// The stack of an item selection list's states: the top state receives the
// frame's input, animate and draw calls.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class ItemSelect;

namespace ItemSelector {

class StateManager;

class StateBase {
public:
    StateBase(StateManager& manager, std::int32_t number) : manager_(manager), number_(number) {}
    virtual ~StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    virtual void handleInputs() {}
    virtual void animate(float dt) {}
    virtual void render() {}
    virtual void onBoot() {}     // becomes the top by a push or change
    virtual void onEnd() {}      // leaves the top by a pop or change
    virtual void onResume() {}   // the top again after a pop
    virtual void onSuspend() {}  // another state is pushed over it

    std::int32_t getNumber() const { return number_; }
    StateManager& getManager() { return manager_; }
    bool pressed = false;

private:
    StateManager& manager_;
    std::int32_t number_;
};

// State numbers.
enum StateNumber : std::int32_t {
    kStateNormal,
    kStateTrash,
    kStateThrow,
    kStateFull,
    kStateSubMenu,
    kStateSortMenu,
    kStateRefineMenu,
    kStateClipMenu,
    kStateCount
};

class StateManager {
public:
    // Makes the state object of a number (0..7) for this manager.
    using Factory = std::function<std::unique_ptr<StateBase>(StateManager&, std::int32_t)>;

    // Starts with the browsing state pushed. Without a factory the states
    // are plain ones.
    explicit StateManager(Factory factory = {});
    // The selector's own stack: its eight states act on `owner`.
    explicit StateManager(ItemSelect& owner);
    ItemSelect* GetOwner() const { return owner_; }
    ~StateManager();

    // Numbers outside 0..7 assert and leave the stack as it is.
    void Push(std::int32_t number);
    void Pop();
    void Change(std::int32_t number);

    StateBase* GetCurrentState() const { return stack_.empty() ? nullptr : stack_.back(); }
    std::int32_t GetCurrentNumber() const { return current_; }
    std::int32_t GetPreviousNumber() const { return previous_; }
    std::size_t GetStackSize() const { return stack_.size(); }

    bool HandleInputs();
    bool Animate(float dt);
    bool Render();

    // Creates the state object of a number; null (asserted) outside 0..7.
    std::unique_ptr<StateBase> create(std::int32_t number);

private:
    StateBase* obtain(std::int32_t number);

    std::array<std::unique_ptr<StateBase>, kStateCount> states_;
    std::deque<StateBase*> stack_;
    std::int32_t current_ = -1;
    std::int32_t previous_ = -1;
    Factory factory_;
    ItemSelect* owner_ = nullptr;
};

// The states of a selector (ItemSelectorStates.cpp).
std::unique_ptr<StateBase> CreateSelectState(StateManager& manager, std::int32_t number);

}  // namespace ItemSelector
