// Puts every user-data block into its new-game state, in one fixed order:
// for a new game, before a load, and when a load has to be abandoned.
#pragma once

#include <cstdint>

class UserDataManager {
public:
    // The head blocks (info, PlayGo, dlc) were just loaded and stay as loaded.
    static constexpr std::uint32_t kKeepHead = 1u << 0;
    // The event records stay as they are.
    static constexpr std::uint32_t kKeepEvents = 1u << 1;

    // Once at application start: binds the item boxes to their arrays and
    // lets the field tables ask the save data (raised events, notices seen,
    // the earlier title's data).
    static void setupStorage();
    // At application end: frees the gimmick lists, withdraws the answers.
    static void releaseStorage();

    // Every block's initialisation in order; the play clock only when asked.
    // The flag word is cleared at the end.
    static void initialize(bool resetPlayClock);
    // The load's reset after the head blocks: keeps them and resets the rest.
    static void initializeAfterHead();

    static void setInitFlags(std::uint32_t mask);
    static void clearInitFlags();
    static bool hasInitFlag(std::uint32_t mask);

    // The application switch under which the party records are rebuilt from
    // their tables (off while the party tables are not loaded).
    static void setPartyInitEnabled(bool on);
    static bool isPartyInitEnabled();

    // Tests: the name of each initialisation step as it runs.
    using StepObserver = void (*)(const char* step);
    static void setStepObserver(StepObserver observer);
};
