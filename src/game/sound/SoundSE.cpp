#include "game/sound/SoundSE.h"

namespace Sound {

namespace {
ISEOutput* g_soundSEOutput = nullptr;
}

ISEOutput* setSEOutput(ISEOutput* output) {
    ISEOutput* previous = g_soundSEOutput;
    g_soundSEOutput = output;
    return previous;
}

std::int32_t playSE(std::int32_t id) { return g_soundSEOutput ? g_soundSEOutput->play(id) : -1; }

}  // namespace Sound
