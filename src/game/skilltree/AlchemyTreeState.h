#pragma once
// The skill tree screen's states and the stack that runs them: the top state
// alone runs, a state ends by reporting isEnd, new states are queued by id
// and created at the next applyChanges.
//
// Ids: 0 free control, 1 target select, 2 open child node, 3 unlock node,
// 4 wide view, 5 update ruin lock (variant 0), 6 update ruin lock (variant 1).
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "game/app/mode/UtilMode.h"
#include "game/ui/UINode.h"

class AlchemyTree;
class AlchemyTreeStateManager;
class AlchemyTreeTutorial;
class AlchemyTreeWin;

class AlchemyTreeStateBase {
public:
    explicit AlchemyTreeStateBase(AlchemyTreeStateManager* manager) : manager_(manager) {}
    virtual ~AlchemyTreeStateBase() = default;
    virtual void initialize() {}
    virtual void handleInputs(float) {}
    virtual void update(float) {}
    virtual void render() {}
    virtual bool isEnd() const { return true; }
    virtual bool isInitialized() const { return initialized_; }

protected:
    AlchemyTreeStateManager* manager_;
    bool initialized_ = false;
};

class AlchemyTreeStateManager {
public:
    enum StateId : std::uint32_t {
        kFreeCtrl = 0,
        kTargetSelect = 1,
        kOpenChildNode = 2,
        kUnlockNode = 3,
        kWideView = 4,
        kUpdateRuinLock = 5,
        kUpdateRuinLockPresentation = 6,
    };

    explicit AlchemyTreeStateManager(AlchemyTree* owner);
    ~AlchemyTreeStateManager();

    void initialize();
    void initializeRuinLock();
    void initializeRuinLockPresentation();
    void requestState(std::uint32_t id) { queue_.push_back(id); }
    std::uint32_t getLastRequestedState() const { return queue_.empty() ? 0xFFFFFFFFu : queue_.back(); }
    void update(float dt);
    void handleInputs(float dt);
    void render();
    void applyChanges();
    void start();
    bool isEmpty() const { return stack_.empty(); }
    AlchemyTreeWin* getWindow() const;
    AlchemyTreeTutorial* getTutorial() const;
    AlchemyTree* getOwner() const { return owner_; }
    AlchemyTreeStateBase* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    std::size_t depth() const { return stack_.size(); }
    AlchemyTreeStateBase* at(std::size_t i) const { return stack_[i].get(); }

    bool closeRequest = false;

private:
    std::unique_ptr<AlchemyTreeStateBase> create(std::uint32_t id);

    std::vector<std::unique_ptr<AlchemyTreeStateBase>> stack_;
    std::vector<std::uint32_t> queue_;
    AlchemyTree* owner_;
};

class AlchemyTreeStateFreeCtrl : public AlchemyTreeStateBase {
public:
    static constexpr std::int32_t kSoundWideView = 1616;
    explicit AlchemyTreeStateFreeCtrl(AlchemyTreeStateManager* manager);
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override;
    std::int32_t getMode() const { return modes_.getCurrentMode(); }

private:
    std::int32_t updateFree(float dt);
    void enterClosing();
    std::int32_t updateWaitMap(float dt);
    void enterLecture20();
    std::int32_t updateLecture20(float dt);
    void enterLecture21();
    std::int32_t updateLecture21(float dt);

    UtilMode<AlchemyTreeStateFreeCtrl> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
};

class AlchemyTreeStateTargetSelect : public AlchemyTreeStateBase {
public:
    static constexpr std::uint32_t kMessageShort = 0x230013;
    explicit AlchemyTreeStateTargetSelect(AlchemyTreeStateManager* manager);
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override { return end_; }
    std::int32_t getMode() const { return modes_.getCurrentMode(); }
    std::int32_t getPaid() const { return paid_; }

private:
    enum Mode { kAcquire, kShort, kOpenChildren, kEnd, kLectureBefore, kLectureAfter };
    void enterAcquire();
    std::int32_t updateAcquire(float dt);
    void enterShort();
    std::int32_t updateShort(float dt);
    void enterOpenChildren();
    std::int32_t updateOpenChildren(float dt);
    void enterEnd();
    void enterLectureBefore();
    std::int32_t updateLectureBefore(float dt);
    void enterLectureAfter();
    std::int32_t updateLectureAfter(float dt);

    UtilMode<AlchemyTreeStateTargetSelect> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
    std::uint32_t node_ = 0xFFFFFFFFu;
    std::int32_t paid_ = 0;
    bool end_ = false;
    bool childWaits_ = false;
    bool waitAfter_ = false;
};

class AlchemyTreeStateUnlockNode : public AlchemyTreeStateBase {
public:
    explicit AlchemyTreeStateUnlockNode(AlchemyTreeStateManager* manager);
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override { return end_; }
    std::int32_t getMode() const { return modes_.getCurrentMode(); }
    std::uint32_t getTargetNode() const { return target_.node; }

private:
    struct Target {
        std::uint32_t node, row, column;
    };
    enum Mode { kFocus, kOpen, kUnlock, kPause, kReturn, kEnd };
    void takeTarget();
    void enterFocus();
    std::int32_t updateFocus(float dt);
    void enterOpen();
    std::int32_t updateOpen(float dt);
    void enterUnlock();
    std::int32_t updateUnlock(float dt);
    void enterPause();
    std::int32_t updatePause(float dt);
    void enterReturn();
    std::int32_t updateReturn(float dt);
    void enterEnd();

    UtilMode<AlchemyTreeStateUnlockNode> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
    std::uint32_t startRow_ = 0;
    std::uint32_t startColumn_ = 0;
    Target target_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::vector<Target> targets_;
    float timer_ = 0.0f;
    bool end_ = false;
};

// Opens the children a release left waiting, wave by wave.
class AlchemyTreeStateOpenChildNode : public AlchemyTreeStateBase {
public:
    // A node to open and the node it is reached from, with their cells;
    // kAlchemyStateNone where there is none.
    struct WaveRecord {
        std::uint32_t node, row, column, fromNode, fromRow, fromColumn;
    };
    enum Mode : std::int32_t { kScroll, kLines, kHintPause, kHints, kRefresh, kUnlock, kReturn, kEnd };
    static constexpr float kHintPauseSeconds = 0.5f;

    explicit AlchemyTreeStateOpenChildNode(AlchemyTreeStateManager* manager);
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override { return end_; }

    std::int32_t getMode() const { return modes_.getCurrentMode(); }
    const UIVec4& getCentringOffset() const { return offset_; }
    const std::vector<WaveRecord>& getWave() const { return wave_; }
    const std::vector<WaveRecord>& getNextWave() const { return next_; }
    const std::vector<WaveRecord>& getHints() const { return hints_; }

private:
    void computeCentringOffset();
    void expand();
    void startLines();
    void enterScroll();
    std::int32_t updateScroll(float dt);
    void enterLines() { startLines(); }
    std::int32_t updateLines(float dt);
    void enterHintPause() { timer_ = kHintPauseSeconds; }
    std::int32_t updateHintPause(float dt);
    void enterHints();
    std::int32_t updateHints(float dt);
    void enterRefresh();
    std::int32_t updateRefresh(float dt);
    void enterUnlock();
    std::int32_t updateUnlock(float dt);
    void enterReturn();
    std::int32_t updateReturn(float dt);
    void enterEnd();

    UtilMode<AlchemyTreeStateOpenChildNode> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
    WaveRecord origin_{};
    std::vector<WaveRecord> wave_;
    std::vector<WaveRecord> next_;
    std::vector<WaveRecord> hints_;
    UIVec4 offset_{};
    float timer_ = 0.0f;
    bool end_ = false;
};

class AlchemyTreeStateWideView : public AlchemyTreeStateBase {
public:
    explicit AlchemyTreeStateWideView(AlchemyTreeStateManager* manager);
    ~AlchemyTreeStateWideView() override;
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override { return end_; }

private:
    std::int32_t updateWatch(float dt);
    void enterLeave();

    UtilMode<AlchemyTreeStateWideView> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
    bool end_ = false;
};

// Shows nodes whose ruin-kind open condition was met, group by group.
class AlchemyTreeStateUpdateRuinLock : public AlchemyTreeStateBase {
public:
    AlchemyTreeStateUpdateRuinLock(AlchemyTreeStateManager* manager, int variant);
    ~AlchemyTreeStateUpdateRuinLock() override;
    void initialize() override;
    void handleInputs(float dt) override;
    void update(float dt) override;
    bool isEnd() const override { return end_; }
    int getVariant() const { return variant_; }
    std::int32_t getMode() const { return modes_.getCurrentMode(); }

private:
    struct Cell {
        std::uint32_t node, row, column;
    };
    struct Group {
        Cell head;
        std::vector<Cell> members;
    };
    enum Mode { kFadeOut, kFadeIn, kOpenHead, kReleaseHead, kSettle, kFocusHead, kFadeLock, kHeadPause,
                kMembers, kReleaseMember, kMemberPause, kFinish, kFadeAway, kFadeBack };
    bool attach(std::uint32_t node, std::uint32_t row, std::uint32_t column, int depth);
    void takeGroup();
    std::int32_t modeForHead() const;
    std::int32_t nextGroupMode();
    void finish();
    float glide() const { return variant_ == 1 ? 1.0f : 0.1f; }

    void enterFadeOut();
    std::int32_t updateFadeOut(float dt);
    void enterFadeIn();
    std::int32_t updateFadeIn(float dt);
    void enterOpenHead();
    std::int32_t updateOpenHead(float dt);
    void enterReleaseHead();
    std::int32_t updateReleaseHead(float dt);
    void enterSettle();
    std::int32_t updateSettle(float dt);
    void enterFocusHead();
    std::int32_t updateFocusHead(float dt);
    void enterFadeLock();
    std::int32_t updateFadeLock(float dt);
    void enterHeadPause();
    std::int32_t updateHeadPause(float dt);
    void enterMembers();
    std::int32_t updateMembers(float dt);
    void enterReleaseMember();
    std::int32_t updateReleaseMember(float dt);
    void enterMemberPause();
    std::int32_t updateMemberPause(float dt);
    std::int32_t updateFinish(float dt);
    void enterFadeAway();
    std::int32_t updateFadeAway(float dt);
    void enterFadeBack();
    std::int32_t updateFadeBack(float dt);

    UtilMode<AlchemyTreeStateUpdateRuinLock> modes_{this};
    AlchemyTreeWin* window_ = nullptr;
    int variant_;
    std::uint32_t startRow_ = 0xFFFFFFFFu;
    std::uint32_t startColumn_ = 0xFFFFFFFFu;
    std::deque<Group> groups_;
    Group current_;
    std::int32_t firstMode_ = -1;
    float timer_ = 0.0f;
    float fadeTimer_ = 0.0f;
    std::uint8_t cursorAlpha_ = 255;
    bool end_ = false;
};
