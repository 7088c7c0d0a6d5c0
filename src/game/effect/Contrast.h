// A full-screen colour fade: one quad over the whole screen whose colour
// moves from a start colour to an end colour of its colour type (fades to
// and from black or white, half-dark overlays, red or blue tints). It is an
// event-command executor addressed by its id, so event sequences start, stop
// and wait for fades, and owners start them directly. A fade that ended on a
// coloured screen keeps drawing that colour until it is stopped or replaced.
#pragma once

#include <cstdint>

#include "game/camera/UtilMove.h"
#include "game/event/EventExec.h"

namespace vexa {
class CShader;
class CVertexBuffer;
class CVertexDeclaration;
}  // namespace vexa

class Contrast : public EventExec {
public:
    static constexpr std::uint32_t kTypeCount = 21;
    // The shader table's row of the full-screen colour shader.
    static constexpr std::int32_t kShaderRow = 35;
    static constexpr std::uint32_t kVertexStride = 20;

    explicit Contrast(std::uint32_t id);
    ~Contrast() override;

    // Types of kTypeCount and above are ignored.
    void start(std::uint32_t type, float seconds);
    void update(float dt);
    void render();
    // True while the fade runs, and once more after it ended: that one extra
    // answer is used up by the call.
    bool isBusy();
    // The quad disappears.
    void stop();
    // Frames the fade waits before it moves.
    void setDelay(std::int32_t frames) { delay_ = frames; }
    // Types 1 and 3 while not yet clear, types 0 and 2 once they began to
    // cover; no other type covers.
    bool isCovering() const;

    std::int32_t getType() const { return type_; }
    std::uint32_t getId() const { return id_; }
    float getRate() const { return rate_; }
    bool isActive() const { return active_; }
    // The colour on screen now (start to end colour by the rate); false when
    // render would draw nothing.
    bool getColor(float out[4]) const;

    // Executor operations.
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;

private:
    bool isDrawn() const;
    void applyParameters();
    // Word 1 of a command (the fade it is for); -1 for a bare command word.
    static std::int32_t addressedId(const EventCommand& command);
    bool waitFade();

    std::int32_t type_ = -1;
    std::uint32_t id_;
    vexa::CVertexDeclaration* declaration_ = nullptr;
    vexa::CVertexBuffer* vertices_ = nullptr;
    vexa::CShader* shader_ = nullptr;
    std::int32_t delay_ = 0;
    std::int32_t countdown_ = 1;
    bool active_ = false;
    UtilMove<float> curve_;
    float rate_ = 0.0f;
    const float* startColor_ = nullptr;
    const float* endColor_ = nullptr;
};
