// Screen layouts: any text read as a layout builds a tree or fails, and the
// tree then goes through a frame's walks and is freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/GameDiag.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gamediag::setSink([](const char*) {});
    UIDataBase db;
    if (db.loadText(reinterpret_cast<const char*>(data), size, "uil_fuzz.xml")) {
        db.animate(0.016f);
        db.handleInputs(0.016f);
        db.updateTransforms(true);
        db.render(false, false);
        if (db.getRoot()) db.deleteNode(db.getRoot()->getFirstChild());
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
        bytes("<root camera_fov=\"45\" enable_culling=\"true\"><node name=\"a\" pos=\"1,2,3\" rot=\"0,0,90\" "
              "color=\"255,128,0,255\"><node name=\"b\" pivot_enable=\"true\" pivot_pos=\"4,5\"/></node>"
              "<node name=\"c\" copy=\"a\" child_copy=\"a/b\"><node name=\"d\"/></node>"
              "<node name=\"e\" clone_tree=\"a\" clone_child_tree=\"c\"/><command/></root>"),
        bytes("<root><node name=\"s\" clone_child_tree=\"s\"><node/></node></root>"),
        bytes("<Root/>"),
        bytes("<root><image name=\"i\" style=\"x\" size_wh=\"-1,5\" flick_time=\"0.01\" parent_size_copy_w=\"1\" "
              "offset_uvwh=\"1,2,3,4\" bold_color=\"1,2\"><image parent_size_copy_h=\"true\"/></image>"
              "<fan div_size=\"2000000000\" fan_angle=\"90\"/><fan div_size=\"-3\"/><feed/><sprite/><quads/>"
              "<lines/></root>"),
        bytes("<root><node name=\"t\"><node name=\"__uimenu_item_list\"><node pos=\"0,5\"/><node pos=\"0,45\"/>"
              "</node><node name=\"__uimenu_cursor\"/></node><menu name=\"m\" template_node=\"t\" disp_lines=\"-2\">"
              "<node name=\"r\"/><node/><anim_ctrl name=\"on_move\" loop=\"true\"/></menu>"
              "<command target_node=\"m\" set_pos=\"5\" set_visible=\"true\" load_anim=\"none.xml\"/>"
              "<command platform_forX64=\"false\" enable_warning=\"false\"/><command enable_warning=\"true\"/>"
              "<anim_ctrl name=\"c\" play=\"true\" loop=\"true\" speed=\"-3\" exclusive_play=\"true\" "
              "reverse=\"true\"><bind_node node=\"m\" anim=\"x\" speed=\"-1\"/><bind_node node=\"c\"/>"
              "<bind_model model=\"m\" motion_no=\"2\"/></anim_ctrl></root>"),
        bytes("<root><node name=\"o\"><image name=\"mosue_event\"/></node>"
              "<scroll_bar name=\"b\" style=\"none\" size_h=\"1e38\" total_lines=\"4294967295\" "
              "disp_lines=\"0\" select_lines=\"-5\" select_page_head=\"9\"/>"
              "<selector name=\"s\"><option_list><option node=\"o\"/><option/><option node=\"x/y\"/>"
              "</option_list><option_list/></selector>"
              "<text_slider slide_area_width=\"-1\" step01_sliding_speed=\"nan\"><node/></text_slider></root>"),
    };
}
