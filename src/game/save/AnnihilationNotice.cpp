#include "game/save/AnnihilationNotice.h"

namespace {
std::int32_t g_annihilationNotice = -1;
}

namespace AnnihilationNotice {
std::int32_t get() { return g_annihilationNotice; }
void set(std::int32_t notice) { g_annihilationNotice = notice; }
void clear() { g_annihilationNotice = -1; }
}  // namespace AnnihilationNotice
