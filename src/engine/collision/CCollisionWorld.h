#pragma once
// One set of collision objects with its grid broad phase, the callbacks that
// judge and receive pairs, the pair tasks of a step and the queries between
// steps. The collision system owns one reference to every world it made.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/collision/CParallelTaskList.h"
#include "engine/core/CResource.h"
#include "engine/geometry/Contact.h"
#include "engine/math/Vector.h"

namespace vexa {

class CCharacterController;
class CCollisionEventTable;
class CCollisionGrid;
class CCollisionTree;
class ICollisionEventListener;
struct S_CE_EVENT_DESC;
class CCollisionObject;
class CCriticalSection;
class IMemoryAllocator;
class IJobDispatcher;
struct CAABB;

struct S_CE_WORLD_SETTINGS {
    std::uint64_t initialCapacity = 32;
    std::uint64_t growth = 0;
    std::uint64_t taskCapacity = 0;
    std::uint64_t taskGrowth = 0;
    IMemoryAllocator* broadPhaseAllocator = nullptr;
    IMemoryAllocator* taskAllocator = nullptr;
    std::uint64_t primarySlabs = 8;
    std::uint64_t secondarySlabs = 4;
    std::uint32_t reserved[4] = {3, 3, 0, 0};
    std::uint8_t treeMode = 0;
};

// The pair as the broad-phase callbacks see it: with the grid, A is the
// object of the larger world index.
struct CCollisionBpPair {
    CCollisionObject* a;
    CCollisionObject* b;
    std::uint64_t userWord;
    std::int64_t testKind;  // -1 undecided, 0 overlap, 1 overlap with points and normal
};

struct S_CE_BNP_OUTPUT {
    Vector4 onA;
    Vector4 onB;
    std::uint8_t hit;
    float normal[3];
};

struct S_CE_PAIR_TASK {
    CCollisionBpPair input;
    S_CE_BNP_OUTPUT output;
};
static_assert(sizeof(CCollisionBpPair) == 32 && sizeof(S_CE_PAIR_TASK) == 80, "task list A elements");

// A detailed pair test: the contacts of the pair; the contact set's
// has-contacts byte is the hit byte.
struct S_CE_DETAIL_TASK {
    CCollisionBpPair input;
    S_CONTACT_SET output;
};

// The switches of a step. The parallel ones take effect only while the
// collision system's parallel flag is on.
struct S_CE_STEP_OPTIONS {
    std::uint8_t parallelA = 0;
    std::uint8_t parallelB = 0;
    std::uint8_t parallelBroadPhase = 0;
    std::uint8_t clearTasks = 1;
    std::uint8_t judgeOnJobs = 0;
    IJobDispatcher* dispatcher = nullptr;
    const CAABB* regions = nullptr;
    std::uint32_t regionCount = 0;
    std::uint8_t treeFlag = 0;
};

// A callback of the world: broad-phase callbacks get the pair in `input`
// (and null output); narrow-phase callbacks get the task and its output.
class CCollisionCallback {
public:
    virtual ~CCollisionCallback() = default;
    virtual std::uint64_t Invoke(void* input, void* output) = 0;
};

struct S_CE_CALLBACK {
    CCollisionCallback* callback;
    std::uint32_t policy;  // 0 both objects, 1 either, 2 exactly one carries the module bit
    std::uint16_t module;
    std::uint64_t moduleBit;
};

// Decides per object whether a query looks at it.
class CCollisionQueryFilter {
public:
    virtual ~CCollisionQueryFilter() = default;
    virtual bool Accept(CCollisionObject* object) = 0;
};

// Scratch storage (queries): room for two candidate bitsets of the world's
// object count (CCollisionWorld::GetQueryScratchSize), 4-byte aligned. A
// query given its own may run at the same time as other queries; queries
// without it must not overlap.
struct S_CE_OVERLAP_QUERY {
    CCollisionObject* query = nullptr;
    std::uint64_t capacity = 0;
    CCollisionObject** output = nullptr;
    CCollisionQueryFilter* filter = nullptr;
    std::uint64_t mask = 0;
    std::uint8_t maskMode = 0;
    void* scratch = nullptr;
};

struct S_CE_RAY_QUERY {
    Vector4 hitPoint{};
    Vector4 hitNormal{};
    Vector4 origin{};
    Vector4 direction{};
    std::uint32_t options = 0;
    std::uint32_t reserved = 0;
    CCollisionObject* hitObject = nullptr;
    CCollisionQueryFilter* filter = nullptr;
    std::uint64_t mask = 0;
    float maxDistance = 0.0f;
    std::uint8_t maskMode = 0;
    void* scratch = nullptr;
};

// The ground-height request as the framework passes it.
struct S_CE_GROUND_QUERY {
    float x;
    float z;
    std::uint64_t mask;
    float lower;
    float upper;
    void* scratch;
};

// Every hit of a ray, marched from its start (in steps with the grid, by
// distance order only when a point list is kept with the tree).
struct S_CE_RAY_HITS_QUERY {
    Vector4 origin{};
    Vector4 direction{};  // unit length
    std::uint32_t options = 0;
    std::uint32_t capacity = 0;
    CCollisionObject** objects = nullptr;
    std::int32_t count = 0;
    Vector4* points = nullptr;   // w 1
    Vector4* normals = nullptr;  // w 0
    CCollisionQueryFilter* filter = nullptr;
    std::uint64_t mask = 0;
    float maxDistance = 0.0f;
    std::uint8_t maskMode = 0;
    void* scratch = nullptr;
};

// A sphere moved along a unit direction: one entry per contact (a height
// map may give several with `severalContacts`).
struct S_CE_SWEEP_QUERY {
    Vector4 centre{};
    Vector4 direction{};
    float maxDistance = 0.0f;
    float radius = 0.0f;
    std::int32_t capacity = 0;
    CCollisionObject** objects = nullptr;
    std::int32_t count = 0;
    Vector4* points = nullptr;  // on the obstacle, w 1
    Vector4* normals = nullptr;
    CCollisionQueryFilter* filter = nullptr;
    std::uint64_t mask = 0;
    std::uint8_t maskMode = 0;
    void* scratch = nullptr;
    std::uint8_t severalContacts = 0;
};

// Visits a world's objects in order until Test answers false.
class CCollisionObjectVisitor {
public:
    virtual ~CCollisionObjectVisitor() = default;
    virtual bool Test(CCollisionObject* object) = 0;
};

class CCollisionWorld : public CResource {
public:
    static constexpr std::uint64_t kMaxObjects = 65536;  // grid pairs carry 16-bit indices

    // Made through the collision system's allocator; null when anything is
    // refused (nothing stays allocated).
    static CCollisionWorld* Create(std::uint64_t minimumCapacity, const S_CE_WORLD_SETTINGS* settings);
    void Destroy() override;

    const S_CE_WORLD_SETTINGS& GetSettings() const { return settings_; }
    // Exactly one of the two broad phases, chosen by the settings' tree mode.
    CCollisionGrid* GetGrid() const { return grid_.get(); }
    CCollisionTree* GetTree() const { return tree_.get(); }
    std::uint8_t IsDirty() const { return dirty_; }

    // False for null, an object already here, or a world at its 16-bit limit.
    bool AddObject(CCollisionObject* object);
    void RemoveObject(CCollisionObject* object);
    void RemoveAllObjects();
    bool ContainsObject(const CCollisionObject* object) const;
    std::uint64_t GetObjectCount() const { return objects_.size(); }
    std::uint64_t GetObjectCapacity() const { return capacity_; }
    CCollisionObject* GetObject(std::uint64_t i) const { return i < objects_.size() ? objects_[i] : nullptr; }
    // Event channels: the table, and the world-level forms of its operations.
    CCollisionEventTable* GetEventTable() const { return events_.get(); }
    int AddEventChannel(const S_CE_EVENT_DESC& desc, ICollisionEventListener* listener);
    bool RemoveEventChannel(int slot);
    // Right after adding an object to the world / right before removing it.
    bool JoinEventChannels(CCollisionObject* object);
    bool LeaveEventChannels(CCollisionObject* object);
    // Group index b (the objects whose lowest group bit is b) joins role r
    // of a channel of the given kind (0, 1 or 2); false for a channel of
    // another kind or a group the channel refuses.
    bool BindEventGroup(int slot, std::uint32_t b, int role, std::uint32_t kind);
    bool UnbindEventGroup(int slot, std::uint32_t b);

    // A controller enters and leaves through its capsule.
    void AddController(CCharacterController* controller);
    void RemoveController(CCharacterController* controller);
    // The smallest fraction of the controller's motion any object allows
    // (1 when free).
    float MinControllerFraction(CCharacterController& controller, std::uint8_t flag) const;
    // The controller's contact collection against every object in array order.
    void ForEachControllerStep(CCharacterController& controller, std::uint8_t flag) const;
    // An object's first change since the last update (any thread).
    void MarkDirty(CCollisionObject* object);
    void SetAllDirty(std::uint8_t flag);
    bool UpdateBroadPhase(std::uint8_t parallel, const CAABB* regions, std::uint32_t regionCount,
                          IJobDispatcher* dispatcher = nullptr, std::uint8_t treeFlag = 0);

    // One callback per module and kind (0 broad phase, 1 narrow phase).
    bool SetCallback(std::uint16_t module, std::int32_t kind, std::uint32_t policy, CCollisionCallback* callback);
    const std::vector<S_CE_CALLBACK>& GetCallbacks(int kind) const { return callbacks_[kind & 1]; }

    // Broad phase, pair judgement and pair tasks. Callbacks of module 0 may
    // run on the dispatcher's workers when pairs are judged on jobs.
    bool Step(const S_CE_STEP_OPTIONS& options);
    bool Step(std::uint8_t clearTasks, const CAABB* regions = nullptr, std::uint32_t regionCount = 0);
    // Tasks that found contact go to the event channels, then to the
    // narrow-phase callbacks (module 0 on the dispatcher's workers in the
    // parallel form).
    bool DispatchResults(std::uint8_t parallel = 0, IJobDispatcher* dispatcher = nullptr);
    // Changes the pair under judgement (from a broad-phase callback).
    bool SetPairTest(const CCollisionBpPair& pair);
    const CCollisionBpPair& PairUnderJudgement() const { return judged_; }
    // Test kind 0 or 1 only; false for any other kind or a list that cannot grow.
    bool EnqueuePairTask(const CCollisionBpPair& pair);
    // A contact-generation task on list B.
    bool EnqueueDetailTask(const CCollisionBpPair& pair);
    // A caller's element (of the list's element size) and function.
    bool EnqueueTaskA(const void* element, TaskFunction function);
    bool EnqueueTaskB(const void* element, TaskFunction function);
    std::span<const S_CE_PAIR_TASK> GetTasks() const;
    std::span<const S_CE_DETAIL_TASK> GetDetailTasks() const;
    CParallelTaskList& TaskListA() { return listA_; }
    CParallelTaskList& TaskListB() { return listB_; }
    // List B's hits to the event channels, and to the listeners' reduced
    // form when there are none.
    void ReportDetailTasks();

    // Queries between steps (the broad phase must be up to date).
    std::uint64_t OverlapQuery(CCollisionObject* query, std::uint64_t capacity, CCollisionObject** out) const;
    std::uint64_t OverlapQuery(const S_CE_OVERLAP_QUERY& query) const;
    CCollisionObject* RayCastClosest(S_CE_RAY_QUERY& query) const;
    CCollisionObject* RayCastPoint(Vector4& point, Vector4& normal, const Vector4& origin, const Vector4& direction,
                                   float maxDistance) const;
    // Under the world's lock, in array order.
    void VisitObjects(CCollisionObjectVisitor& visitor) const;
    // Bytes of query scratch storage: two candidate bitsets of n bits, each
    // rounded up to 16 bytes; 0 for a world without the grid.
    std::uint64_t GetQueryScratchSize() const { return grid_ ? QueryScratchSize(objects_.size()) : 0; }
    static std::uint64_t QueryScratchSize(std::uint64_t n) { return 2 * (((n + 31) / 32 * 4 + 15) & ~15ull); }
    // Every hit up to the capacity, and every contact of a moving sphere.
    void RayCastAll(S_CE_RAY_HITS_QUERY& query) const;
    void SweepSphere(S_CE_SWEEP_QUERY& query) const;
    // A query's object rule: with a nonzero mask the object's groups must
    // meet it (mode nonzero) or miss it (mode 0); then the filter accepts.
    static bool PassesQuery(CCollisionObject& object, std::uint64_t mask, std::uint8_t mode,
                            CCollisionQueryFilter* filter) {
        return MaskPasses(object, mask, mode) && (!filter || filter->Accept(&object));
    }
    // The height of the first surface below (x, upper, z) down to lower;
    // FLT_MAX when nothing is hit or upper - lower is not positive. Objects
    // whose groups meet the mask are ignored.
    float GroundHeight(float x, float z, std::uint64_t mask, float lower, float upper,
                       void* scratch = nullptr) const;
    float GroundHeight(const S_CE_GROUND_QUERY& request) const {
        return GroundHeight(request.x, request.z, request.mask, request.lower, request.upper, request.scratch);
    }

private:
    CCollisionWorld();
    ~CCollisionWorld() override;
    bool Initialize();
    bool PolicyHolds(const S_CE_CALLBACK& entry, const CCollisionObject& a, const CCollisionObject& b) const;
    struct JudgeRecord;
    class JudgeJob;
    class NarrowJob;
    bool JudgeSerial();
    bool JudgeOnJobs(IJobDispatcher& dispatcher, bool& failed);
    bool JudgeRest(CCollisionBpPair pair, bool rejected, bool modulesOtherThanZero);
    void RunList(CParallelTaskList& list, bool parallel, IJobDispatcher* dispatcher);
    std::uint64_t PairCount() const;
    template <class Fn>
    void ForEachPackedPair(Fn&& fn) const;
    static bool MaskPasses(const CCollisionObject& object, std::uint64_t mask, std::uint8_t mode);

    S_CE_WORLD_SETTINGS settings_;
    std::unique_ptr<CCollisionGrid> grid_;
    std::unique_ptr<CCollisionTree> tree_;
    std::unique_ptr<CCollisionEventTable> events_;
    CCriticalSection* lock_ = nullptr;
    std::vector<CCollisionObject*> objects_;
    std::uint64_t capacity_ = 0;
    std::atomic<std::uint32_t> stepLock_{0};
    IMemoryAllocator* tempAllocator_ = nullptr;
    CParallelTaskList listA_;
    CParallelTaskList listB_;
    std::vector<S_CE_CALLBACK> callbacks_[2];
    CCollisionBpPair judged_{nullptr, nullptr, 0, -1};
    std::uint8_t dirty_ = 1;
};

}  // namespace vexa
