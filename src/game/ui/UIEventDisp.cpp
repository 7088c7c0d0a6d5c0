#include "game/ui/UIEventDisp.h"

namespace UIEventDisp {

namespace {
bool gOn = false;
}

void setEventDisp(bool on) { gOn = on; }
bool isEventDisp() { return gOn; }

}  // namespace UIEventDisp
