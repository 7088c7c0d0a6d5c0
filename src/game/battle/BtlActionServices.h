// What the action flow of a battle character asks of the battle's other
// managers: the turn order (locks, turn ends, charges), the command input,
// the camera and HUD, the action orders, action points, field points and the
// skill chain. The battle installs one object for its lifetime; without one
// every request gets the neutral answer below (nothing locked, nothing busy,
// nothing queued), so the action manager runs alone. Tests derive from it
// and record what they need.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/BtlCameraBusy.h"

class BtlChara;
class ItemUnit;

class BtlActionServices {
public:
    virtual ~BtlActionServices() = default;

    // The installed services, or a neutral object when none is installed.
    static BtlActionServices& get();
    // Null removes the installed object. Returns the previous one.
    static BtlActionServices* install(BtlActionServices* services);

    // ---- turn order
    virtual void lockTurn(std::int32_t serial, std::int32_t lockKind) {
        (void)serial;
        (void)lockKind;
    }
    virtual void unlockTurn(std::int32_t serial) { (void)serial; }
    virtual void unlockCharaTurn(BtlChara* chara) { (void)chara; }
    virtual void unlockAll() {}
    // The command's turn entry ends: the character gets its next wait.
    virtual void endTurn(BtlChara* chara, std::int32_t serial, float wait, std::int32_t skill, bool add) {
        (void)chara;
        (void)serial;
        (void)wait;
        (void)skill;
        (void)add;
    }
    virtual void clearCharge(std::int32_t serial) { (void)serial; }
    // The entry counts down the charge (wait clamped to 0..750 by the order).
    virtual void setChargeWait(std::int32_t serial, float wait) {
        (void)serial;
        (void)wait;
    }
    virtual bool isTimeCardSerial(std::int32_t serial) {
        (void)serial;
        return false;
    }
    virtual std::int32_t getTurnSerial(BtlChara* chara) {
        (void)chara;
        return -1;
    }
    virtual float getTurnWait(BtlChara* chara) {
        (void)chara;
        return 0.0f;
    }
    virtual void advanceTurnWait(BtlChara* chara, float amount) {
        (void)chara;
        (void)amount;
    }
    // A follow-up time card of a skill or item enters the order.
    virtual void addTimeCard(BtlChara* actor, std::int32_t skillSlot, std::int32_t targetId) {
        (void)actor;
        (void)skillSlot;
        (void)targetId;
    }

    // An escape was tried (the battle's escape count; a success ends the
    // battle as an escape).
    virtual void onEscape(BtlChara* chara, bool success) {
        (void)chara;
        (void)success;
    }

    // ---- command input
    virtual bool isCommandPaused() { return false; }
    virtual void setInputActive(bool on) { (void)on; }
    virtual void setInputActiveKeepMode(bool on) { (void)on; }
    // State flag 19 of every party character but `except`.
    virtual void setPartyAnimate(BtlChara* except, bool on) {
        (void)except;
        (void)on;
    }
    virtual void setSuspend(bool on) { (void)on; }

    // ---- battle state, sound, camera, HUD
    virtual bool isBattleFinished() { return false; }
    virtual bool hasBossEntry() { return false; }
    virtual void stopActionSounds() {}
    virtual void clearCameraQueue() {}
    virtual void setEnterCutin(BtlChara* chara) { (void)chara; }
    virtual bool isCutinEnded() { return true; }
    virtual void showDirectionAndMap(bool show) { (void)show; }
    virtual void cameraOwnerOnly(bool on) { (void)on; }
    // The battle camera's field of view in radians.
    virtual void setCameraFov(float radians) { (void)radians; }
    // The battle's own time-stop camera set-up (queue, camera reset, field
    // of view, reset list); false when there is no battle to do it.
    virtual bool setTimeStopCamera() { return false; }
    // The battle camera's active controller: its type and its sub-objects'
    // busy flags (no controller while the battle has no camera).
    virtual BtlCameraBusyState getCameraBusyState() { return {}; }

    // ---- action orders and action points
    virtual bool hasOrderSkillQueued() { return false; }
    virtual void onActionOrder(BtlChara* chara, std::uint32_t kind, std::uint32_t id) {
        (void)chara;
        (void)kind;
        (void)id;
    }
    virtual void spendActionPoints(std::int32_t points) { (void)points; }
    virtual void addActionPoints(std::int32_t points) { (void)points; }
    virtual std::int32_t getActionPoints() { return 0; }

    // ---- field points
    // The area 0..5 a character stands in; -1 without one.
    virtual std::int32_t getAreaOf(const BtlChara* chara) {
        (void)chara;
        return -1;
    }
    // The time-stop stand of a side (0 actor side, 1 target side).
    virtual bool getTimeStopActionPos(std::int32_t side, std::int32_t index, std::int32_t count, float pos[3],
                                      float rot[3]) {
        (void)side;
        (void)index;
        (void)count;
        (void)pos;
        (void)rot;
        return false;
    }

    // ---- damage side memories
    // The battle id of the character that last damaged `chara`; -1 none.
    virtual std::int32_t getLastAttackerId(const BtlChara* chara) {
        (void)chara;
        return -1;
    }

    // ---- messages, alerts and voices of actions
    // The message page shows a skill (its id) or an item (its tag) in the
    // message kind (0 plain attack, 1 skill or core item, 2 item, 6, 7, 8 the
    // core drive, 9).
    virtual void showActionMessage(BtlChara* actor, std::int32_t kind, std::int32_t id) {
        (void)actor;
        (void)kind;
        (void)id;
    }
    // Battle-wide switches: item messages off, item performances left out.
    virtual bool isItemMessageOff() { return false; }
    virtual bool isPerformanceSuppressed() { return false; }
    virtual void showEnemyAlert(BtlChara* actor, const std::vector<BtlChara*>& targets) {
        (void)actor;
        (void)targets;
    }
    // Voices of actions: kind and a value (skill, chain step, item tag).
    enum ActionVoice : std::int32_t {
        VOICE_SKILL = 0,
        VOICE_ATTACK = 1,
        VOICE_ENEMY = 2,
        VOICE_ITEM_USE = 3,
        VOICE_ITEM_RUSH_START = 4,
        VOICE_CORE_DRIVE = 5,
    };
    virtual void playActionVoice(BtlChara* actor, std::int32_t voice, std::int32_t value) {
        (void)actor;
        (void)voice;
        (void)value;
    }
    // Lines of the battle voices spoken at battle moments rather than by an
    // action: the boss and final-boss battle starts, the party change call
    // and the line of an ordering member to the member it addresses. True
    // when a line played.
    enum BattleVoice : std::int32_t {
        BATTLE_VOICE_BOSS_START = 0,
        BATTLE_VOICE_FINAL_BOSS_START = 1,
        BATTLE_VOICE_PARTY_CHANGE = 2,
        BATTLE_VOICE_ACTION_ORDER = 3,
        BATTLE_VOICE_ITEM_RUSH_ENTER = 4,
    };
    virtual bool playBattleVoice(BtlChara* speaker, std::int32_t voice, BtlChara* addressed) {
        (void)speaker;
        (void)voice;
        (void)addressed;
        return false;
    }
    virtual void playSound(std::int32_t id) { (void)id; }
    // An item's time card enters the order (use count and card count of the
    // item's record; the item named).
    virtual void addItemTimeCard(BtlChara* actor, std::int32_t itemSlot, std::int32_t targetId, const ItemUnit* item,
                                 std::int32_t useCount, std::int32_t cardCount) {
        (void)actor;
        (void)itemSlot;
        (void)targetId;
        (void)item;
        (void)useCount;
        (void)cardCount;
    }

    // ---- effects of the battle's effect manager
    virtual std::uint32_t playEffect(std::int32_t effectId, const float pos[3], const float rot[3]) {
        (void)effectId;
        (void)pos;
        (void)rot;
        return 0xFFFFFFFFu;
    }
    virtual void stopEffect(std::uint32_t handle) { (void)handle; }
    // Every effect of the manager is gone at once.
    virtual void killAllEffects() {}
    // The effect of the handle still plays (its play position is not
    // negative); false once it has ended.
    virtual bool isEffectAlive(std::uint32_t handle) {
        (void)handle;
        return false;
    }
    virtual void moveEffect(std::uint32_t handle, const float pos[3]) {
        (void)handle;
        (void)pos;
    }

    // ---- positioned requests (a party member's impact when hit)
    // A sound effect placed in the world at `pos` with its volume.
    virtual void playSEAt(std::int32_t id, const float pos[3], float volume) {
        (void)id;
        (void)pos;
        (void)volume;
    }
    // An effect of the battle's effect manager that ends by itself after
    // `lifetime` seconds (-1: when its own play ends), at a uniform scale.
    virtual std::uint32_t playEffectTimed(std::int32_t effectId, float lifetime, const float pos[3],
                                          const float rot[3], float scale) {
        (void)effectId;
        (void)lifetime;
        (void)pos;
        (void)rot;
        (void)scale;
        return 0xFFFFFFFFu;
    }

    // The plain attack's chain-step message (a text id of the member's
    // chain table).
    virtual void showChainMessage(BtlChara* actor, std::int32_t textId) {
        (void)actor;
        (void)textId;
    }
};
