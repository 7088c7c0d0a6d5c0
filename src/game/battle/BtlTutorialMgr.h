// The battle tutorial: in the two tutorial battles (enemy keys 346 and 347)
// a step machine walks the player through the battle commands. Its steps
// show pages in the HUD's tutorial window, pause the battle, wait for a
// situation or an input, switch eleven restriction flags other managers
// read, freeze the command manager and feed it single frames, and give the
// turn order and the first target fixed values. Outside the tutorial
// battles the manager exists and does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/UtilMode.h"

class BtlChara;
class BtlCommandMgr;
class BtlHudTutorial;
struct BtlTutorialData;
struct BtlTutorialFocusData;

// What the tutorial asks of the battle beyond the command manager. The
// neutral answers leave it without a window, rows or party.
class BtlTutorialLinks {
public:
    virtual ~BtlTutorialLinks() = default;
    virtual std::int32_t getEnemyKey() { return -1; }
    virtual BtlHudTutorial* getTutorialWindow() { return nullptr; }
    // The battle's copy of the tutorial number changed.
    virtual void onTutorialNo(std::int32_t n) { (void)n; }
    // The party gains action points.
    virtual void addActionPoints(std::int32_t n) { (void)n; }
    virtual void clearTurnWait(BtlChara* chara) { (void)chara; }
    // The party characters on the field (target group 6), in order.
    virtual void collectPartyOnField(std::vector<BtlChara*>& out) { (void)out; }
    virtual void playSE(std::int32_t id) { (void)id; }
    // The page and focus rows; the battle table store by default.
    virtual const BtlTutorialData* getTutorialData(std::int32_t row);
    virtual const BtlTutorialFocusData* getTutorialFocusData(std::int32_t row);
};

class BtlTutorialMgr {
public:
    static constexpr std::int32_t kRestrictionCount = 11;
    static constexpr std::int32_t kKeyFirst = 346;
    static constexpr std::int32_t kKeySecond = 347;
    static constexpr std::int32_t kStepCount = 61;
    static constexpr std::int32_t kPageSe = 1613;
    static constexpr std::int32_t kActionPoints = 15;
    static constexpr float kGuardDelay = 0.3f;

    BtlTutorialMgr(BtlCommandMgr* commandMgr, BtlTutorialLinks* links = nullptr);
    virtual ~BtlTutorialMgr();
    BtlTutorialMgr(const BtlTutorialMgr&) = delete;
    BtlTutorialMgr& operator=(const BtlTutorialMgr&) = delete;

    void setLinks(BtlTutorialLinks* links);

    // ---- the process-wide tutorial state
    // The shown row of the page table; -1 when no tutorial runs.
    static std::int32_t getTutorialNo();
    static bool isTutorialRunning() { return getTutorialNo() != -1; }
    // A flag answers only while a tutorial runs and for n below 11.
    static bool isRestriction(std::int32_t n);
    static void setRestriction(std::int32_t n, bool flag);
    static bool isTutorialBattle(std::int32_t enemyKey) { return enemyKey >= kKeyFirst && enemyKey < kKeySecond + 1; }
    // The fixed first wait of a character in a tutorial battle; -1 none.
    static std::int32_t getTutorialFixWait(std::int32_t enemyKey, const BtlChara* chara);
    // The fixed first target among the candidates (kind 1: monsters) in
    // the tutorial battle of the last reset; null for none.
    static BtlChara* getTutorialFixStartTgtBC(std::int32_t kind, const std::vector<BtlChara*>& candidates);

    // ---- called by the command manager
    // Clears the restrictions and, in a tutorial battle, takes the window,
    // starts the tutorial and sets its battle's restrictions.
    void resetTutorial();
    // One step update, then the page input; true.
    bool update(float dt);
    void setGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c);
    // 0: the command manager leaves its frame to the steps; -1: it runs.
    std::int32_t getCommandState() const { return commandState_; }

    // ---- pages
    void showTutorial(std::int32_t row, bool closable);
    bool hasNextPage() const;
    bool nextPage();
    void updatePage();

    std::int32_t getStep() const { return mode_->getCurrentMode(); }
    std::int32_t getPage() const { return page_; }
    BtlChara* getWatchedChara() const { return watchedChara_; }
    float getTimer() const { return timer_; }

private:
    void enterStep();
    std::int32_t updateStep(float dt);
    void go(std::int32_t step);

    // Shorthands of the steps.
    void show(std::int32_t row, bool closable);
    void hide();
    void reset();
    bool closed() const;
    bool lastPage() const { return !hasNextPage(); }
    void pause(bool on);
    void refresh();
    void run(float dt);
    void keepInput(bool on);
    void giveActionPoints();
    void enterSkillPage(std::int32_t row);
    bool isIdle(const BtlChara* chara) const;
    bool isBusy(const BtlChara* chara) const;
    bool attackInput() const;
    bool guardInput() const;
    bool skillListPress(std::int32_t tag) const;
    bool skillChoice(bool hold) const;
    void skillTaken(float dt);
    void toggleSkillTaken(float dt, std::int32_t next);
    bool chainWaiting() const;
    bool chainActive() const;
    BtlChara* controlChara() const;
    void applyFocus(std::int32_t focusRow);
    // The waits that branch on the skill-select style, named for reports.
    std::int32_t styleBranch(const char* function, std::int32_t hold, std::int32_t toggle);
    void setupWaitNoControlPartyTurn();

    BtlCommandMgr* commandMgr_;
    BtlTutorialLinks* links_;
    std::unique_ptr<UtilMode<BtlTutorialMgr>> mode_;
    BtlHudTutorial* window_ = nullptr;
    std::int32_t page_ = -1;
    std::uint8_t closable_ = 0;
    float timer_ = 0.0f;
    std::int32_t commandState_ = -1;
    BtlChara* watchedChara_ = nullptr;
    std::int32_t enemyKey_ = -1;
};
