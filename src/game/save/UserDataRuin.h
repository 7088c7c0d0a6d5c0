// The ruins investigation's save block: ruin-map points that appeared,
// pieces, crystals and ruins visited, found and unlocked, points added and
// animated, memory pieces on the reasoning-memo board, per-ruin knowledge
// and quality, tutorial flags; and the fixed name and voice tables.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataRuin : public UserDataBase {
public:
    static constexpr const char* kChunkName = "ruin";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::int32_t kPieceCount = 200;
    static constexpr std::int32_t kCrystalCount = 200;
    static constexpr std::int32_t kMemoryPieceCount = 294;
    static constexpr std::int32_t kKnowledgeCount = 6;
    static constexpr std::int32_t kQualityCount = 51;
    static constexpr std::int32_t kPointCount = 352;
    static constexpr std::int32_t kSlotCount = 391;
    static constexpr std::int32_t kRuinCount = 6;
    static constexpr std::int32_t kTutorialCount = 2;
    // Raised when a first-format save is converted.
    static constexpr std::int32_t kConvertEvent = 1037;

    bool save(SaveStream& stream) override;
    // Missing fields keep their reset values; a first-format save gets both
    // tutorial flags and the conversion event. Always true.
    bool load(SaveStream& stream) override;
    static void initialize();

    // Discovered flags only ever get set; out of range asserts.
    static bool getRuinPieceDiscoveredFlag(std::int32_t n);
    static bool getRuinCrystalDiscoveredFlag(std::int32_t n);
    static bool getMemoryPieceDiscoveredFlag(std::int32_t n);
    static void setRuinPieceDiscoveredFlag(std::int32_t n, bool flag = true);
    static void setRuinCrystalDiscoveredFlag(std::int32_t n, bool flag = true);
    static void setMemoryPieceDiscoveredFlag(std::int32_t n, bool flag = true);

    static bool isAppeared(std::int32_t point);
    static void setAppeared(std::int32_t point);
    static bool isAccessedPiece(std::int32_t n);
    static void setAccessedPiece(std::int32_t n);
    static bool isAccessedCrystal(std::int32_t n);
    static void setAccessedCrystal(std::int32_t n);
    static bool isUnlockedPiece(std::int32_t n);
    static void setUnlockedPiece(std::int32_t n);
    static bool isUnlockedCrystal(std::int32_t n);
    static void setUnlockedCrystal(std::int32_t n);
    static bool isAccessedRuin(std::int32_t ruin);
    static void setAccessedRuin(std::int32_t ruin);
    static bool isAddedPoint(std::int32_t slot);
    static void setAddedPoint(std::int32_t slot);
    static bool isAnimated(std::int32_t slot);
    static void setAnimated(std::int32_t slot);
    static bool isTutorialDone(std::int32_t flag);
    static void setTutorialDone(std::int32_t flag);
    static bool isFirstUnlock();
    static void setFirstUnlockDone();

    static std::int32_t getDeployedPiece(std::int32_t piece);
    // Positions -1..293; anything else changes nothing.
    static void setDeployedPiece(std::int32_t piece, std::int32_t position);
    static void removeDeployedPiece(std::int32_t piece);
    static std::int32_t findDeployedPiece(std::int32_t position);

    static std::int32_t getPrevRuin();
    static void setPrevRuin(std::int32_t ruin);
    static std::int32_t getKnowledge(std::int32_t entry);
    // Clamped to 0..32767.
    static void addKnowledge(std::int32_t entry, std::int16_t amount);
    static std::int32_t getKnowledgeIndex(std::int32_t ruinNo);
    static std::int32_t getKnowledgeRuinNo(std::int32_t entry);
    static std::int32_t getQuality(std::int32_t ruin);
    // Amounts outside 1..32767 assert and are ignored.
    static void addQuality(std::int32_t ruin, std::int32_t amount);
    static std::int16_t getMemoState();
    static void setMemoState(std::int16_t state);

    static std::int32_t getRuinPieceNameId(std::int32_t n);
    static std::int32_t getRuinCrystalNameId(std::int32_t n);
    static std::int32_t getMemoryPieceNameId(std::int32_t n);
    static std::int32_t getMemoryPieceVoice(std::int32_t n);

    static std::uint8_t getRuntimeFlag();
    static void setRuntimeFlag(std::uint8_t value);

    static bool isInvestigationPeriod();
    static bool isBeforeEvent220();
    static bool isAfterEvent43();
};
