#pragma once
// Writers of the event files: sequence files (".ebd"), message files
// (".ebm"), the event check table (".ecd") and the process table (".epd").
// All are little-endian 32-bit words; counts are written from the vectors
// unless a test overrides them to forge a file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using EventBytes = std::vector<std::uint8_t>;

struct EbdSequence {
    std::vector<std::uint32_t> firstWords;
    std::string firstName;
    std::string secondName;
    std::vector<std::uint32_t> commands;
    // Written in place of commands.size() when set.
    std::optional<std::int32_t> forgedCommandCount;
};

struct EbdFile {
    std::vector<EbdSequence> sequences;
    std::vector<std::vector<std::uint32_t>> extraLists;
    std::vector<std::string> strings;
    std::optional<std::int32_t> forgedSequenceCount;
};

struct EbmRecord {
    std::int32_t mode = 0;
    std::int32_t speaker = 0;
    std::int32_t extra = 0;
    std::int32_t nameId = 0;
    std::int32_t motion = 0;
    std::int32_t face = 0;
    std::int32_t voice = -1;
    std::int32_t frameKind = 0;
    // Written with its terminating zero.
    std::string text;
    std::int32_t lookTarget = -1;
};

struct EbmFile {
    bool extended = false;
    std::vector<EbmRecord> records;
    // Six words each (extended layout only).
    std::vector<std::vector<std::int32_t>> motions;
    std::optional<std::int32_t> forgedTextLength;
};

struct EcdRecord {
    std::uint32_t id = 0;
    std::int32_t priority = 0;
    std::uint32_t repeatable = 1;
    std::uint32_t fieldFlag = 0;
    std::uint32_t needsFlag1 = 0;
    std::int32_t start[3] = {0, 0, 0};
    std::int32_t end[3] = {0, 0, 0};
    std::vector<std::vector<std::uint32_t>> lists;
};

struct EpdFile {
    // events[e][s] = the words of (e, s).
    std::vector<std::vector<std::vector<std::uint32_t>>> events;
};

EventBytes writeEbd(const EbdFile& file);
EventBytes writeEbm(const EbmFile& file);
EventBytes writeEcd(const std::vector<EcdRecord>& records);
EventBytes writeEpd(const EpdFile& file);
// Overwrites the word at a byte offset (forging counts).
void patchEventWord(EventBytes& bytes, std::size_t offset, std::int32_t value);

}  // namespace testsupport
