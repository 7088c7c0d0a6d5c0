// The player's options ("option" of the system image): one 56-byte record
// the options menu edits field by field, the volumes it applies to the sound
// players and the rates cameras, map screens and balloons read.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class SystemDataOption : public UserDataBase {
public:
    static constexpr std::int32_t kDifficultyCount = 5;
    static constexpr std::int32_t kDefaultDifficulty = 1;
    static constexpr std::uint16_t kVersion = 2;

    struct Record {
        std::uint16_t musicVolume;         // 0
        std::uint16_t effectVolume;        // 2
        std::uint16_t musicChannel1;       // 4
        std::uint16_t voiceVolume;         // 6
        std::uint16_t movieVolume;         // 8, level 0..10
        std::uint16_t kept10;              // 10
        std::uint32_t difficulty;          // 12
        std::uint16_t interfaceVolume;     // 16
        std::uint16_t cameraSpeedX;        // 18
        std::uint16_t cameraSpeedY;        // 20
        std::uint8_t switch22;             // 22
        std::uint8_t reserved23;
        std::uint16_t vibration;           // 24
        std::uint16_t reserved26;
        std::uint32_t actionInputMode;     // 28
        std::uint32_t invertCameraX;       // 32
        std::uint32_t invertCameraY;       // 36
        std::uint32_t zoomDirection;       // 40
        std::uint8_t switch44;             // 44
        std::uint8_t switch45;             // 45
        std::uint8_t switch46;             // 46
        std::uint8_t autoSave;             // 47
        std::uint16_t mapCursorSpeed;      // 48
        std::uint16_t balloonAutoAdvance;  // 50
        std::uint8_t decideButton;         // 52
        std::uint8_t reserved53[3];
    };
    static_assert(sizeof(Record) == 56);

    // The sound players and input switches the options drive (null: none).
    struct Outputs {
        void (*musicChannel)(int channel, float rate) = nullptr;
        void (*effect)(float rate) = nullptr;
        void (*voice)(float rate) = nullptr;
        void (*vibration)(bool on) = nullptr;
        void (*decideButton)(bool circle) = nullptr;
    };
    static void setOutputs(const Outputs* outputs);

    // The first one in the process initialises the record.
    SystemDataOption();
    const char* getChunkName() const override { return "option"; }
    bool save(SaveStream& stream) override;
    // Without "version" the defaults are set; version 1 records get the
    // balloon auto-advance at 10. Always true.
    bool load(SaveStream& stream) override;

    static Record& record();
    static void initialize();
    static void setDefault();
    static void applySoundVolume();
    static void applyOption();
    static void setMusicVolume(std::uint16_t v);
    static void setEffectVolume(std::uint16_t v);
    static void setMusicChannel1Volume(std::uint16_t v);
    static void setVoiceVolume(std::uint16_t v);
    static void setVibration(bool on);
    static void setDecideButton(std::uint8_t v);

    // Options item 11 "difficulty", 0..4.
    static std::int32_t getDifficulty();
    // Values outside 0..4 are ignored.
    static void setDifficulty(std::int32_t difficulty);
    // The older name of setDefault.
    static void reset() { setDefault(); }

    // fieldHeld: the field is in its state type 9, where only a forced
    // query sees the player's speed.
    static float getCameraSpeedRate(std::int32_t axis, std::int32_t level, bool force, bool fieldHeld = false);
    static float getMapCursorSpeedRate();
    // Channels 0 and 1 curve A, 2..4 linear; levels clamp to 0..10.
    static float getVolumeRate(std::int32_t channel, std::int32_t level);
    // Milliseconds the balloon's auto mode waits before advancing.
    static std::int32_t getBalloonWaitMs();
};
