#pragma once
// The post-effect chain of a game-mode manager. The manager draws the modes
// into the chain's scene target while effects are enabled and finishes the
// chain after them; a mode may run the chain earlier in the frame so that
// what it draws afterwards is not affected.
#include <cstdint>
#include <vector>

namespace vexa {
class CTexture;
}

class PostEffectManager {
public:
    // The chain's screen-sized work textures; the screen capture copies its
    // second list into number 3. Not owned: the chain's set-up installs them.
    static constexpr uint32_t kWorkTextureCount = 4;
    void setWorkTexture(uint32_t index, vexa::CTexture* texture) {
        if (index < kWorkTextureCount) workTextures_[index] = texture;
    }
    vexa::CTexture* getWorkTexture(uint32_t index) const {
        return index < kWorkTextureCount ? workTextures_[index] : nullptr;
    }

    void initialize() { initialized_ = true; }
    bool isInitialized() const { return initialized_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isDrawn() const { return drawn_; }
    void update(float dt) { lastUpdateDt_ = dt; }
    // Pre-pass and main pass of the chain, once per frame.
    void drawChainNow(bool arg);
    void redirectToSceneTarget(uint32_t clearValue) { ++redirects_; }
    // The end of the frame's chain: resolve (unless a mode ran it) and present.
    void finishChain();
    bool eventMacroExecSet(const uint32_t* command) { return false; }
    bool eventMacroExecWait(const uint32_t* command, bool* finished) { return false; }

    // Screen effects added by the game (type, two values, an id, a further
    // value and two words); an id of -1 is no id.
    struct Entry {
        int32_t type = 0;
        int32_t a = 0;
        int32_t value = 0;
        int32_t id = -1;
        int32_t b = 0;
        int32_t c = 0;
        int32_t d = 0;
    };
    void addPostEffect(int32_t type, int32_t a, int32_t value, int32_t id, int32_t b, int32_t c, int32_t d) {
        entries_.push_back({type, a, value, id, b, c, d});
    }
    // Removes every effect with the id; the number removed.
    int removePostEffect(int32_t id);
    const std::vector<Entry>& getPostEffects() const { return entries_; }

    // The brightness-and-contrast pass: two strengths, 0 leaves the picture
    // as it is.
    static constexpr int kContrastStrengthCount = 2;
    void setContrastStrength(int index, float value) {
        if (index >= 0 && index < kContrastStrengthCount) contrastStrength_[index] = value;
    }
    float getContrastStrength(int index) const {
        return index >= 0 && index < kContrastStrengthCount ? contrastStrength_[index] : 0.0f;
    }
    void resetContrast() { contrastStrength_[0] = contrastStrength_[1] = 0.0f; }

    float lastUpdateDt() const { return lastUpdateDt_; }
    int chainDraws() const { return chainDraws_; }
    int resolves() const { return resolves_; }
    int redirects() const { return redirects_; }

private:
    vexa::CTexture* workTextures_[kWorkTextureCount] = {};
    bool initialized_ = false;
    bool enabled_ = false;
    bool drawn_ = false;
    float lastUpdateDt_ = 0;
    int chainDraws_ = 0;
    int resolves_ = 0;
    int redirects_ = 0;
    std::vector<Entry> entries_;
    float contrastStrength_[kContrastStrengthCount] = {};
};
