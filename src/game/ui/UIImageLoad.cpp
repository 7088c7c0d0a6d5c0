#include "game/ui/UIImageLoad.h"

#include "game/ui/UIDataBase.h"
#include "game/ui/UIStyle.h"

namespace {

UIStyleMgr* g_commonStyles = nullptr;
UITextureLoader g_loader = nullptr;

}  // namespace

void UI_setCommonStyleSet(UIStyleMgr* styles) { g_commonStyles = styles; }
UIStyleMgr* UI_getCommonStyleSet() { return g_commonStyles; }

UIStyleImageInterface* UI_findImageStyle(UIDataBase* database, const char* name) {
    if (!name) return nullptr;
    UIStyleMgr* own = database ? database->getStyleMgr() : nullptr;
    for (UIStyleMgr* set : {own, g_commonStyles})
        if (set)
            if (UIStyleImage* s = set->getStyleImage(name)) return s;
    for (UIStyleMgr* set : {own, g_commonStyles})
        if (set)
            if (UIStyleImageList* s = set->getStyleImageList(name)) return s;
    return nullptr;
}

void UI_setTextureLoader(UITextureLoader loader) { g_loader = loader; }

UITexture UI_loadTexture(const char* path, std::int32_t index) {
    if (!path || !*path) return UITexture();
    if (g_loader) return g_loader(path, index);
    return UITexture::load(path, index);
}

std::string UI_textureFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
