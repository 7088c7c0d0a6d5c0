// The battle's performance starter: free operations that start what a battle
// actor is seen doing (a skill, a guard, moving up and back, a charge, the
// camera returning to the front) as an event, from an event binary under
// "ROOT:Event/skill/" or from a few command words built here. A missing
// performance file is never an error: the operation plays its fallback.
// To wait is to run the active game-mode manager's events at frame time 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BtlChara;
class ItemUnit;

namespace BtlExecMacro {

// Performance numbers of the numbered form.
enum Number : std::int32_t {
    NUM_WAIT = 20,
    NUM_GUARD = 45,
    NUM_SETUP = 46,
    NUM_STATE_A = 50,
    NUM_STATE_B = 51,
    NUM_ESCAPE = 52,
    NUM_APPROACH = 53,
    NUM_MOVE_BACK = 54,
};

// Performance tags started by name.
enum Tag : std::int32_t {
    TAG_CHANGE_ALL = 196,
    TAG_CHANGE_IN = 197,
    TAG_CHANGE_OUT = 198,
    TAG_JUST_GUARD = 211,
    TAG_CAMERA_FRONT = 347,
    TAG_CAMERA_FRONT_JUST = 348,
    TAG_RESULT_IN = 349,
    TAG_TEST = 350,
    TAG_TEST_MARKER = 351,
    TAG_COUNT = 352,
};

constexpr const char* kTestFile = "skill/SKILL_COMMON_SYSTEM_TEST.ebd";
constexpr const char* kMarkerFile = "skill/SKILL_COMMON_SYSTEM_TEST_MARKER.ebd";
// The slot a built list binds the acting character to, and its reference.
constexpr std::uint32_t kBindSlot = 59;
constexpr std::uint32_t kBindRef = 10063;
constexpr std::uint32_t kCmdBindSlot = 0x78000006u;
constexpr std::uint32_t kCmdSetDefault = 0x78000004u;
constexpr std::uint32_t kCmdActionEnd = 0x730000bdu;

// The SKILL_ tag of an index; "" above 351.
const char* getSkillMacroTagName(std::int32_t index);
// The PARTY_ or MONSTER_ tag of a performer; "MissingNumber" otherwise.
const char* getPerformerTag(std::int32_t kind, std::int32_t index);
// "skill/SKILL_<tag>_<number>.ebd".
std::string numberedPath(const char* tag, std::int32_t number);

bool checkEventFile(const char* path);
// Starts a command list (closed with the end word when missing) as a new
// event; first puts it in front of the queued events.
bool addMacro(const std::vector<std::uint32_t>& words, bool first);
// Hands the words to the running game modes at once (true) or queued.
void execAtOnce(const std::vector<std::uint32_t>& words, bool immediate);
// Runs the events of the active manager at frame time 0; false when some
// event could not finish within the pass bound (it goes on next frame).
bool waitEvents();

// The file (or the test performance), optionally waited for.
void execFile(const char* path, bool first, bool wait);
void commonSkill(std::int32_t index, BtlChara* performer, bool first, bool wait);
// The numbered performance of a performer (kind 0 party, 1 monster); the
// fallbacks are the marker performance, then the test performance. Waits.
void skill(std::int32_t kind, std::int32_t index, std::int32_t number, std::int32_t skillSet, const char* path,
           bool useSkillFile);
// A battle character's numbered performance.
void numbered(BtlChara* chara, std::int32_t number);
void commonSkillEffOnly(BtlChara* chara, std::int32_t skill);
void commonSkillUseOnly(BtlChara* chara);
void chargeMacro(BtlChara* chara);

// Built-in lists.
void actionStartMacro(BtlChara* chara);
void resetCameraMacro(bool immediate);
void cameraFrontJustMacro(BtlChara* cameraChara);
void cameraFrontMacro(BtlChara* cameraChara, bool first);
void idleMotionMacro(BtlChara* chara);
void timeEffectOnMacro();
void timeEffectOffMacro();
void hideMacro(BtlChara* chara);
void motionWaitMacro(BtlChara* chara);
void escapeWaitMacro();
void cameraPresetMacro(std::int32_t preset);
void changeAllMacro(BtlChara* chara);
// A character steps out and back in (the move action): the change-in
// performance, the character put on its stand, then the change-out one.
void changeInOutMacro(BtlChara* chara);
void justGuardMacro(BtlChara* chara);
void resultInMacro();
// Turns a boss towards its target before its attack; the turn the shorter
// way round (radians) is given back.
float bossAttackBeforeRot(BtlChara* boss, BtlChara* target);

// ---- revival, defeat and motions
void autoReviveMacro(BtlChara* chara);
void reviveMotionMacro(BtlChara* chara);
void deadMacro(BtlChara* chara);
void motionResetMacro(BtlChara* chara);
// ---- camera and screen
void breakCameraMacro();
void quakeMacro();
void controlChangeMacro();
// Adds a post effect to the active manager's chain (type, a, value, -1, b, 0, 0).
void addPostEffect(std::int32_t type, std::int32_t a, std::int32_t value, std::int32_t b);

// ---- items
// The post-effect id the control change replaces.
constexpr std::int32_t kControlChangePostEffectId = 100;
// The character command that closes an item performance on the present actor.
constexpr std::uint32_t kCmdItemEnd = 0x730000c0u;
// The child slot an item's performer is spawned in.
constexpr std::int32_t kItemPerformerSlot = 21;
enum ItemMacroKind : std::int32_t {
    ITEM_MACRO_USE = 0,
    ITEM_MACRO_FINISH = 1,
    ITEM_MACRO_RUSH_FIRST = 2,
    ITEM_MACRO_USE_CORE_DRIVE = 5,
    ITEM_MACRO_RUSH_SELECT_IN = 6,
    ITEM_MACRO_RUSH_SELECT_OUT = 7,
    ITEM_MACRO_COUNT = 8,
};
// The battle-wide item-use flag.
void setItemUseFlag(bool on);
bool getItemUseFlag();
void itemUseMacro(std::int32_t kind, BtlChara* chara, BtlChara* performer);
void itemUseMacroDirect(const ItemUnit* item, bool itemRush);
void itemUseReturnMacroDirect(const ItemUnit* item, bool wait);
void itemEffectMacroDirect(const ItemUnit* item, std::int32_t ignored, const char* path, bool wait, bool itemRush);
void playMacroOrMarker(std::int32_t index, std::int32_t itemIndex, BtlChara* performer);
std::int32_t getItemEffMacro(const ItemUnit* item, bool itemRush);
std::int32_t getItemEffCameraKind(const ItemUnit* item);
std::int32_t getItemRushCameraMacro(std::int32_t kind);
void itemRushSelectMacro(BtlChara* chara, std::int32_t ignored, bool enter);
// A party member's extra skill played under program control; false when
// nothing was started.
bool programSkill(std::int32_t btlId, std::int32_t skillPosition, std::int32_t ignored, const char* path);
// The core drive performances: the entry of the present actor (reference
// 10000; entry 5 of its party performance row, waited for) and the effect
// performance of a core drive (its skill's file, not waited for; else the
// marker or test performance, waited for).
constexpr std::int32_t kPresentActorRef = 10000;
void coreDriveEnterMacro();
void coreDriveDamageMacro(std::int32_t coreDrive);

// The path a command list binds the character with (first word and last).
std::vector<std::uint32_t> bindWords(const BtlChara* chara, const std::vector<std::uint32_t>& body);

}  // namespace BtlExecMacro
