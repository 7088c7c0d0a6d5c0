#pragma once
// Small modal exchanges a screen runs inside itself (a speech balloon, a
// choice list, a yes/no question under a message), without the game-mode
// manager. A host owns a LocalGameModeManager, pushes modes onto it and
// calls its input, update and render from its own: input reaches only the
// top mode, updates run from the top, drawing goes from the bottom up.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class Balloon;
class BalloonSelect;
struct BalloonData;

class LocalGameModeBase {
public:
    explicit LocalGameModeBase(LocalGameModeBase* owner = nullptr) : owner_(owner) {}
    LocalGameModeBase(const LocalGameModeBase&) = delete;
    LocalGameModeBase& operator=(const LocalGameModeBase&) = delete;

    // Tells the owner (when set) that this mode ends.
    virtual ~LocalGameModeBase();
    virtual void initialize() {}
    virtual void release() {}
    virtual bool handleInputs(float dt) { return true; }
    virtual bool animate(float dt) { return true; }
    virtual bool render() { return true; }
    // A mode to stack on top of this one; this one resumes when it is gone.
    virtual LocalGameModeBase* getPushMode() { return nullptr; }
    // A successor that replaces this mode.
    virtual LocalGameModeBase* getNextMode() { return next_; }
    virtual void onLocalModeEnd(LocalGameModeBase* mode) {}
    virtual bool isFinished() { return finished_ != 0; }
    virtual void finish() { finished_ = 1; }
    // The successor takes this mode's owner.
    virtual void setNextMode(LocalGameModeBase* mode);
    // Climbs the owner chain to the first owner that answers; 0 at its end.
    virtual std::intptr_t callOwner(std::int32_t request, std::intptr_t argument);

    LocalGameModeBase* getOwner() const { return owner_; }
    void setOwner(LocalGameModeBase* owner) { owner_ = owner; }

protected:
    LocalGameModeBase* owner_;
    LocalGameModeBase* next_ = nullptr;
    std::uint8_t finished_ = 0;
};

class LocalGameModeManager : public LocalGameModeBase {
public:
    using LocalGameModeBase::LocalGameModeBase;
    ~LocalGameModeManager() override;

    void release() override;
    bool handleInputs(float dt) override;
    bool animate(float dt) override;
    bool render() override;

    // Puts the mode on top and takes it over.
    void pushLocalMode(LocalGameModeBase* mode);
    std::size_t size() const { return stack_.size(); }
    LocalGameModeBase* top() const { return stack_.empty() ? nullptr : stack_.back(); }

private:
    void popTop();
    std::deque<LocalGameModeBase*> stack_;
};

class LocalGameModeCommonBalloon : public LocalGameModeBase {
public:
    using LocalGameModeBase::LocalGameModeBase;
    ~LocalGameModeCommonBalloon() override;

    void initialize() override;
    void release() override;
    bool handleInputs(float dt) override;
    bool animate(float dt) override;
    bool render() override;
    // Null while the balloon still shows; then finishes and hands over.
    LocalGameModeBase* getNextMode() override;

    // Shows the records from the first to the last.
    virtual void setBalloonData(const std::vector<BalloonData>& records);
    // Shows one record on its own.
    virtual void setBalloonData(const BalloonData& record);

    Balloon* getBalloon() const { return balloon_.get(); }

protected:
    void createBalloon();
    std::unique_ptr<Balloon> balloon_;
};

class LocalGameModeCommonBalloonSelect : public LocalGameModeBase {
public:
    using LocalGameModeBase::LocalGameModeBase;
    ~LocalGameModeCommonBalloonSelect() override;

    void initialize() override;
    void release() override;
    bool handleInputs(float dt) override;
    // Updates the choice, then calls the handler of its result.
    bool animate(float dt) override;
    bool render() override;

    virtual void setBalloonSelect(const std::vector<std::string>& lines, const std::string& title);
    // Text ids; a -1 ends the list.
    virtual void setBalloonSelect(const std::int32_t* ids, std::uint32_t titleId);
    virtual void onCursorMove(std::int32_t value) {}
    virtual void onDecide(std::int32_t value) {}
    virtual void onCancel() {}

    BalloonSelect* getSelect() const { return select_.get(); }
    // The result the choice reported in the last update (-1: none).
    void dispatchResult(std::int32_t result);

protected:
    std::unique_ptr<BalloonSelect> select_;
};

class LocalGameModeCommonYesNoSelectMessage : public LocalGameModeCommonBalloon {
public:
    static constexpr std::uint32_t kYesText = 0x400047, kNoText = 0x400048;
    static constexpr std::uint32_t kTitleText = 0x40003e, kGuideText = 0x400040;

    using LocalGameModeCommonBalloon::LocalGameModeCommonBalloon;
    ~LocalGameModeCommonYesNoSelectMessage() override;

    void initialize() override;
    void release() override;
    bool handleInputs(float dt) override;
    // Decide or cancel closes the balloon at once and fades the choice out.
    bool animate(float dt) override;
    bool render() override;

    // Shows system message n over the question; false (nothing changed) for
    // a number outside the system-message table.
    virtual bool setupSystemMessage(std::int32_t n);
    virtual void onDecide(std::int32_t value) {}
    virtual void onCancel() {}

    BalloonSelect* getSelect() const { return select_.get(); }
    void dispatchResult(std::int32_t result);

private:
    void setupQuestion();
    std::unique_ptr<BalloonSelect> select_;
};
