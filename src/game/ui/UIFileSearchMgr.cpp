#include "game/ui/UIFileSearchMgr.h"

#include "framework/file/QVFileManager.h"

bool UIFileSearchMgr::isExistFile(const char* name) {
    const std::string key = name ? name : "";
    std::lock_guard<std::mutex> guard(lock_);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const bool found = brisal::QVFileManager::isExistFile(("RES:" + key).c_str());
    cache_.emplace(key, found);
    return found;
}

std::size_t UIFileSearchMgr::getCachedCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return cache_.size();
}

bool UIFileSearchMgr::isCached(const std::string& name) {
    std::lock_guard<std::mutex> guard(lock_);
    return cache_.count(name) != 0;
}
