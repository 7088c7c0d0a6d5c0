#include "game/skilltree/AlchemyTreeTutorial.h"

#include "game/data/GameDiag.h"
#include "game/mix/MixLecture.h"
#include "game/mix/view/MixLayoutTutorial.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMixRecipe.h"

class AlchemyTreeTutorial::Impl : public AlchemyTreeTutorial::ImplBase {
public:
    explicit Impl(Mix::WinBalloon* balloon)
        : balloon_(balloon), layout_(std::make_unique<Mix::LayoutTutorial>()), lecture_(layout_.get(), balloon) {
        if (!balloon) gamediag::print("!!! FATAL_ERROR : ArgumentException !!!\n");
        autoForward_ = UserDataEvent::getAutoForward();
        UserDataEvent::setAutoForward(false);
    }
    ~Impl() override { UserDataEvent::setAutoForward(autoForward_); }
    void update(float dt) override { lecture_.update(dt); }
    void render() override { layout_->Render(); }
    void startLecture(std::int32_t n) override { lecture_.StartLecture(n, false); }
    bool isBusy() const override { return lecture_.isPlaying(); }
    void skip() override { lecture_.stop(); }

private:
    Mix::WinBalloon* balloon_;
    std::unique_ptr<Mix::LayoutTutorial> layout_;
    MixLecture lecture_;
    bool autoForward_ = false;
};

AlchemyTreeTutorial::AlchemyTreeTutorial(Mix::WinBalloon* balloon) {
    if (isTutorialPeriod()) {
        impl_ = std::make_unique<Impl>(balloon);
        working_ = true;
    } else {
        impl_ = std::make_unique<ImplBase>();
    }
}

AlchemyTreeTutorial::~AlchemyTreeTutorial() = default;

bool AlchemyTreeTutorial::isTutorialPeriod() {
    return UserDataEvent::isEventWithin(kPeriodStartEvent, kPeriodEndEvent, false);
}

bool AlchemyTreeTutorial::isLectureDone(std::int32_t n) { return UserDataMixRecipe::getTutorialExecFlag(n); }
