// Remembers whether UI resource files exist under "RES:", so that image
// nodes test texture files without asking the file system again. An answer
// once given stays for the manager's life.
#pragma once

#include <map>
#include <string>

#include "framework/core/QVSingleton.h"

class UIFileSearchMgr : public brisal::QVSingleton<UIFileSearchMgr> {
public:
    UIFileSearchMgr() = default;
    ~UIFileSearchMgr() override { cache_.clear(); }

    bool isExistFile(const char* name);
    std::size_t getCachedCount() const { return cache_.size(); }
    bool isCached(const std::string& name) const { return cache_.count(name) != 0; }

private:
    std::map<std::string, bool> cache_;
};
