// The producer's voice lines during a synthesis: a line per situation, lip
// sync on the alchemist's model, and idle lines while the player waits on a
// board. The synthesis mode owns the player and answers what it asks through
// its context.
#pragma once

#include <cstdint>
#include <memory>

class EventManager;
class EzLipSyncManager;

namespace Mix {
struct VoiceData;
// The voice number a voice row plays: its own when its character is set,
// else its system message's; -1 (with the fatal report) when neither is.
std::int32_t GetVoiceNumber(const VoiceData& voice);
}  // namespace Mix

class MixVoicePlayer {
public:
    // Situations of the idle lines.
    static constexpr std::int32_t kVoiceRandomWaitMix = 5;
    static constexpr std::int32_t kVoiceRandomWaitReduce = 16;
    static constexpr std::int32_t kVoiceDuplicateRandomWait = 21;

    class Context {
    public:
        virtual ~Context() = default;
        virtual std::int32_t getProducer() const = 0;
        // The tag of the state on top of the synthesis stack, -1 none.
        virtual std::int32_t getTopStateTag() const = 0;
        virtual bool isLectureBusy() const = 0;
        // The alchemist model of the character control, -1 none.
        virtual std::int32_t getCharaModel() const = 0;
        virtual EventManager* getEventManager() const = 0;
    };

    explicit MixVoicePlayer(Context& context);
    ~MixVoicePlayer();
    MixVoicePlayer(const MixVoicePlayer&) = delete;
    MixVoicePlayer& operator=(const MixVoicePlayer&) = delete;

    // pick -1: a weighted random line of the situation.
    void playVoice(std::int32_t situation, std::int32_t pick);
    void update(float dt);
    bool isVoicePlaying() const;

    std::int32_t getCurrentVoice() const { return m_current; }
    void setIdleEnabled(bool on) { m_idle = on; }
    float getIdleTimer() const { return m_timer; }
    const EzLipSyncManager& getLipSync() const { return *m_lipSync; }

private:
    Context& m_context;
    std::unique_ptr<EzLipSyncManager> m_lipSync;
    std::int32_t m_current = -1;
    bool m_idle = true;
    float m_timer = 0.0f;
};
