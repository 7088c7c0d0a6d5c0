// The program version a save was written by, and whether this program can
// take it: versions are (major, minor) pairs compared as pairs, so a 1.05
// save loads in 2.00 and a 2.00 save does not load in 1.10.
#pragma once

#include <cstdint>

struct SaveVersion {
    std::int32_t major = -1;
    std::int32_t minor = -1;
};

// "<major>.<minor>"; false (and out untouched) for any other text.
bool parseSaveVersion(const char* text, SaveVersion* out);
// True when `running` is the same as or later than `saved`.
bool isSaveVersionLoadable(SaveVersion saved, SaveVersion running);
