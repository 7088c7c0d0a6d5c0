#include "engine/collision/CCollisionWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/collision/CCharacterController.h"
#include "engine/collision/CCollisionEventTable.h"
#include "engine/collision/CCollisionGrid.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionTree.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/SpinWord.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CJob.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr std::uint16_t kAllocTagCollision = 17;
constexpr float kWiden = 0.0011920929f;

// The world's own broad-phase callback: every pair is accepted.
class AcceptAll : public CCollisionCallback {
public:
    std::uint64_t Invoke(void*, void*) override { return 1; }
};
AcceptAll g_acceptAll;

class LockGuard {
public:
    explicit LockGuard(CCriticalSection* section) : section_(section) {
        if (section_) section_->Enter();
    }
    ~LockGuard() {
        if (section_) section_->Leave();
    }

private:
    CCriticalSection* section_;
};

bool InsideWidened(const Vector4& p, const float max[3], const float min[3], float grow) {
    return p.x >= min[0] - grow && p.x <= max[0] + grow && p.y >= min[1] - grow && p.y <= max[1] + grow &&
           p.z >= min[2] - grow && p.z <= max[2] + grow;
}

CAABB ProxyBounds(const S_CE_PROXY& p) {
    return CAABB{{p.max[0], p.max[1], p.max[2], 0.0f}, {p.min[0], p.min[1], p.min[2], 0.0f}};
}

bool ProxiesOverlap(const S_CE_PROXY& a, const S_CE_PROXY& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a.min[i] < b.max[i] && b.min[i] < a.max[i])) return false;
    return true;
}

float Axis(const Vector4& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

void OverlapTask(void* item) {
    auto* task = static_cast<S_CE_PAIR_TASK*>(item);
    task->output.hit = CCollisionObject::TestIntersection(*task->input.a, *task->input.b);
}

void PenetrationTask(void* item) {
    auto* task = static_cast<S_CE_PAIR_TASK*>(item);
    Vector4 normal{};
    task->output.hit =
        CCollisionObject::ComputePenetration(task->output.onA, task->output.onB, *task->input.a, *task->input.b, &normal);
    task->output.normal[0] = normal.x;
    task->output.normal[1] = normal.y;
    task->output.normal[2] = normal.z;
}

void DetailTask(void* item) {
    auto* task = static_cast<S_CE_DETAIL_TASK*>(item);
    const std::int32_t n = CCollisionObject::GenerateContacts(task->output, *task->input.a, *task->input.b);
    task->output.hasContacts = static_cast<std::uint8_t>(n);
}

// Jobs split `count` records as evenly as they go: the first count mod jobs
// take one more.
void SplitRun(std::uint64_t count, std::uint32_t jobs, std::uint32_t k, std::uint64_t& first, std::uint64_t& n) {
    const std::uint64_t base = count / jobs;
    const std::uint64_t extra = count % jobs;
    first = k * base + std::min<std::uint64_t>(k, extra);
    n = base + (k < extra ? 1 : 0);
}

}  // namespace

// One pair of the job form of the pair stage.
struct CCollisionWorld::JudgeRecord {
    CCollisionObject* a;
    CCollisionObject* b;
    std::int64_t testKind;
    std::uint64_t accepted;
    std::uint64_t userWord;
};

// Runs the module-0 broad-phase callbacks over a run of records.
class CCollisionWorld::JudgeJob : public CJob {
public:
    JudgeJob(const CCollisionWorld* world, JudgeRecord* records, std::uint64_t count)
        : world_(world), records_(records), count_(count) {}
    void Run() override {
        for (std::uint64_t i = 0; i < count_; ++i) {
            JudgeRecord& r = records_[i];
            for (const S_CE_CALLBACK& entry : world_->callbacks_[0]) {
                if (entry.module != 0 || !world_->PolicyHolds(entry, *r.a, *r.b)) continue;
                CCollisionBpPair local{r.a, r.b, 0, r.testKind};
                if (entry.callback->Invoke(&local, nullptr) == 0) {
                    r.accepted = 0;
                    if (local.testKind != -1) r.testKind = local.testKind;
                }
            }
        }
    }

private:
    const CCollisionWorld* world_;
    JudgeRecord* records_;
    std::uint64_t count_;
};

// Runs the module-0 narrow-phase callbacks over a run of (element, output)
// records.
class CCollisionWorld::NarrowJob : public CJob {
public:
    NarrowJob(const CCollisionWorld* world, S_CE_PAIR_TASK** records, std::uint64_t count)
        : world_(world), records_(records), count_(count) {}
    void Run() override {
        for (std::uint64_t i = 0; i < count_; ++i) {
            S_CE_PAIR_TASK* task = records_[i];
            for (const S_CE_CALLBACK& entry : world_->callbacks_[1]) {
                if (entry.module != 0 || !world_->PolicyHolds(entry, *task->input.a, *task->input.b)) continue;
                entry.callback->Invoke(task, &task->output);
            }
        }
    }

private:
    const CCollisionWorld* world_;
    S_CE_PAIR_TASK** records_;
    std::uint64_t count_;
};

CCollisionWorld::CCollisionWorld() : CResource(0) {}

CCollisionWorld* CCollisionWorld::Create(std::uint64_t minimumCapacity, const S_CE_WORLD_SETTINGS* settings) {
    CCollisionSystem* system = CCollisionSystem::GetInstance();
    if (!system) return nullptr;
    IMemoryAllocator* allocator = system->GetAllocator();
    const AllocInfo info{kAllocTagCollision, 0, nullptr};
    void* memory = allocator->Align(sizeof(CCollisionWorld), 16, &info);
    if (!memory) return nullptr;
    auto* world = new (memory) CCollisionWorld();
    if (settings) world->settings_ = *settings;
    S_CE_WORLD_SETTINGS& s = world->settings_;
    s.initialCapacity = std::max(s.initialCapacity, minimumCapacity);
    if (!s.growth) s.growth = s.initialCapacity;
    if (!s.taskCapacity) s.taskCapacity = s.initialCapacity;
    if (!s.taskGrowth) s.taskGrowth = s.taskCapacity;
    if (!s.broadPhaseAllocator) s.broadPhaseAllocator = allocator;
    if (!s.taskAllocator) s.taskAllocator = allocator;
    world->tempAllocator_ = system->GetFileAllocator() ? system->GetFileAllocator() : allocator;
    if (!world->Initialize()) {
        world->~CCollisionWorld();
        allocator->Free(memory);
        return nullptr;
    }
    return world;
}

bool CCollisionWorld::Initialize() {
    objects_.reserve(settings_.initialCapacity);
    capacity_ = settings_.initialCapacity;
    listA_.SetItemSize(sizeof(S_CE_PAIR_TASK));
    listB_.SetItemSize(sizeof(S_CE_DETAIL_TASK));
    listA_.Initialize(settings_.taskAllocator, tempAllocator_);
    listB_.Initialize(settings_.taskAllocator, tempAllocator_);
    callbacks_[0].push_back(S_CE_CALLBACK{&g_acceptAll, 1, 0, 1});
    if (settings_.treeMode) {
        tree_ = std::make_unique<CCollisionTree>(&objects_, settings_.growth);
        if (!tree_->Reserve(capacity_)) return false;
    } else {
        grid_ = std::make_unique<CCollisionGrid>(&objects_, settings_.primarySlabs, settings_.secondarySlabs);
        if (!grid_->Reserve(capacity_)) return false;
    }
    events_ = std::make_unique<CCollisionEventTable>();
    CSystem* engine = CSystem::Get();
    lock_ = engine ? engine->CreateCriticalSection() : nullptr;
    return lock_ != nullptr;
}

CCollisionWorld::~CCollisionWorld() {
    if (grid_ || tree_) RemoveAllObjects();
    grid_.reset();
    tree_.reset();
    events_.reset();
    listA_.Release();
    listB_.Release();
    if (lock_) {
        CResource::LockedRelease(lock_);
        lock_ = nullptr;
    }
    if (CCollisionSystem* system = CCollisionSystem::GetInstance()) system->RemoveWorld(this);
}

void CCollisionWorld::Destroy() {
    CCollisionSystem* system = CCollisionSystem::GetInstance();
    IMemoryAllocator* allocator = system ? system->GetAllocator() : nullptr;
    this->~CCollisionWorld();
    if (allocator) allocator->Free(this);
}

bool CCollisionWorld::ContainsObject(const CCollisionObject* object) const {
    LockGuard guard(lock_);
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

bool CCollisionWorld::AddObject(CCollisionObject* object) {
    if (!object || ContainsObject(object)) return false;
    LockGuard guard(lock_);
    if (objects_.size() >= kMaxObjects) return false;
    if (objects_.size() >= capacity_) {
        const std::uint64_t grown = capacity_ + settings_.growth;
        if (grid_ && !grid_->Reserve(grown)) return false;
        objects_.reserve(grown);
        capacity_ = grown;
    }
    objects_.push_back(object);
    object->AddRef();
    object->world_ = this;
    object->worldIndex_ = objects_.size() - 1;
    if (grid_) grid_->AddDirty(object);
    object->dirty_ = 1;
    dirty_ = 1;
    return true;
}

void CCollisionWorld::RemoveObject(CCollisionObject* object) {
    if (!object) return;
    LockGuard guard(lock_);
    auto it = std::find(objects_.begin(), objects_.end(), object);
    if (it == objects_.end()) return;
    const std::uint64_t i = static_cast<std::uint64_t>(it - objects_.begin());
    const std::uint64_t last = objects_.size() - 1;
    if (grid_)
        grid_->RemoveObject(i, last);
    else
        tree_->RemoveObjectSlot(i, last);
    std::swap(objects_[i], objects_[last]);
    objects_[i]->worldIndex_ = i;
    objects_.pop_back();
    object->world_ = nullptr;
    object->worldIndex_ = kNoWorldIndex;
    dirty_ = 1;
    for (int slot = 0; slot < 32; ++slot)
        if (object->registrationBits >> slot & 1u) events_->RemoveObjectFromChannel(slot, object);
    object->Release();
}

void CCollisionWorld::RemoveAllObjects() {
    LockGuard guard(lock_);
    if (events_) events_->RemoveAllChannels();
    std::vector<CCollisionObject*> gone;
    gone.swap(objects_);
    objects_.reserve(capacity_);
    if (grid_)
        grid_->RemoveAll();
    else if (tree_)
        tree_->Clear();
    for (CCollisionObject* object : gone) {
        object->world_ = nullptr;
        object->worldIndex_ = kNoWorldIndex;
        object->Release();
    }
    dirty_ = 1;
    listA_.Clear();
    listB_.Clear();
}

void CCollisionWorld::VisitObjects(CCollisionObjectVisitor& visitor) const {
    LockGuard guard(lock_);
    for (CCollisionObject* object : objects_)
        if (!visitor.Test(object)) return;
}

void CCollisionWorld::AddController(CCharacterController* controller) {
    if (!controller) return;
    controller->SetWorld(this);
    AddObject(controller->GetCapsule());
}

void CCollisionWorld::RemoveController(CCharacterController* controller) {
    if (!controller || controller->GetWorld() != this) return;
    RemoveObject(controller->GetCapsule());
    controller->SetWorld(nullptr);
}

float CCollisionWorld::MinControllerFraction(CCharacterController& controller, std::uint8_t flag) const {
    float t = 1.0f;
    for (CCollisionObject* object : objects_) {
        const float f = controller.SweepAgainst(object, flag);
        if (f < t) t = f;
    }
    return t;
}

void CCollisionWorld::ForEachControllerStep(CCharacterController& controller, std::uint8_t flag) const {
    for (CCollisionObject* object : objects_) controller.CollectContacts(object, flag);
}

void CCollisionWorld::MarkDirty(CCollisionObject* object) {
    if (grid_) grid_->MarkDirty(object);
}

void CCollisionWorld::SetAllDirty(std::uint8_t flag) {
    for (CCollisionObject* object : objects_) object->SetDirty(flag);
}

bool CCollisionWorld::UpdateBroadPhase(std::uint8_t parallel, const CAABB* regions, std::uint32_t regionCount,
                                       IJobDispatcher* dispatcher, std::uint8_t treeFlag) {
    LockGuard guard(lock_);
    bool ok;
    if (tree_) {
        const CCollisionSystem* system = CCollisionSystem::GetInstance();
        tree_->SetParallel(parallel && system && system->IsParallel());
        ok = tree_->Update(dispatcher, regions, regionCount, treeFlag);
    } else {
        const CCollisionSystem* system = CCollisionSystem::GetInstance();
        grid_->SetParallel(parallel && system && system->IsParallel());
        ok = grid_->Update(regions, regionCount, dispatcher);
    }
    dirty_ = 0;
    return ok;
}

bool CCollisionWorld::SetCallback(std::uint16_t module, std::int32_t kind, std::uint32_t policy,
                                  CCollisionCallback* callback) {
    if (kind != 0 && kind != 1) return false;
    SpinWordGuard guard(stepLock_);
    const S_CE_CALLBACK entry{callback, policy, module, 1ull << (module % 32)};
    for (S_CE_CALLBACK& e : callbacks_[kind]) {
        if (e.module == module) {
            e = entry;
            return true;
        }
    }
    callbacks_[kind].push_back(entry);
    return true;
}

bool CCollisionWorld::PolicyHolds(const S_CE_CALLBACK& entry, const CCollisionObject& a,
                                  const CCollisionObject& b) const {
    if (!entry.callback) return false;
    const bool inA = (a.GetLayerBits() & entry.moduleBit) != 0;
    const bool inB = (b.GetLayerBits() & entry.moduleBit) != 0;
    switch (entry.policy) {
        case 0: return inA && inB;
        case 1: return inA || inB;
        case 2: return inA != inB;
        default: return false;
    }
}

bool CCollisionWorld::SetPairTest(const CCollisionBpPair& pair) {
    if (judged_.testKind == -1 || (judged_.testKind == 0 && pair.testKind == 1) || pair.testKind == 3)
        judged_ = pair;
    return true;
}

bool CCollisionWorld::EnqueuePairTask(const CCollisionBpPair& pair) {
    if (pair.testKind != 0 && pair.testKind != 1) return false;
    S_CE_PAIR_TASK task{};
    task.input = pair;
    return EnqueueTaskA(&task, pair.testKind == 0 ? OverlapTask : PenetrationTask);
}

bool CCollisionWorld::EnqueueDetailTask(const CCollisionBpPair& pair) {
    S_CE_DETAIL_TASK task{};
    task.input = pair;
    return EnqueueTaskB(&task, DetailTask);
}

bool CCollisionWorld::EnqueueTaskA(const void* element, TaskFunction function) {
    return listA_.Add(S_CE_TASK_DESC{element, function, {0, 0}, settings_.taskCapacity, settings_.taskGrowth});
}

bool CCollisionWorld::EnqueueTaskB(const void* element, TaskFunction function) {
    return listB_.Add(S_CE_TASK_DESC{element, function, {0, 0}, settings_.taskCapacity, settings_.taskGrowth});
}

std::span<const S_CE_PAIR_TASK> CCollisionWorld::GetTasks() const {
    if (!listA_.Count()) return {};
    return {static_cast<const S_CE_PAIR_TASK*>(listA_.Item(0)), listA_.Count()};
}

std::span<const S_CE_DETAIL_TASK> CCollisionWorld::GetDetailTasks() const {
    if (!listB_.Count()) return {};
    return {static_cast<const S_CE_DETAIL_TASK*>(listB_.Item(0)), listB_.Count()};
}

template <class Fn>
void CCollisionWorld::ForEachPackedPair(Fn&& fn) const {
    if (tree_) {
        for (std::uint32_t packed : tree_->GetPairs()) fn(packed);
        return;
    }
    for (int cell = 0; cell < CCollisionGrid::kCells; ++cell)
        for (std::uint32_t packed : grid_->CellPairs(cell)) fn(packed);
}

std::uint64_t CCollisionWorld::PairCount() const { return tree_ ? tree_->GetPairCount() : grid_->CountPairs(); }

// Steps 4.2 (for the callbacks not yet asked) and 4.3 of a judged pair: the
// pair under judgement holds the objects, user word and test kind so far.
bool CCollisionWorld::JudgeRest(CCollisionBpPair pair, bool rejected, bool onlyOtherModules) {
    judged_ = pair;
    CCollisionObject* a = pair.a;
    CCollisionObject* b = pair.b;
    for (const S_CE_CALLBACK& entry : callbacks_[0]) {
        if (onlyOtherModules && entry.module == 0) continue;
        if (!PolicyHolds(entry, *a, *b)) continue;
        CCollisionBpPair local{a, b, 0, -1};
        if (entry.callback->Invoke(&local, nullptr) == 0) {
            rejected = true;
            if (local.testKind != -1) judged_.testKind = local.testKind;
        }
    }
    if (!rejected) {
        if (judged_.testKind == -1) judged_.testKind = 1;
        return EnqueuePairTask(judged_);
    }
    if (judged_.testKind != -1) return EnqueuePairTask(judged_);
    return true;
}

bool CCollisionWorld::JudgeSerial() {
    bool result = true;
    ForEachPackedPair([&](std::uint32_t packed) {
        // Every pair starts from a user word of 0, as the job form does.
        const CCollisionBpPair pair{objects_[packed & 0xFFFF], objects_[packed >> 16], 0, -1};
        result = JudgeRest(pair, false, false) && result;
    });
    return result;
}

bool CCollisionWorld::JudgeOnJobs(IJobDispatcher& dispatcher, bool& failed) {
    failed = false;
    const std::uint64_t pairs = PairCount();
    if (pairs == 0) return true;
    const AllocInfo info{kAllocTagCollision, 0, nullptr};
    auto* records = static_cast<JudgeRecord*>(tempAllocator_->Align(pairs * sizeof(JudgeRecord), 16, &info));
    if (!records) {
        failed = true;
        return false;
    }
    std::uint64_t n = 0;
    ForEachPackedPair([&](std::uint32_t packed) {
        if (n < pairs) records[n++] = JudgeRecord{objects_[packed & 0xFFFF], objects_[packed >> 16], -1, 1, 0};
    });
    const auto jobs = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, CParallelTaskList::kMaxJobs));
    auto* jobRecords = static_cast<JudgeJob*>(tempAllocator_->Align(jobs * sizeof(JudgeJob), 16, &info));
    if (!jobRecords) {
        tempAllocator_->Free(records);
        failed = true;
        return false;
    }
    dispatcher.Begin(jobs);
    for (std::uint32_t k = 0; k < jobs; ++k) {
        std::uint64_t first, count;
        SplitRun(n, jobs, k, first, count);
        dispatcher.Submit(new (&jobRecords[k]) JudgeJob(this, records + first, count));
    }
    dispatcher.Wait();
    for (std::uint32_t k = 0; k < jobs; ++k) jobRecords[k].~JudgeJob();
    tempAllocator_->Free(jobRecords);

    bool result = true;
    for (std::uint64_t i = 0; i < n; ++i) {
        const JudgeRecord& r = records[i];
        result = JudgeRest(CCollisionBpPair{r.a, r.b, r.userWord, r.testKind}, r.accepted == 0, true) && result;
    }
    tempAllocator_->Free(records);
    return result;
}

void CCollisionWorld::RunList(CParallelTaskList& list, bool parallel, IJobDispatcher* dispatcher) {
    // Without job records the batch runs here instead: a list left unrun
    // would keep the dispatch waiting for it forever.
    if (parallel && dispatcher) {
        if (!list.RunOnDispatcher(*dispatcher)) list.RunSerial();
    } else if (parallel)
        list.RunParallel();
    else
        list.RunSerial();
    list.Rewind();
}

bool CCollisionWorld::Step(std::uint8_t clearTasks, const CAABB* regions, std::uint32_t regionCount) {
    S_CE_STEP_OPTIONS options;
    options.clearTasks = clearTasks;
    options.regions = regions;
    options.regionCount = regionCount;
    return Step(options);
}

bool CCollisionWorld::Step(const S_CE_STEP_OPTIONS& options) {
    SpinWordGuard step(stepLock_);
    const CCollisionSystem* system = CCollisionSystem::GetInstance();
    const bool parallel = system && system->IsParallel();
    const bool parallelA = parallel && options.parallelA;
    const bool parallelB = parallel && options.parallelB;
    bool result;
    {
        LockGuard guard(lock_);
        if (tree_) {
            tree_->SetParallel(parallel && options.parallelBroadPhase);
            result = tree_->Update(options.dispatcher, options.regions, options.regionCount, options.treeFlag);
        } else {
            grid_->SetParallel(parallel && options.parallelBroadPhase);
            result = grid_->Update(options.regions, options.regionCount, options.dispatcher);
        }
    }
    dirty_ = 0;
    if (options.clearTasks) {
        listA_.Clear();
        listB_.Clear();
    }
    if (result) {
        if (tree_)
            tree_->ClearDirtyFlags();
        else
            grid_->ClearDirty(1);
    }

    if (options.judgeOnJobs && options.dispatcher) {
        bool failed = false;
        const bool judged = JudgeOnJobs(*options.dispatcher, failed);
        if (failed) return false;
        result = result && judged;
    } else {
        result = JudgeSerial() && result;
    }
    RunList(listB_, parallelB, options.dispatcher);
    RunList(listA_, parallelA, options.dispatcher);
    return result;
}

bool CCollisionWorld::DispatchResults(std::uint8_t parallel, IJobDispatcher* dispatcher) {
    SpinWordGuard step(stepLock_);
    while (!listA_.IsFinished()) SpinPause();
    events_->BeginFrame();
    bool result = true;
    listA_.Rewind();
    if (parallel && dispatcher) {
        const std::uint64_t count = listA_.Count();
        const AllocInfo info{kAllocTagCollision, 0, nullptr};
        IMemoryAllocator* allocator = CCollisionSystem::GetInstance()->GetAllocator();
        auto* records = count ? static_cast<S_CE_PAIR_TASK**>(allocator->Align(count * sizeof(void*), 16, &info))
                              : nullptr;
        if (count && !records) {
            events_->EndFrame();
            return false;
        }
        std::uint64_t n = 0;
        while (auto* task = static_cast<S_CE_PAIR_TASK*>(listA_.NextResult())) {
            if (!task->output.hit) continue;
            if (events_->HasChannels() && events_->ReportPair(task->input.a, task->input.b, &task->output)) continue;
            records[n++] = task;
            for (const S_CE_CALLBACK& entry : callbacks_[1]) {
                if (entry.module == 0 || !PolicyHolds(entry, *task->input.a, *task->input.b)) continue;
                entry.callback->Invoke(task, &task->output);
            }
        }
        if (n) {
            const auto jobs = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, CParallelTaskList::kMaxJobs));
            auto* jobRecords = static_cast<NarrowJob*>(allocator->Align(jobs * sizeof(NarrowJob), 16, &info));
            if (!jobRecords) {
                result = false;
            } else {
                dispatcher->Begin(jobs);
                for (std::uint32_t k = 0; k < jobs; ++k) {
                    std::uint64_t first, c;
                    SplitRun(n, jobs, k, first, c);
                    dispatcher->Submit(new (&jobRecords[k]) NarrowJob(this, records + first, c));
                }
                dispatcher->Wait();
                for (std::uint32_t k = 0; k < jobs; ++k) jobRecords[k].~NarrowJob();
                allocator->Free(jobRecords);
            }
        }
        allocator->Free(records);
        if (!result) {
            events_->EndFrame();
            return false;
        }
    } else {
        while (auto* task = static_cast<S_CE_PAIR_TASK*>(listA_.NextResult())) {
            if (!task->output.hit) continue;
            if (events_->HasChannels() && events_->ReportPair(task->input.a, task->input.b, &task->output)) continue;
            for (const S_CE_CALLBACK& entry : callbacks_[1]) {
                if (!PolicyHolds(entry, *task->input.a, *task->input.b)) continue;
                entry.callback->Invoke(task, &task->output);
            }
        }
    }
    listB_.Rewind();
    while (auto* task = static_cast<S_CE_DETAIL_TASK*>(listB_.NextResult())) {
        if (!task->output.hasContacts) continue;
        if (events_->HasChannels() && events_->ReportPair(task->input.a, task->input.b, &task->output)) continue;
        for (const S_CE_CALLBACK& entry : callbacks_[1]) {
            if (!PolicyHolds(entry, *task->input.a, *task->input.b)) continue;
            entry.callback->Invoke(task, &task->output);
        }
    }
    events_->EndFrame();
    return result;
}

void CCollisionWorld::ReportDetailTasks() {
    listB_.Rewind();
    events_->BeginFrame();
    while (auto* task = static_cast<S_CE_DETAIL_TASK*>(listB_.NextResult())) {
        if (!task->output.hasContacts) continue;
        if (events_->HasChannels() && events_->ReportPair(task->input.a, task->input.b, &task->output)) continue;
        // The short form: the first contact's opening bytes and the hit byte.
        struct {
            unsigned char head[32];
            std::uint8_t hit;
        } reduced{};
        std::memcpy(reduced.head, &task->output, sizeof(reduced.head));
        reduced.hit = task->output.hasContacts;
        events_->ReportPair(task->input.a, task->input.b, &reduced);
    }
    events_->EndFrame();
}

int CCollisionWorld::AddEventChannel(const S_CE_EVENT_DESC& desc, ICollisionEventListener* listener) {
    return events_->AddChannel(desc, listener);
}

bool CCollisionWorld::RemoveEventChannel(int slot) { return events_->RemoveChannel(slot); }
bool CCollisionWorld::JoinEventChannels(CCollisionObject* object) { return events_->AddObject(object); }
bool CCollisionWorld::LeaveEventChannels(CCollisionObject* object) { return events_->RemoveObject(object); }

bool CCollisionWorld::BindEventGroup(int slot, std::uint32_t b, int role, std::uint32_t kind) {
    const S_CE_EVENT_CHANNEL* channel = events_->GetChannel(slot);
    if (!channel || channel->desc.kind != kind) return false;
    if (!events_->AddChannelGroup(slot, b, kind == 0 ? role : 0)) return false;
    LockGuard guard(lock_);
    for (CCollisionObject* object : objects_) {
        const std::uint64_t g = object->GetGroup();
        if (!g || static_cast<std::uint32_t>(__builtin_ctzll(g)) != b) continue;
        const bool joined = events_->AddObjectToChannel(slot, object, kind == 0 ? role : 0, kind == 1, kind == 2);
        if (!joined && kind == 1) return false;
    }
    return true;
}

bool CCollisionWorld::UnbindEventGroup(int slot, std::uint32_t b) {
    const bool result = events_->RemoveChannelGroup(slot, b);
    LockGuard guard(lock_);
    for (CCollisionObject* object : objects_) {
        const std::uint64_t g = object->GetGroup();
        if (g && static_cast<std::uint32_t>(__builtin_ctzll(g)) == b) events_->RemoveObjectFromChannel(slot, object);
    }
    return result;
}

bool CCollisionWorld::MaskPasses(const CCollisionObject& object, std::uint64_t mask, std::uint8_t mode) {
    if (!mask) return true;
    const bool meets = (object.GetGroup() & mask) != 0;
    return mode ? meets : !meets;
}

std::uint64_t CCollisionWorld::OverlapQuery(CCollisionObject* query, std::uint64_t capacity,
                                            CCollisionObject** out) const {
    S_CE_OVERLAP_QUERY record;
    record.query = query;
    record.capacity = capacity;
    record.output = out;
    record.maskMode = 1;
    return OverlapQuery(record);
}

std::uint64_t CCollisionWorld::OverlapQuery(const S_CE_OVERLAP_QUERY& q) const {
    CCollisionObject* query = q.query;
    if (!query || !q.output || q.capacity == 0) return 0;
    if (tree_) return tree_->OverlapQuery(query, q.capacity, q.output, q.mask, q.maskMode, q.filter);
    CAABB box;
    query->GetWorldAABB(box);
    const CAABB& bounds = grid_->Bounds();
    if (!(box.min.x <= bounds.max.x && bounds.min.x <= box.max.x && box.min.y <= bounds.max.y &&
          bounds.min.y <= box.max.y && box.min.z <= bounds.max.z && bounds.min.z <= box.max.z))
        return 0;
    const int p = grid_->PrimaryAxis();
    const int s = grid_->SecondaryAxis();
    const float range[4] = {Axis(box.min, p), Axis(box.max, p), Axis(box.min, s), Axis(box.max, s)};
    const CCollisionGrid::CandidateBits bits = grid_->QueryBits(q.scratch);
    grid_->GatherCandidates(bits, range);
    S_CE_PROXY queryProxy;
    CCollisionGrid::ComputeProxyBox(queryProxy, query);
    const auto& proxies = grid_->Proxies();
    std::uint64_t found = 0;
    for (std::uint64_t i = 0; i < bits.words * 32ull && found < q.capacity; ++i) {
        if (!(bits.bits[i / 32] >> (i % 32) & 1u) || i >= objects_.size() || i >= proxies.size()) continue;
        if (!ProxiesOverlap(proxies[i], queryProxy)) continue;
        CCollisionObject* candidate = objects_[i];
        if (!PassesQuery(*candidate, q.mask, q.maskMode, q.filter)) continue;
        if (CCollisionObject::TestIntersection(*candidate, *query)) q.output[found++] = candidate;
    }
    return found;
}

CCollisionObject* CCollisionWorld::RayCastClosest(S_CE_RAY_QUERY& query) const {
    if (tree_) return tree_->RayCastClosest(query);
    const CAABB& bounds = grid_->Bounds();
    if (objects_.empty() || bounds.max.x < bounds.min.x) return nullptr;
    CRay ray{withW(query.origin, 0.0f), withW(query.direction, 0.0f)};
    S_RAY_HIT boundsHit;
    if (!IntersectRayAABB(boundsHit, bounds, ray)) return nullptr;
    const float maxDistance = query.maxDistance;
    const float boundsMax[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
    const float boundsMin[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
    Vector4 start;
    float length;
    if (InsideWidened(ray.origin, boundsMax, boundsMin, kWiden)) {
        start = ray.origin;
        length = std::min(boundsHit.t, maxDistance);
    } else {
        start = madd(ray.origin, ray.direction, boundsHit.t - 1.0f);
        const float d = len3(sub(start, ray.origin));
        if (d * d > maxDistance * maxDistance) return nullptr;
        length = maxDistance - d;
    }
    const float w = grid_->PrimarySlabWidth();
    if (std::fabs(w) <= 1.1920929e-5f || std::isnan(length)) return nullptr;
    const auto steps = static_cast<std::uint64_t>(std::ceil(length / w));
    const CRay march{withW(start, 0.0f), ray.direction};
    const int p = grid_->PrimaryAxis();
    const int s = grid_->SecondaryAxis();
    const auto& proxies = grid_->Proxies();
    const CCollisionGrid::CandidateBits bits = grid_->QueryBits(query.scratch);
    for (std::uint64_t k = 0; k < steps; ++k) {
        const Vector4 e0 = madd(start, ray.direction, static_cast<float>(k) * w);
        const Vector4 e1 = madd(start, ray.direction, static_cast<float>(k + 1) * w);
        S_CE_PROXY stepBox;
        for (int a = 0; a < 3; ++a) {
            float lo = std::min(Axis(e0, a), Axis(e1, a));
            float hi = std::max(Axis(e0, a), Axis(e1, a));
            if (lo == hi) hi = lo + w * 0.001f;
            stepBox.min[a] = lo;
            stepBox.max[a] = hi;
        }
        const float range[4] = {stepBox.min[p], stepBox.max[p], stepBox.min[s], stepBox.max[s]};
        grid_->GatherCandidates(bits, range);
        const float reach = static_cast<float>(k + 1) * w;
        const float limit = std::min(reach * reach, maxDistance * maxDistance);
        float best = limit;
        CCollisionObject* hit = nullptr;
        Vector4 hitPoint{}, hitNormal{};
        for (std::uint64_t i = 0; i < bits.words * 32ull; ++i) {
            if (!(bits.bits[i / 32] >> (i % 32) & 1u) || i >= objects_.size() || i >= proxies.size()) continue;
            const S_CE_PROXY& proxy = proxies[i];
            if (!ProxiesOverlap(proxy, stepBox)) continue;
            if (!InsideWidened(march.origin, proxy.max, proxy.min, kWiden)) {
                S_RAY_HIT entry;
                if (!IntersectRayAABB(entry, ProxyBounds(proxy), march)) continue;
                if (entry.t * entry.t > best) continue;
            }
            CCollisionObject* candidate = objects_[i];
            if (!MaskPasses(*candidate, query.mask, query.maskMode)) continue;
            if (query.filter && !query.filter->Accept(candidate)) continue;
            Vector4 point, normal;
            if (!candidate->DispatchShapeQuery(point, normal, march)) continue;
            const float d2 = lenSq3(sub(point, march.origin));
            if (d2 <= limit && d2 < best) {
                best = d2;
                hit = candidate;
                hitPoint = point;
                hitNormal = normal;
            }
        }
        if (hit) {
            query.hitPoint = withW(hitPoint, 0.0f);
            query.hitNormal = withW(hitNormal, 0.0f);
            query.hitObject = hit;
            return hit;
        }
    }
    return nullptr;
}

CCollisionObject* CCollisionWorld::RayCastPoint(Vector4& point, Vector4& normal, const Vector4& origin,
                                                const Vector4& direction, float maxDistance) const {
    S_CE_RAY_QUERY query;
    query.origin = origin;
    query.direction = direction;
    query.maxDistance = maxDistance;
    query.maskMode = 1;
    CCollisionObject* hit = RayCastClosest(query);
    if (hit) {
        point = query.hitPoint;
        normal = query.hitNormal;
    }
    return hit;
}

float CCollisionWorld::GroundHeight(float x, float z, std::uint64_t mask, float lower, float upper,
                                    void* scratch) const {
    if (!(upper - lower > 0.0f)) return FLT_MAX;
    S_CE_RAY_QUERY query;
    query.origin = {x, upper, z, 0.0f};
    query.direction = {0.0f, -1.0f, 0.0f, 0.0f};
    query.maxDistance = upper - lower;
    query.mask = mask;
    query.maskMode = 0;
    query.scratch = scratch;
    return RayCastClosest(query) ? query.hitPoint.y : FLT_MAX;
}

}  // namespace vexa
