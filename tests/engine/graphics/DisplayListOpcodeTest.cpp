#include <gtest/gtest.h>

#include "engine/graphics/DisplayListOpcode.h"
#include "support/CommandStreamDecoder.h"

namespace {

using vexa::CommandHeader;
using vexa::CommandHeaderAB;
using vexa::CommandLength;
using Op = vexa::DisplayListOpcode;

TEST(DisplayListOpcode, LengthsOfFixedAndCountedCommands) {
    struct Case {
        const char* what;
        std::vector<uint32_t> words;  // header and whatever the length depends on
        size_t length;
    } cases[] = {
        {"frame start", {CommandHeaderAB(Op::BeginFrame, 15, 0)}, 3},
        {"vertex buffer", {CommandHeader(Op::VertexBuffer, 3 | 24 << 8)}, 4},
        {"texture", {CommandHeaderAB(Op::Texture, 4, 2)}, 5},
        {"immediate quad with colours", {CommandHeader(Op::ImmediateQuadColours)}, 22},
        {"copy to back buffer", {CommandHeader(Op::CopyToBackBuffer)}, 11},
        {"3 viewports", {CommandHeader(Op::SetViewports, 3)}, 19},
        {"2 scissor rectangles", {CommandHeader(Op::ScissorRects, 2)}, 9},
        {"push of 2 targets, full size", {CommandHeader(Op::PushRenderTargets), 2 | 1 << 8}, 10},
        {"push of 1 target with rectangles", {CommandHeader(Op::PushRenderTargets), 1}, 16},
        {"5 vertices of 28 bytes", {CommandHeaderAB(Op::DrawUserPrimitives, 3, 28), 5}, 2 + 35},
        {"3 bytes of vertex data pad to a word", {CommandHeaderAB(Op::DrawUserPrimitives, 0, 3), 1}, 3},
        {"4 inline pixel constants", {CommandHeader(Op::PixelConstants, 4)}, 6},
        {"array of 3 16-byte elements",
         {CommandHeaderAB(Op::VertexConstantArray, 16, 0), 0, 3u << 16},
         3 + 12},
        {"4-character event text", {CommandHeader(Op::BeginEvent, 2)}, 4},
        {"constant buffer without data", {CommandHeaderAB(Op::ConstantBuffer, 2, 4)}, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> words = c.words;
        words.resize(std::max(words.size(), c.length), 0);
        EXPECT_EQ(CommandLength(words.data(), words.size()), c.length) << c.what;
        EXPECT_EQ(CommandLength(words.data(), c.length - 1), 0u) << c.what << ": cut short";
    }
    const uint32_t unknown = 105;
    EXPECT_EQ(CommandLength(&unknown, 1), 0u);
    const uint32_t withData = CommandHeaderAB(Op::ConstantBuffer, 2, 4) | 1u << 28;
    const uint32_t words[3] = {withData, 0, 0};
    EXPECT_EQ(CommandLength(words, 3), 0u) << "inline bytes the header cannot size";
}

TEST(DisplayListOpcode, ConstantStagesFollowOneOrderForBothForms) {
    // Vertex, pixel, geometry, hull, domain, compute as the device's stage
    // index (0 vertex, 1 hull, 2 domain, 3 geometry, 4 pixel, 5 compute).
    EXPECT_EQ(uint32_t(Op::PixelConstants) - uint32_t(Op::VertexConstants),
              uint32_t(Op::PixelConstantArray) - uint32_t(Op::VertexConstantArray));
    EXPECT_EQ(vexa::kConstantOpcodeStage[uint32_t(Op::PixelConstants) - 56], 4u);
    EXPECT_EQ(vexa::kConstantOpcodeStage[uint32_t(Op::DomainConstantArray) - 62], 2u);
    EXPECT_EQ(vexa::kConstantOpcodeStage[uint32_t(Op::HullConstants) - 56], 1u);
}

TEST(DisplayListOpcode, DecoderSplitsAStreamAndStopsAtDamage) {
    const std::vector<uint32_t> stream = {CommandHeader(Op::CullMode, 2),
                                          CommandHeaderAB(Op::BlendValue, 255, 0),
                                          0x554400,
                                          CommandHeader(Op::VertexBuffer, 1 | 28 << 8),
                                          64,
                                          0x89ABCDEF,
                                          0x01234567,
                                          CommandHeader(Op::Draw, 3),
                                          0,
                                          6};
    std::string error;
    const auto commands = testsupport::decodeCommands(stream, &error);
    ASSERT_EQ(commands.size(), 4u) << error;
    EXPECT_EQ(commands[0].opcode, 29u);
    EXPECT_EQ(commands[0].c, 2u);
    EXPECT_EQ(commands[1].a, 255u);
    EXPECT_EQ(commands[1].payload, std::vector<uint32_t>{0x554400});
    EXPECT_EQ(commands[2].b, 28u);
    EXPECT_EQ(testsupport::payloadPointer(commands[2], 1), 0x0123456789ABCDEFull);
    EXPECT_EQ(testsupport::describe(commands[3]), "op 45 a=3 b=0 [0 6]");
    EXPECT_TRUE(error.empty());

    std::vector<uint32_t> cut(stream.begin(), stream.end() - 1);
    EXPECT_EQ(testsupport::decodeCommands(cut, &error).size(), 3u);
    EXPECT_EQ(error, "no whole command at word 7");
}

}  // namespace
