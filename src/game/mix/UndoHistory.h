// The board's undo history: the commands in effect (done) and the commands
// taken back (undone). A new command drops the undone branch; there is no
// depth limit.
#pragma once

#include <vector>

namespace Mix {

class IUndoCommand;

class UndoHistory {
public:
    UndoHistory() = default;
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Deletes the undone commands, then takes `command` as the next to redo.
    void Push(IUndoCommand* command);
    // Both need a command on their stack (callers ask CanRedo / CanUndo);
    // without one they report and do nothing.
    void Redo();
    void Undo();
    bool CanUndo() const { return !m_done.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }
    void Clear();

    const std::vector<IUndoCommand*>& GetDone() const { return m_done; }
    const std::vector<IUndoCommand*>& GetUndone() const { return m_undone; }

private:
    std::vector<IUndoCommand*> m_done;
    std::vector<IUndoCommand*> m_undone;
};

}  // namespace Mix
