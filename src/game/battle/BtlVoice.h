// The party's voice lines at the moments of a battle: battle starts, hits
// taken, falls and revivals, breaks, items and item rushes, core drives,
// attacks and skills, victory, level-ups and the lines spoken to another
// member when the action order changes. Each operation picks a line for the
// speaking character and plays the voice the battle voice tables give it.
// Only party characters speak; the tables address them by party member
// index (0..6).
#pragma once

#include <cstdint>

class BtlChara;

namespace BtlVoice {

// System line numbers of a member's list.
enum Line : std::int32_t {
    kLineStart = 0,
    kLineStartWeakEnemy = 1,
    kLineStartStrongEnemy = 2,
    kLineBossStart = 3,
    kLineFinalBossStart = 4,
    kLineVictory = 5,
    kLineVictoryPinch = 6,
    kLineVictoryQuick = 7,
    kLineDead = 8,
    kLineRevive = 9,
    kLineDamageLight = 10,
    kLineDamageMiddle = 11,
    kLineDamageHeavy = 12,
    kLineBreak = 13,
    kLineLevelUp = 14,
    kLineItemRushEnter = 15,
    kLineItemRushAct = 17,
    kLineCoreDrive = 19,
    kLinePartyChange = 21,
    kLineActionOrder = 22,
    kLineLast = 35,
};

// The first voice of the normal attacks: member m, step s plays
// kNormalAttackBase + 30 m + s.
constexpr std::int32_t kNormalAttackBase = 7721;

// Plays the member's system line; false for a null character, a negative
// member, a missing line (reported) or a line without a voice.
bool stockAdd(BtlChara* chara, std::int32_t member, std::int32_t line);

void playBattleStart(BtlChara* chara, bool levelDiffLow, bool levelDiffHigh, bool bossBattle);
bool playBossBattleStart(BtlChara* chara);
bool playFinalBossBattleStart(BtlChara* chara);
void playVictory(BtlChara* chara, bool pinch, bool quick);
void playDead(BtlChara* chara);
void playRevive(BtlChara* chara);
void playLevelUp(BtlChara* chara);
// ratio: damage / maximum HP.
bool playDamage(BtlChara* chara, float ratio);
void playBreak(BtlChara* chara);
void playPartyChange(BtlChara* chara);
void playItemRushEnter(BtlChara* chara);
void playItemRushActStart(BtlChara* chara);
void playItemUse(BtlChara* chara);
void playCoreDriveUse(BtlChara* chara);
void playActionOrder(BtlChara* speaker, BtlChara* addressed);
// The voice number played, or -1.
std::int32_t playNormalAttackParty(BtlChara* chara, std::int32_t step);
void playSkillParty(BtlChara* chara, std::int32_t skillVoiceIndex);

// The damage line of a ratio: 10 below 0.15, 11 below 0.3, else 12.
std::int32_t damageLine(float ratio);

}  // namespace BtlVoice
