// The table owners of the game, plugged into the boot list. Each owner
// registers its boot step, reload step and release; steps of owners not
// listed here are skipped by the boot with a log line.
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemXml.h"

void XmlLoader::registerGameSteps() {
    TextDataXml::registerLoadStep();
    ItemXml::registerLoadStep();
    PartyXml::registerLoadStep();
    FMDataFieldMapXml::registerLoadStep();
    FMDataMoveNpcXml::registerLoadStep();
    FMDataNoticeXml::registerLoadStep();
    FMDataEnlivenNpcXml::registerLoadStep();
}
