#include "platform/NativePath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace platform {

namespace {

bool startsWithDrive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// Finds `name` in folder `dir` ignoring ASCII case; empty when absent.
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string toNativePath(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 1);
    if (startsWithDrive(p)) {
        p.remove_prefix(2);
        if (p.empty() || (p[0] != '\\' && p[0] != '/')) out.push_back('/');
    }
    for (char c : p) out.push_back(c == '\\' ? '/' : c);
    return out;
}

std::string toProgramPath(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 2);
    if (!p.empty() && p[0] == '/') out = "C:";
    for (char c : p) out.push_back(c == '/' ? '\\' : c);
    return out;
}

std::string resolveNativePath(std::string_view programPath) {
    const std::string native = toNativePath(programPath);
    std::vector<std::string> parts;
    size_t start = 0;
    const bool absolute = !native.empty() && native[0] == '/';
    while (start <= native.size()) {
        size_t end = native.find('/', start);
        if (end == std::string::npos) end = native.size();
        if (end > start) parts.emplace_back(native.substr(start, end - start));
        start = end + 1;
    }
    std::string cur = absolute ? "/" : "";
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = cur;
        if (!next.empty() && next.back() != '/') next.push_back('/');
        if (matching && part != "." && part != ".." && !exists(next + part)) {
            std::string alt = findIgnoringCase(cur, part);
            if (alt.empty()) {
                matching = false;
                next += part;
            } else {
                next += alt;
            }
        } else {
            next += part;
        }
        cur = std::move(next);
    }
    if (!native.empty() && native.back() == '/' && !cur.empty() && cur.back() != '/') cur.push_back('/');
    return cur;
}

}  // namespace platform
