#include "game/ui/UICommonStyleMgr.h"

#include <string_view>

#include "engine/fs/FileSystemTypes.h"
#include "framework/file/QVFileFind.h"
#include "framework/file/QVFileManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIFileSearchMgr.h"
#include "game/ui/UIStyle.h"

namespace {

bool isStyleFileName(std::string_view name) {
    return name.find(".xml") != std::string_view::npos && name.find("uis_") != std::string_view::npos;
}

std::string afterLastSeparator(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

void registerTextures(UIStyleMgr& set, UIFileSearchMgr& search) {
    for (UIStyle* style : set.getStyleList(0))
        if (UIStyleImage* image = style->asImage()) search.isExistFile(image->getTextureName(0).c_str());
    for (UIStyle* style : set.getStyleList(1)) {
        UIStyleImageList* list = style->asImageList();
        if (!list || list->entries.empty()) continue;
        for (std::uint32_t n = 0; n <= list->getMaxImageNo(); ++n)
            search.isExistFile(list->getTextureName(n).c_str());
    }
}

UIStyleMgr* ownSet(UIDataBase* database) { return database ? database->getStyleMgr() : nullptr; }

template <class T, T* (UIStyleMgr::*Get)(const char*)>
T* lookUp(UIStyleMgr* set, const char* name) {
    if (set)
        if (T* found = (set->*Get)(name)) return found;
    UIStyleMgr* common = UI_getCommonStyleMgr();
    return common && common != set ? (common->*Get)(name) : nullptr;
}

}  // namespace

UICommonStyleMgr::UICommonStyleMgr() : styles_(std::make_unique<UIStyleMgr>()) {}

UICommonStyleMgr::~UICommonStyleMgr() = default;

void UICommonStyleMgr::load(const std::string& folder) {
    const std::string directory = "ROOT:" + folder;
    // Pack archives list their entries by stored path; the entry's name is
    // what the folder holds.
    std::vector<std::string> packed;
    brisal::QVFileManager::findPackFileWildcard((directory + "/*.*").c_str(), packed);
    for (const std::string& entry : packed) {
        const std::string name = afterLastSeparator(entry);
        if (isStyleFileName(name)) styles_->load((folder + "/" + name).c_str());
    }
    brisal::QVFileFind find;
    if (find.FindFirst((directory + "/*").c_str(), 0, 2) != vexa::FS_OK) return;
    do {
        const char* name = find.GetFileName();
        if (!name || find.IsDirectory() || !isStyleFileName(name)) continue;
        styles_->load((folder + "/" + name).c_str());
    } while (find.FindNext() == vexa::FS_OK);
    if (UIFileSearchMgr* search = UIFileSearchMgr::getInstance()) registerTextures(*styles_, *search);
    find.FindClose();
}

void UICommonStyleMgr::loadAll() {
    styles_->load(kCommonStyleFile);
    load(kGenStylesFolder);
    load(kEtcFolder);
    load(MLSetting::convertPath(kGenStylesFolder));
    load(MLSetting::convertPath(kEtcFolder));
}

UIStyleMgr* UI_getCommonStyleMgr() {
    UICommonStyleMgr* mgr = UICommonStyleMgr::getInstance();
    return mgr ? mgr->getStyleMgr() : nullptr;
}

UIStyleImage* UI_getStyleImage(UIStyleMgr* set, const char* name) {
    return lookUp<UIStyleImage, &UIStyleMgr::getStyleImage>(set, name);
}
UIStyleImage* UI_getStyleImage(UIDataBase* database, const char* name) {
    return UI_getStyleImage(ownSet(database), name);
}
UIStyleImageList* UI_getStyleImageList(UIStyleMgr* set, const char* name) {
    return lookUp<UIStyleImageList, &UIStyleMgr::getStyleImageList>(set, name);
}
UIStyleImageList* UI_getStyleImageList(UIDataBase* database, const char* name) {
    return UI_getStyleImageList(ownSet(database), name);
}
UIStyleMenu* UI_getStyleMenu(UIStyleMgr* set, const char* name) {
    return lookUp<UIStyleMenu, &UIStyleMgr::getStyleMenu>(set, name);
}
UIStyleMenu* UI_getStyleMenu(UIDataBase* database, const char* name) {
    return UI_getStyleMenu(ownSet(database), name);
}
UIStyleScrollBar* UI_getStyleScrollBar(UIStyleMgr* set, const char* name) {
    return lookUp<UIStyleScrollBar, &UIStyleMgr::getStyleScrollBar>(set, name);
}
UIStyleScrollBar* UI_getStyleScrollBar(UIDataBase* database, const char* name) {
    return UI_getStyleScrollBar(ownSet(database), name);
}

std::vector<UIStyle*> UI_getAllStyles(UIStyleMgr* set) {
    std::vector<UIStyle*> out;
    if (set) out = set->getAllStyles();
    if (UIStyleMgr* common = UI_getCommonStyleMgr())
        for (UIStyle* s : common->getAllStyles()) out.push_back(s);
    return out;
}

std::vector<UIStyle*> UI_getStyleList(UIStyleMgr* set, std::int32_t type) {
    std::vector<UIStyle*> out;
    if (set) out = set->getStyleList(type);
    if (UIStyleMgr* common = UI_getCommonStyleMgr())
        for (UIStyle* s : common->getStyleList(type)) out.push_back(s);
    return out;
}
