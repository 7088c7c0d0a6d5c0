#include "game/mix/MixVoicePlayer.h"

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/EzLipSyncManager.h"
#include "game/mix/MixXml.h"
#include "game/sound/SoundVoice.h"

namespace Mix {

namespace {
constexpr std::int32_t kCharaCount = 1600;
constexpr std::int32_t kSystemMessageCount = 1069;
}  // namespace

std::int32_t GetVoiceNumber(const VoiceData& voice) {
    if (voice.chara >= 0 && voice.chara < kCharaCount) return voice.voiceNo;
    std::int32_t number = -1;
    if (voice.sysMsg >= 0 && voice.sysMsg < kSystemMessageCount)
        if (const SysMessData* m = SystemMessageXml::getSystemMessageData(voice.sysMsg)) {
            number = m->voiceNo;
            if (m->chara >= 0 && m->chara < kCharaCount) return number;
        }
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::VoiceData::GetData",
                               "!! FATAL_ERROR : This data is NOT set. !!\n");
    return number;
}

}  // namespace Mix

namespace {
// Lip sync that follows the voice (the manager's mode 3).
constexpr std::int32_t kLipSyncMode = 3;
}  // namespace

MixVoicePlayer::MixVoicePlayer(Context& context)
    : m_context(context), m_lipSync(std::make_unique<EzLipSyncManager>(context.getEventManager())) {}

MixVoicePlayer::~MixVoicePlayer() { m_lipSync->stop(); }

void MixVoicePlayer::playVoice(std::int32_t situation, std::int32_t pick) {
    const Mix::VoiceData* line = MixXml::getInstance()->getMixVoiceData(
        std::uint32_t(situation), std::uint32_t(m_context.getProducer()), pick);
    if (!line) return;
    const std::int32_t voice = Mix::GetVoiceNumber(*line);
    // A line already sounding is never cut; the new one is skipped.
    if (voice >= 0 && !isVoicePlaying()) {
        m_current = Sound::playVoice(voice, 0);
        m_timer = -1.0f;
    }
    EzLipSyncRequest request;
    request.charas.push_back({m_context.getProducer(), kLipSyncMode});
    request.voice = voice;
    request.model = m_context.getCharaModel();
    m_lipSync->request(request);
}

bool MixVoicePlayer::isVoicePlaying() const { return m_current >= 0 && Sound::isVoicePlaying(m_current); }

void MixVoicePlayer::update(float dt) {
    if (m_idle && !m_context.isLectureBusy() && !Sound::isVoicePlaying(-1)) {
        std::int32_t situation = -1;
        switch (m_context.getTopStateTag()) {
            case 1:  // either ring board (the rebuild board reports 1 too)
                situation = kVoiceRandomWaitMix;
                break;
            case 7:
                situation = kVoiceRandomWaitReduce;
                break;
            case 8:
            case 9:
            case 10:
                situation = kVoiceDuplicateRandomWait;
                break;
            default:
                break;
        }
        if (situation < 0) {
            m_timer = -1.0f;
        } else {
            if (m_timer < 0.0f) m_timer = randRangeF(5.0f, 10.0f);
            m_timer -= dt;
            if (m_timer < 0.0f) playVoice(situation, -1);
        }
    }
    m_lipSync->update(dt);
}
