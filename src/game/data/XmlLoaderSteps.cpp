// The table owners of the game, plugged into the boot list. Each owner
// registers its boot step, reload step and release; steps of owners not
// listed here are skipped by the boot with a log line.
#include "framework/model/QVCurveData.h"
#include "game/battle/BtlVoiceXml.h"
#include "game/battle/BtlXml.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/battle/TobsActionTable.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"
#include "game/data/field/FMRiverXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/data/field/FieldSoundXml.h"
#include "game/data/field/UnderWaterParamXml.h"
#include "game/data/system/DeliveryXml.h"
#include "game/data/system/FriendXml.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/BonusManager.h"
#include "game/event/SummaryTable.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixXml.h"
#include "game/quest/QuestXml.h"
#include "game/skilltree/AlchemyTreeXml.h"

void XmlLoader::registerGameSteps() {
    XmlLoader::registerStep(XmlLoader::kStepCurveData, [] {
        return brisal::QVCurveData::initialize(brisal::QVCurveData::kBootPath, brisal::QVCurveData::kCurveCount);
    });
    XmlLoader::registerRelease(XmlLoader::kReleaseCurveData, [] { brisal::QVCurveData::release(); });
    TextDataXml::registerLoadStep();
    ItemXml::registerLoadStep();
    PartyXml::registerLoadStep();
    FMDataFieldMapXml::registerLoadStep();
    FMDataMoveNpcXml::registerLoadStep();
    FMDataNoticeXml::registerLoadStep();
    FMDataEnlivenNpcXml::registerLoadStep();
    UnderWaterParamXml::registerLoadStep();
    SystemMessageXml::registerLoadStep();
    DeliveryXml::registerLoadStep();
    FriendXml::registerLoadStep();
    FMDataEnemyXml::registerLoadStep();
    FMSkyDefaultXml::registerLoadStep();
    FieldSoundXml::registerLoadStep();
    FMRiverXml::registerLoadStep();
    EnemyXml::registerLoadStep();
    SkillXml::registerLoadStep();
    BtlXml::registerLoadStep();
    TobsActionTable::registerLoadStep();
    AlchemyTreeXml::registerLoadStep();
    MixXml::registerLoadStep();
    SummaryTable::registerLoadStep();
    BonusManager::registerLoadStep();
    BtlVoiceXml::registerLoadStep();
    QuestXml::registerLoadStep();
    XmlLoader::registerStep(XmlLoader::kStepShaderParam, [] { return XmlLoader::loadShaderParam(); });
}
