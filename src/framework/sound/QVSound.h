#pragma once
// The framework's sound front-end as the frame loop drives it.
namespace vexa {
class CSoundSystem;
}

namespace brisal {

class QVSoundEffect;

class QVSound {
public:
    // Per-frame update of the sound players with the clamped frame time.
    static void update(float seconds);
    // Releases the sound system and the audio device.
    static void end();
    // The engine sound system frames are submitted with (null while none).
    static vexa::CSoundSystem* soundSystem();
    static int updateCount();
    // The sound-effect player (null while none is installed).
    static QVSoundEffect* soundEffect();
    static void setSoundEffect(QVSoundEffect* player);
};

}  // namespace brisal
