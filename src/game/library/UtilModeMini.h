// A small mode runner for windows and pages: modes numbered in the order they
// are added, each with enter, input, update, render and leave steps on the
// owner, kept on a stack. "call" pushes a mode and runs its enter step and
// one update step with a time step of 0 (whose answer is ignored); "change"
// leaves and pops the present mode and calls the new one. Each frame the top
// mode's input, update and render steps run; an input or update answer other
// than 0 leaves and pops that mode, resuming the one below it. After an
// update pop the resumed mode's update runs at once in the same frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/DebugPrint.h"
#include "framework/input/QVInputManager.h"

template <class Owner>
class UtilModeMini {
public:
    using Hook = void (Owner::*)();
    using Step = std::int32_t (Owner::*)(float dt);
    struct Mode {
        Hook enter = nullptr;
        Step input = nullptr;
        Step update = nullptr;
        Hook render = nullptr;
        Hook leave = nullptr;
    };

    explicit UtilModeMini(Owner* owner) : owner_(owner) {}

    // Appends a mode; its number is the number of modes before it.
    std::int32_t addMode(const Mode& mode) {
        modes_.push_back(mode);
        return std::int32_t(modes_.size()) - 1;
    }

    void call(std::int32_t index) {
        if (index < 0 || std::size_t(index) >= modes_.size()) {
            vexa::DebugPrint("state stack err2\n");
            return;
        }
        stack_.push_back(index);
        brisal::QVInputManager::clearInput();
        const Mode& m = modes_[std::size_t(index)];
        if (m.enter) (owner_->*m.enter)();
        // The first update runs at once; its answer does not end the mode.
        if (!stack_.empty() && stack_.back() == index && m.update) (owner_->*m.update)(0.0f);
    }

    void change(std::int32_t index) {
        if (!stack_.empty()) leaveTop();
        call(index);
    }

    // The top mode's input step; answers the last result.
    std::int32_t handleInputs(float dt) {
        if (!checkStack()) return lastResult_;
        const std::int32_t index = stack_.back();
        const Step step = modes_[std::size_t(index)].input;
        if (!step) return lastResult_;
        const std::size_t depth = stack_.size();
        lastResult_ = (owner_->*step)(dt);
        if (lastResult_ != 0 && stillTop(index, depth)) {
            leaveTop();
            brisal::QVInputManager::clearInput();
        }
        return lastResult_;
    }

    // The top mode's update step; a mode that ends hands the same frame to
    // the mode below it.
    std::int32_t animate(float dt) {
        if (!checkStack()) return lastResult_;
        const std::int32_t index = stack_.back();
        const Step step = modes_[std::size_t(index)].update;
        if (!step) return lastResult_;
        const std::size_t depth = stack_.size();
        lastResult_ = (owner_->*step)(dt);
        if (lastResult_ != 0 && stillTop(index, depth)) {
            leaveTop();
            brisal::QVInputManager::clearInput();
            return animate(dt);
        }
        return lastResult_;
    }

    void render() {
        if (!checkStack()) return;
        const Mode& m = modes_[std::size_t(stack_.back())];
        if (m.render) (owner_->*m.render)();
    }

    bool hasMode() const { return !stack_.empty(); }
    // The top mode, -1 when the stack is empty.
    std::int32_t current() const { return stack_.empty() ? -1 : stack_.back(); }
    std::size_t depth() const { return stack_.size(); }
    std::int32_t lastResult() const { return lastResult_; }

private:
    bool checkStack() const {
        if (stack_.empty()) {
            vexa::DebugPrint("state stack err\n");
            return false;
        }
        return true;
    }
    // A mode that changed the stack during its own step has already gone.
    bool stillTop(std::int32_t index, std::size_t depth) const {
        return stack_.size() == depth && stack_.back() == index;
    }

    void leaveTop() {
        const std::int32_t index = stack_.back();
        const Mode& m = modes_[std::size_t(index)];
        if (m.leave) (owner_->*m.leave)();
        // The leave step may have changed the stack itself.
        if (!stack_.empty() && stack_.back() == index) stack_.pop_back();
    }

    Owner* owner_;
    std::vector<Mode> modes_;
    std::vector<std::int32_t> stack_;
    std::int32_t lastResult_ = 0;
};
