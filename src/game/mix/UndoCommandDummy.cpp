#include "engine/core/Assert.h"
#include "game/mix/UndoCommand.h"

// The dummy lives apart from the real commands: it needs nothing of the
// coordinator or the data manager.
namespace Mix {

UndoCommandDummy::UndoCommandDummy(const char* message) : m_message("!! FATAL_ERROR ") {
    if (message) {
        m_message += ": ";
        m_message += message;
        m_message += " ";
    }
    m_message += "!!";
}

std::int32_t UndoCommandDummy::Undo() {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::UndoCommandDummy::Undo", "%s\n", m_message.c_str());
    return 0;
}

std::int32_t UndoCommandDummy::Redo() {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::UndoCommandDummy::Redo", "%s\n", m_message.c_str());
    return 0;
}

}  // namespace Mix
