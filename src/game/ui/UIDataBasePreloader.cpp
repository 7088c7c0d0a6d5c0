#include "game/ui/UIDataBasePreloader.h"

#include <cstring>
#include <vector>

#include "game/ui/UIDataBase.h"

UIDataBasePreloader::UIDataBasePreloader() = default;

UIDataBasePreloader::~UIDataBasePreloader() { clear(); }

std::string UIDataBasePreloader::getBaseName(const char* path) {
    if (!path) return {};
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

bool UIDataBasePreloader::preload(const char* path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string base = getBaseName(path);
    if (templates_.count(base)) return true;
    // Not registered: the frame passes of the game thread must not walk a
    // tree this thread is still building.
    auto db = std::make_unique<UIDataBase>(UIDataBase::Unregistered{});
    if (!db->load(path)) return false;
    templates_.emplace(base, std::move(db));
    return true;
}

UIDataBase* UIDataBasePreloader::find(const char* path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = templates_.find(getBaseName(path));
    return it == templates_.end() ? nullptr : it->second.get();
}

bool UIDataBasePreloader::isPreloaded(const char* path) { return find(path) != nullptr; }

void UIDataBasePreloader::reloadAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<std::string> paths;
    for (const auto& [base, db] : templates_) paths.push_back(db->getFileName());
    templates_.clear();
    for (const std::string& path : paths) {
        auto db = std::make_unique<UIDataBase>(UIDataBase::Unregistered{});
        if (db->load(path.c_str())) templates_.emplace(getBaseName(path.c_str()), std::move(db));
    }
}

void UIDataBasePreloader::clear() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    templates_.clear();
}
