#include "engine/sound/system/SubmitFrame.h"

#include "engine/graphics/CGraphicsDevice.h"

namespace vexa {

void SubmitFrame(CGraphicsDevice* device, CSoundSystem* sound, int) {
    if (sound && sound->output) sound->output->OnFrame();
    if (device) device->Present();
}

}  // namespace vexa
