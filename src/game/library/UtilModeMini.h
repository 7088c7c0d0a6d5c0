// A small mode runner for windows: modes registered by index, each with
// enter, input, update, render and leave steps on the owner, kept on a
// stack. "call" pushes a mode and runs its enter and one update step;
// "change" leaves and pops the present mode and calls the new one. Each
// frame the top mode's input, update and render steps run; an input or
// update answer other than 0 leaves and pops that mode, resuming the one
// below it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/DebugPrint.h"

template <class Owner>
class UtilModeMini {
public:
    using Hook = void (Owner::*)();
    using Step = std::int32_t (Owner::*)();
    struct Mode {
        Hook enter = nullptr;
        Step input = nullptr;
        Step update = nullptr;
        Hook render = nullptr;
        Hook leave = nullptr;
    };

    UtilModeMini(Owner* owner, std::int32_t count)
        : owner_(owner), modes_(std::size_t(count > 0 ? count : 0)) {}

    void setMode(std::int32_t index, const Mode& mode) {
        if (valid(index)) modes_[std::size_t(index)] = mode;
    }

    void call(std::int32_t index) {
        if (!valid(index)) {
            vexa::DebugPrint("state stack err2\n");
            return;
        }
        stack_.push_back(index);
        const Mode& m = modes_[std::size_t(index)];
        if (m.enter) (owner_->*m.enter)();
        runStep(&Mode::update);
    }

    void change(std::int32_t index) {
        if (!stack_.empty()) leaveTop();
        call(index);
    }

    void input() { runStep(&Mode::input); }
    void update() { runStep(&Mode::update); }
    void render() {
        if (stack_.empty()) {
            vexa::DebugPrint("state stack err\n");
            return;
        }
        const Mode& m = modes_[std::size_t(stack_.back())];
        if (m.render) (owner_->*m.render)();
    }

    bool hasMode() const { return !stack_.empty(); }
    // The top mode, -1 when the stack is empty.
    std::int32_t current() const { return stack_.empty() ? -1 : stack_.back(); }
    std::size_t depth() const { return stack_.size(); }

private:
    bool valid(std::int32_t index) const { return index >= 0 && std::size_t(index) < modes_.size(); }

    void leaveTop() {
        const std::int32_t index = stack_.back();
        const Mode& m = modes_[std::size_t(index)];
        if (m.leave) (owner_->*m.leave)();
        // The leave step may have changed the stack itself.
        if (!stack_.empty() && stack_.back() == index) stack_.pop_back();
    }

    void runStep(Step Mode::*which) {
        if (stack_.empty()) {
            vexa::DebugPrint("state stack err\n");
            return;
        }
        const std::int32_t index = stack_.back();
        const std::size_t depth = stack_.size();
        const Step step = modes_[std::size_t(index)].*which;
        if (!step) return;
        const std::int32_t result = (owner_->*step)();
        // A mode that changed the stack during its step has already gone.
        if (result != 0 && stack_.size() == depth && stack_.back() == index) leaveTop();
    }

    Owner* owner_;
    std::vector<Mode> modes_;
    std::vector<std::int32_t> stack_;
};
