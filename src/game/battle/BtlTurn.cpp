#include "game/battle/BtlTurn.h"

#include <algorithm>
#include <cmath>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudTurn.h"
#include "game/data/GameDiag.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr const char* kTurnSource = "Src\\BtlTurn";

// Card path: the place of a card at progress 0 (wait 750) and 1 (wait 0).
struct PathPoint {
    float x, y, scale;
};
constexpr PathPoint kPartyPath[2] = {{473.0f, 639.0f, 1.0f}, {612.0f, 639.0f, 1.0f}};
constexpr PathPoint kEnemyPath[2] = {{797.0f, 637.0f, 1.0f}, {655.0f, 637.0f, 1.0f}};

BtlHudTurn& neutralHud() {
    static BtlHudTurn hud;
    return hud;
}

}  // namespace

BtlTurn::BtlTurn(BtlTurnMgr* m, BtlHudTurn* h, bool party, std::int32_t card, bool time, std::int32_t index,
                 float w, std::int32_t id, std::int32_t sameKind)
    : mgr(m),
      hud(h),
      cardNo(static_cast<std::uint32_t>(card)),
      partyRow(party ? 1 : 0),
      timeCard(time ? 1 : 0),
      charaIndex(index),
      sameKindIndex(sameKind),
      charaId(id) {
    if (mgr) serial = mgr->nextSerial();
    BtlHudTurn& hh = hud ? *hud : neutralHud();
    float p[3];
    hh.getCardPos(partyRow != 0, std::int32_t(cardNo), p);
    pos[0] = p[0];
    pos[1] = p[1];
    pos[2] = p[2];
    scale = hh.getCardScale(partyRow != 0, std::int32_t(cardNo));
    color[0] = color[1] = color[2] = 255.0f;
    alpha = 255;
    showChara();
    resolveChara();
    wait = waitMax = std::clamp(w, 0.0f, kMaxWait);
    if (partyRow && chara) updatePartyGauge(1.0f);
}

BtlTurn::~BtlTurn() = default;

// ------------------------------------------------------------ timeline

void BtlTurn::updatePartyGauge(float ratio) {
    if (!chara || !partyRow || !hud) return;
    hud->setPartyGauge(chara->getPartySlot(), ratio, 1.0f - ratio);
}

void BtlTurn::setWait(float w) {
    if (w < 0.0f) {
        gamediag::assertion(kTurnSource, 228, "BtlTurn::setWait");
        w = 0.0f;
    }
    wait = waitMax = w;
    // A party member's gauge shows full at every new wait, 0 included.
    updatePartyGauge(1.0f);
}

void BtlTurn::addWait(float d) {
    wait += d;
    if (d > 0.0f) wait = std::min(wait, kMaxWait);
    if (d < 0.0f) wait = std::max(wait, 0.0f);
    if (wait > waitMax) waitMax = wait;
    updatePartyGauge(waitMax > 0.0f ? wait / waitMax : 1.0f);
}

bool BtlTurn::isTimeCard() const { return timeCardData && getCardKind() != 3; }

std::int32_t BtlTurn::getCardKind() const { return timeCardData ? timeCardData->values[4] : -1; }

std::int32_t BtlTurn::getCardId() const { return timeCardData ? timeCardData->values[7] : -1; }

void BtlTurn::resolveChara() { chara = mgr && charaId >= 0 ? mgr->findChara(charaId) : nullptr; }

void BtlTurn::reset() {
    timeCard = 0;
    timeCardData = nullptr;
    useCount = 0;
    charaIndex = charaId = skillIndex = -1;
    sameKindIndex = -1;
    extraValue = -1;
    item.reset();
    wait = waitMax = kMaxWait;
    chara = nullptr;
}

void BtlTurn::setUseCount(std::int32_t n) {
    useCount = std::clamp(n, 0, 9);
    if (hud && useCount > 0) hud->setCardUseCount(partyRow != 0, std::int32_t(cardNo), useCount);
}

bool BtlTurn::countUse() {
    if (useCount >= 0) --useCount;
    if (hud && useCount > 0) hud->setCardUseCount(partyRow != 0, std::int32_t(cardNo), useCount);
    return useCount == 0;
}

// ------------------------------------------------------------ card place

void BtlTurn::calcPlace(bool party, float w, float* x, float* y, float* s) {
    const PathPoint* path = party ? kPartyPath : kEnemyPath;
    const float p = std::clamp((kMaxWait - w) / kMaxWait, 0.0f, 1.0f);
    *x = path[0].x + (path[1].x - path[0].x) * p;
    *y = path[0].y + (path[1].y - path[0].y) * p;
    *s = path[0].scale + (path[1].scale - path[0].scale) * p;
}

float BtlTurn::getZPosition(float x) {
    if (x < 473.0f || x > 811.0f) {
        gamediag::assertion(kTurnSource, 495, "BtlTurn::getZPosition");
        x = std::clamp(x, 473.0f, 811.0f);
    }
    const float ratio = x >= 634.0f ? (811.0f - x) / 177.0f : (x - 473.0f) / 161.0f;
    return -ratio - 2.0f;
}

void BtlTurn::setPos(float x, float y) {
    pos[0] = x;
    pos[1] = y;
    pos[2] = getZPosition(x);
    pos[3] = 0.0f;
    if (hud) hud->setCardPos(partyRow != 0, std::int32_t(cardNo), pos);
}

void BtlTurn::place() {
    float x, y, s;
    calcPlace(partyRow != 0, wait, &x, &y, &s);
    setPos(x, y);
    scale = s;
    if (hud) hud->setCardScale(partyRow != 0, std::int32_t(cardNo), scale);
}

void BtlTurn::getPos(std::int32_t* x, std::int32_t* y) const {
    if (posCurve.isPlaying()) {
        *x = static_cast<std::int32_t>(posCurveEnd[0]);
        *y = static_cast<std::int32_t>(posCurveEnd[1]);
    } else {
        *x = static_cast<std::int32_t>(pos[0]);
        *y = static_cast<std::int32_t>(pos[1]);
    }
}

void BtlTurn::getPosScale(std::int32_t* x, std::int32_t* y, std::int32_t* scalePercent) const {
    *x = static_cast<std::int32_t>(pos[0]);
    *y = static_cast<std::int32_t>(pos[1]);
    *scalePercent = static_cast<std::int32_t>(scale * 100.0f);
}

// ------------------------------------------------------------ animations

void BtlTurn::pushAnim(std::int32_t kind, float time, std::int32_t a, std::int32_t b, std::int32_t c) {
    anims.push_back(TurnCardAnim{kind, time, a, b, c});
    if (anims.size() == 1) startAnim(anims.front());
}

void BtlTurn::startAnim(const TurnCardAnim& a) {
    const bool row = partyRow != 0;
    const std::int32_t card = std::int32_t(cardNo);
    switch (a.kind) {
        case ANIM_SET_POS:
            setPos(static_cast<float>(a.a), static_cast<float>(a.b));
            break;
        case ANIM_MOVE_BY_DISTANCE:
        case ANIM_MOVE: {
            const Vec2 from{pos[0], pos[1]};
            const Vec2 to{static_cast<float>(a.a), static_cast<float>(a.b)};
            float duration = a.time;
            if (a.kind == ANIM_MOVE_BY_DISTANCE)
                duration = std::hypot(to.x - from.x, to.y - from.y) * a.time / 520.0f;
            posCurveEnd[0] = to.x;
            posCurveEnd[1] = to.y;
            posCurve.set(0, from, to, duration);
            break;
        }
        case ANIM_SET_SCALE:
            scale = static_cast<float>(a.a) / 100.0f;
            if (hud) hud->setCardScale(row, card, scale);
            break;
        case ANIM_SCALE:
            scaleCurve.set(0, scale, static_cast<float>(a.a) / 100.0f, a.time);
            break;
        case ANIM_DELAY:
            animTimer = a.time;
            break;
        case ANIM_SHOW_NUMBER:
            if (hud) hud->setCardNo(row, card, a.b, sameKindIndex);
            break;
        case ANIM_SET_COLOR:
            setCardColor(a.a, a.b, a.c);
            break;
        case ANIM_FADE:
            alpha = a.a;
            if (hud) hud->setCardAlpha(row, card, alpha);
            alphaCurve.set(0, a.a, a.b, a.time);
            break;
        case ANIM_UNLOCK:
            lockKind = -1;
            break;
        default:
            break;
    }
}

bool BtlTurn::isAnimDone(const TurnCardAnim& a) const {
    switch (a.kind) {
        case ANIM_WAIT_MOVE:
            return !posCurve.isPlaying();
        case ANIM_DELAY:
            return animTimer <= 0.0f;
        case ANIM_WAIT_FADE:
            return !alphaCurve.isPlaying();
        default:
            return true;
    }
}

bool BtlTurn::update(float dt) {
    const bool row = partyRow != 0;
    const std::int32_t card = std::int32_t(cardNo);
    if (animTimer > 0.0f) animTimer = std::max(0.0f, animTimer - dt);
    if (colorCurve.isPlaying()) {
        colorCurve.update(dt);
        const Vec3 c = colorCurve.getValue();
        color[0] = std::trunc(c.x);
        color[1] = std::trunc(c.y);
        color[2] = std::trunc(c.z);
        if (hud)
            hud->setCardColor(row, card, std::int32_t(color[0]), std::int32_t(color[1]), std::int32_t(color[2]));
    }
    if (alphaCurve.isPlaying()) {
        alphaCurve.update(dt);
        alpha = alphaCurve.getValue();
        if (hud) hud->setCardAlpha(row, card, alpha);
    }
    if (posCurve.isPlaying()) {
        posCurve.update(dt);
        const Vec2 p = posCurve.getValue();
        setPos(p.x, p.y);
    }
    if (scaleCurve.isPlaying()) {
        scaleCurve.update(dt);
        scale = std::floor(scaleCurve.getValue() * 100.0f) / 100.0f;
        if (hud) hud->setCardScale(row, card, scale);
    }
    while (!anims.empty() && isAnimDone(anims.front())) {
        anims.pop_front();
        if (!anims.empty()) startAnim(anims.front());
    }
    return true;
}

void BtlTurn::startCardIn() {
    clearAnim();
    float x, y, s;
    calcPlace(partyRow != 0, wait, &x, &y, &s);
    const std::int32_t ix = static_cast<std::int32_t>(x);
    const std::int32_t iy = static_cast<std::int32_t>(y);
    fadeTo(0.25f, 0, 255);
    pushAnim(ANIM_SET_POS, 0.0f, ix - 200, iy);
    scaleTo(0.0f, static_cast<std::int32_t>(s * 100.0f));
    moveIn(0.25f, ix, iy);
    pushAnim(ANIM_WAIT_MOVE, 0.0f);
}

// ------------------------------------------------------------ HUD wrappers

void BtlTurn::showChara() {
    if (hud) hud->setCardNo(partyRow != 0, std::int32_t(cardNo), charaIndex, sameKindIndex);
}

void BtlTurn::setLook(std::int32_t look, bool on) {
    if (hud) hud->setCardLook(partyRow != 0, std::int32_t(cardNo), look, on);
}

void BtlTurn::setCardColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    color[0] = static_cast<float>(r);
    color[1] = static_cast<float>(g);
    color[2] = static_cast<float>(b);
    if (hud) hud->setCardColor(partyRow != 0, std::int32_t(cardNo), r, g, b);
}

void BtlTurn::setCardMask() {
    if (hud) hud->setCardMask(partyRow != 0, std::int32_t(cardNo));
}
