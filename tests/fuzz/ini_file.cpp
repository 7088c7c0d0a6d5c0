// Ini files: the whole profile read in one pass, then a batch of writes
// (rewritten keys, added keys and sections) applied to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/FuzzEnv.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzenv::writeFile("ini/Setting.ini", data, size)) return 0;
    const std::u16string file =
        platform::utf8ToUtf16(platform::toProgramPath(fuzzenv::nativePath("ini/Setting.ini")));
    std::vector<platform::ProfileSection> sections;
    if (!platform::readPrivateProfile(file, sections)) return 0;
    std::vector<platform::ProfileWrite> writes;
    for (const platform::ProfileSection& s : sections) {
        for (const std::string& entry : s.entries)
            writes.push_back({s.name, entry.substr(0, entry.find('=')), "1"});
        writes.push_back({s.name, "Added", "2"});
    }
    writes.push_back({"FuzzNew", "Key", "3"});
    platform::writePrivateProfileStrings(file, writes);
    std::vector<platform::ProfileSection> again;
    platform::readPrivateProfile(file, again);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    return {
        fuzzenv::bytesOf(
            "; settings\r\n[Window]\r\nFullScreen=1\r\n\r\n[ Graphics ]\r\n ScreenWidth = 1920 \r\n"),
        fuzzenv::bytesOf("\xEF\xBB\xBF[a]\nk=v\nnovalue\n[A]\nx=y\n[\r"),
        fuzzenv::bytesOf("[s]\nk=1"),
    };
}
