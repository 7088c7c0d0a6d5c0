// What a battle character asks of the rest of the battle: the character
// manager, the turn manager, the action points, the HUD, sound and the
// battle's global record. The battle installs one object for its lifetime;
// without one every request is answered with the neutral value below, so a
// character works alone (tests derive from this and record what they need).
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class BtlCoreItemMgr;

// The arguments of a camera-quake command in the order read (integers,
// fixed-point values, flag, vector); missing ones are 0.
struct BtlCameraQuakeArgs {
    std::uint32_t word = 0;
    std::vector<std::int32_t> ints;
    std::vector<float> floats;
    bool flag = false;
    float vector[3] = {0, 0, 0};
};

class BtlCharaServices {
public:
    virtual ~BtlCharaServices() = default;

    // The installed services, or a neutral object when none is installed.
    static BtlCharaServices& get();
    // Null removes the installed object. Returns the previous one.
    static BtlCharaServices* install(BtlCharaServices* services);

    // ---- character manager
    virtual std::int32_t getTacticsLevel() { return 1; }
    // Characters of a target group kind that match the state mask (0: any).
    virtual void collectCharaList(std::int32_t groupKind, std::uint32_t stateMask,
                                  std::vector<BtlChara*>& out) {
        (void)groupKind;
        (void)stateMask;
        (void)out;
    }
    // Every registered character of the side (-1: all) rebuilds its parameters.
    virtual void calcParamAll(std::int32_t side) { (void)side; }
    // The passives shared with the party character add their values into
    // its present parameter row (36 entries).
    virtual void addSharedPassiveParams(BtlChara* chara, std::int32_t* param) {
        (void)chara;
        (void)param;
    }
    virtual BtlChara* getBC(std::int32_t btlId) {
        (void)btlId;
        return nullptr;
    }
    virtual BtlChara* getBCByRefId(std::int32_t ref) {
        (void)ref;
        return nullptr;
    }
    virtual void setRefChara(std::int32_t ref, BtlChara* chara) {
        (void)ref;
        (void)chara;
    }
    virtual BtlChara* findByCharaIndex(std::int32_t charaIndex) {
        (void)charaIndex;
        return nullptr;
    }
    // Creates and registers an effect actor (or a dummy); its id or -1.
    virtual std::int32_t addEffectChara(std::int32_t effectIndex) {
        (void)effectIndex;
        return -1;
    }
    virtual std::int32_t addDummyChara() { return -1; }
    // Removes at once (the character is deleted) / at the frame's end.
    virtual void removeChara(BtlChara* chara) { (void)chara; }
    virtual void requestRemove(BtlChara* chara) { (void)chara; }
    // The battle's side of a character's cancelled actions: command queues
    // and camera (flag as the cancel takes it).
    virtual void cancelActions(BtlChara* chara, std::int32_t flag) {
        (void)chara;
        (void)flag;
    }
    // The three defeat notifications of a character that died.
    virtual void notifyDefeat(BtlChara* chara) { (void)chara; }
    // An automatic revival: the character becomes the performance actor and
    // its performance starts.
    virtual void startAutoRevive(BtlChara* chara) { (void)chara; }
    virtual void startRevive(BtlChara* chara) { (void)chara; }
    virtual void startDefeat(BtlChara* chara, bool immediate) {
        (void)chara;
        (void)immediate;
    }

    // ---- placement
    // The position coordinator adjusts a point a character is placed at
    // (in place; unchanged by default).
    virtual void coordinatePosition(BtlChara* chara, float position[3]) {
        (void)chara;
        (void)position;
    }
    // The field point a character stands on (above 18: none) and the
    // position of a field point 0..18 (false outside).
    virtual std::int32_t getCharaFieldPoint(BtlChara* chara) {
        (void)chara;
        return 19;
    }
    virtual bool getFieldPointPos(std::int32_t point, float out[3]) {
        (void)point;
        (void)out;
        return false;
    }

    // ---- turn manager
    virtual void addTurnWait(BtlChara* chara, float wait, bool flag) {
        (void)chara;
        (void)wait;
        (void)flag;
    }
    virtual void setCardBreak(BtlChara* chara, float ratio) {
        (void)chara;
        (void)ratio;
    }
    virtual void setCardTimedBreak(BtlChara* chara, bool on) {
        (void)chara;
        (void)on;
    }
    virtual void resetCharaTurn(BtlChara* chara) { (void)chara; }
    virtual void returnToTurnOrder(BtlChara* chara) { (void)chara; }

    // A registered character with the game character id is alive.
    virtual bool isCharaAlive(std::int32_t charaId) {
        (void)charaId;
        return false;
    }

    // ---- action points, field acts
    virtual std::int32_t getActionPoints() { return 0; }
    virtual void addActionPoints(BtlChara* chara, std::int32_t amount, std::int32_t kind) {
        (void)chara;
        (void)amount;
        (void)kind;
    }
    // While a field act runs, added statuses go to the second list.
    virtual bool isFieldActRunning() { return false; }
    virtual void addFieldActStatus(BtlChara* chara, std::int32_t statusId) {
        (void)chara;
        (void)statusId;
    }

    // ---- HUD and sound
    virtual void playSE(std::int32_t id) { (void)id; }
    virtual void playDamageVoice(BtlChara* chara, float share) {
        (void)chara;
        (void)share;
    }
    // A party character's voice as it falls and as it is revived.
    virtual void playDefeatVoice(BtlChara* chara) { (void)chara; }
    virtual void playReviveVoice(BtlChara* chara) { (void)chara; }
    // Tag display over a character with a side style.
    virtual void showHudTag(BtlChara* chara, std::int32_t tag, std::int32_t style) {
        (void)chara;
        (void)tag;
        (void)style;
    }
    virtual void refreshPartyPanel(std::int32_t partySlot) { (void)partySlot; }
    virtual void refreshMonsterHud(BtlChara* chara) { (void)chara; }
    // Damage notices and numbers (shown only for characters on the HUD).
    virtual void showNotice(BtlChara* chara, std::int32_t notice) {
        (void)chara;
        (void)notice;
    }
    virtual void showNumber(BtlChara* chara, std::int32_t value, std::int32_t kind) {
        (void)chara;
        (void)value;
        (void)kind;
    }

    // The damage HUD's record of a hit (poison: a turn effect's loss).
    virtual void recordDamage(BtlChara* attacker, BtlChara* target, std::int32_t damage, bool poison) {
        (void)attacker;
        (void)target;
        (void)damage;
        (void)poison;
    }

    // ---- achievements
    virtual void reportDamage(std::int32_t damage, std::int32_t attackerSide) {
        (void)damage;
        (void)attackerSide;
    }
    virtual void reportHeal(std::int32_t hp, std::int32_t mp) {
        (void)hp;
        (void)mp;
    }

    // The character's facial controller takes a face state or an idle
    // motion number.
    virtual void setFace(BtlChara* chara, std::int32_t face) {
        (void)chara;
        (void)face;
    }
    // The per-frame steps of a character's field-point movement and facial
    // controller (nothing until those parts exist).
    virtual void updateCharaFieldPointMove(BtlChara* chara, float dt) {
        (void)chara;
        (void)dt;
    }
    virtual void updateCharaFace(BtlChara* chara, float dt) {
        (void)chara;
        (void)dt;
    }
    // The battle command manager's present command mode.
    virtual std::int32_t getCommandMode() { return 0; }

    // ---- events, performances and the camera
    // A command offered to the running game modes with frame time 0.
    virtual void dispatchGameModeCommand(const std::vector<std::uint32_t>& command) { (void)command; }
    // A command handed to the battle's event reaction dispatcher.
    virtual void dispatchEventReaction(const std::vector<std::uint32_t>& command, bool flag) {
        (void)command;
        (void)flag;
    }
    virtual void startBattleMacro(BtlChara* chara, std::int32_t macro, bool a, bool b) {
        (void)chara;
        (void)macro;
        (void)a;
        (void)b;
    }
    // The follow byte of the battle camera's sub-camera of kind 7.
    virtual void setSubCameraFollow(bool on) { (void)on; }
    virtual void quakeCamera(const BtlCameraQuakeArgs& args) { (void)args; }
    // The event-reference byte of a character's action manager and the
    // target that manager names.
    virtual bool hasEventReference(BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual BtlChara* getActionTarget(BtlChara* chara) {
        (void)chara;
        return nullptr;
    }

    // ---- the battle's global record
    virtual std::int32_t getTimeIndex() { return 0; }
    virtual std::int32_t getWeather() { return -1; }
    virtual bool hasBoss() { return false; }
    // The single skill a tutorial allows (-1: no restriction).
    virtual std::int32_t getSingleSkillRestriction() { return -1; }
    virtual std::int32_t getSecretBaseEffValue(std::int32_t index) {
        (void)index;
        return 0;
    }

    // ---- the party change: the achievements hear of it.
    virtual void reportPartyChange() {}
    // The battle's core item list (its enabled flag turns core items on);
    // none by default.
    virtual BtlCoreItemMgr* getCoreItemMgr() { return nullptr; }
};
