// Style files: any text read as a style file fills the set or fails.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/GameDiag.h"
#include "game/ui/UIStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gamediag::setSink([](const char*) {});
    UIStyleMgr set;
    if (set.loadText(reinterpret_cast<const char*>(data), size, "uis_fuzz.xml")) {
        for (UIStyle* s : set.getAllStyles())
            if (UIStyleImageList* list = s->asImageList()) list->getUVWH(list->getMaxImageNo() + 1);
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
        bytes("<root resolution_hd=\"1080\"><image name=\"a\" uvwh=\"1,2,3,4\" color=\"1,2,3,4\"/>"
              "<image_list name=\"l\"><image/><image uvwh=\"5\"/></image_list>"
              "<menu name=\"m\" disp_lines=\"3\"/><scroll_bar name=\"s\"/></root>"),
        bytes("<root resolution_hd=\"-5\"><image_list name=\"empty\"/></root>"),
    };
}
