// Remembers whether UI resource files exist under "RES:", so that image
// nodes test texture files without asking the file system again. An answer
// once given stays for the manager's life. The loading thread fills it while
// the game thread's image nodes ask it, so the cache is locked.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "framework/core/QVSingleton.h"

class UIFileSearchMgr : public brisal::QVSingleton<UIFileSearchMgr> {
public:
    UIFileSearchMgr() = default;
    ~UIFileSearchMgr() override = default;

    bool isExistFile(const char* name);
    std::size_t getCachedCount();
    bool isCached(const std::string& name);

private:
    std::mutex lock_;
    std::map<std::string, bool> cache_;
};
