#pragma once
// The sound front-end's sound-effect entry. The sound system installs the
// output that really plays them; the headless output only records them, so
// tests can see which sounds a screen asked for.
#include <cstdint>
#include <vector>

namespace Sound {

class ISEOutput {
public:
    virtual ~ISEOutput() = default;
    virtual std::int32_t play(std::int32_t id) = 0;
};

// Returns the previous output.
ISEOutput* setSEOutput(ISEOutput* output);
// The handle of the started sound, -1 without an output.
std::int32_t playSE(std::int32_t id);

class RecordingSEOutput : public ISEOutput {
public:
    std::int32_t play(std::int32_t id) override {
        played.push_back(id);
        return std::int32_t(played.size());
    }
    std::int32_t count(std::int32_t id) const {
        std::int32_t n = 0;
        for (std::int32_t p : played) n += p == id;
        return n;
    }
    std::vector<std::int32_t> played;
};

}  // namespace Sound
