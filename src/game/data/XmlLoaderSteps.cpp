// The table owners of the game, plugged into the boot list. Each owner
// registers its boot step, reload step and release; steps of owners not
// listed here are skipped by the boot with a log line.
#include "framework/model/QVCurveData.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"

void XmlLoader::registerGameSteps() {
    XmlLoader::registerStep(XmlLoader::kStepCurveData, [] {
        return brisal::QVCurveData::initialize(brisal::QVCurveData::kBootPath, brisal::QVCurveData::kCurveCount);
    });
    XmlLoader::registerRelease(XmlLoader::kReleaseCurveData, [] { brisal::QVCurveData::release(); });
    TextDataXml::registerLoadStep();
    FMDataFieldMapXml::registerLoadStep();
    FMDataMoveNpcXml::registerLoadStep();
    FMDataNoticeXml::registerLoadStep();
    FMDataEnlivenNpcXml::registerLoadStep();
}
