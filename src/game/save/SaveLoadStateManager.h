// The state stack of a save/load dialog run. Boot pushes the states of the
// run; the top state runs one step a frame and removes itself when it has
// done its part, which uncovers the state below it; the run is over when the
// stack is empty. The common state at the bottom waits for the last request
// and the windows.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

class SaveLoadDialog;

namespace SaveData {

class StateManager;

enum StateType : std::uint32_t {
    kStateCommon = 0,
    kStateSaveUserData = 1,
    kStateLoadUserData = 2,
    kStateExistingUserData = 3,
    kStateSaveSystemData = 4,
    kStateLoadSystemData = 5,
    kStateExistingSystemData = 6,
    kStateExistingPastData = 7,
    kStateSelectList = 8,
    kStateSubMenu = 9,
    kStateSortMenu = 10,
    kStateDelete = 11,
    kStateSaveTusUserData = 12,
    kStateLoadTusUserData = 13,
    kStateTypeCount = 14,
};

class StateBase {
public:
    explicit StateBase(StateManager* manager) : m_manager(manager) {}
    virtual ~StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    virtual void initialize() {}
    virtual void handleInputs(float) {}
    virtual void update(float) {}
    virtual void start() {}
    virtual void finish() {}
    virtual void pause() {}
    virtual void resume() {}

    std::int32_t getType() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    StateManager* getManager() const { return m_manager; }
    SaveLoadDialog* getDialog() const;

protected:
    StateManager* m_manager;
    std::int32_t m_type = -1;
};

class StateManager {
public:
    explicit StateManager(SaveLoadDialog* dialog);
    ~StateManager();
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    void Push(std::uint32_t type);
    void Pop();
    void PopTo(std::uint32_t type);
    void PopAll();
    void Clear() { PopAll(); }
    void Update(float dt);
    void HandleInputs(float dt);
    bool IsExist(std::uint32_t type) const;
    std::size_t GetSize() const { return m_stack.size(); }
    bool IsEmpty() const { return m_stack.empty(); }
    StateBase* GetTop() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // The cached state of a type (null before its first push).
    StateBase* GetState(std::uint32_t type) const {
        return type < kStateTypeCount ? m_cache[type].get() : nullptr;
    }
    SaveLoadDialog* GetDialog() const { return m_dialog; }

    // Tests: builds the states in place of the real classes.
    using Factory = std::unique_ptr<StateBase> (*)(StateManager* manager, std::uint32_t type);
    static void setFactory(Factory factory);

    std::unique_ptr<StateBase> create(std::uint32_t type);

private:
    SaveLoadDialog* m_dialog;
    std::unique_ptr<StateBase> m_cache[kStateTypeCount];
    std::deque<StateBase*> m_stack;
};

}  // namespace SaveData
