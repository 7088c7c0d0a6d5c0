#include "game/save/SaveLoadManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "engine/core/Assert.h"
#include "framework/core/PushBackArray.h"
#include "game/save/EncDec.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveDataInfo.h"
#include "platform/Thread.h"

namespace backend = PlatformSteam::SaveData;

namespace {

std::atomic<bool> gRunInline{false};

constexpr std::size_t kWorkerStack = 0x10000;
constexpr int kAboveNormal = 1;

// The coded form of an image can outgrow the plain one: up to 15 bits per
// byte of the gamma stage over the image and its 261-byte frequency table,
// then alignment and the 16-byte trailer.
std::size_t worstCaseEncodedSize(std::uint32_t plainSize) { return 2 * std::size_t(plainSize) + 1024; }

const char* threadName(int kind) {
    static const char* const names[] = {"SaveLoadManager::Delete", "SaveLoadManager::Exist",
                                        "SaveLoadManager::Load", "SaveLoadManager::Save"};
    return names[kind];
}

// Steps a backend process to its end, reporting progress after each step.
template <class Process, class OnStep>
void runProcess(Process& p, OnStep onStep) {
    p.Update();
    while (p.isBusy()) {
        onStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        p.Update();
    }
    onStep();
}

}  // namespace

SaveLoadManager::SaveLoadManager() = default;

SaveLoadManager::~SaveLoadManager() { join(); }

void SaveLoadManager::setRunInline(bool inlineRun) { gRunInline.store(inlineRun); }

void SaveLoadManager::join() {
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
    m_running.store(false);
}

void SaveLoadManager::observe() {
    if (m_observer) m_observer(m_progress.load(), m_status.load());
}

int SaveLoadManager::Delete(const char* entryName) {
    join();
    m_entryName = entryName ? entryName : "";
    return start(Kind::Delete);
}

int SaveLoadManager::Exist(const std::vector<std::string>& patterns, std::uint32_t kind,
                           std::vector<SaveData::SaveDataInfo>* results) {
    join();
    m_patterns = patterns;
    m_existKind = kind;
    m_results = results;
    return start(Kind::Exist);
}

int SaveLoadManager::Load(const char* entryName, PushBackArray* destination) {
    join();
    m_entryName = entryName ? entryName : "";
    m_image = destination;
    return start(Kind::Load);
}

int SaveLoadManager::Save(const char* entryName, PushBackArray* image, const SaveData::SaveDataInfo* info) {
    join();
    m_entryName = entryName ? entryName : "";
    m_image = image;
    m_info = info;
    return start(Kind::Save);
}

int SaveLoadManager::start(Kind kind) {
    static constexpr std::int32_t running[] = {kDeleteRunning, kExistRunning, kLoadRunning, kSaveRunning};
    m_progress.store(kAccepted);
    m_status.store(running[int(kind)]);
    m_running.store(true);
    observe();
    auto body = [this, kind]() -> std::uint32_t {
        try {
            switch (kind) {
                case Kind::Delete: deleteThread(); break;
                case Kind::Exist: existThread(); break;
                case Kind::Load: loadThread(); break;
                case Kind::Save: saveThread(); break;
            }
        } catch (const std::bad_alloc&) {
            // Out of memory is that request's failure, never the end of the
            // process through an exception leaving the worker.
            static constexpr std::int32_t failed[] = {kDeleteFailed, kExistFailed, kLoadFailed, kSaveFailed};
            m_status.store(failed[int(kind)]);
        }
        observe();
        m_running.store(false);
        return 0;
    };
    if (gRunInline.load()) {
        body();
        return 1;
    }
    m_thread = std::make_unique<platform::Thread>();
    m_thread->setPriority(kAboveNormal);
    if (!m_thread->start(body, threadName(int(kind)), kWorkerStack)) {
        // Without a worker the request still ends, so no caller waits forever.
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::start");
        m_thread.reset();
        static constexpr std::int32_t failed[] = {kDeleteFailed, kExistFailed, kLoadFailed, kSaveFailed};
        m_status.store(failed[int(kind)]);
        m_running.store(false);
        return 0;
    }
    return 1;
}

void SaveLoadManager::deleteThread() {
    backend::Delete p(m_entryName.c_str());
    runProcess(p, [&] {
        if (p.started) m_progress.store(kDeleting);
        observe();
    });
    m_status.store(p.isError() ? kDeleteFailed : p.found ? kDeleted : kNothing);
}

void SaveLoadManager::existThread() {
    backend::Exist p(m_patterns, m_existKind, m_results);
    runProcess(p, [&] { observe(); });
    m_status.store(p.isError() ? kExistFailed : p.found ? kExists : kNothing);
}

void SaveLoadManager::loadThread() {
    if (!m_image || !m_image->data) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::loadThread");
        m_status.store(kLoadFailed);
        return;
    }
    const std::uint32_t size = m_image->size;
    std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[size ? size : 1]());
    if (!scratch) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::loadThread");
        m_status.store(kLoadFailed);
        return;
    }
    backend::Load p(m_entryName.c_str(), scratch.get(), size);
    runProcess(p, [&] {
        if (p.found) m_progress.store(kReading);
        observe();
    });
    if (p.isError()) {
        m_status.store(kLoadFailed);
        return;
    }
    if (!p.found) {
        m_status.store(kNothing);
        return;
    }
    std::uint32_t decoded = 0;
    EncDec codec;
    const bool ok = codec.saveReadWriteEncodeDecodeData(scratch.get(), std::uint32_t(p.bytesRead), size, &decoded,
                                                        false);
    if (!ok || p.bytesRead > decoded) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::loadThread");
    if (ok) {
        std::memcpy(m_image->data, scratch.get(), std::min(decoded, size));
    } else {
        // Damaged data: the status stays "loaded" as the flows expect, and a
        // cleared header makes the parse refuse the image.
        std::memset(m_image->data, 0, std::min<std::uint32_t>(size, 32));
    }
    m_status.store(kLoaded);
}

void SaveLoadManager::saveThread() {
    if (!m_image || !m_image->data || !m_info) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::saveThread");
        m_status.store(kSaveFailed);
        return;
    }
    const std::uint32_t plain = m_image->size;
    const std::size_t capacity = worstCaseEncodedSize(plain);
    std::unique_ptr<std::uint8_t[]> coded(new (std::nothrow) std::uint8_t[capacity]());
    std::uint32_t codedSize = 0;
    EncDec codec;
    if (!coded || capacity > 0xFFFFFFFFu) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::saveThread");
        m_status.store(kSaveFailed);
        return;
    }
    std::memcpy(coded.get(), m_image->data, plain);
    if (!codec.saveReadWriteEncodeDecodeData(coded.get(), plain, std::uint32_t(capacity), &codedSize, true)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::saveThread");
        m_status.store(kSaveFailed);
        return;
    }
    backend::Save p(m_entryName.c_str(), m_info, coded.get(), codedSize);
    runProcess(p, [&] {
        if (p.started) m_progress.store(p.newFile ? kCreating : kOverwriting);
        observe();
    });
    if (p.isError()) vexa::ReportAssertion(__FILE__, __LINE__, "SaveLoadManager::saveThread");
    m_status.store(p.isError() ? kSaveFailed : kSaved);
}
