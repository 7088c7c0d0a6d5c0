#pragma once
// Splits a display list's command words into commands (opcode, operand
// fields, payload) for tests to compare against call tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct DecodedCommand {
    uint32_t opcode = 0;
    uint32_t a = 0;  // header bits 16-23
    uint32_t b = 0;  // header bits 24-31
    uint32_t c = 0;  // header bits 16-31
    std::vector<uint32_t> payload;
    bool operator==(const DecodedCommand&) const = default;
};

// Stops at the first word that does not start a whole known command and
// says where in *error (when given).
std::vector<DecodedCommand> decodeCommands(const uint32_t* words, size_t count, std::string* error = nullptr);
inline std::vector<DecodedCommand> decodeCommands(const std::vector<uint32_t>& words,
                                                  std::string* error = nullptr) {
    return decodeCommands(words.data(), words.size(), error);
}
// The 64-bit value of payload words i and i + 1 (low word first).
uint64_t payloadPointer(const DecodedCommand& command, size_t i);
// "op 40 a=3 b=24 [5 6 7]": for failure messages.
std::string describe(const DecodedCommand& command);

}  // namespace testsupport
