// One entry of the battle's timeline: a fighter's own turn, a time card or
// an empty card, with its wait, and the card that shows it in one of the two
// rows of the HUD's turn part (place, depth and a queue of card animations).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "framework/model/QVCurve.h"

class BtlChara;
class BtlHudTurn;
class BtlTurnMgr;
class ItemUnit;

namespace SkillUtil {
struct TimeCardRecord;
}

struct TurnCardAnim {
    std::int32_t kind = 0;
    float time = 0.0f;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

class BtlTurn {
public:
    static constexpr float kMaxWait = 750.0f;
    // Card animation commands.
    enum AnimKind : std::int32_t {
        ANIM_SET_POS = 1,
        ANIM_MOVE_BY_DISTANCE = 2,
        ANIM_MOVE = 3,
        ANIM_WAIT_MOVE = 4,
        ANIM_SET_SCALE = 5,
        ANIM_SCALE = 6,
        ANIM_DELAY = 7,
        ANIM_SHOW_NUMBER = 8,
        ANIM_SET_COLOR = 9,
        ANIM_FADE = 10,
        ANIM_WAIT_FADE = 11,
        ANIM_UNLOCK = 12,
    };

    struct Vec2 {
        float x, y;
    };
    struct Vec3 {
        float x, y, z;
    };

    BtlTurn(BtlTurnMgr* mgr, BtlHudTurn* hud, bool partyRow, std::int32_t cardNo, bool timeCard,
            std::int32_t charaIndex, float wait, std::int32_t charaId, std::int32_t sameKindIndex);
    ~BtlTurn();
    BtlTurn(const BtlTurn&) = delete;
    BtlTurn& operator=(const BtlTurn&) = delete;

    // ---- timeline
    void setWait(float w);
    void addWait(float d);
    bool isEmpty() const { return charaIndex < 0; }
    // A time card proper (kind-3 records stand in for the caster's own turn).
    bool isTimeCard() const;
    std::int32_t getCardKind() const;
    std::int32_t getCardId() const;
    void resolveChara();
    // Makes the entry an empty card: no time card, no record, wait 750.
    void reset();
    void setUseCount(std::int32_t n);
    bool countUse();

    // ---- card
    // Card place of a wait in a row: x, y and scale.
    static void calcPlace(bool partyRow, float wait, float* x, float* y, float* scale);
    static float getZPosition(float x);
    void place();
    void pushAnim(std::int32_t kind, float time, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0);
    void clearAnim() { anims.clear(); }
    bool update(float dt);
    void getPos(std::int32_t* x, std::int32_t* y) const;
    void getPosScale(std::int32_t* x, std::int32_t* y, std::int32_t* scalePercent) const;
    bool isMoving() const { return posCurve.isPlaying(); }
    // Slide-in of a joining character's card.
    void startCardIn();
    // Thin HUD wrappers.
    void showChara();
    void setLook(std::int32_t look, bool on);
    void setCardColor(std::int32_t r, std::int32_t g, std::int32_t b);
    void setCardMask();
    void moveTo(float time, std::int32_t x, std::int32_t y) { pushAnim(ANIM_MOVE_BY_DISTANCE, time, x, y); }
    void moveIn(float time, std::int32_t x, std::int32_t y) { pushAnim(ANIM_MOVE, time, x, y); }
    void fadeTo(float time, std::int32_t from, std::int32_t to) { pushAnim(ANIM_FADE, time, from, to); }
    void scaleTo(float time, std::int32_t percent) { pushAnim(ANIM_SCALE, time, percent); }

    // ---- timeline fields
    BtlTurnMgr* mgr = nullptr;
    BtlHudTurn* hud = nullptr;
    std::uint32_t cardNo = 0;
    std::uint8_t partyRow = 0;
    std::uint8_t timeCard = 0;
    std::int32_t charaIndex = -1;
    std::int32_t sameKindIndex = -1;
    float wait = 0.0f;
    float waitMax = 0.0f;
    std::int32_t charaId = -1;
    std::int32_t lockKind = -1;
    std::int32_t serial = 0;
    const SkillUtil::TimeCardRecord* timeCardData = nullptr;
    std::int32_t skillIndex = -1;
    std::int32_t useCount = 0;
    std::int32_t extraValue = -1;
    std::unique_ptr<ItemUnit> item;
    BtlChara* chara = nullptr;

    // ---- presentation fields
    std::deque<TurnCardAnim> anims;
    float animTimer = 0.0f;
    float pos[4] = {0, 0, 0, 0};
    brisal::QVCurve<Vec2> posCurve;
    float posCurveEnd[2] = {0, 0};
    float scale = 1.0f;
    brisal::QVCurve<float> scaleCurve;
    float color[4] = {255, 255, 255, 0};
    brisal::QVCurve<Vec3> colorCurve;
    std::int32_t alpha = 255;
    brisal::QVCurve<int> alphaCurve;

private:
    void updatePartyGauge(float ratio);
    void startAnim(const TurnCardAnim& a);
    bool isAnimDone(const TurnCardAnim& a) const;
    void setPos(float x, float y);
};
