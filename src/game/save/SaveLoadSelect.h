// Two stand-alone controllers for a slot-selection screen: a list of entry
// ids with a pad controller that reports when the list has been decided and
// closed, and the open and closed phases of the window holding it. Neither
// draws; the screen that owns them renders from their state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/UtilMode.h"

class PadConStrID;

class SaveLoadSelectList {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    SaveLoadSelectList();
    ~SaveLoadSelectList();
    SaveLoadSelectList(const SaveLoadSelectList&) = delete;
    SaveLoadSelectList& operator=(const SaveLoadSelectList&) = delete;

    void initialize();
    void update(float dt);
    // The pad controller's value this frame; 0 once decided.
    std::int32_t decide(float dt = 0.0f);
    std::uint32_t selected() const;
    void setItems(const std::vector<std::uint32_t>& items);

    std::int32_t getMode() const { return modes_ ? modes_->getCurrentMode() : -1; }
    bool isDecided() const { return decided_; }
    bool isFinished() const { return finished_; }
    bool isShown() const { return shown_; }
    bool isShownOnce() const { return shownOnce_; }
    std::int32_t getResult() const { return result_; }
    PadConStrID* getPad() const { return pad_.get(); }

private:
    void setupPad();
    void enterShow();
    std::int32_t updateStep(float dt);
    std::int32_t updateWait(float dt);
    void enterHide();
    std::int32_t updateFinish(float dt);

    std::unique_ptr<UtilMode<SaveLoadSelectList>> modes_;
    std::vector<std::uint32_t> items_;
    bool decided_ = false;
    bool finished_ = false;
    bool shown_ = false;
    bool shownOnce_ = false;
    std::uint32_t cursor_ = 0;
    std::unique_ptr<PadConStrID> pad_;
    std::int32_t result_ = -1;
};

class SaveLoadSelectWin {
public:
    SaveLoadSelectWin();
    ~SaveLoadSelectWin();
    void initialize();
    void open();
    // Starts closing (modes 3 and 4).
    void close();
    void update(float dt);
    std::int32_t getMode() const { return modes_ ? modes_->getCurrentMode() : -1; }
    bool isFinished() const { return finished_; }
    bool isOpen() const { return open_; }

private:
    void enterOpen();
    std::int32_t updateStep(float dt);
    std::int32_t updateWait(float dt);
    void enterClose();
    std::int32_t updateFinish(float dt);

    std::unique_ptr<UtilMode<SaveLoadSelectWin>> modes_;
    bool finished_ = false;
    bool open_ = false;
};
