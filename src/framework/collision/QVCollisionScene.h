#pragma once
// The game's front of the collision engine: one engine world per scene, the
// registry of the collision objects made through it, a coarse grid of static
// objects (cells of 1000 units in x and z) that decides which of them are
// near a character, the per-frame update and the ray and ground queries.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "framework/core/QVSpinLock.h"

namespace vexa {
class CBvhResource;
class CCharacterController;
class CCollisionData;
class CCollisionObject;
class CCollisionWorld;
class CHeightMapResource;
}  // namespace vexa

namespace brisal {

class IAppClientModuleHandler;
class ICollisionAppData;
class QVCollisionScene;

// Group of a collision skip value: 0 -> 0, 1 -> 4, 2 -> 8, 3 -> 16.
std::uint64_t convertEnableAttr2GrpMask(std::uint32_t skip);

class QVCollisionObject {
public:
    enum Flag : std::uint16_t {
        kDirty = 0x1,
        kEnabled = 0x2,
        kActive = 0x4,
        kActiveLastFrame = 0x8,
        kMultiCell = 0x10,
        kInWorld = 0x20,
        kEnablingBlocked = 0x80,
    };
    static constexpr std::uint64_t kDataMask = 1087;

    QVCollisionObject(QVCollisionScene* scene, vexa::CCollisionObject* engineObject);
    QVCollisionObject(const QVCollisionObject&) = delete;
    QVCollisionObject& operator=(const QVCollisionObject&) = delete;

    // Switch on: the filter words move into the engine object.
    void commitFilter();
    // Switch off: the filter words come back from the engine object.
    void fetchFilter();
    void setGroup(std::uint64_t group);
    void setMask(std::uint64_t mask);
    std::uint64_t getGroup() const;
    std::uint64_t getMask() const;

    // Moves the reference point (the shape centre plus the offset's y) to p;
    // re-enters the grid when asked.
    void setPosition(const Vector4& p, bool reenterGrid);
    void setMatrix(const Quaternion& q);
    void setScale(float factor);
    void updateShape(const Vector4& size);
    Vector4 getPosition() const;
    Quaternion getRotation() const;
    Vector4 getExtents() const;
    std::uint8_t getShapeType() const;

    void setAppData(ICollisionAppData* data);
    ICollisionAppData* getAppData() const;

    vexa::CCollisionObject* engineObject() const { return engine; }
    QVCollisionScene* getScene() const { return scene; }

    std::uint16_t flags = 0;
    Vector4 offset{};
    Vector4 gridCenter{};
    Vector4 gridHalf{};
    Vector4 gridMin{};
    Vector4 gridMax{};
    // The shape id of the resource record that made the object.
    std::uint32_t userValue = 0;

private:
    friend class QVCollisionScene;
    QVCollisionScene* scene;
    vexa::CCollisionObject* engine;
    std::uint64_t group = 0;
    std::uint64_t mask = 0;
};

// The game's handle on a character's capsule controller: filter words while
// switched off, the offset from the capsule centre to the character's feet,
// and moves guarded against results that are not numbers.
class QVCharacterController {
public:
    enum Flag : std::uint16_t { kDirty = 0x1, kEnabled = 0x2, kInWorld = 0x4, kIgnoreProximity = 0x8 };

    QVCharacterController(QVCollisionScene* scene, vexa::CCharacterController* controller);
    QVCharacterController(const QVCharacterController&) = delete;
    QVCharacterController& operator=(const QVCharacterController&) = delete;

    void commitFilter();
    void fetchFilter();
    void setGroup(std::uint64_t group);
    void setMask(std::uint64_t mask);
    std::uint64_t getMask() const;
    bool isOnGround() const;
    // The capsule centre, w 0.
    Vector4 getPosition() const;
    Vector4 getExtents() const;
    // Places the feet at p.
    void setPosition(const Vector4& p);
    void translate(const Vector4& v);
    void setMotion(const Vector4& v);
    void updateShape(const Vector4& size);
    void setIgnoreProximity(bool on);
    // One move; a result that is not a number puts the character back. Without
    // noSnap, a grounded move that made no progress snaps onto the ground
    // along the last motion.
    void move(std::uint8_t flag, bool noSnap);
    void moveSimple(std::uint8_t flag);

    vexa::CCharacterController* engineController() const { return controller; }

    std::uint16_t flags = 0;
    std::uint16_t activationClass = 0;
    Vector4 offset{};
    Vector4 lastMotion{};

private:
    friend class QVCollisionScene;
    void moveWith(std::uint8_t flag, bool snap);

    QVCollisionScene* scene;
    vexa::CCharacterController* controller;
    std::uint64_t group = 0;
    std::uint64_t mask = 0;
};

// Collision data in memory: an "OC1G" file or a package of them. `loaded`
// takes the data object that createCollisionFromData loads from a single
// file (the record's owner releases it).
struct QVCollisionDescription {
    const void* data;
    std::uint32_t size;
    vexa::CCollisionData* loaded;
};

struct QVCollisionRay {
    Vector4 origin;
    Vector4 direction;
    float length;
    std::uint64_t mask;
};

struct QVCollisionHit {
    Vector4 point;
    Vector4 normal;
    vexa::CCollisionObject* object;
    std::uint8_t hit;
};

class QVCollisionScene {
public:
    QVCollisionScene();
    ~QVCollisionScene();
    QVCollisionScene(const QVCollisionScene&) = delete;
    QVCollisionScene& operator=(const QVCollisionScene&) = delete;

    // Makes the scene's world and registers the scene's two callbacks with
    // it (module 0) under the policies of the two requests.
    bool initialize(std::uint32_t bpPolicyRequest, std::uint32_t npPolicyRequest);
    // Request 1 -> 0 (both objects), 2 -> 1 (either), 3 -> 2 (exactly one);
    // anything else is reported and gives 3 (never asked).
    static std::uint32_t setModuleHandlerPolicy(std::uint32_t request);
    // Not owned; without one both callbacks answer 0.
    void setModuleHandler(IAppClientModuleHandler* h) { handler = h; }
    IAppClientModuleHandler* getModuleHandler() const { return handler; }
    std::uint64_t onBroadPhasePair(void* pair);
    std::uint64_t onNarrowPhasePair(void* input, void* output);
    void terminate();
    vexa::CCollisionWorld* getWorld() const { return world; }
    std::uint32_t getBroadPhasePolicy() const { return bpPolicy; }
    std::uint32_t getNarrowPhasePolicy() const { return npPolicy; }

    // Creators: null, with nothing registered, when the engine object cannot
    // be made. Euler angles are applied X, then Y, then Z.
    QVCollisionObject* createBox(const Vector4& offset, const Vector3& angles, const Vector3& halfExtents,
                                 std::uint64_t group, bool toGrid);
    QVCollisionObject* createCapsule(const Vector4& center, const Vector3& angles, float height, float radius,
                                     std::uint64_t group, bool toGrid);
    QVCollisionObject* createCylinder(const Vector4& center, const Vector3& angles, float height, float radius,
                                      std::uint64_t group);
    QVCollisionObject* createSphere(const Vector4& center, float radius, std::uint64_t group);
    // Corners p, p + (0, 0, len) turned about Y by `angle`, p + (0, 0, len).
    QVCollisionObject* createTriangle(const Vector4& p, const Vector3& angles, float angle, float len,
                                      std::uint64_t group);
    QVCollisionObject* createHeightField(vexa::CHeightMapResource* map);

    // Collision data objects (mask 1087). createCollision: the data's mesh,
    // else its hull placed at the hull's centre, else a copy of its first
    // object; neither in the grid nor active.
    QVCollisionObject* createCollision(const QVCollisionDescription* description, std::uint64_t group);
    // The mesh of loaded data, in the grid.
    QVCollisionObject* createFromCollisionData(vexa::CCollisionData* data, std::uint64_t group);
    // A mesh over a shared BVH resource (one reference taken), group from
    // the collision skip value (0..3), active and switched on, not in the grid.
    QVCollisionObject* createFromCollisionResource(vexa::CBvhResource* bvh, std::uint32_t skip);
    // One file, or every file of a package (the object of the last).
    QVCollisionObject* createCollisionFromData(QVCollisionDescription* description, std::uint64_t group);

    // Feet at p; capsule half length max(1, h / 2 - r); ground angle 85.
    QVCharacterController* createCharacterController(const Vector4& p, float height, float radius, float maxSlope,
                                                     std::uint64_t group);
    QVCharacterController* createCharacterControllerByRadius(float radius);
    void deleteCharacterController(QVCharacterController* controller);
    // Smallest fraction of the controller's motion the world's objects allow.
    void sweepCharacterController(float& fraction, QVCharacterController* controller, std::uint8_t flag);
    const std::vector<QVCharacterController*>& controllers() const { return controllerList; }

    void deleteCollisionObject(QVCollisionObject* object);
    void deleteAllCollisionObject();

    // Releases, membership, step and result dispatch of one frame.
    void update();

    void addToGrid(QVCollisionObject* object);
    bool removeFromGrid(QVCollisionObject* object);
    bool removeFromGridCell(std::int32_t ix, std::int32_t iz, QVCollisionObject* object, bool lock);
    void moveInGrid(QVCollisionObject* object, const Vector4& oldPosition, const Vector4& newPosition);
    bool collectNearbyObjects(std::vector<QVCollisionObject*>& out, const Vector4& position);
    bool collectCellObjects(std::vector<QVCollisionObject*>& out, const Vector4& position);
    float getGridCellSize() const { return cellSize; }
    void setGridCellSize(float size) { cellSize = size; }
    std::int32_t cellKey(float x, float z) const;

    void prepareQuery();
    void castRay(QVCollisionHit& hit, const QVCollisionRay& ray);
    float getGroundHeight(float x, float z, std::uint64_t mask, float yLow, float yHigh);

    const std::vector<QVCollisionObject*>& objects() const { return registry; }
    const std::vector<QVCollisionObject*>& gridObjects() const { return gridList; }
    std::size_t objectCount() const { return registry.size(); }
    std::size_t pendingReleaseCount() const { return pending.size(); }
    QVSpinLock& getLock() { return lock; }

    // The process-wide query state: 0 stale, 1 refreshing, 2 ready.
    static void markQueriesStale();
    static std::uint32_t queryState();

private:
    QVCollisionObject* adopt(vexa::CCollisionObject* engineObject, std::uint64_t group, std::uint64_t mask,
                             bool writeMask);
    void flushPendingReleases();
    void syncWorldMembership();
    void syncControllers();
    void gridRange(const QVCollisionObject* object, std::int32_t range[4]) const;

    // The engine's view of the two scene methods.
    class Callback;
    void registerModuleHandlers();

    vexa::CCollisionWorld* world = nullptr;
    IAppClientModuleHandler* handler = nullptr;
    Callback* broadPhase = nullptr;
    Callback* narrowPhase = nullptr;
    std::uint32_t bpPolicy = 0;
    std::uint32_t npPolicy = 0;
    std::vector<QVCollisionObject*> registry;
    std::vector<QVCollisionObject*> gridList;
    std::map<std::int32_t, std::vector<QVCollisionObject*>> grid;
    struct PendingRelease {
        vexa::CCharacterController* controller;
        vexa::CCollisionObject* object;
    };
    std::vector<QVCharacterController*> controllerList;
    std::vector<PendingRelease> pending;
    float cellSize = 1000.0f;
    QVSpinLock lock{1000, 0};
};

}  // namespace brisal
