#include "game/mix/UndoHistory.h"

#include "engine/core/Assert.h"
#include "game/mix/UndoCommand.h"

namespace Mix {

UndoHistory::~UndoHistory() { Clear(); }

void UndoHistory::Push(IUndoCommand* command) {
    for (IUndoCommand* c : m_undone) delete c;
    m_undone.clear();
    m_undone.push_back(command);
}

void UndoHistory::Redo() {
    if (!VEXA_ASSERT(CanRedo())) return;
    IUndoCommand* c = m_undone.back();
    m_undone.pop_back();
    m_done.push_back(c);
    if (c) c->Redo();
}

void UndoHistory::Undo() {
    if (!VEXA_ASSERT(CanUndo())) return;
    IUndoCommand* c = m_done.back();
    m_done.pop_back();
    m_undone.push_back(c);
    if (c) c->Undo();
}

void UndoHistory::Clear() {
    for (IUndoCommand* c : m_done) delete c;
    m_done.clear();
    for (IUndoCommand* c : m_undone) delete c;
    m_undone.clear();
}

}  // namespace Mix
