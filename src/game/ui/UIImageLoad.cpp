#include "game/ui/UIImageLoad.h"

#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIFileSearchMgr.h"
#include "game/ui/UIStyle.h"

namespace {

UITextureLoader g_textureLoader = nullptr;

}  // namespace

UIStyleImageInterface* UI_findImageStyle(UIDataBase* database, const char* name) {
    if (!name) return nullptr;
    if (UIStyleImage* s = UI_getStyleImage(database, name)) return s;
    return UI_getStyleImageList(database, name);
}

void UI_setTextureLoader(UITextureLoader loader) { g_textureLoader = loader; }

UITexture UI_loadTexture(const char* path, std::int32_t index) {
    if (!path || !*path) return UITexture();
    if (g_textureLoader) return g_textureLoader(path, index);
    // The file search remembers which files exist, so a missing texture
    // costs one question to the file system however often it is named.
    if (UIFileSearchMgr* search = UIFileSearchMgr::getInstance(); search && !search->isExistFile(path))
        return UITexture();
    return UITexture::load(path, index);
}

std::string UI_textureFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
