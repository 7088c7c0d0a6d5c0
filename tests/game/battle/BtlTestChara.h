// A tiny battle character for tests: a chosen side, effects given as
// entries, and services that record what the character asks of its battle.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

class TestChara : public BtlChara {
public:
    explicit TestChara(std::int32_t side = 0) : BtlChara(nullptr), side(side) {}

    std::int32_t getBtlCharaType() const override { return side; }
    bool hasEffect(std::int32_t id) const override { return effects.count(id) != 0; }
    std::int32_t getEffectValue(std::int32_t id, std::int32_t index) const override {
        const auto it = effects.find(id);
        if (it == effects.end() || it->second.empty()) return 0;
        return index == 0 ? it->second.front().min0 : it->second.front().min1;
    }
    void collectEffects(std::vector<EffectValueRange>& out, std::int32_t id) const override {
        const auto it = effects.find(id);
        if (it != effects.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
    void collectEffectMap(std::vector<EffectValueRange>& out, std::int32_t id) const override {
        collectEffects(out, id);
    }
    std::int32_t getMonsterCategory(std::int32_t kind) const override {
        const auto it = resist.find(kind);
        return it == resist.end() ? 0 : it->second;
    }
    std::int32_t getMonsterTableValue() const override { return deathResist; }
    float getElementRateB(std::int32_t element) const override {
        const auto it = elementPower.find(element);
        return it == elementPower.end() ? 1.0f : it->second;
    }

    // An effect with fixed values (value 0, value 1).
    void giveEffect(std::int32_t id, std::int32_t v0, std::int32_t v1 = 0) {
        effects[id].push_back(EffectValueRange{id, -1, v0, v0, v1, v1});
    }
    // Sets the pools of a fresh fighter and copies them to the base row.
    void setPools(std::int32_t hp, std::int32_t maxHp, std::int32_t brk = 100, std::int32_t brkMax = 100) {
        baseParam[0] = param[0] = 10;
        baseParam[1] = param[1] = hp;
        baseParam[5] = param[5] = maxHp;
        baseParam[2] = param[2] = 50;
        baseParam[6] = param[6] = 50;
        baseParam[3] = param[3] = brk;
        baseParam[4] = param[4] = brkMax;
        baseParam[12] = param[12] = brkMax;
    }

    std::int32_t side;
    std::map<std::int32_t, std::vector<EffectValueRange>> effects;
    std::map<std::int32_t, std::int32_t> resist;
    std::int32_t deathResist = 0;
    std::map<std::int32_t, float> elementPower;
};

class RecordingServices : public BtlCharaServices {
public:
    RecordingServices() { previous = BtlCharaServices::install(this); }
    ~RecordingServices() override { BtlCharaServices::install(previous); }

    void calcParamAll(std::int32_t) override { ++paramRebuilds; }
    void addTurnWait(BtlChara*, float wait, bool) override { turnWaits.push_back(wait); }
    void setCardBreak(BtlChara*, float ratio) override { cardRatios.push_back(ratio); }
    void setCardTimedBreak(BtlChara*, bool on) override { timedMarks.push_back(on); }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    void showHudTag(BtlChara*, std::int32_t tag, std::int32_t) override { tags.push_back(tag); }
    void showNotice(BtlChara*, std::int32_t notice) override { notices.push_back(notice); }
    void showNumber(BtlChara*, std::int32_t value, std::int32_t kind) override {
        numbers.push_back({value, kind});
    }
    void cancelActions(BtlChara*, std::int32_t) override { ++cancels; }
    void collectCharaList(std::int32_t, std::uint32_t mask, std::vector<BtlChara*>& out) override {
        for (BtlChara* c : side)
            if (c->isMatchStateMask(mask)) out.push_back(c);
    }
    BtlChara* getBC(std::int32_t id) override {
        return id >= 0 && id < std::int32_t(registry.size()) ? registry[id] : nullptr;
    }
    std::int32_t addEffectChara(std::int32_t) override { return spawnId; }
    void removeChara(BtlChara* c) override { removed.push_back(c); }
    std::int32_t getTacticsLevel() override { return tactics; }
    void dispatchGameModeCommand(const std::vector<std::uint32_t>& c) override {
        gameModeCommands.push_back(c);
    }
    void dispatchEventReaction(const std::vector<std::uint32_t>& c, bool) override { reactions.push_back(c); }
    void startBattleMacro(BtlChara*, std::int32_t macro, bool, bool) override { macros.push_back(macro); }
    void quakeCamera(const BtlCameraQuakeArgs& args) override { quakes.push_back(args); }
    BtlChara* getBCByRefId(std::int32_t ref) override {
        const auto it = refs.find(ref);
        return it == refs.end() ? nullptr : it->second;
    }
    void setRefChara(std::int32_t ref, BtlChara* c) override { refs[ref] = c; }
    bool hasEventReference(BtlChara* c) override { return c == eventRefChara; }

    void addActionPoints(BtlChara*, std::int32_t amount, std::int32_t kind) override {
        actionPoints.push_back({amount, kind});
    }
    void refreshPartyPanel(std::int32_t slot) override { panelRefreshes.push_back(slot); }
    void refreshMonsterHud(BtlChara* c) override { monsterHudRefreshes.push_back(c); }
    void recordDamage(BtlChara*, BtlChara*, std::int32_t damage, bool poison) override {
        damageRecords.push_back({damage, poison});
    }
    void reportDamage(std::int32_t damage, std::int32_t side) override {
        damageReports.push_back({damage, side});
    }
    void reportHeal(std::int32_t hp, std::int32_t mp) override { healReports.push_back({hp, mp}); }

    BtlCharaServices* previous = nullptr;
    std::int32_t paramRebuilds = 0;
    std::int32_t cancels = 0;
    std::int32_t tactics = 1;
    std::int32_t spawnId = -1;
    std::vector<float> turnWaits;
    std::vector<float> cardRatios;
    std::vector<bool> timedMarks;
    std::vector<std::int32_t> sounds;
    std::vector<std::int32_t> tags;
    std::vector<std::int32_t> notices;
    std::vector<std::pair<std::int32_t, std::int32_t>> numbers;
    std::vector<BtlChara*> side;
    std::vector<BtlChara*> registry;
    std::vector<BtlChara*> removed;
    std::vector<std::vector<std::uint32_t>> gameModeCommands;
    std::vector<std::vector<std::uint32_t>> reactions;
    std::vector<std::int32_t> macros;
    std::vector<BtlCameraQuakeArgs> quakes;
    std::map<std::int32_t, BtlChara*> refs;
    BtlChara* eventRefChara = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> actionPoints;
    std::vector<std::int32_t> panelRefreshes;
    std::vector<BtlChara*> monsterHudRefreshes;
    std::vector<std::pair<std::int32_t, bool>> damageRecords;
    std::vector<std::pair<std::int32_t, std::int32_t>> damageReports;
    std::vector<std::pair<std::int32_t, std::int32_t>> healReports;
};

// Collects the diagnostic lines printed while it lives.
class DiagCapture {
public:
    DiagCapture() {
        previous = gamediag::setSink(&sink);
        lines().clear();
    }
    ~DiagCapture() { gamediag::setSink(previous); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    bool contains(const std::string& text) const {
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static void sink(const char* text) { lines().push_back(text); }
    gamediag::Sink previous = nullptr;
};
