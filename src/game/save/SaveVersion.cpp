#include "game/save/SaveVersion.h"

#include <cstdio>

bool parseSaveVersion(const char* text, SaveVersion* out) {
    if (!text || !out) return false;
    int major = 0;
    int minor = 0;
    int used = 0;
    if (std::sscanf(text, "%d.%d%n", &major, &minor, &used) != 2 || text[used] != '\0') return false;
    *out = SaveVersion{major, minor};
    return true;
}

bool isSaveVersionLoadable(SaveVersion saved, SaveVersion running) {
    if (running.major != saved.major) return running.major > saved.major;
    return running.minor >= saved.minor;
}
