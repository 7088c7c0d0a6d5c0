#include "game/chara/CharaModelLoader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "game/chara/Chara.h"

namespace {

// Process-wide loader state. It is never destroyed, so characters that
// outlive the program's static objects can still leave the queue; the
// loader thread is stopped at exit by CharaModelLoaderShutdown.
struct CharaModelLoaderState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Chara*> queue;
    Chara* loading = nullptr;
    CharaModelLoader::LoadStep step;
    CharaModelLoader::Mode mode = CharaModelLoader::Mode::kThread;
    std::thread worker;
    bool stopping = false;

    void stopWorker() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (!worker.joinable()) return;
            stopping = true;
        }
        wake.notify_all();
        worker.join();
        std::lock_guard<std::mutex> guard(mutex);
        stopping = false;
    }

    void startWorker();

    // Takes the front request and loads it with the lock released; the
    // character is marked loaded before it stops being the one in work, so
    // that cancel never returns while the step still uses it.
    void loadFront(std::unique_lock<std::mutex>& lock) {
        Chara* chara = queue.front();
        queue.pop_front();
        loading = chara;
        const CharaModelLoader::LoadStep current = step;
        lock.unlock();
        if (current) current(*chara);
        lock.lock();
        chara->setModelLoaded(true);
        loading = nullptr;
        done.notify_all();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            loadFront(lock);
        }
    }
};

CharaModelLoaderState& charaModelLoaderState() {
    static CharaModelLoaderState* state = new CharaModelLoaderState;
    return *state;
}

struct CharaModelLoaderShutdown {
    ~CharaModelLoaderShutdown() { charaModelLoaderState().stopWorker(); }
};

void charaModelLoaderEnsureShutdown() { static CharaModelLoaderShutdown shutdown; }

void CharaModelLoaderState::startWorker() {
    if (worker.joinable()) return;
    charaModelLoaderEnsureShutdown();
    worker = std::thread([this] { run(); });
}

}  // namespace

void CharaModelLoader::setMode(Mode mode) {
    CharaModelLoaderState& s = charaModelLoaderState();
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.mode = mode;
        if (mode == Mode::kThread) {
            if (!s.queue.empty()) s.startWorker();
            s.wake.notify_all();
            return;
        }
    }
    s.stopWorker();
}

CharaModelLoader::Mode CharaModelLoader::getMode() {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.mode;
}

CharaModelLoader::LoadStep CharaModelLoader::setLoadStep(LoadStep step) {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::lock_guard<std::mutex> guard(s.mutex);
    std::swap(s.step, step);
    return step;
}

void CharaModelLoader::loadNow(Chara& chara) {
    CharaModelLoaderState& s = charaModelLoaderState();
    cancel(chara);
    LoadStep current;
    {
        std::lock_guard<std::mutex> guard(s.mutex);
        current = s.step;
    }
    if (current) current(chara);
    chara.setModelLoaded(true);
}

void CharaModelLoader::request(Chara& chara) {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::lock_guard<std::mutex> guard(s.mutex);
    if (s.loading == &chara || std::find(s.queue.begin(), s.queue.end(), &chara) != s.queue.end()) return;
    chara.setModelLoaded(false);
    s.queue.push_back(&chara);
    if (s.mode == Mode::kThread) {
        s.startWorker();
        s.wake.notify_all();
    }
}

void CharaModelLoader::cancel(Chara& chara) {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.queue.erase(std::remove(s.queue.begin(), s.queue.end(), &chara), s.queue.end());
    s.done.wait(lock, [&] { return s.loading != &chara; });
}

std::size_t CharaModelLoader::serviceAll() {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.mode == Mode::kThread) {
        lock.unlock();
        waitIdle();
        return 0;
    }
    std::size_t served = 0;
    while (!s.queue.empty()) {
        s.loadFront(lock);
        ++served;
    }
    return served;
}

void CharaModelLoader::waitIdle() {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.mode == Mode::kOrdered) return;
    s.done.wait(lock, [&] { return s.queue.empty() && !s.loading; });
}

std::size_t CharaModelLoader::getPending() {
    CharaModelLoaderState& s = charaModelLoaderState();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.queue.size() + (s.loading ? 1 : 0);
}
