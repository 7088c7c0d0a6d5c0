#include "game/save/SystemDataOption.h"

#include <algorithm>

namespace {

SystemDataOption::Record defaults() {
    SystemDataOption::Record r{};
    r.musicVolume = 8;
    r.effectVolume = 8;
    r.musicChannel1 = 8;
    r.voiceVolume = 8;
    r.movieVolume = 100;
    r.kept10 = 100;
    r.difficulty = SystemDataOption::kDefaultDifficulty;
    r.interfaceVolume = 8;
    r.cameraSpeedX = 5;
    r.cameraSpeedY = 5;
    r.switch22 = 1;
    r.vibration = 1;
    r.switch45 = 1;
    r.switch46 = 1;
    r.autoSave = 1;
    r.mapCursorSpeed = 8;
    r.balloonAutoAdvance = 10;
    return r;
}

SystemDataOption::Record g_optionRecord = defaults();
bool g_optionInitialised = false;
SystemDataOption::Outputs g_outputs;

constexpr std::uint8_t kCurveA[11] = {0, 14, 27, 39, 50, 60, 70, 79, 87, 94, 100};

std::int32_t clampLevel(std::int32_t v) { return std::clamp(v, 0, 10); }
float curveA(std::int32_t v) { return float(kCurveA[clampLevel(v)]) / 100.0f; }
float linear(std::int32_t v) { return float(clampLevel(v) * 10) / 100.0f; }

}  // namespace

void SystemDataOption::setOutputs(const Outputs* outputs) { g_outputs = outputs ? *outputs : Outputs{}; }

SystemDataOption::SystemDataOption() {
    if (g_optionInitialised) return;
    initialize();
    g_optionInitialised = true;
}

bool SystemDataOption::save(SaveStream& s) {
    const std::uint16_t version = kVersion;
    s.saveData("version", &version, 2, 2);
    return s.saveDataV("saveData", &g_optionRecord, sizeof g_optionRecord, 2);
}

bool SystemDataOption::load(SaveStream& s) {
    std::uint16_t version = kVersion;
    if (s.searchChunk("version")) {
        // The strict read of a plain field, positioned at the version.
        s.readData(&version, 2, 2);
        s.leaveChunk();
        s.loadDataV("saveData", &g_optionRecord, sizeof g_optionRecord, 2);
        if (version == 1) g_optionRecord.balloonAutoAdvance = 10;
    } else {
        setDefault();
    }
    applySoundVolume();
    if (g_outputs.vibration) g_outputs.vibration(g_optionRecord.vibration != 0);
    if (g_outputs.decideButton) g_outputs.decideButton(g_optionRecord.decideButton != 0);
    return true;
}

SystemDataOption::Record& SystemDataOption::record() { return g_optionRecord; }

void SystemDataOption::initialize() {
    g_optionRecord = defaults();
    applySoundVolume();
    setVibration(true);
}

void SystemDataOption::setDefault() {
    const Record kept = g_optionRecord;
    g_optionRecord = defaults();
    g_optionRecord.movieVolume = kept.movieVolume;
    g_optionRecord.kept10 = kept.kept10;
    g_optionRecord.reserved23 = kept.reserved23;
    g_optionRecord.reserved26 = kept.reserved26;
    std::copy(std::begin(kept.reserved53), std::end(kept.reserved53), std::begin(g_optionRecord.reserved53));
    applySoundVolume();
    setVibration(true);
}

void SystemDataOption::applySoundVolume() {
    setMusicVolume(g_optionRecord.musicVolume);
    setEffectVolume(g_optionRecord.effectVolume);
    setMusicChannel1Volume(g_optionRecord.musicChannel1);
    setVoiceVolume(g_optionRecord.voiceVolume);
}

void SystemDataOption::applyOption() {
    setMusicVolume(g_optionRecord.musicVolume);
    setEffectVolume(g_optionRecord.effectVolume);
    setVoiceVolume(g_optionRecord.voiceVolume);
}

void SystemDataOption::setMusicVolume(std::uint16_t v) {
    g_optionRecord.musicVolume = v;
    if (g_outputs.musicChannel)
        for (int channel : {0, 3, 2}) g_outputs.musicChannel(channel, curveA(v));
}
void SystemDataOption::setEffectVolume(std::uint16_t v) {
    g_optionRecord.effectVolume = v;
    if (g_outputs.effect) g_outputs.effect(linear(v));
}
void SystemDataOption::setMusicChannel1Volume(std::uint16_t v) {
    g_optionRecord.musicChannel1 = v;
    if (g_outputs.musicChannel) g_outputs.musicChannel(1, linear(v));
}
void SystemDataOption::setVoiceVolume(std::uint16_t v) {
    g_optionRecord.voiceVolume = v;
    if (g_outputs.voice) g_outputs.voice(curveA(v));
}
void SystemDataOption::setVibration(bool on) {
    g_optionRecord.vibration = on ? 1 : 0;
    if (g_outputs.vibration) g_outputs.vibration(on);
}
void SystemDataOption::setDecideButton(std::uint8_t v) {
    g_optionRecord.decideButton = v;
    if (g_outputs.decideButton) g_outputs.decideButton(v != 0);
}

std::int32_t SystemDataOption::getDifficulty() { return std::int32_t(g_optionRecord.difficulty); }
void SystemDataOption::setDifficulty(std::int32_t difficulty) {
    if (difficulty >= 0 && difficulty < kDifficultyCount) g_optionRecord.difficulty = std::uint32_t(difficulty);
}

float SystemDataOption::getCameraSpeedRate(std::int32_t axis, std::int32_t level, bool force, bool fieldHeld) {
    if (axis != 0 && axis != 1) return 0.0f;
    if (fieldHeld && !force) level = 0;
    return float(10 + 14 * clampLevel(level)) / 80.0f;
}

float SystemDataOption::getMapCursorSpeedRate() { return float(10 + 9 * clampLevel(g_optionRecord.mapCursorSpeed)) / 80.0f; }

float SystemDataOption::getVolumeRate(std::int32_t channel, std::int32_t level) {
    if (channel == 0 || channel == 1) return curveA(level);
    return linear(level);
}

std::int32_t SystemDataOption::getBalloonWaitMs() {
    return std::max(0, (10 - std::int32_t(g_optionRecord.balloonAutoAdvance)) * 400);
}
