// What the save/load flow needs next to a load: the chapter message of the
// slot information and the text of the version-mismatch notice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/item/ItemUnit.h"

class GameModeManager;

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

// One party slot's equipment kept across a takeover.
struct InheritEquip {
    bool present = false;
    ItemUnit equip[8];
};

// The party's equipment and present flags, slot by slot.
void getPartyEquipArmsForInherit(std::vector<InheritEquip>& out);
// Puts it back: for present members, slots 0..3 are equipped again and slots
// 4..7 go to the item container; the member is refreshed.
void setPartyEquipArmsForInherit(const std::vector<InheritEquip>& entries);
// A new play-through keeping money, gold coins, the party's equipment and
// the shop development; the play clock keeps running.
void TakeOverSaveData();

// What a loaded save resumes with.
struct SceneChoice {
    std::uint32_t modeType = 0xFFFFFFFFu;  // none
    std::int32_t fieldMap = -1;
    float yaw = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t extra[2] = {-1, -1};
    std::int32_t fieldEntryKind = -1;  // -1: unchanged
};
constexpr std::uint32_t kModeField = 0;
constexpr std::uint32_t kModeGameStateSelect = 39;

// Applies the loaded story progress (a takeover, cleared events) and
// chooses the scene; with a manager, layer 0 is emptied and the scene
// queued on it.
SceneChoice ChangeScene(GameModeManager* manager);
// Where the field entry kind goes (the game flow's; none by default).
void setFieldEntryKindSink(void (*sink)(std::uint32_t kind));

}  // namespace SaveLoadMisc
