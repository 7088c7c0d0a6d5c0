#include "framework/sound/QVSound.h"

namespace brisal {

namespace {
int g_updates = 0;
vexa::CSoundSystem* g_system = nullptr;
QVSoundEffect* g_soundEffect = nullptr;
}  // namespace

void QVSound::update(float) { ++g_updates; }
void QVSound::end() { g_system = nullptr; }
vexa::CSoundSystem* QVSound::soundSystem() { return g_system; }
int QVSound::updateCount() { return g_updates; }
QVSoundEffect* QVSound::soundEffect() { return g_soundEffect; }
void QVSound::setSoundEffect(QVSoundEffect* player) { g_soundEffect = player; }

}  // namespace brisal
