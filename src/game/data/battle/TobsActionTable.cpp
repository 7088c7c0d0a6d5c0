#include "game/data/battle/TobsActionTable.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/xml/QVXMLDocument.h"
#include "game/chara/CharaCreator.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileIO.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"

namespace {

using tinyxml2::XMLElement;

TobsActionTable* g_tobsActionTableInstance = nullptr;

std::int32_t intAttr(const XMLElement* e, const char* name, std::int32_t absent) {
    const char* t = e->Attribute(name);
    return t ? std::atoi(t) : absent;
}
bool boolAttr(const XMLElement* e, const char* name) {
    const char* t = e->Attribute(name);
    return t && strcasecmp(t, "false") != 0;
}
std::string textAttr(const XMLElement* e, const char* name) {
    const char* t = e->Attribute(name);
    return t ? t : "";
}
// Numbers missing at the end keep the preset values.
void vectorAttr(const XMLElement* e, const char* name, float* v, int count) {
    const char* t = e->Attribute(name);
    if (!t) return;
    if (count == 3)
        std::sscanf(t, "%f,%f,%f", &v[0], &v[1], &v[2]);
    else
        std::sscanf(t, "%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3]);
}
std::int32_t charaAttr(const XMLElement* e, const char* name, const char* prefix) {
    const char* t = e->Attribute(name);
    if (!t || !*t) return -1;
    return convertTagName::convertChara((std::string(prefix) + t).c_str());
}

TobsActionEffectDope readEffect(const XMLElement* e) {
    TobsActionEffectDope d;
    d.ef = intAttr(e, "ef", 0);
    d.efHsh = intAttr(e, "EfHsh", 0);
    d.stF = intAttr(e, "StF", -1);
    d.edF = intAttr(e, "EdF", -1);
    vectorAttr(e, "Tr", d.tr, 3);
    vectorAttr(e, "Qt", d.qt, 4);
    vectorAttr(e, "Sc", d.sc, 3);
    d.aWep = boolAttr(e, "AWep");
    d.rMdl = charaAttr(e, "RMdl", "CHARA_");
    d.pObj = textAttr(e, "PObj");
    d.cActNo = intAttr(e, "CActNo", -1);
    d.cEfHsh = intAttr(e, "CEfHsh", -1);
    vectorAttr(e, "SrCl", d.srCl, 4);
    d.wrmF = intAttr(e, "WrmF", 0);
    d.foF = intAttr(e, "FoF", 0);
    d.oGT = intAttr(e, "OGT", 0);
    d.cEf = intAttr(e, "CEf", 0);
    d.act = boolAttr(e, "Act");
    d.bl = boolAttr(e, "Bl");
    d.sh = boolAttr(e, "Sh");
    return d;
}

TobsActionModelDope readModel(const XMLElement* e) {
    TobsActionModelDope d;
    d.name = charaAttr(e, "Name", "");
    vectorAttr(e, "Tr", d.tr, 3);
    vectorAttr(e, "Qt", d.qt, 4);
    vectorAttr(e, "Sc", d.sc, 3);
    d.pObj = textAttr(e, "PObj");
    d.wrmF = intAttr(e, "WrmF", 0);
    for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement())
        d.keys.emplace_back(intAttr(k, "AcF", -1), intAttr(k, "HdF", -1));
    return d;
}

TobsActionCmDope readCm(const XMLElement* e) {
    TobsActionCmDope d;
    d.wrF = intAttr(e, "WrF", 0);
    d.ofY = intAttr(e, "OfY", 0);
    d.anmDt = textAttr(e, "AnmDt");
    for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement())
        d.keys.emplace_back(intAttr(k, "LcF", -1), intAttr(k, "FrF", -1));
    return d;
}

TobsActionData readAction(const XMLElement* e) {
    TobsActionData a;
    a.name = textAttr(e, "Name");
    a.actNo = intAttr(e, "ActNo", 0);
    a.bMotNo = intAttr(e, "BMotNo", 0);
    for (const XMLElement* list = e->FirstChildElement(); list; list = list->NextSiblingElement()) {
        const char* n = list->Name();
        if (std::strcmp(n, "EfDp") == 0) {
            for (const XMLElement* c = list->FirstChildElement(); c; c = c->NextSiblingElement())
                a.effects.push_back(readEffect(c));
        } else if (std::strcmp(n, "MdDp") == 0) {
            for (const XMLElement* c = list->FirstChildElement(); c; c = c->NextSiblingElement())
                a.models.push_back(readModel(c));
        } else if (std::strcmp(n, "CmDp") == 0) {
            for (const XMLElement* c = list->FirstChildElement(); c; c = c->NextSiblingElement())
                a.cmDopes.push_back(readCm(c));
        }
    }
    return a;
}

}  // namespace

bool TobsActionXmlLoader::getActionDatasBuffer(const void* text, std::size_t size,
                                               std::vector<TobsActionCharaData>& out) {
    brisal::QVXMLDocument document;
    if (!text || size == 0 || document.parseBuffer(static_cast<const char*>(text), size) != brisal::kXmlSuccess) {
        gamediag::assertion("Src\\TobsActionXmlLoader", 278, "TobsActionXmlLoader::getActionDatasBuffer");
        return false;
    }
    const XMLElement* root = document.RootElement();
    if (!root) return true;
    for (const XMLElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        TobsActionCharaData chara;
        chara.charaName = textAttr(c, "CharaName");
        for (const XMLElement* a = c->FirstChildElement(); a; a = a->NextSiblingElement())
            chara.actions.push_back(readAction(a));
        out.push_back(std::move(chara));
    }
    return true;
}

TobsActionTable* TobsActionTable::getInstance() {
    if (!g_tobsActionTableInstance) g_tobsActionTableInstance = new TobsActionTable();
    return g_tobsActionTableInstance;
}
TobsActionTable* TobsActionTable::peekInstance() { return g_tobsActionTableInstance; }
void TobsActionTable::deleteInstance() {
    delete g_tobsActionTableInstance;
    g_tobsActionTableInstance = nullptr;
}

void TobsActionTable::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepTobsAction, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseTobsAction, &deleteInstance);
}

bool TobsActionTable::loadActionData() {
    TobsActionXmlLoader loader;
    std::vector<std::uint8_t> buffer;
    charas.clear();
    FileIO::readEncodedV((std::string("ROOT:") + kPath).c_str(), buffer, FileXmlLoader::kDefaultSizeHint);
    if (buffer.empty()) gamediag::assertion(__FILE__, __LINE__, "PushBackArray::operator []");
    loader.getActionDatasBuffer(buffer.empty() ? nullptr : buffer.data(), buffer.size(), charas);
    for (TobsActionCharaData& c : charas) {
        std::string tag = "CHARA_BASE_";
        for (char ch : c.charaName) tag += char(std::toupper(static_cast<unsigned char>(ch)));
        c.charaBase = convertTagName::convertCharaBase(tag.c_str());
    }
    return true;
}

std::int32_t TobsActionTable::keyOf(std::int32_t charaTag) {
    if (const CharaData* record = CharaCreator::getCharaData(charaTag))
        if (static_cast<std::uint32_t>(record->baseModel) < kCharaBaseCount) return record->baseModel;
    return charaTag;
}

const std::vector<TobsActionData>* TobsActionTable::getCharaActionList(std::int32_t charaTag) const {
    const std::int32_t key = keyOf(charaTag);
    for (const TobsActionCharaData& c : charas)
        if (c.charaBase == key) return &c.actions;
    return nullptr;
}

const TobsActionData* TobsActionTable::findAction(std::int32_t charaTag, std::int32_t actNo) const {
    const std::int32_t key = keyOf(charaTag);
    for (const TobsActionCharaData& c : charas) {
        if (c.charaBase != key) continue;
        for (const TobsActionData& a : c.actions)
            if (a.actNo == actNo) return &a;
    }
    return nullptr;
}
