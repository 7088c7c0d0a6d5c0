// Animation files: any text read as an animation file fills the store or
// fails; every stored animation evaluates and collects its triggers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/GameDiag.h"
#include "game/ui/UIAnimData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gamediag::setSink([](const char*) {});
    UIAnimDataMgr store;
    if (store.loadText(reinterpret_cast<const char*>(data), size, "uia_fuzz.xml")) {
        for (UIAnimData* anim : store.getAnimList()) {
            for (float t : {-1.0f, 0.0f, 0.5f * anim->getDuration(), anim->getDuration(), 1e30f}) {
                UIAnimValues values;
                anim->evaluate(t, false, values);
                std::vector<const UIAnimTrigger*> due;
                anim->collectTriggers(t, false, due);
            }
        }
    }
    gamediag::setSink(nullptr);
    return 0;
}

static std::vector<uint8_t> bytes(const char* text) {
    std::vector<uint8_t> out;
    for (; *text; ++text) out.push_back(uint8_t(*text));
    return out;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    return {
        bytes("<root><anim name=\"a\"><curve attr=\"pos\" interpolate=\"spline\"><key time=\"0\" "
              "value=\"1,2\"/>"
              "<key frame=\"3\" value=\"4\" easing=\"2\" edging=\"-1\"/><key frame60=\"9\"/></curve>"
              "<curve attr=\"color\" interpolate=\"easing_inoutbounce\"><key value=\"1e30,nan,-5,255.5\"/>"
              "<key time=\"1\"/></curve><trigger time=\"2\" type=\"ctrl_play\" value=\"b\"/></anim></root>"),
        bytes("<root><anim/><anim><curve attr=\"rot\" interpolate=\"constant\"><key time=\"-1\"/>"
              "<key time=\"5\"/><key time=\"4\"/><key time=\"5\"/></curve></anim></root>"),
    };
}
