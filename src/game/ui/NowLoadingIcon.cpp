#include "game/ui/NowLoadingIcon.h"

#include <algorithm>

#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVInputManager.h"
#include "game/field/world/FieldMapStateTable.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIUtil.h"

NowLoadingIcon::NowLoadingIcon() : layout_(std::make_unique<UIDataBase>()) {
    layout_->load(kLayoutFile);
    setBackground(0xFFFFFFFFu);
    picture_ = std::make_unique<Ipu>(Ipu::kShaderRate);
    picture_->setScreenSize(ScreenSetting::getScreenWidth(), ScreenSetting::getScreenHeight());
}

NowLoadingIcon::~NowLoadingIcon() {
    layout_.reset();
    picture_.reset();
}

std::int32_t NowLoadingIcon::backgroundForMap(std::uint32_t map) {
    switch (map) {
        case 1: case 4: case 7: case 8: case 9: case 10: case 46:
            return 0;
        case 26: case 27: case 28: case 29: case 30: case 76: case 77: case 81:
            return FieldMapStateTable::get(27) != 0 ? 2 : 1;
        case 31: case 32: case 33: case 71:
            return 7;
        case 34: case 35: case 36: case 72:
            return 3;
        case 37: case 38: case 39: case 73:
            return 4;
        case 40: case 41: case 42: case 74:
            return 5;
        case 43: case 44: case 45: case 75: case 80:
            return 6;
        default:
            return 1;
    }
}

void NowLoadingIcon::setBackground(std::uint32_t map) {
    const std::int32_t picture = backgroundForMap(map);
    UINode* root = layout_->getRoot();
    if (!root) return;
    for (const char* path : {"top_q47/background/scroll_image", "top_q47/background/scroll_image_1"})
        if (UIImage* image = UI_findImage(root, path)) image->setImageNo(picture, true);
}

int NowLoadingIcon::update(float seconds) {
    if (picture_) picture_->update(seconds);
    brisal::QVInputManager::update();
    if (ButtonHelp* help = ButtonHelp::getInstance()) help->hideNow();
    layout_->animate(std::min(seconds, kMaxAnimateStep));
    return 0;
}

int NowLoadingIcon::draw(vexa::CGraphicsDevice* /*device*/) {
    if (pictureSuppressed_.load() == 0 && picture_) picture_->render();
    layout_->render(false, false);
    return 0;
}

void NowLoadingIcon::onDrawBegin() {
    if (picture_) picture_->setPicture(Ipu::kCapture, true, 1);
}

void NowLoadingIcon::onDrawEnd() { pictureSuppressed_.store(0); }
