#include "game/save/UserDataBattleScore.h"

#include <cstdio>

namespace {

UserDataBattleScore::Score g_scores[UserDataBattleScore::kRecordCount];

const char* key(char (&buffer)[32], const char* pattern, int i) {
    std::snprintf(buffer, sizeof buffer, pattern, i);
    return buffer;
}

}  // namespace

bool UserDataBattleScore::save(SaveStream& s) {
    char k[32];
    s.beginChunk("BattleScore");
    for (int i = 0; i < kRecordCount; ++i) {
        Score& r = g_scores[i];
        s.saveDataV(key(k, "totalDamage_%02d", i), &r.totalDamage, 4, 4);
        s.saveDataV(key(k, "chain_%02d", i), &r.chain, 4, 4);
        s.saveData(key(k, "squad_%02d", i), r.squad, sizeof r.squad, 4);
        s.beginChunk(key(k, "maxDamage_%02d", i));
        s.writeData(&r.maxDamage, 4, 4);
        s.writeData(r.maxDamageDetail, sizeof r.maxDamageDetail, 4);
        s.endChunk();
    }
    s.endChunk();
    return !s.writeFailed();
}

bool UserDataBattleScore::load(SaveStream& s) {
    char k[32];
    // Without the group the field searches run on over the rest of the image
    // and find nothing.
    s.searchChunk("BattleScore");
    for (int i = 0; i < kRecordCount; ++i) {
        Score& r = g_scores[i];
        s.loadDataV(key(k, "totalDamage_%02d", i), &r.totalDamage, 4, 4);
        s.loadDataV(key(k, "chain_%02d", i), &r.chain, 4, 4);
        if (s.searchChunk(key(k, "squad_%02d", i))) {
            s.readData(r.squad, sizeof r.squad, 4);
            s.leaveChunk();
        }
        if (s.searchChunk(key(k, "maxDamage_%02d", i))) {
            s.readData(&r.maxDamage, 4, 4);
            s.readData(r.maxDamageDetail, sizeof r.maxDamageDetail, 4);
            s.leaveChunk();
        }
    }
    return true;
}

void UserDataBattleScore::update(const Score& result, bool improved[kRecordCount]) {
    for (int i = 0; i < kRecordCount; ++i) improved[i] = false;
    const bool beats[kRecordCount] = {result.totalDamage > g_scores[kByTotalDamage].totalDamage,
                                      result.chain > g_scores[kByChain].chain,
                                      result.maxDamage > g_scores[kByMaxDamage].maxDamage};
    for (int i = 0; i < kRecordCount; ++i)
        if (beats[i]) {
            g_scores[i] = result;
            improved[i] = true;
        }
}

const UserDataBattleScore::Score* UserDataBattleScore::getRecord(std::int32_t i) {
    return static_cast<std::uint32_t>(i) < std::uint32_t(kRecordCount) ? &g_scores[i] : nullptr;
}

void UserDataBattleScore::initialize() {
    for (Score& r : g_scores) r = Score{0, 0, {-1, -1, -1}, 0, {-1, -1, -1}};
}
