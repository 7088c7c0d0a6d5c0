// Loads the models of game characters away from the frame that asked for
// them. Requests wait in one queue and are loaded in the order they came:
// by a loader thread (the default), or, in the ordered mode that tests and
// tools use, by serviceAll on the calling thread. What loading a model means
// belongs to the model layer, which installs its load step here; without one
// a model is ready as soon as its turn comes. A character reports whether
// its model has loaded (Chara::isModelLoaded).
#pragma once

#include <cstddef>
#include <functional>

class Chara;

class CharaModelLoader {
public:
    enum class Mode { kThread, kOrdered };
    using LoadStep = std::function<void(Chara&)>;

    // Switching waits for the model being loaded; queued requests stay and
    // are served in the new mode.
    static void setMode(Mode mode);
    static Mode getMode();
    // Returns the previous step.
    static LoadStep setLoadStep(LoadStep step);

    // Loads at once on the calling thread.
    static void loadNow(Chara& chara);
    // Queues the model; the character reports it unloaded until it is done.
    static void request(Chara& chara);
    // Forgets a queued request; waits while the model is being loaded. A
    // character calls it as it is destroyed.
    static void cancel(Chara& chara);
    // Ordered mode: loads every queued model on the calling thread and
    // answers how many. The thread mode waits for its queue instead.
    static std::size_t serviceAll();
    static void waitIdle();
    // Queued and loading requests.
    static std::size_t getPending();
};
