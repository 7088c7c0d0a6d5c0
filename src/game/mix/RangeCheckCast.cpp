#include "game/mix/RangeCheckCast.h"

#include "engine/core/Assert.h"

namespace Mix {

void reportRangeCheckCast(const char* cast) { vexa::ReportWarning(__FILE__, __LINE__, cast); }

}  // namespace Mix
