// Scripted actions of character models: per base model a list of actions,
// each with timed lists of effects ("EfDp"), extra models ("MdDp") and
// animation data entries ("CmDp"). Looked up by character and action number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/FileXmlLoader.h"

struct TobsActionEffectDope {
    std::int32_t ef = 0;
    std::int32_t efHsh = 0;
    std::int32_t stF = -1;
    std::int32_t edF = -1;
    float tr[4] = {0, 0, 0, 0};
    float qt[4] = {0, 0, 0, 1};
    float sc[4] = {0, 0, 0, 0};
    bool aWep = false;
    std::int32_t rMdl = -1;
    std::string pObj;
    std::int32_t cActNo = -1;
    std::int32_t cEfHsh = -1;
    float srCl[4] = {0, 0, 0, 1};
    std::int32_t wrmF = 0;
    std::int32_t foF = 0;
    std::int32_t oGT = 0;
    std::int32_t cEf = 0;
    bool act = false;
    bool bl = false;
    bool sh = false;
};

struct TobsActionModelDope {
    std::int32_t name = -1;
    float tr[4] = {0, 0, 0, 0};
    float qt[4] = {0, 0, 0, 1};
    float sc[4] = {0, 0, 0, 0};
    std::string pObj;
    std::int32_t wrmF = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;  // {acF, hdF}
};

struct TobsActionCmDope {
    std::int32_t wrF = 0;
    std::int32_t ofY = 0;
    std::string anmDt;
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;  // {lcF, frF}
};

struct TobsActionData {
    std::string name;
    std::int32_t actNo = 0;
    std::int32_t bMotNo = 0;
    std::vector<TobsActionEffectDope> effects;
    std::vector<TobsActionModelDope> models;
    std::vector<TobsActionCmDope> cmDopes;
};

struct TobsActionCharaData {
    std::int32_t charaBase = -1;
    std::string charaName;
    std::vector<TobsActionData> actions;
};

class TobsActionXmlLoader : public FileXmlLoader {
public:
    // Appends one entry per character element; false when the text is not XML.
    bool getActionDatasBuffer(const void* text, std::size_t size, std::vector<TobsActionCharaData>& out);
};

class TobsActionTable {
public:
    static constexpr const char* kPath = "Saves/tobsAction/action_dope_list.xml";
    static constexpr std::int32_t kCharaBaseCount = 619;

    static TobsActionTable* getInstance();  // created on first use
    static TobsActionTable* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    bool loadAll() { return loadActionData(); }
    // Always true: a missing or broken file leaves the table empty.
    bool loadActionData();

    // The action of a character's base model (its own tag when it has none);
    // entries of one base model are searched in file order.
    const TobsActionData* findAction(std::int32_t charaTag, std::int32_t actNo) const;

    // The names the character and event code use for the same table.
    const TobsActionData* getAction(std::int32_t charaTag, std::int32_t actNo) const {
        return findAction(charaTag, actNo);
    }
    // The actions of the first entry of the character's base model, or null.
    const std::vector<TobsActionData>* getCharaActionList(std::int32_t charaTag) const;
    void clear() { charas.clear(); }

    std::vector<TobsActionCharaData> charas;

private:
    // "CHARA_BASE_" index of a character's base model, else its own tag.
    static std::int32_t keyOf(std::int32_t charaTag);
};

using TobsActionXml = TobsActionTable;
