#include "support/CommandStreamDecoder.h"

#include "engine/graphics/DisplayListOpcode.h"

namespace testsupport {

std::vector<DecodedCommand> decodeCommands(const uint32_t* words, size_t count, std::string* error) {
    std::vector<DecodedCommand> out;
    size_t at = 0;
    while (at < count) {
        const size_t length = vexa::CommandLength(words + at, count - at);
        if (length == 0) {
            if (error) *error = "no whole command at word " + std::to_string(at);
            break;
        }
        DecodedCommand c;
        const uint32_t h = words[at];
        c.opcode = h & 0xFFFF;
        c.a = vexa::CommandA(h);
        c.b = vexa::CommandB(h);
        c.c = vexa::CommandC(h);
        c.payload.assign(words + at + 1, words + at + length);
        out.push_back(std::move(c));
        at += length;
    }
    return out;
}

uint64_t payloadPointer(const DecodedCommand& command, size_t i) {
    if (i + 1 >= command.payload.size()) return 0;
    return uint64_t(command.payload[i]) | uint64_t(command.payload[i + 1]) << 32;
}

std::string describe(const DecodedCommand& command) {
    std::string s = "op " + std::to_string(command.opcode) + " a=" + std::to_string(command.a) +
                    " b=" + std::to_string(command.b) + " [";
    for (size_t i = 0; i < command.payload.size(); ++i)
        s += (i ? " " : "") + std::to_string(command.payload[i]);
    return s + "]";
}

}  // namespace testsupport
