// The battle voice tables: which recorded voice a party member speaks for
// each of its system lines and skills, and the voices of monster skills.
// Three files under "Saves/BtlVoice/" fill one store at boot; the battle
// voice operations read it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BtlVoiceXml {
public:
    static constexpr std::int32_t kMemberCount = 7;
    static constexpr std::int32_t kMonsterSkillCount = 131;
    enum Kind : std::int32_t { kPartySkill = 0, kPartySystem = 1, kMonsterSkill = 2, kKindCount = 3 };
    static constexpr std::uint32_t kReadSizeHint = 0x10000;

    struct Voice {
        std::int32_t no = -1;
        std::int32_t frame = -1;
    };
    // Two alternatives of a skill line; an absent one is -1/-1.
    struct SkillEntry {
        Voice alt[2];
    };
    struct MonsterEntry {
        std::int32_t index = 0;
        std::int32_t no = -1;
        std::int32_t frame = -1;
    };

    static BtlVoiceXml* getInstance();
    static BtlVoiceXml* peekInstance();
    static void deleteInstance();
    // The "BtlVoiceXml" boot step and its release.
    static void registerLoadStep();
    static std::string getFilePath(std::int32_t kind);

    // Kinds 0, 1, 2 in order; false at the first that fails.
    bool loadAll();
    // Empties the lists of the kind, then fills them; false for a missing or
    // unreadable file (the lists stay empty) or an unknown kind.
    bool load(std::int32_t kind);
    void release();

    // One of the entry's two alternatives, drawn at random; null outside the
    // member's list.
    const Voice* getSkillVoice(std::int32_t member, std::int32_t index) const;
    const Voice* getSystemVoice(std::int32_t member, std::int32_t line) const;

    // A member's lists (empty outside 0..6).
    const std::vector<SkillEntry>& skillList(std::int32_t member) const;
    const std::vector<Voice>& systemList(std::int32_t member) const;
    // The loaded voices of a monster skill (no battle operation asks them).
    const std::vector<MonsterEntry>& monsterSkillList(std::int32_t skill) const;

private:
    BtlVoiceXml() = default;
    bool loadPartySkill();
    bool loadPartySystem();
    bool loadMonsterSkill();

    std::vector<SkillEntry> skill_[kMemberCount];
    std::vector<Voice> system_[kMemberCount];
    std::vector<MonsterEntry> monster_[kMonsterSkillCount];
};
