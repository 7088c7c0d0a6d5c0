#pragma once
// Registers the small display modes of this folder (money and item windows,
// movie, calendar screens, game state and language choices, game over,
// message-log viewer) with the game-mode factory.
namespace SmallGameModes {
void registerModes();
}
