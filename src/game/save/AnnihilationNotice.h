#pragma once
// The notice the field leaves when the party was wiped out and lost items:
// -1 none, 0 and other values the kind of notice. Read and cleared by the
// screen that puts the basket away.
#include <cstdint>

namespace AnnihilationNotice {
std::int32_t get();
void set(std::int32_t notice);
void clear();
}  // namespace AnnihilationNotice
