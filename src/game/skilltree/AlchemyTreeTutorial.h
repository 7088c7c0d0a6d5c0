#pragma once
// The skill tree's guided first visit: lectures 20 to 23 of the synthesis
// lecture runner while the story is inside the tutorial period (event 23
// executed, event 26 not). Outside the period an inert implementation
// answers every call.
#include <cstdint>
#include <memory>

namespace Mix {
class WinBalloon;
}

class AlchemyTreeTutorial {
public:
    static constexpr std::int32_t kPeriodStartEvent = 23;
    static constexpr std::int32_t kPeriodEndEvent = 26;

    class ImplBase {
    public:
        virtual ~ImplBase() = default;
        virtual void handleInputs() {}
        virtual void update(float) {}
        virtual void render() {}
        virtual void startLecture(std::int32_t) {}
        virtual bool isBusy() const { return false; }
        virtual void skip() {}
    };
    class Impl;

    explicit AlchemyTreeTutorial(Mix::WinBalloon* balloon);
    ~AlchemyTreeTutorial();

    static bool isTutorialPeriod();
    static bool isLectureDone(std::int32_t n);
    bool isWorking() const { return working_; }

    void update(float dt) { impl_->update(dt); }
    void handleInputs() { impl_->handleInputs(); }
    void render() { impl_->render(); }
    void startLecture(std::int32_t n) { impl_->startLecture(n); }
    bool isBusy() const { return impl_->isBusy(); }
    void skip() { impl_->skip(); }

private:
    std::unique_ptr<ImplBase> impl_;
    bool working_ = false;
};
