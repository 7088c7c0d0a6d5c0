// The battle HUD as the battle states see it: the page requests (show a
// page, close every page, clear a part, hide the turn window), the result
// page that counts up experience and rewards, the level-up page that
// presents each member who rose, and the drop window that lists the won
// items until it is confirmed or cancelled. State holders until the battle
// HUD draws them; every request is also written to a call log that tests
// read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BtlHudResultPage {
public:
    struct Line {
        std::int32_t partyIndex;
        std::int32_t exp;
        std::int32_t slot;
    };
    // Seconds the count-up runs.
    static constexpr float kCountUpTime = 1.0f;

    void open() {
        opened = true;
        closed = false;
        lines.clear();
        countTime = 0.0f;
        counting = false;
    }
    void close() { closed = true; }
    void setExpTotal(std::int32_t total, std::int32_t bonus) {
        expTotal = total;
        expBonus = bonus;
    }
    void addChara(std::int32_t partyIndex, std::int32_t exp, std::int32_t slot) {
        lines.push_back({partyIndex, exp, slot});
    }
    void setExpSet() { expSet = true; }
    void finishLayout() { laidOut = true; }
    void startCountUp() {
        counting = true;
        countTime = 0.0f;
    }
    void update(float dt) {
        if (counting && countTime < kCountUpTime) countTime += dt;
    }
    bool isCountUpDone() const { return counting && countTime >= kCountUpTime; }

    bool opened = false;
    bool closed = false;
    bool expSet = false;
    bool laidOut = false;
    bool counting = false;
    float countTime = 0.0f;
    std::int32_t expTotal = 0;
    std::int32_t expBonus = 0;
    std::vector<Line> lines;
    std::int32_t money = 0;
    std::int32_t goldCoin = 0;
    std::int32_t mixMist[5] = {};
    std::int32_t ccRecovery = 0;
    std::int32_t coreShard = 0;
};

class BtlHudLevelUpPage {
public:
    struct Entry {
        std::int32_t partyIndex;
        std::int32_t levelBefore;
        std::int32_t levelAfter;
        std::vector<std::int32_t> learned;
    };
    // Seconds a member is shown before the page counts it as seen.
    static constexpr float kShowTime = 1.0f;

    void open() {
        opened = true;
        entries.clear();
        current = -1;
        shownTime = 0.0f;
    }
    void close() { opened = false; }
    void addChara(std::int32_t partyIndex, std::int32_t levelBefore, std::int32_t levelAfter) {
        entries.push_back({partyIndex, levelBefore, levelAfter, {}});
    }
    void setLearned(const std::vector<std::int32_t>& learned) {
        if (!entries.empty()) entries.back().learned = learned;
    }
    void start() {
        current = entries.empty() ? -1 : 0;
        shownTime = 0.0f;
    }
    void update(float dt) {
        if (current >= 0) shownTime += dt;
    }
    // The last member has been shown long enough.
    bool isDone() const {
        return current < 0 || (current + 1 >= std::int32_t(entries.size()) && shownTime >= kShowTime);
    }
    // Moves to the next member; false when there is none.
    bool next() {
        if (current < 0 || current + 1 >= std::int32_t(entries.size())) return false;
        ++current;
        shownTime = 0.0f;
        return true;
    }
    const Entry* getCurrent() const {
        return current >= 0 && current < std::int32_t(entries.size()) ? &entries[std::size_t(current)]
                                                                      : nullptr;
    }

    bool opened = false;
    std::vector<Entry> entries;
    std::int32_t current = -1;
    float shownTime = 0.0f;
};

class BtlHudDropWindow {
public:
    // The window's answers: -1 still open, 0 confirmed, 1 cancelled.
    void open(const std::vector<std::int32_t>& itemTags) {
        items = itemTags;
        opened = true;
        padConRet = -1;
    }
    void close() { opened = false; }
    // The window's own input: confirm or cancel just pressed.
    void handleInputs(bool confirm, bool cancel) {
        if (!opened || padConRet != -1) return;
        if (confirm)
            padConRet = 0;
        else if (cancel)
            padConRet = 1;
    }
    void animate(float dt) { openTime += dt; }
    std::int32_t getPadConRet() const { return padConRet; }
    void render() { ++renders; }

    bool opened = false;
    std::vector<std::int32_t> items;
    std::int32_t padConRet = -1;
    float openTime = 0.0f;
    std::int32_t renders = 0;
};

class BtlHudResult {
public:
    static constexpr std::int32_t kPageCount = 34;

    void showPage(std::int32_t page) {
        shownPage = page;
        log("page show " + std::to_string(page));
    }
    void closeAllPages(float time) {
        pagesClosed = true;
        log("pages close " + std::to_string(std::int32_t(time * 1000.0f)) + "ms");
    }
    void clearPart(std::int32_t part) { log("part clear " + std::to_string(part)); }
    void hideTurnWindow() {
        turnWindowShown = false;
        log("turn window hide");
    }
    void log(const std::string& line) { calls.push_back(line); }

    BtlHudResultPage& resultPage() { return result_; }
    BtlHudLevelUpPage& levelUpPage() { return levelUp_; }

    std::int32_t shownPage = -1;
    bool pagesClosed = false;
    bool turnWindowShown = true;
    std::vector<std::string> calls;

private:
    BtlHudResultPage result_;
    BtlHudLevelUpPage levelUp_;
};
