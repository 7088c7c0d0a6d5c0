#include "game/ui/UIFileSearchMgr.h"

#include "framework/file/QVFileManager.h"

bool UIFileSearchMgr::isExistFile(const char* name) {
    const std::string key = name ? name : "";
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const bool found = brisal::QVFileManager::isExistFile(("RES:" + key).c_str());
    cache_.emplace(key, found);
    return found;
}
