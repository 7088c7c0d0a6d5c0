#pragma once
// Framework start-up and end of the engine collision system: one pool page
// of 32768 object blocks in heap 1, parallel steps off.
namespace brisal {

inline constexpr unsigned kCollisionPoolBlocks = 32768;
inline constexpr unsigned kCollisionHeap = 1;

// False when the heap is missing or the system cannot be made.
bool initCollisionSystem();
void termCollisionSystem();

}  // namespace brisal
