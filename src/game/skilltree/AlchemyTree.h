#pragma once
// The skill tree screen, hosted by another screen (the main menu in modes 0
// and 2, the ruins map in mode 1). It owns the state stack, the window, the
// message balloon, the effects, the tutorial and a full-screen fade; the
// host forwards its frame calls and leaves when isEnd reports an empty stack.
#include <cstdint>
#include <memory>

class AlchemyTreeEffectManager;
class AlchemyTreeStateManager;
class Contrast;
class AlchemyTreeTutorial;
class AlchemyTreeWin;
class EffectManager;

namespace Mix {
class WinBalloon;
}

class AlchemyTree {
public:
    AlchemyTree(EffectManager* hostEffectManager, EffectManager* hostEffectManager0, std::int32_t mode);
    ~AlchemyTree();
    AlchemyTree(const AlchemyTree&) = delete;
    AlchemyTree& operator=(const AlchemyTree&) = delete;

    void update(float dt);
    void handleInputs(float dt);
    void render();
    void start();
    bool isEnd() const;
    void leave();

    // The screen fade: colour type 0 fades to black, 1 back from it.
    void startFade(std::int32_t type, float seconds);
    // Busy while the fade runs and for one answer after it ended.
    bool isFadeBusy();
    Contrast* getFader() const { return fader_.get(); }

    std::int32_t getMode() const { return mode_; }
    AlchemyTreeStateManager* getStateManager() const { return states_.get(); }
    AlchemyTreeWin* getWindow() const { return window_.get(); }
    Mix::WinBalloon* getBalloon() const { return balloon_.get(); }
    AlchemyTreeEffectManager* getEffectManager() const { return effects_.get(); }
    AlchemyTreeTutorial* getTutorial() const { return tutorial_.get(); }

private:
    std::unique_ptr<AlchemyTreeEffectManager> effects_;
    std::unique_ptr<AlchemyTreeWin> window_;
    std::unique_ptr<Mix::WinBalloon> balloon_;
    std::unique_ptr<AlchemyTreeTutorial> tutorial_;
    std::unique_ptr<AlchemyTreeStateManager> states_;
    std::unique_ptr<Contrast> fader_;
    std::int32_t mode_ = 0;
};
