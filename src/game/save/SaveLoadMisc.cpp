#include "game/save/SaveLoadMisc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/chara/Party.h"
#include "game/data/TextData.h"
#include "game/data/party/PartyDataManager.h"
#include "game/item/ItemBox.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataShop.h"

namespace SaveLoadMisc {

namespace {

constexpr std::int32_t kProgressFlag = 1;
constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
constexpr std::uint32_t kMismatchTitle = 0x44005E;
constexpr std::uint32_t kSavedVersionLabel = 0x44005F;
constexpr std::uint32_t kVersionFormat = 0x44002C;
constexpr std::uint32_t kRunningVersionLabel = 0x440060;
constexpr std::int32_t kMiscMoneyMax = 999999;
constexpr std::int32_t kItemTagMax = 907;
void (*g_entryKindSink)(std::uint32_t) = nullptr;

const char* textOr(std::int32_t id, const char* fallback) {
    const char* t = id >= 0 ? TextData::getStr(std::uint32_t(id)) : nullptr;
    return t ? t : fallback;
}

void setEntryKind(SceneChoice& choice, std::uint32_t kind) {
    choice.fieldEntryKind = std::int32_t(kind);
    if (g_entryKindSink) g_entryKindSink(kind);
}

// The field scene from the recorded field information; a save recorded on
// map 0 (or with none) starts at map 0's start.
void fieldScene(SceneChoice& choice) {
    // A save without a recorded position still resumes, at map 0's start,
    // rather than leaving the game with no mode at all.
    UserDataGlobal::Position recorded{};
    if (UserDataGlobal::getPosition(&recorded) != 0) {
        vexa::ReportAssertion("SaveLoadMisc", __LINE__, "SaveLoadMisc::ChangeScene");
        vexa::DebugPrint("!! ERROR : This savedata has NONE field info. !!\n");
    }
    const UserDataGlobal::Position p = UserDataGlobal::getResumePosition();
    choice.modeType = kModeField;
    choice.fieldMap = p.map;
    choice.yaw = p.facing;
    choice.position[0] = p.x;
    choice.position[1] = p.y;
    choice.position[2] = p.z;
    choice.extra[0] = p.extra0;
    choice.extra[1] = p.extra1;
    UserDataItem::setNewItemMarkID(UserDataItem::nextItemUnitID());
    UserDataEventCheck::initialize();
}

}  // namespace

// The version format is text of the data: its integer conversions are
// filled in here, one number each in order, and nothing else of it is
// interpreted, so a text with other conversions cannot read past the two
// numbers.
void formatVersionText(const char* format, std::int32_t major, std::int32_t minor, std::string& out) {
    const std::int32_t numbers[2] = {major, minor};
    int used = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const char* q = p + 1;
        const bool zero = *q == '0';
        int width = 0;
        for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
            if (width < 1000) width = width * 10 + (*q - '0');
        if ((*q == 'd' || *q == 'i' || *q == 'u') && used < 2 && width < 32) {
            char text[48];
            std::snprintf(text, sizeof text, zero ? "%0*d" : "%*d", width, numbers[used++]);
            out += text;
            p = q + 1;
        } else {
            out += *p++;
        }
    }
}

std::uint32_t GetChapterMessageStrID() {
    const std::uint32_t progress = UserDataEvent::getEventFlag(kProgressFlag);
    if (progress == kUnset) vexa::ReportWarning(__FILE__, __LINE__, "SaveLoadMisc::GetChapterMessageStrID");
    return progress == kChapterProgress ? kChapterMessageId : kNoMessage;
}

void GetVersionMismatchMessage(std::string& out) {
    out += TextData::getStr(kMismatchTitle);
    out += "\n";
    out += TextData::getStr(kSavedVersionLabel);
    formatVersionText(TextData::getStr(kVersionFormat), UserDataInfo::getMajor(), UserDataInfo::getMinor(),
                      out);
    out += "\n";
    out += TextData::getStr(kRunningVersionLabel);
    out += UserDataInfo::getRunningVersionText();
}

}  // namespace SaveLoadMisc

namespace SaveLoadMisc {

void getPartyEquipArmsForInherit(std::vector<InheritEquip>& out) {
    out.assign(std::size_t(UserDataParty::kMemberCount), InheritEquip());
    for (std::int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot) {
        InheritEquip& e = out[std::size_t(slot)];
        e.present = UserDataParty::isPresent(slot);
        for (int k = 0; k < Party::kEquipCount; ++k) e.equip[k] = UserDataParty::getParty(slot)->equip[k];
    }
}

void setPartyEquipArmsForInherit(const std::vector<InheritEquip>& entries) {
    if (entries.size() < std::size_t(UserDataParty::kMemberCount))
        vexa::ReportAssertion("SaveLoadMisc", __LINE__, "SaveLoadMisc::setPartyEquipArmsForInherit");
    const std::size_t count = std::min(entries.size(), std::size_t(UserDataParty::kMemberCount));
    for (std::size_t slot = 0; slot < count; ++slot) {
        const InheritEquip& e = entries[slot];
        Party& member = *UserDataParty::getParty(std::int32_t(slot));
        vexa::DebugPrint("\t<party_%02d name=\"%s\">\n", int(slot),
                         textOr(TextData::getPartyCharaNameStrID(std::int32_t(slot)), ""));
        if (!e.present) continue;
        for (int k = 0; k < Party::kEquipCount; ++k) {
            ItemUnit item = e.equip[k];
            if (k >= 4 && (item.getItemTag() < 0 || item.getItemTag() > kItemTagMax)) continue;
            item.setID(std::int16_t(-1));
            if (k < 4)
                member.equip[k] = item;
            else
                itembox::container().add(item, 1, false);
            vexa::DebugPrint("\t\t<exuip_%02d name=\"%s\" />\n", k,
                             textOr(TextData::getItemNameStrID(item.getItemTag()), ""));
        }
        Party::setEquipQuality(member);
        vexa::DebugPrint("\t</party_%02d>\n", int(slot));
    }
    vexa::DebugPrint("</vec_vec_equip_item>\n");
}

void TakeOverSaveData() {
    vexa::DebugPrint("<!-- store takeover savedata. -->\n");
    const std::int32_t money = UserDataMoney::getMoney();
    const std::int32_t goldCoin = UserDataMoney::getGoldCoin();
    std::vector<InheritEquip> equipment;
    getPartyEquipArmsForInherit(equipment);
    UserDataShop::DevelopData develop;
    UserDataShop::getDevelopData(develop);

    vexa::DebugPrint("<!-- initialize savedata -->\n");
    UserDataManager::initialize(false);

    vexa::DebugPrint("<!-- load takeover savedata. -->\n");
    UserDataMoney::setMoney(std::clamp(money, 0, kMiscMoneyMax));
    UserDataMoney::setGoldCoin(std::clamp(goldCoin, 0, kMiscMoneyMax));
    setPartyEquipArmsForInherit(equipment);
    UserDataShop::setDevelopData(develop);
    UserDataItem::compactItemUnitID();
}

SceneChoice ChangeScene(GameModeManager* manager) {
    if (!manager) vexa::ReportAssertion("SaveLoadMisc", __LINE__, "SaveLoadMisc::ChangeScene");
    vexa::DebugPrint("+-*-+ changeScene : Start +-*-+\n");
    SceneChoice choice;
    const std::int32_t progress = UserDataEvent::getEventFlag(kProgressFlag);
    switch (progress) {
        case 0:
        case 1:
        case 2:
            setEntryKind(choice, 0);
            fieldScene(choice);
            break;
        case 3: choice.modeType = kModeGameStateSelect; break;
        case 4: {
            TakeOverSaveData();
            UserDataEvent::setEventFlag(kProgressFlag, 1);
            setEntryKind(choice, 3);
            const UserDataGlobal::Position start = UserDataGlobal::getResumePosition();
            choice.modeType = kModeField;
            choice.fieldMap = 0;
            choice.yaw = start.facing;
            choice.position[0] = start.x;
            choice.position[1] = start.y;
            choice.position[2] = start.z;
            break;
        }
        case 5:
            for (std::int32_t event = 218; event <= 240; ++event) UserDataEvent::setExecFlag(event, 0);
            UserDataEvent::setExecFlag(950, 0);
            UserDataEvent::setEventFlag(kProgressFlag, 2);
            setEntryKind(choice, 0);
            fieldScene(choice);
            break;
        default:
            vexa::ReportAssertion("SaveLoadMisc", __LINE__, "SaveLoadMisc::ChangeScene");
            fieldScene(choice);
            break;
    }
    if (manager && choice.modeType != 0xFFFFFFFFu) {
        GAMEMODE_CREATE_DATA request(choice.modeType);
        if (choice.modeType == kModeField) {
            FieldStartData start;
            start.fieldMap = choice.fieldMap;
            start.startValue = std::int32_t(choice.yaw);
            for (int k = 0; k < 3; ++k) start.position[k] = choice.position[k];
            start.value3 = choice.extra[0];
            start.value4 = choice.extra[1];
            request.setField(start);
        }
        vexa::DebugPrint("+-*-+ changeScene : 0 +-*-+\n");
        manager->requestAllPop(0);
        vexa::DebugPrint("+-*-+ changeScene : 1 +-*-+\n");
        manager->requestAdd(0, request);
    }
    vexa::DebugPrint("+-*-+ changeScene : End +-*-+\n");
    return choice;
}

void setFieldEntryKindSink(void (*sink)(std::uint32_t kind)) { g_entryKindSink = sink; }

}  // namespace SaveLoadMisc
