// Effect-player files from data: the groups are read, each is started
// through an effect manager and the effects are run, stopped and pruned.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/effect/EffectManager.h"
#include "game/effect/EzEffectPlayer.h"
#include "game/mix/view/MixEffectObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EzEffectPlayer player;
    EffectManager manager;
    player.setEffectManager(&manager, true, false);
    player.loadText(reinterpret_cast<const char*>(data), size, "fuzz.xml");
    std::vector<MixEffectObject*> objects;
    const Vector4 zero{0, 0, 0, 0};
    for (std::int32_t group = -1; group < 8; ++group)
        objects.push_back(new MixEffectObject(&manager, &player, group, 0.1f, zero, zero, zero));
    for (int frame = 0; frame < 8; ++frame) {
        for (MixEffectObject* o : objects) {
            if (frame == 3) o->stop();
            o->update(0.25f);
        }
        player.update(0.25f);
    }
    for (MixEffectObject* o : objects) delete o;
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::string file =
        "<ez_eff_player><group no=\"0\" life=\"1.0\"/><group no=\"3\" life=\"-1\" fade=\"0.5\"/>"
        "<group no=\"5\" life=\"-1\" fade=\"0.25\"/><group no=\"-2\"/><group life=\"nan\"/></ez_eff_player>";
    return {std::vector<uint8_t>(file.begin(), file.end()), {}, {'<', 'a'}};
}
