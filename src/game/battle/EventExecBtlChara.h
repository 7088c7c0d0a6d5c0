// The event-command executor of a battle character: it takes the battle
// subset of the character commands addressed to the character's game
// character, runs them on the character (placement, turns, effects, hits,
// children, flags) and answers the event runner's waits.
#pragma once

#include <cstdint>

#include "game/event/EventExec.h"

class BtlChara;

// What the executors and the battle event executor ask of the battle
// beyond the characters: the HUD's number display, field acts, the
// tutorial, the outcome and the effect manager. Neutral without one.
class BtlEventLinks {
public:
    virtual ~BtlEventLinks() = default;
    static BtlEventLinks& get();
    static BtlEventLinks* install(BtlEventLinks* links);

    // The HUD's number display takes three values and a position.
    virtual void showHitNumbers(BtlChara* chara, const std::int32_t values[3], const float position[3]) {
        (void)chara;
        (void)values;
        (void)position;
    }
    // A field act runs: it runs its hit instead of the characters.
    virtual bool isFieldActRunning() { return false; }
    virtual void runFieldAct(std::int32_t a, std::int32_t b, float rate) {
        (void)a;
        (void)b;
        (void)rate;
    }
    // After a character's own hit: a requested field act starts.
    virtual void applyRequestedFieldAct() {}
    // The guard-wait tutorial takes the hit command instead.
    virtual bool isGuardWaitTutorial() { return false; }
    virtual void setTutorialGuardWaitEnd() {}
    // The battle is decided: hits do nothing any more.
    virtual bool isBattleDecided() { return false; }
    // Effects of the event slots (handles 0: none): alive, life time,
    // moving, and the operations of the effect commands.
    virtual bool isEffectAlive(std::uint32_t handle) {
        (void)handle;
        return false;
    }
    virtual float getEffectLifeTime(std::uint32_t handle) {
        (void)handle;
        return 0.0f;
    }
    virtual bool isEffectMoving(std::uint32_t handle) {
        (void)handle;
        return false;
    }
    virtual bool isEffectMoveWaiting(std::uint32_t handle) {
        (void)handle;
        return false;
    }
    virtual void setEffectLifeTime(std::uint32_t handle, float time) {
        (void)handle;
        (void)time;
    }
    virtual void stopEffect(std::uint32_t handle) { (void)handle; }
    virtual void killEffect(std::uint32_t handle) { (void)handle; }
    // An effect command handed to the game character's effect handling; the
    // new handle of the slot (0: none).
    virtual std::uint32_t startCharaEffect(BtlChara* chara, const EventCommand& command) {
        (void)chara;
        (void)command;
        return 0;
    }

    // ---- the battle's own commands (the battle event executor)
    // The battle game mode has begun its shutdown.
    virtual bool isShuttingDown() { return false; }
    // The character under the player's control.
    virtual BtlChara* getControlChara() { return nullptr; }
    virtual void changeField(std::int32_t fieldTag) { (void)fieldTag; }
    // Battle field colour (components 1.0 = unchanged) and its fade.
    virtual void setFieldColor(const float rgba[4]) { (void)rgba; }
    virtual void startFieldColorFade(const float rgba[4], float time, std::int32_t easing) {
        (void)rgba;
        (void)time;
        (void)easing;
    }
    virtual bool isFieldColorFadeOver() { return true; }
    virtual void setFieldSkySkip(bool skip) { (void)skip; }
    // HUD part shown or hidden (parts 0..33).
    virtual void setHudPartShown(std::int32_t part, bool shown) {
        (void)part;
        (void)shown;
    }
    // Characters' model colour, scale and motion.
    virtual void setCharaColor(BtlChara* chara, const float rgba[4], float time, std::int32_t curve, bool moving) {
        (void)chara;
        (void)rgba;
        (void)time;
        (void)curve;
        (void)moving;
    }
    virtual bool isCharaColorMoving(BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual void setCharaScale(BtlChara* chara, const float scale[3], float time, std::int32_t curve) {
        (void)chara;
        (void)scale;
        (void)time;
        (void)curve;
    }
    virtual bool isCharaScaleMoving(BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual void setCharaMotion(BtlChara* chara, std::int32_t motion, float blend) {
        (void)chara;
        (void)motion;
        (void)blend;
    }
    virtual void setCharaVisible(BtlChara* chara, bool visible) {
        (void)chara;
        (void)visible;
    }
    // The weapon effect id of a party member by character tag (-1: none).
    virtual std::int32_t getWeaponEffectId(std::int32_t charaTag) {
        (void)charaTag;
        return -1;
    }
    // Movies and captions.
    virtual void playMovie(std::int32_t movie) { (void)movie; }
    virtual bool isMoviePlaying() { return false; }
    virtual void setCaption(std::int32_t caption, float time) {
        (void)caption;
        (void)time;
    }
    virtual void setCaptionForVoice(float time) { (void)time; }
    // The present battle state's render-skip flag is cleared.
    virtual void clearRenderSkip() {}
    // The battle's game-mode manager holds events.
    virtual bool isEventBusy() { return false; }
    // The effect manager named by query 0x76000001 and the start record's
    // value of query 0x76000012.
    virtual void* getEffectMgr() { return nullptr; }
    virtual std::int32_t getStartRecordValue() { return 0; }
};

class EventExecBtlChara : public EventExec {
public:
    static constexpr std::uint32_t kHitCommand = 0x730000aau;

    explicit EventExecBtlChara(BtlChara* owner) : owner_(owner) {}
    BtlChara* getOwner() const { return owner_; }

    bool isMyCommand(const EventCommand& command) const;
    bool isMyWaitCommand(const EventCommand& command) const;
    // 1 when the command has finished.
    std::int32_t eventMacroWait(const EventCommand& command);
    bool isWaitOver(const EventCommand& command) const;

    // The event runner's operations.
    bool isEventMacro(const EventCommand& command) override { return isMyCommand(command); }
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    // The hit of kind 0: the next hit of the running damage record (this
    // character's, its parent's or the present actor's).
    void runHit(std::int32_t a, std::int32_t b, float rate, bool checked);

private:
    std::uint32_t slotHandle(std::int32_t slot) const;
    BtlChara* owner_;
};
