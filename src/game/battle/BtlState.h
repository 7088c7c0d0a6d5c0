// The battle's states and their stack: the battle mode runs the top state
// every frame; a state asks for the next one by writing a change request
// into itself, and the manager carries pending requests out once per frame
// before the top state's update. Twelve states carry a battle from its entry
// performances through the command phase, the end check, the boss defeat
// and the result screens back to the field.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

class GameModeBattle;

// State ids; ids outside this list name no state.
enum BtlStateId : std::int32_t {
    BTL_STATE_ENTER = 0,
    BTL_STATE_START_WAIT = 1,
    BTL_STATE_WAIT_TURN = 2,
    BTL_STATE_END_CHECK = 27,
    BTL_STATE_CHAIN_ENCOUNT = 28,
    BTL_STATE_DEAD_BOSS = 29,
    BTL_STATE_END_WAIT = 30,
    BTL_STATE_RESULT_START = 31,
    BTL_STATE_RESULT_COUNT_EXP = 32,
    BTL_STATE_RESULT_LEVEL_UP = 33,
    BTL_STATE_RESULT_DROP_ITEM = 34,
    BTL_STATE_AFTER_BATTLE = 35,
};

class BtlState {
public:
    // Change kinds of a request.
    enum Change : std::int32_t { CHANGE_NONE = -1, CHANGE_PUSH = 0, CHANGE_POP = 1, CHANGE_CLEAR = 2 };

    explicit BtlState(GameModeBattle* owner) : owner(owner) {}
    virtual ~BtlState() = default;
    BtlState(const BtlState&) = delete;
    BtlState& operator=(const BtlState&) = delete;

    // Called as the state is pushed, before it is on the stack.
    virtual void init() {}
    // Called as it is popped.
    virtual void exit() {}
    // Called when it becomes the top again after a pop.
    virtual void resume() {}
    virtual bool animate(float dt) {
        (void)dt;
        return true;
    }
    // False ends the battle mode.
    virtual bool update(float dt) {
        (void)dt;
        return true;
    }
    virtual bool draw() { return true; }
    virtual std::int32_t getRenderSkip() const { return -1; }

    // Stores the request; a real one is logged and makes the game-mode
    // manager run another pass this frame.
    void setNextState(std::int32_t changeType, std::int32_t stateType);
    void requestChange(std::int32_t stateType) { setNextState(CHANGE_CLEAR, stateType); }

    // The hold flag: a state waiting for a performance stays while it is
    // set; an event sequence's release command clears it.
    bool isWaiting() const { return isWait != 0; }
    void setWait(bool on) { isWait = on ? 1 : 0; }

    GameModeBattle* owner;
    std::int32_t nextChangeType = CHANGE_NONE;
    std::int32_t nextStateType = 0;
    std::uint8_t isWait = 0;
};

class BtlStateMgr {
public:
    explicit BtlStateMgr(GameModeBattle* owner);
    ~BtlStateMgr();
    BtlStateMgr(const BtlStateMgr&) = delete;
    BtlStateMgr& operator=(const BtlStateMgr&) = delete;

    // Pushes the state of the id; true when it made a request in its init.
    // An unknown id reports and pushes nothing (and answers true).
    bool push(std::int32_t stateType);
    // Carries out the top state's pending requests, once per frame.
    void stateChange();
    // Every state leaves (top down), then the id is pushed.
    void change(std::int32_t stateType);
    // The top state leaves; the new top resumes.
    void pop();
    // Empties the stack, calling each state's exit from the top down.
    void clear();

    BtlState* top() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The id of the top state; -1 on an empty stack.
    std::int32_t topId() const;
    BtlState* getState(std::int32_t stateType) const;
    std::size_t depth() const { return stack_.size(); }
    std::int32_t getLastRenderSkip() const { return lastRenderSkip_; }

private:
    GameModeBattle* owner_;
    std::deque<BtlState*> stack_;
    std::int32_t lastRenderSkip_ = -1;
    std::map<std::int32_t, std::unique_ptr<BtlState>> states_;
};
