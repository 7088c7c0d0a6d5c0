#include "game/event/Event.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "game/app/DataDate.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/chara/Squad.h"
#include "game/data/FileIO.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/event/EventCondition.h"
#include "game/event/EventFile.h"
#include "game/event/EventManager.h"
#include "game/event/EventModeSet.h"
#include "game/event/EventProcessData.h"
#include "game/field/world/EventFieldService.h"
#include "game/item/ItemBox.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/EventSaveService.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFriend.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataRuin.h"
#include "game/sound/EventSoundService.h"
#include "game/store/Trophy.h"
#include "game/ui/UIEventDisp.h"

namespace {

Event::DecideHook gDecideHook = nullptr;

// The party records' state flags as 0x7500007B kept them, for 0x7500007C;
// kept across events, since the two often sit in different ones.
bool gRememberedStateFlags[UserDataParty::kMemberCount] = {};

Event::BalloonHook gBalloonHook = nullptr;
constexpr int32_t kDecideHelpText = 0x40000B;

bool decidePressed(int32_t helpText = -1) { return gDecideHook && gDecideHook(helpText); }

int64_t wallSeconds() { return int64_t(std::time(nullptr)); }
Event::ClockHook gClock = wallSeconds;

// The random event flag draws from the shared 15-bit generator seeded with
// the wall clock's seconds, so draws within one second agree. Draws from the
// partial top bucket are thrown back; a range wider than the generator has
// no whole bucket and takes the draw as it is.
int32_t drawRandomFlag(int32_t low, int32_t high) {
    uint32_t state = uint32_t(gClock());
    const auto next = [&state] {
        state = state * 214013u + 2531011u;
        return int32_t((state >> 16) & 0x7FFFu);
    };
    next();
    const int64_t range = int64_t(high) - low + 1;
    const int64_t limit = range > 32768 ? 32768 : 32768 - 32768 % range;
    int32_t r = next();
    while (r >= limit) r = next();
    return int32_t(low + r % range);
}

// What a common event keeps of the field at its start.
struct CommonEventState {
    bool running = false;
    int32_t fieldMap = -1;
    Vector4 position{0, 0, 0, 0};
    Vector4 rotation{0, 0, 0, 0};
    bool hasRotation = false;
};
CommonEventState gCommon;

constexpr uint32_t kModeTypeFieldLoad = 11;
constexpr uint32_t kModeTypeThrowContainer = 24;
constexpr uint32_t kModeTypeAfterSave = 31;
constexpr uint32_t kSetContrast = 0x75200001u;
constexpr uint32_t kCharaNotice = 0x75F0000Cu;
constexpr float kDegreesToRadians = 0.0174533f;
// Event flag 4 keeps the character the player was changed to.
constexpr int32_t kPlayerCharaFlag = 4;

constexpr uint32_t kReturnWord = 0x7500005Du;
constexpr uint32_t kCallWord = 0x77000001u;
constexpr uint32_t kQueryFrontCommand = 0x76000010u;
constexpr uint32_t kQueryChoice = 0x76000011u;
constexpr uint32_t kQuerySelectResult = 0x7600001Au;
constexpr uint32_t kQuerySelectValue = 0x76000019u;
constexpr uint32_t kQueryCanRun = 0x76000018u;
constexpr uint32_t kClearContrast = 0x75200002u;
constexpr int32_t kMoneyMax = 999999;
constexpr int32_t kProcessWords = 1000;

// Operand n: the word when present, else `fallback`.
int32_t op(const EventCommand& c, size_t n, int32_t fallback) { return eventOperand(c, n, fallback); }
float opF(const EventCommand& c, size_t n, float fallback) { return eventOperandF(c, n, fallback); }

// Operands the interpreter needs and has no default for read 0 after the
// assertion, never past the command.
int32_t required(const EventCommand& c, size_t n) {
    if (n < c.size()) return int32_t(c[n]);
    vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
    return 0;
}

bool isCompletionWait(uint32_t w) {
    switch (w) {
        case 0x70000002u:
        case 0x70000003u:
        case 0x70000004u:
        case 0x70000005u:
        case 0x71000026u:
        case 0x71000037u:
        case 0x7200000Fu:
        case 0x72000013u:
        case 0x72000017u:
        case 0x72000027u:
        case 0x7530000Cu:
        case 0x75000010u:
        case 0x7500002Du:
        case 0x75000032u:
        case 0x75000033u:
        case 0x7500003Bu:
        case 0x75000052u:
        case 0x75000056u:
        case 0x75000074u:
        case 0x7500007Eu:
        case 0x75000092u:
        case 0x7500009Du:
        case 0x7500009Eu:
            return true;
        default:
            return false;
    }
}

// The 0x750 words the event takes itself.
bool isOwn750(uint32_t w) {
    static const uint32_t kWords[] = {
        0x75000001, 0x75000004, 0x75000005, 0x75000008, 0x75000009, 0x7500000A, 0x75000010, 0x75000011,
        0x75000012, 0x75000013, 0x75000014, 0x75000018, 0x75000019, 0x7500001A, 0x7500001C, 0x7500001D,
        0x7500002D, 0x75000032, 0x75000033, 0x75000034, 0x75000035, 0x75000036, 0x75000037, 0x75000038,
        0x75000039, 0x7500003A, 0x7500003B, 0x7500003C, 0x7500003D, 0x75000040, 0x75000050, 0x75000051,
        0x75000052, 0x75000055, 0x75000056, 0x75000057, 0x7500005B, 0x7500005C, 0x7500005D, 0x7500005E,
        0x7500005F, 0x75000060, 0x75000061, 0x75000062, 0x75000063, 0x75000064, 0x75000065, 0x75000066,
        0x75000067, 0x75000068, 0x75000069, 0x7500006A, 0x7500006C, 0x7500006D, 0x7500006E, 0x7500006F,
        0x75000070, 0x75000071, 0x75000074, 0x75000075, 0x75000076, 0x75000077, 0x75000078, 0x75000079,
        0x7500007A, 0x7500007B, 0x7500007C, 0x7500007D, 0x7500007E, 0x7500007F, 0x75000080, 0x75000081,
        0x75000082, 0x75000083, 0x75000084, 0x75000085, 0x75000086, 0x75000087, 0x75000088, 0x75000089,
        0x7500008A, 0x7500008B, 0x7500008C, 0x7500008D, 0x7500008E, 0x7500008F, 0x75000092, 0x75000093,
        0x75000094, 0x75000096, 0x75000097, 0x75000098, 0x75000099, 0x7500009A, 0x7500009B, 0x7500009C,
        0x7500009D, 0x7500009E, 0x7500009F, 0x750000A0, 0x750000A1, 0x750000A3, 0x750000A4, 0x750000A5,
        0x750000A6};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

GameModeManager* managerOf(EventManager* m) { return m ? m->getOwner() : nullptr; }

void pushToModes(const EventCommand& command) { GameModeUtil::pushEventCommand(command); }

}  // namespace

void Event::setDecideHook(DecideHook hook) { gDecideHook = hook; }
void Event::setBalloonHook(BalloonHook hook) { gBalloonHook = hook; }
void Event::setClockHook(ClockHook hook) { gClock = hook ? hook : wallSeconds; }

Event::Event(EventManager* manager) : Event(EventStartOption(), manager) {}

Event::Event(const EventStartOption& option, EventManager* manager)
    : option_(option), manager_(manager ? manager : EventManager::getActive()) {}

Event::~Event() {
    saveDialog_.reset();
    saveBinder_.reset();
}

void Event::update(float dt) {
    if (saveDialog_) saveDialog_->update(dt);
}

void Event::beginCommonEvent_fieldmap() {
    IEventFieldService* field = EventField::getService();
    if (!field) return;
    gCommon.fieldMap = field->getFieldMap();
    Vector4 rotation{0, 0, 0, 0};
    if (!field->getCharaTransform(-1, gCommon.position, rotation)) {
        vexa::ReportAssertion("Event", __LINE__, "Event::beginCommonEvent_fieldmap");
        return;
    }
    gCommon.rotation = rotation;
    gCommon.hasRotation = true;
}

void Event::endCommonEvent_fieldmap() {
    IEventFieldService* field = EventField::getService();
    if (!field) return;
    if (gCommon.fieldMap >= 0 && field->getFieldMap() != gCommon.fieldMap)
        field->changeFieldMap(gCommon.fieldMap);
    Vector4 position{0, 0, 0, 0}, rotation{0, 0, 0, 0};
    if (!field->getCharaTransform(-1, position, rotation)) return;
    field->setCharaTransform(-1, gCommon.position, gCommon.hasRotation ? gCommon.rotation : rotation);
}

bool Event::isCommonEvent() { return gCommon.running; }

bool Event::fileReadEventSequence(const char* name) {
    vexa::DebugPrint("Event::fileReadEventSequence(%s)\n", name ? name : "");
    if (!name || !*name) return false;
    const std::string path = eventSequencePath(name);
    vexa::DebugPrint("+++ Event::fileReadEventSequence(%s) before!!\n", path.c_str());
    std::vector<uint8_t> bytes;
    if (!FileIO::readV(path.c_str(), bytes)) {
        vexa::DebugPrint("Event::fileReadEventSequence(%s): cannot read\n", path.c_str());
        return false;
    }
    return readEventSequence(bytes.data(), bytes.size());
}

bool Event::readEventSequence(const uint8_t* data, size_t size) {
    return parseEventSequence(data, size, data_);
}

void Event::setCommandList(int32_t entry, const std::vector<uint32_t>& words) {
    data_.setCommandWords(entry, words.data(), words.size(), -1);
}

void Event::pushEntry(int32_t entry) {
    if (data_.entryDepth() >= kMaxEntryDepth) {
        vexa::DebugPrint("Event::pushEntry(%d): entry stack full at %zu\n", entry, kMaxEntryDepth);
        return;
    }
    data_.pushEntry(entry);
}

bool Event::takeCommand(EventCommand& out, bool advance) { return data_.takeCommand(out, advance); }

bool Event::isEventMacro(const EventCommand& command) {
    if (command.empty()) return false;
    const uint32_t w = command[0];
    if (w >= 0x70000001u && w <= 0x70000006u) return true;
    if (w >= 0x77100000u && w <= 0x77400000u) return true;
    if (w >= 0x75100001u && w <= 0x75100006u) return true;
    if (w >= 0x7510000Au && w <= 0x7510000Du) return true;
    if (w >= 0x75100011u && w <= 0x75100015u) return true;
    if (w >= 0x75400005u && w <= 0x75400007u) return true;
    switch (w) {
        case 0x71000026u:
        case 0x71000037u:
        case 0x7200000Fu:
        case 0x72000013u:
        case 0x72000017u:
        case 0x72000027u:
        case 0x7420000Eu:
        case 0x7420000Fu:
        case 0x74200017u:
        case 0x74200018u:
        case 0x7510000Fu:
        case 0x7530000Cu:
        case 0x75350004u:
        case 0x75350005u:
        case 0x75400009u:
        case 0x75600001u:
        case 0x75F0000Au:
        case 0x75F0000Bu:
        case 0x75F10001u:
        case kCallWord:
        case 0x77000003u:
        case 0x77000004u:
        case kEventMacroEnd:
            return true;
        case 0x75000031u:
        case 0x750000A2u: {
            const EventCommand query{kQueryCanRun, uint32_t(op(command, 1, -1))};
            return GameModeUtil::execEventCommand(query).answer;
        }
        default:
            return isOwn750(w);
    }
}

bool Event::eventMacroIntercept(const EventCommand& command) {
    if (command.empty()) return false;
    if (command[0] == 0x75F0000Au) {
        skipping_ = op(command, 1, 1) != 0;
        return true;
    }
    if (command[0] == 0x75F0000Bu) {
        getQueue().resetWait();
        return true;
    }
    return false;
}

bool Event::isEventQuery(const EventCommand& command, EventMacroResult&) {
    return !command.empty() && command[0] == kQueryFrontCommand;
}

bool Event::eventQuery(const EventCommand& command, EventMacroResult& result) {
    if (command.empty() || command[0] != kQueryFrontCommand || data_.getWaiting() != 1) return false;
    EventCommand front;
    if (!getQueue().front(front)) return false;
    result.commandWord = front[0];
    return true;
}

void Event::jump(int32_t label) {
    if (!data_.jumpTop(label)) vexa::DebugPrint("Event: label %d is not defined\n", label);
}

void Event::returnFromEntry() {
    data_.popEntry();
    if (data_.hasEntries() || noClosing_ || closingDone_ || option_.eventNo < 0) return;
    uint32_t words[kProcessWords];
    EventProcessData::getProcessSequence(option_.eventNo, int32_t(option_.processNo), words, kProcessWords);
    data_.setClosingProcess(words, kProcessWords);
    data_.pushEntry(EventData::kClosingSequence);
    closingDone_ = true;
}

bool Event::execFlow(uint32_t w, const EventCommand& c) {
    switch (w) {
        case kEventMacroLabel:
        case kEventMacroAutoLabel:
        case 0x75000004u:
        case 0x77000004u:
            return true;
        case 0x7500005Eu:
            jump(required(c, 1));
            return true;
        case 0x75000008u:
            jump(kEventAutoLabelBase + required(c, 1));
            return true;
        case 0x7500005Fu:
            jump(required(c, 1) + required(c, 2));
            return true;
        case 0x75000060u:
            if (option_.listNo >= 0) jump(required(c, 1) + option_.listNo);
            return true;
        case 0x75000061u:
            jump(required(c, 1) + int32_t(data_.getParam(required(c, 2))));
            return true;
        case 0x75000062u: {
            const int32_t base = required(c, 1), index = required(c, 2), value = required(c, 3);
            jump(value >= int32_t(data_.getParam(index)) ? base : base + 1);
            return true;
        }
        case 0x75000063u: {
            const int32_t base = required(c, 1), index = required(c, 2), value = required(c, 3);
            jump(int32_t(data_.getParam(index)) == value ? base : base + 1);
            return true;
        }
        case 0x75000064u:
            jump(op(c, 2, 0) + UserDataEvent::getEventFlag(op(c, 1, 0)));
            return true;
        case kCallWord: {
            const int32_t sequence = required(c, 1);
            const size_t depth = data_.entryDepth();
            pushEntry(sequence);
            if (data_.entryDepth() > depth) data_.restartTop();
            return true;
        }
        case 0x77000003u:
            if (manager_) manager_->pushEventPart(required(c, 1));
            return true;
        case kEventMacroEnd:
        case kReturnWord:
            returnFromEntry();
            return true;
        case 0x75000067u:
            option_.processNo = uint32_t(op(c, 1, 0));
            return true;
        case 0x7500006Au:
            UserDataEvent::riseEvent(option_.eventNo, 0, -1);
            noClosing_ = true;
            return true;
        case 0x75600001u:
            if (manager_) manager_->reserveMacro(0, c);
            return true;
        case 0x75000055u: {
            const EventMacroResult r = GameModeUtil::execEventCommand(EventCommand{kQuerySelectResult});
            data_.setParam(op(c, 1, 10), r.extra[0]);
            return true;
        }
        case 0x7500007Fu: {
            const EventMacroResult r = GameModeUtil::execEventCommand(EventCommand{kQuerySelectValue});
            data_.setParam(op(c, 1, 10), r.extra[1]);
            return true;
        }
        default:
            return false;
    }
}

bool Event::execState(uint32_t w, const EventCommand& c) {
    switch (w) {
        case 0x75000065u:
        case 0x77130004u:
            UserDataEvent::setEventFlag(op(c, 1, -1), op(c, 2, 0));
            return true;
        case 0x75000066u:
        case 0x77130002u:
            UserDataEvent::addEventFlag(op(c, 1, -1), op(c, 2, 0));
            return true;
        case 0x77130003u:
            UserDataEvent::addEventFlag(op(c, 1, -1), -op(c, 2, 0));
            return true;
        case 0x77130001u:
            for (int32_t f = 0; f < UserDataEvent::kFlagCount; ++f)
                UserDataEvent::setEventFlag(f, op(c, 1, 0));
            return true;
        case 0x75000068u: {
            const int32_t low = op(c, 2, 0), high = op(c, 3, 0);
            UserDataEvent::setEventFlag(op(c, 1, -1), high < low ? low : drawRandomFlag(low, high));
            return true;
        }
        case 0x75000069u:
            UserDataEvent::riseEvent(op(c, 1, -1), op(c, 2, 0) != 0, -1);
            return true;
        case 0x77120001u:
            UserDataEvent::riseEvent(op(c, 1, -1), op(c, 2, 1) != 0, -1);
            return true;
        case 0x77110001u:
        case 0x77110002u:
        case 0x77110004u:
        case 0x77110005u:
        case 0x77110006u:
        case 0x77110007u: {
            // Join or leave, for 0x77110004..07 only after (or before) an event.
            bool join = w == 0x77110001u || w == 0x77110004u || w == 0x77110006u;
            size_t tagAt = 1;
            if (w >= 0x77110004u) {
                const bool executed = UserDataEvent::getExecFlag(op(c, 1, -1)) != 0;
                if (executed != (w <= 0x77110005u)) return true;
                tagAt = 2;
            }
            const int32_t member = Party::getPartyIndex(op(c, tagAt, -1));
            if (join) {
                Squad::join(member);
                Squad::addBattleMember(member);
            } else {
                Squad::removeBattleMember(member);
                Squad::leave(member);
            }
            return true;
        }
        case 0x77110003u:
        case 0x7500007Du:
        case 0x7500007Cu: {
            Squad::clearBattleSlotsExceptFirst();
            const int32_t leader = Squad::getLeader();
            for (int32_t member : Squad::getMembers())
                if (member != leader) Squad::addBattleMember(member);
            if (w == 0x7500007Cu)
                for (int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot) {
                    Party* p = UserDataParty::getParty(slot);
                    const bool kept = gRememberedStateFlags[slot];
                    if (p->stateFlag == kept || (!kept && p->chara == 0)) continue;
                    p->setStateFlag(kept);
                }
            return true;
        }
        case 0x7500007Bu:
            for (int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot)
                gRememberedStateFlags[slot] = UserDataParty::getParty(slot)->stateFlag;
            return true;
        case 0x77140001u:
            UserDataKnowledge::setItemKnowledge(op(c, 1, -1), op(c, 2, 0));
            return true;
        case 0x77140002u:
            UserDataKnowledge::setBookKnowledge(op(c, 1, -1), op(c, 2, 0));
            return true;
        case 0x77140003u:
            UserDataKnowledge::setFieldMapKnowledge(op(c, 1, -1), op(c, 2, 0));
            return true;
        case 0x77140005u:
            UserDataKnowledge::setRecipeKnowledge(op(c, 1, -1), op(c, 2, 0));
            NewRecipeNotice::getInstance()->update(false);
            return true;
        case 0x77150001u:
            UserDataQuest::addReputationPoint(op(c, 1, 0), op(c, 2, 0));
            return true;
        case 0x75000079u:
        case 0x7500007Au: {
            const int32_t member = required(c, 1);
            if (w == 0x75000079u)
                Squad::join(member);
            else
                Squad::leave(member);
            return true;
        }
        case 0x7500008Au:
        case 0x7500008Bu:
        case 0x7500008Cu: {
            Party* p = UserDataParty::getPartyByCharaTag(op(c, 1, -1));
            if (!p) return true;
            if (w == 0x7500008Au) {
                p->param[Party::kParamHp] =
                    std::clamp(op(c, 2, 999), 1, std::max(1, p->param[Party::kParamMaxHp]));
            } else if (w == 0x7500008Bu) {
                p->addHp(op(c, 2, 999));
            } else {
                p->addBonusParam(op(c, 2, 0), op(c, 3, 0));
                p->calcParam();
            }
            return true;
        }
        case 0x77110008u:
        case 0x77110009u:
        case 0x7711000Au: {
            Party* p = UserDataParty::getPartyByCharaTag(op(c, 1, -1));
            int32_t base = -1, n = 0;
            if (w == 0x77110008u) {
                n = op(c, 2, 0);
                base = p && n >= 1 ? p->level : -1;
            } else if (w == 0x77110009u) {
                const Party* other = UserDataParty::getPartyByCharaTag(op(c, 2, -1));
                n = op(c, 3, 0);
                base = other && n >= 1 ? other->level : -1;
            } else {
                const Party* leader = UserDataParty::getPartyByCharaTag(0);
                n = op(c, 2, 0);
                base = leader ? leader->level : -1;
            }
            if (p && base >= 0) p->raiseLevel(base + n);
            return true;
        }
        case 0x77160001u: {
            if (Party* leader = UserDataParty::getPartyByCharaTag(0)) leader->fullRecover(true);
            std::vector<Party*> joined;
            UserDataParty::getJoinedPartyList(joined);
            for (Party* p : joined) p->fullRecover(true);
            return true;
        }
        case 0x75000040u:
        case 0x77100001u:
            UserDataMoney::addMoney(op(c, 1, 0));
            return true;
        case 0x77100002u:
            UserDataMoney::addMoney(-op(c, 1, 0));
            return true;
        case 0x77100003u:
            UserDataMoney::setMoney(std::clamp(op(c, 1, UserDataMoney::getMoney()), 0, kMoneyMax));
            return true;
        case 0x75000093u:
            UserDataItem::addMixGem(op(c, 1, 0));
            return true;
        case 0x77100005u: {
            const int32_t kind = op(c, 1, -1);
            int32_t count = op(c, 2, 0);
            if (kind < 0 || kind > 907) vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
            ItemContainer& box = itembox::container();
            std::vector<ItemBoxUnit> found;
            box.listupItem(kind, found);
            std::vector<ItemUnit> held;
            int32_t total = 0;
            for (const ItemBoxUnit& e : found)
                if (const ItemUnit* u = box.getUnit(e)) {
                    held.push_back(*u);
                    total += u->getNum();
                }
            if (total < count) vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
            // Removed by value: a removal closes the gap and moves the
            // places of the entries after it.
            for (const ItemUnit& u : held) {
                if (count <= 0) break;
                if (u.getNum() <= count) {
                    count -= u.getNum();
                    box.delUnit(u);
                } else {
                    const int32_t left = u.getNum() - count;
                    box.forEach([&](ItemUnit& live) {
                        if (live.getItemTag() == kind && live.getID() == u.getID()) live.setNum(left);
                    });
                    count = 0;
                }
            }
            return true;
        }
        case 0x77160006u:
            itembox::basket().setLimitSize(200);
            return true;
        case 0x77160012u:
            UserDataDate::advanceTime(0, op(c, 1, 0), 0, 5);
            return true;
        case 0x7500003Cu:
        case 0x77160004u:
        case 0x7716000Cu:
            UserDataDate::advanceTime(op(c, 1, 0), 0, 0, 5);
            return true;
        case 0x77160013u: {
            const UserDataDate::Time now = UserDataDate::getTime();
            const int32_t nowMin = int32_t(now.hour) * 60 + int32_t(now.minute);
            int32_t target = op(c, 1, 0) * 60 + op(c, 2, 0);
            int32_t delta = target - nowMin;
            if (delta <= 0) delta += 24 * 60;
            UserDataDate::advanceTime(0, delta / 60, delta % 60, 5);
            return true;
        }
        case 0x75000057u: {
            const int32_t hour = op(c, 1, 0), days = op(c, 2, 0);
            if (hour < 0 || days < 0) vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
            const int32_t present = int32_t(UserDataDate::getTime().hour);
            const int32_t hours = ((hour - present) % 24 + 24) % 24;
            UserDataDate::advanceTime(days, hours, 0, 5);
            return true;
        }
        default:
            return false;
    }
}

bool Event::execGameMode(uint32_t w, const EventCommand& c) {
    GameModeManager* modes = managerOf(manager_);
    switch (w) {
        case 0x75000011u:
        case 0x75000012u:
        case 0x75000013u:
        case 0x75000031u:
        case 0x75000014u:
        case 0x75350004u:
        case 0x75350005u:
        case 0x77160002u:
        case 0x77160015u:
            pushToModes(c);
            return true;
        case 0x75000019u:
        case 0x7500001Au:
            data_.setChoiceIndex(op(c, 1, -1));
            pushToModes(c);
            return true;
        case 0x7420000Eu:
        case 0x74200017u:
            getQueue().startWait(opF(c, 5, 0.0f));
            for (uint32_t k = 0; k < 4; ++k)
                if (op(c, 1 + k, 0) != 0) pushToModes(EventCommand{0x74200004u, k, uint32_t(op(c, 5, 0))});
            return true;
        case 0x7420000Fu:
        case 0x74200018u:
            for (uint32_t k = 0; k < 4; ++k)
                if (op(c, 1 + k, 0) != 0) pushToModes(EventCommand{0x74200006u, k});
            return true;
        case 0x7500000Au: {
            std::vector<uint32_t> types;
            getEventModeSet(op(c, 1, -1), types);
            if (manager_)
                for (uint32_t type : types) manager_->prepareGameMode(type);
            return true;
        }
        case 0x75000084u:
            if (modes) {
                GAMEMODE_CREATE_DATA data(kModeTypeThrowContainer);
                data.throwContainerFlags[0] = op(c, 1, 0) != 0;
                data.throwContainerFlags[1] = true;
                modes->requestAdd(0, data);
                modes->flushRequests();
            }
            return true;
        case 0x75000050u:
            if (modes) {
                GAMEMODE_CREATE_DATA data(uint32_t(op(c, 1, -1)));
                data.modeParams[0] = op(c, 2, 0);
                modes->requestPush(0, data);
                modes->flushRequests();
            }
            return true;
        case 0x7500006Du:
            if (modes) {
                const uint32_t type = uint32_t(op(c, 1, -1));
                GAMEMODE_CREATE_DATA data(type);
                for (size_t k = 0; k < 4; ++k)
                    if (2 + k < c.size()) data.modeParams[k] = int32_t(c[2 + k]);
                // The main menu opens at the screen its start kind names.
                if (type == 14) data.menuKind = uint32_t(op(c, 2, 0));
                modes->requestPush(type == 30 ? 1 : 0, data);
                modes->flushRequests();
            }
            return true;
        case 0x7500006Eu:
            if (modes) {
                modes->requestPop(0);
                modes->flushRequests();
            }
            return true;
        case 0x7500006Fu:
            if (modes) {
                modes->requestChange(0, GAMEMODE_CREATE_DATA(uint32_t(op(c, 1, -1))));
                modes->flushRequests();
            }
            return true;
        case 0x7500009Fu:
        case 0x750000A0u:
            vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
            return true;
        case 0x75000001u:
            getQueue().startWait(0.3f);
            return true;
        case 0x75000086u:
            getQueue().startWait(0.3f);
            return true;
        case 0x75000018u:
            inputHold_ = false;
            getQueue().startWait(2.0f);
            return true;
        default:
            return false;
    }
}

bool Event::execItems(uint32_t w, const EventCommand& c) {
    switch (w) {
        case 0x75000083u:
        case 0x77100004u: {
            int32_t target = op(c, 2, 0);
            if (target != 0 && target != 1) {
                vexa::DebugPrint("Event: item set target %d is neither the basket nor the container\n",
                                 target);
                target = 1;
            }
            ItemBox& box = target == 0 ? static_cast<ItemBox&>(itembox::basket()) : itembox::container();
            std::vector<ItemUnit> items;
            EventSave::getItemSet(op(c, 1, -1), items);
            for (const ItemUnit& item : items) {
                int32_t refused = 0;
                box.add(item, std::max(1, int32_t(item.getNum())), true, &refused);
                if (refused <= 0) continue;
                vexa::DebugPrint("Event: %d of item %d go to the event overflow box\n", refused,
                                 item.getItemTag());
                int32_t lost = 0;
                if (!itembox::ghostForEventLeave().add(item, refused, false, &lost).unit || lost > 0)
                    vexa::ReportAssertion("Event", __LINE__, "!! ERROR: Failed to add item. !!");
            }
            return true;
        }
        case 0x77140004u: {
            const int32_t name = op(c, 1, -1), value = op(c, 2, 0);
            const FMDataFieldMapXml* maps = FMDataFieldMapXml::peekInstance();
            if (!maps) return true;
            for (int32_t map = 0; map < FMDataFieldMapXml::kFieldMapCount; ++map)
                if (const FMDataFieldMapXml::FieldMapInfo* info = maps->getFieldMapInfo(map))
                    if (info->fieldMapNameStrID == name) UserDataKnowledge::setFieldMapKnowledge(map, value);
            return true;
        }
        case 0x7716000Du:
            itembox::basket().tidy();
            itembox::container().cleanZero(false);
            return true;
        case 0x77155001u:
            UserDataRuin::setRuinPieceDiscoveredFlag(op(c, 1, 0));
            return true;
        case 0x77155002u:
            UserDataRuin::setRuinCrystalDiscoveredFlag(op(c, 1, 0));
            return true;
        case 0x77155003u:
            UserDataRuin::setMemoryPieceDiscoveredFlag(op(c, 1, 0));
            return true;
        case 0x7716000Eu: {
            const int32_t friendIndex = op(c, 1, -1);
            if (friendIndex < 0) {
                vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
                return true;
            }
            UserDataFriend::addPoint(friendIndex, opF(c, 2, 0.0f), 2);
            return true;
        }
        case 0x7500003Du:
        case 0x77160003u: {
            const int32_t day = op(c, 1, 0);
            if (day >= 1 && day <= 30)
                UserDataDate::advanceTime(DataDate(UserDataDate::getDay()).getDaysToDayOfMonth(uint32_t(day)),
                                          0, 0, 5);
            return true;
        }
        case 0x77160005u: {
            const int32_t target = eventDayCount(op(c, 1, 0), op(c, 2, 0), op(c, 3, 0));
            const int32_t today = UserDataDate::getDay();
            if (target > today) UserDataDate::advanceTime(target - today, 0, 0, 5);
            return true;
        }
        case 0x77160018u:
            UserDataEvent::setQuestReceivedDate(uint32_t(UserDataDate::getDay()));
            return true;
        case 0x7500005Bu:
            Trophy::unlock(op(c, 1, 0));
            return true;
        case 0x7500006Cu:
            EventSave::resetSaveLoadState();
            return true;
        case 0x75000077u:
            EventSave::requestSave();
            return true;
        default:
            return false;
    }
}

void Event::openSaveDialog() {
    EventSave::updateSystemDataBeforeSave();
    if (!managerOf(manager_)) return;
    saveDialog_.reset();
    saveBinder_.reset();
    saveBinder_ = std::make_unique<UserDataBinder>();
    vexa::DebugPrint("+-+-+ collectSystemData Start +-+-+\n");
    saveBinder_->collectSystemData();
    saveDialog_ = EventSave::bootDialog(2, *saveBinder_);
    pushToModes(EventCommand{kSetContrast, 1, 2, 50});
}

bool Event::execWorld(uint32_t w, const EventCommand& c) {
    IEventFieldService* field = EventField::getService();
    switch (w) {
        case 0x75000034u:
        case 0x75000035u:
            if (field) field->setSkyWeather(op(c, 1, 0), false);
            return true;
        case 0x77160014u:
            if (field) field->setSkyWeather(op(c, 1, -1), true);
            return true;
        case 0x75000036u:
            if (field) field->setSkyTime(op(c, 1, 0));
            return true;
        case 0x75000096u:
            if (field) field->setSkyFlag();
            return true;
        case 0x7500008Du:
        case 0x7500008Fu:
            if (field) field->setEnvSwitch(w == 0x7500008Du ? 0 : 1, op(c, 1, 0) != 0);
            return true;
        case 0x7500008Eu:
            if (field) field->setEnvRenderValue(opF(c, 1, 0.0f));
            return true;
        case 0x75000094u:
            if (field)
                field->setEnvColor(float(op(c, 1, 0)) / 128.0f, float(op(c, 2, 0)) / 128.0f,
                                   float(op(c, 3, 0)) / 128.0f);
            return true;
        case 0x75000098u:
            if (field) field->reapplyEnvBase();
            return true;
        case 0x7510000Au:
            if (field) field->startEnvSound();
            return true;
        case 0x7510000Bu:
            if (field) field->stopEnvSound();
            return true;
        case 0x7510000Cu:
            // The music channels stop in the sound commands.
            if (field) field->fadeOutEnvSound(opF(c, 1, 0.0f));
            return false;
        case 0x7510000Fu:
            Chara::setMotionSoundForceStop(op(c, 1, 0) != 0);
            return true;
        case 0x75000075u:
            openSaveDialog();
            return true;
        case 0x75000078u: {
            const int32_t chara = op(c, 1, -1);
            // Whole units, and all three 0 when the command stops short.
            Vector4 position{0, 0, 0, 0};
            if (c.size() > 4)
                position = Vector4{float(int32_t(c[2])), float(int32_t(c[3])), float(int32_t(c[4])), 0};
            const float yaw = float(required(c, 5)) * kDegreesToRadians;
            if (!field || field->getPlayerChara() == chara) return true;
            UserDataEvent::setEventFlag(kPlayerCharaFlag, chara);
            field->changePlayer(chara, position, yaw);
            return true;
        }
        case 0x75000087u:
            if (field) field->returnToTitle();
            return true;
        case 0x75000088u:
            if (field && field->isFieldModeRegistered()) {
                gCommon.running = true;
                beginCommonEvent_fieldmap();
            } else {
                vexa::ReportAssertion("Event", __LINE__, "Event::eventMacroExecSet");
                if (gCommon.running) beginCommonEvent_fieldmap();
            }
            return true;
        case 0x75000089u:
            if (gCommon.running) endCommonEvent_fieldmap();
            gCommon.running = false;
            return true;
        case 0x75000099u: {
            const int32_t chara = op(c, 1, -1);
            if (field && field->hasCharacter(chara)) pushToModes(EventCommand{kCharaNotice, uint32_t(chara)});
            return true;
        }
        case 0x7500009Au: {
            Vector4 position{0, 0, 0, 0}, rotation{0, 0, 0, 0};
            if (field && field->getCharaTransform(0, position, rotation)) {
                const float p[4] = {position.x, position.y, position.z, position.w};
                const float r[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
                std::copy(p, p + 4, savedPosition_);
                std::copy(r, r + 4, savedRotation_);
            }
            return true;
        }
        case 0x7500009Bu:
            if (field)
                field->setCharaTransform(
                    0, Vector4{savedPosition_[0], savedPosition_[1], savedPosition_[2], savedPosition_[3]},
                    Vector4{savedRotation_[0], savedRotation_[1], savedRotation_[2], savedRotation_[3]});
            return true;
        case 0x75400009u:
            UIEventDisp::setEventDisp(required(c, 1) != 0);
            return true;
        default:
            return false;
    }
}

bool Event::execSound(uint32_t w, const EventCommand& c) {
    IEventSoundService* sound = EventSound::getService();
    switch (w) {
        case 0x75100001u:
        case 0x75100013u:
        case 0x75100014u:
        case 0x75100015u: {
            SERequest r;
            r.id = op(c, 1, 0);
            r.pitch = opF(c, 2, 0.0f);
            r.volume = opF(c, 3, 1.0f);
            r.param = opF(c, 4, 64.0f);
            r.delay = opF(c, 5, 0.0f) / 100.0f;
            const int32_t handle = sound ? sound->playSE(r) : -1;
            data_.addSound(handle, r.id);
            if (manager_) manager_->addPlayedSound(r.id);
            return true;
        }
        case 0x75100002u: {
            const int32_t handle = data_.takeSound(op(c, 1, 0));
            if (handle != -1 && sound) sound->stopSE(handle);
            return true;
        }
        case 0x75100003u:
            if (sound) {
                BGMRequest r;
                r.id = op(c, 1, 0);
                r.volume = opF(c, 2, 0.0f);
                r.start = float(op(c, 3, 0));
                r.channel = op(c, 4, 0);
                sound->playBGM(r);
            }
            return true;
        case 0x75100004u:
            if (sound) sound->stopBGM(op(c, 1, 0), 0.0f);
            return true;
        case 0x75100005u:
            if (sound) sound->stopBGM(op(c, 2, 0), opF(c, 1, 0.0f));
            return true;
        case 0x75100006u:
            if (sound) sound->fadeBGM(op(c, 3, 0), opF(c, 1, 0.0f), opF(c, 2, 0.0f));
            return true;
        case 0x7510000Cu:
            if (sound)
                for (int32_t ch = 1; ch <= 2; ++ch) sound->stopBGM(ch, opF(c, 1, 0.0f));
            return true;
        case 0x7510000Du:
            if (sound)
                for (int32_t ch = 1; ch <= 3; ++ch) sound->fadeBGM(ch, opF(c, 1, 0.0f), opF(c, 2, 0.0f));
            return true;
        case 0x75100012u:
            if (sound) sound->playVoice(op(c, 1, 0), 1);
            return true;
        case 0x7500001Cu:
            if (sound) sound->playVoice(op(c, 1, -1), 0);
            return true;
        case 0x7500001Du:
            if (sound) sound->playVoice(op(c, 1, -1) + randMod(std::max(op(c, 2, 1), 1)), 0);
            return true;
        default:
            return false;
    }
}

bool Event::eventMacroExecSet(const EventCommand& command) {
    if (command.empty()) return false;
    const uint32_t w = command[0];
    if (w == 0x70000001u) {
        getQueue().startWait(opF(command, 1, 0.0f));
    } else if (w == 0x70000006u) {
        getQueue().startWait(randRangeF(opF(command, 1, 0.0f), opF(command, 2, 0.0f)));
    } else if (!execFlow(w, command) && !execState(w, command) && !execItems(w, command) &&
               !execGameMode(w, command) && !execWorld(w, command)) {
        // Accepted words without an entry of their own count as started.
        execSound(w, command);
    }
    return true;
}

bool Event::waitFor(const EventCommand& c, float dt) {
    const uint32_t w = c[0];
    EventQueue& queue = getQueue();
    if (isCompletionWait(w)) return GameModeUtil::isEventCommandDone(c);
    switch (w) {
        case 0x70000001u:
        case 0x70000006u:
        case 0x75000086u:
            return w == 0x75000086u ? true : queue.tickWait(dt);
        case 0x75000011u:
        case 0x75000012u:
        case 0x75000013u:
        case 0x75000031u:
        case 0x75350004u:
        case 0x75350005u:
            return GameModeUtil::isEventCommandDone(c);
        case 0x7420000Eu:
        case 0x74200017u: {
            const bool timed = queue.getWait() < 0.0f || queue.tickWait(dt);
            return timed && GameModeUtil::isEventCommandDone(c);
        }
        case 0x75000001u: {
            const bool timed = queue.getWait() < 0.0f || queue.tickWait(dt);
            if (!timed || !(decidePressed() || skipping_)) return false;
            GameModeManager* modes = managerOf(manager_);
            if (modes && modes->findGameMode(8, 2)) modes->requestErase(2, GAMEMODE_CREATE_DATA(8));
            return true;
        }
        case 0x75000018u: {
            const bool timedOut = queue.tickWait(dt);
            bool done = false;
            const BalloonState balloon = gBalloonHook ? gBalloonHook() : BalloonState{};
            if (balloon.running) {
                if (!balloon.advanceEnabled) inputHold_ = true;
                if (balloon.autoMode && timedOut) done = true;
            }
            // The button help shows once the message has stood its time.
            const int32_t help = timedOut ? kDecideHelpText : -1;
            if (!inputHold_) {
                if (decidePressed(help)) done = true;
            } else if (decidePressed(help)) {
                inputHold_ = false;
                return done;
            }
            if (skipping_) {
                queue.resetWait();
                done = true;
            }
            return done;
        }
        case 0x75000019u:
        case 0x7500001Au: {
            if (!GameModeUtil::isEventCommandDone(c)) return false;
            const EventMacroResult r = GameModeUtil::execEventCommand(EventCommand{kQueryChoice});
            data_.setParam(data_.getChoiceIndex(), uint32_t(r.id));
            return true;
        }
        case 0x7500003Au:
        case 0x75000051u:
        case 0x75000085u: {
            GameModeManager* modes = managerOf(manager_);
            const uint32_t type = w == 0x7500003Au ? 16 : w == 0x75000051u ? 10 : 24;
            return !modes || !modes->findGameMode(type, 3);
        }
        case 0x75000070u:
        case 0x75000071u: {
            GameModeManager* modes = managerOf(manager_);
            return !modes || (!modes->findGameMode(uint32_t(op(c, 1, -1)), 0) && !modes->isLayerBusy(0));
        }
        case 0x75000076u:
            if (saveDialog_ && !saveDialog_->isDone()) return false;
            saveDialog_.reset();
            saveBinder_.reset();
            GameModeUtil::pushEventCommand(EventCommand{kClearContrast, 1});
            return true;
        case 0x75000088u: {
            GameModeManager* modes = managerOf(manager_);
            if (modes && modes->findGameMode(kModeTypeFieldLoad, 3)) return false;
            const IEventFieldService* field = EventField::getService();
            return !field || field->isSceneReady();
        }
        case 0x75000097u: {
            if (GameModeManager* modes = managerOf(manager_)) {
                modes->requestPush(0, GAMEMODE_CREATE_DATA(kModeTypeAfterSave));
                modes->flushRequests();
            }
            return true;
        }
        case 0x7500009Cu:
            GameModeUtil::isEventCommandDone(c);
            return true;
        default:
            return true;
    }
}

bool Event::eventMacroExecWait(float dt, const EventCommand& command) {
    if (command.empty()) return true;
    const bool finished = waitFor(command, dt);
    data_.setWaiting(finished ? 0 : 1);
    return finished;
}
