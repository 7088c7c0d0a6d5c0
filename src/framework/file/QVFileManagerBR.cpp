// The background runner: tasks queued in eight slots and run one at a time,
// in the order of entry, on the thread "mainBR".
#include <algorithm>

#include "engine/core/Assert.h"
#include "framework/core/QVThread.h"
#include "framework/file/QVFileManager.h"
#include "platform/CriticalSection.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

constexpr char kThreadName[] = "mainBR";
constexpr int kThreadPriority = 2;
constexpr size_t kThreadStack = 0x10000;

using Task = QVFileManager::BRTask;

struct Slot {
    std::uint32_t state = QVFileManager::BR_EMPTY;
    Task task = nullptr;
};

struct Runner {
    platform::CriticalSection* lock = nullptr;
    Slot slots[QVFileManager::kBRSlotCount];
    Task current = nullptr;
    std::uint8_t busy = 0;
    std::uint8_t cancel = 0;
    std::uint8_t pause = 0;
    QVThread* thread = nullptr;
};

Runner gRunner;

bool threadFinished() { return !gRunner.thread || gRunner.thread->isIdle(); }

int findSlot(Task task) {
    for (int i = 0; i < QVFileManager::kBRSlotCount; ++i)
        if (gRunner.slots[i].state != QVFileManager::BR_EMPTY && gRunner.slots[i].task == task) return i;
    return -1;
}

struct Locked {
    Locked() {
        if (gRunner.lock) gRunner.lock->lock();
    }
    ~Locked() {
        if (gRunner.lock) gRunner.lock->unlock();
    }
};

// The thread only runs `current`; it never touches the slots. BR_Clear may
// drop `current` at any time, so it is read under the lock; the task itself
// runs outside it.
void threadBody(vexa::CThread*, QVThread*) {
    Task task = nullptr;
    {
        Locked guard;
        task = gRunner.current;
    }
    if (task) task();
}

}  // namespace

void QVFileManager::BR_initialize() {
    if (gRunner.thread) BR_finalize();
    gRunner.lock = new platform::CriticalSection();
    VEXA_ASSERT(gRunner.lock);
    for (Slot& s : gRunner.slots) s = Slot{};
    gRunner.current = nullptr;
    gRunner.busy = gRunner.cancel = gRunner.pause = 0;
    gRunner.thread = new QVThread();
    gRunner.thread->initialize(&threadBody, kThreadName, 0, kThreadPriority, kThreadStack);
}

void QVFileManager::BR_finalize() {
    if (gRunner.thread) {
        gRunner.thread->terminate();
        delete gRunner.thread;
        gRunner.thread = nullptr;
    }
    delete gRunner.lock;
    gRunner.lock = nullptr;
    for (Slot& s : gRunner.slots) s = Slot{};
    gRunner.current = nullptr;
    gRunner.busy = gRunner.cancel = gRunner.pause = 0;
}

void QVFileManager::BR_Entry(Task task) {
    {
        Locked guard;
        gRunner.cancel = 0;
        gRunner.pause = 0;
        bool placed = false;
        for (Slot& s : gRunner.slots) {
            if (s.state != BR_EMPTY && s.task == task) {
                VEXA_ASSERT(false);
                placed = true;
                break;
            }
            if (s.state == BR_EMPTY) {
                s.state = BR_QUEUED;
                s.task = task;
                placed = true;
                break;
            }
        }
        if (!placed) VEXA_ASSERT(false);
    }
    BR_Update();
}

void QVFileManager::BR_Update() {
    Locked guard;
    if (gRunner.busy) {
        if (!threadFinished()) return;
        gRunner.busy = 0;
        gRunner.cancel = 0;
    }
    if (gRunner.pause) return;
    if (gRunner.current) {
        Slot queued[kBRSlotCount], done[kBRSlotCount];
        int nQueued = 0, nDone = 0, nOther = 0;
        for (Slot& s : gRunner.slots) {
            if (s.task == gRunner.current && s.state != BR_EMPTY) {
                VEXA_ASSERT(s.state == BR_RUNNING);
                s.state = BR_DONE;
            }
        }
        for (const Slot& s : gRunner.slots) {
            if (s.state == BR_QUEUED)
                queued[nQueued++] = s;
            else if (s.state == BR_DONE)
                done[nDone++] = s;
            else
                ++nOther;
        }
        VEXA_ASSERT(nQueued + nDone + nOther == kBRSlotCount);
        int at = 0;
        for (int i = 0; i < nQueued; ++i) gRunner.slots[at++] = queued[i];
        for (int i = 0; i < nOther; ++i) gRunner.slots[at++] = Slot{};
        for (int i = nDone - 1; i >= 0; --i) gRunner.slots[at++] = done[i];
        gRunner.current = nullptr;
    }
    Slot& first = gRunner.slots[0];
    if (first.state == BR_QUEUED && first.task) {
        gRunner.busy = 1;
        gRunner.cancel = 0;
        gRunner.pause = 0;
        gRunner.current = first.task;
        first.state = BR_RUNNING;
        if (gRunner.thread) gRunner.thread->wake();
    }
}

bool QVFileManager::BR_IsStatus(Task task, std::uint32_t state) {
    BR_Update();
    Locked guard;
    const int i = findSlot(task);
    return i >= 0 && gRunner.slots[i].state == state;
}

std::uint32_t QVFileManager::BR_GetStatus(Task task) {
    Locked guard;
    const int i = findSlot(task);
    return i >= 0 ? gRunner.slots[i].state : BR_EMPTY;
}

bool QVFileManager::BR_IsEntry(Task task) {
    Locked guard;
    return findSlot(task) >= 0;
}

std::uint32_t QVFileManager::BR_GetNum() {
    Locked guard;
    std::uint32_t n = 0;
    for (const Slot& s : gRunner.slots)
        if (s.state != BR_EMPTY && s.task) ++n;
    return n;
}

void QVFileManager::BR_Remove(Task task) {
    Locked guard;
    const int i = findSlot(task);
    if (i < 0 || gRunner.slots[i].state == BR_RUNNING) return;
    for (int k = i; k + 1 < kBRSlotCount; ++k) gRunner.slots[k] = gRunner.slots[k + 1];
    gRunner.slots[kBRSlotCount - 1] = Slot{};
}

void QVFileManager::BR_Clear() {
    Locked guard;
    if (gRunner.busy) {
        gRunner.cancel = 1;
        gRunner.pause = 1;
    }
    gRunner.current = nullptr;
    for (Slot& s : gRunner.slots) s = Slot{};
}

bool QVFileManager::BR_Sync(bool wait) {
    {
        Locked guard;
        if (!gRunner.busy) return true;
        if (!wait && !threadFinished()) return false;
    }
    // The lock is never held while the thread is waited for.
    while (!threadFinished()) platform::sleepMs(1);
    Locked guard;
    gRunner.busy = 0;
    gRunner.cancel = 0;
    return true;
}

bool QVFileManager::BR_IsBusy() { return gRunner.busy != 0; }
bool QVFileManager::BR_IsCancel() { return gRunner.cancel != 0; }

void QVFileManager::BR_GetSlots(std::uint32_t states[kBRSlotCount], Task tasks[kBRSlotCount]) {
    Locked guard;
    for (int i = 0; i < kBRSlotCount; ++i) {
        states[i] = gRunner.slots[i].state;
        tasks[i] = gRunner.slots[i].task;
    }
}

}  // namespace brisal
