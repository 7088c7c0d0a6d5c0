#include "game/battle/BtlVoice.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlVoiceXml.h"
#include "game/data/GameDiag.h"
#include "game/sound/SoundVoice.h"

namespace {

constexpr const char* kBtlVoiceSource = "BtlVoice";

void btlVoiceReport(const char* function) { gamediag::assertion(kBtlVoiceSource, 0, function); }

bool btlVoiceIsParty(const BtlChara* chara) { return chara && chara->getBtlCharaType() == 0; }

// A line of the character's own list, party characters only.
void btlVoiceSpeak(BtlChara* chara, std::int32_t line) {
    if (!btlVoiceIsParty(chara)) return;
    BtlVoice::stockAdd(chara, chara->getCharaIndex(), line);
}

// A pair of lines: the base or the next one; a result beyond the last line
// is reported and the base is used.
void btlVoiceSpeakPair(BtlChara* chara, std::int32_t base, const char* function) {
    if (!btlVoiceIsParty(chara)) return;
    std::int32_t line = base + randMod(2);
    if (line > BtlVoice::kLineLast) {
        btlVoiceReport(function);
        line = base;
    }
    BtlVoice::stockAdd(chara, chara->getCharaIndex(), line);
}

}  // namespace

namespace BtlVoice {

std::int32_t damageLine(float ratio) {
    if (ratio < 0.15f) return kLineDamageLight;
    if (ratio < 0.3f) return kLineDamageMiddle;
    return kLineDamageHeavy;
}

bool stockAdd(BtlChara* chara, std::int32_t member, std::int32_t line) {
    if (!chara || member < 0) return false;
    const BtlVoiceXml::Voice* voice = BtlVoiceXml::getInstance()->getSystemVoice(member, line);
    if (!voice) {
        btlVoiceReport("BtlVoice::stockAdd");
        return false;
    }
    if (voice->no < 0) return false;
    Sound::playVoice(voice->no, 0);
    return true;
}

void playBattleStart(BtlChara* chara, bool levelDiffLow, bool levelDiffHigh, bool bossBattle) {
    if (bossBattle) return;
    std::int32_t line = kLineStart;
    if (levelDiffLow)
        line = kLineStartStrongEnemy;
    else if (levelDiffHigh)
        line = kLineStartWeakEnemy;
    btlVoiceSpeak(chara, line);
}

bool playBossBattleStart(BtlChara* chara) {
    if (!btlVoiceIsParty(chara)) {
        btlVoiceReport("BtlVoice::playBossBattleStart");
        return false;
    }
    return stockAdd(chara, chara->getCharaIndex(), kLineBossStart);
}

bool playFinalBossBattleStart(BtlChara* chara) {
    if (!btlVoiceIsParty(chara)) {
        btlVoiceReport("BtlVoice::playFinalBossBattleStart");
        return false;
    }
    return stockAdd(chara, chara->getCharaIndex(), kLineFinalBossStart);
}

void playVictory(BtlChara* chara, bool pinch, bool quick) {
    btlVoiceSpeak(chara, quick ? kLineVictoryQuick : pinch ? kLineVictoryPinch : kLineVictory);
}

void playDead(BtlChara* chara) { btlVoiceSpeak(chara, kLineDead); }
void playRevive(BtlChara* chara) { btlVoiceSpeak(chara, kLineRevive); }
void playLevelUp(BtlChara* chara) { btlVoiceSpeak(chara, kLineLevelUp); }

bool playDamage(BtlChara* chara, float ratio) {
    if (!btlVoiceIsParty(chara)) return false;
    return stockAdd(chara, chara->getCharaIndex(), damageLine(ratio));
}

void playBreak(BtlChara* chara) { btlVoiceSpeak(chara, kLineBreak); }
void playPartyChange(BtlChara* chara) { btlVoiceSpeak(chara, kLinePartyChange); }

void playItemRushEnter(BtlChara* chara) {
    btlVoiceSpeakPair(chara, kLineItemRushEnter, "BtlVoice::playItemRushEnter");
}

void playItemRushActStart(BtlChara* chara) {
    btlVoiceSpeakPair(chara, kLineItemRushAct, "BtlVoice::playItemRushActStart");
}

void playItemUse(BtlChara* chara) {
    if (!btlVoiceIsParty(chara)) {
        btlVoiceReport("BtlVoice::playItemUse");
        return;
    }
    playItemRushActStart(chara);
}

void playCoreDriveUse(BtlChara* chara) { btlVoiceSpeakPair(chara, kLineCoreDrive, "BtlVoice::playCoreDriveUse"); }

void playActionOrder(BtlChara* speaker, BtlChara* addressed) {
    if (!btlVoiceIsParty(speaker) || !btlVoiceIsParty(addressed) || speaker == addressed) {
        btlVoiceReport("BtlVoice::playActionOrder");
        return;
    }
    const std::int32_t member = addressed->getCharaIndex();
    if (member < 0 || member >= BtlVoiceXml::kMemberCount) {
        btlVoiceReport("BtlVoice::playActionOrder");
        return;
    }
    const std::int32_t base = kLineActionOrder + 2 * member;
    std::int32_t line = base + randMod(2);
    if (line > kLineLast) {
        btlVoiceReport("BtlVoice::playActionOrder");
        line = base;
    }
    stockAdd(speaker, speaker->getCharaIndex(), line);
}

std::int32_t playNormalAttackParty(BtlChara* chara, std::int32_t step) {
    if (!btlVoiceIsParty(chara)) {
        btlVoiceReport("BtlVoice::playNormalAttackParty");
        return -1;
    }
    step = std::clamp(step, 0, 4);
    const std::int32_t member = chara->getCharaIndex();
    if (member < 0 || member >= BtlVoiceXml::kMemberCount) return -1;
    const std::int32_t voice = kNormalAttackBase + 30 * member + step;
    Sound::playVoice(voice, 0);
    return voice;
}

void playSkillParty(BtlChara* chara, std::int32_t skillVoiceIndex) {
    if (!chara) return;
    const BtlVoiceXml::Voice* voice =
        BtlVoiceXml::getInstance()->getSkillVoice(chara->getCharaIndex(), skillVoiceIndex);
    if (!voice) {
        btlVoiceReport("BtlVoice::playSkillParty");
        return;
    }
    if (voice->no >= 0) Sound::playVoice(voice->no, 0);
}

}  // namespace BtlVoice
