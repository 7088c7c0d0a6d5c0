// Moved to tests/support; kept so older includes still build.
#pragma once
#include "support/TableFixture.h"
