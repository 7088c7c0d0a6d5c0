// What the save/load flow needs next to a load: the chapter message of the
// slot information and the text of the version-mismatch notice.
#pragma once

#include <cstdint>
#include <string>

namespace SaveLoadMisc {

constexpr std::uint32_t kChapterMessageId = 0x440029;
constexpr std::uint32_t kNoMessage = 0xFFFFFFFFu;
// The story progress value that shows the chapter message.
constexpr std::uint32_t kChapterProgress = 3;

// The chapter message for the present story progress (event flag 1), or none.
std::uint32_t GetChapterMessageStrID();
// Appends the notice: the loaded save's version and the running one.
void GetVersionMismatchMessage(std::string& out);
// Appends `format` with its first two integer conversions ("%d", "%02d",
// ...) filled by major and minor; any other conversion stays as text.
void formatVersionText(const char* format, std::int32_t major, std::int32_t minor, std::string& out);

}  // namespace SaveLoadMisc
