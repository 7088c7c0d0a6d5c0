// Pack archives: the entry table loaded from a file, then every entry read
// and unscrambled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/file/CPackFile.h"
#include "framework/file/QVFileStreamSource.h"
#include "fuzz/driver/FuzzEnv.h"
#include "support/PackWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzenv::ready() || !fuzzenv::writeFile("Data/FUZZ.PAK", data, size)) return 0;
    CPackFile pack;
    if (pack.Load(CPackFile::kModeTable, "ROOT:/Data/FUZZ.PAK") != 1) return 0;
    std::vector<std::string> names;
    pack.Find("", names);
    std::vector<std::string> matches;
    pack.FindWildcard("ROOT:/data/x64/*.*", matches);
    for (std::uint32_t i = 0; i < pack.GetEntryCount() && i < 64; ++i) {
        const CPackFile::Entry* entry = pack.GetEntry(i);
        std::uint32_t length = 0;
        std::string path = std::string("ROOT:") + entry->name;
        if (std::uint8_t* bytes = pack.Read(path.c_str(), &length))
            brisal::freeFileBuffer(bytes, brisal::fileBufferAllocator(14));
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::PackWriter scrambled;
    scrambled.add("\\data\\x64\\field\\a.bin", std::string("first entry's data"));
    scrambled.add("\\data\\x64\\b.txt", std::string(300, 'b'));
    testsupport::PackWriter plain(false);
    plain.add("\\data\\x64\\c.bin", std::string("plain"));
    return {scrambled.build(), plain.build()};
}
