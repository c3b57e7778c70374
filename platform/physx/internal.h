// Inside the PhysX-shaped layer: object states, the Bullet world and the helpers the sources share.
// Not for the engine: it includes Bullet.
#pragma once
#include "physx/physx.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nxdetail {

// ---- conversions ----
inline btVector3 bt(const NxVec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline NxVec3 nx(const btVector3& v) {
    return NxVec3(v.x(), v.y(), v.z());
}
btMatrix3x3 bt(const NxMat33& m);
NxMat33 nx(const btMatrix3x3& m);
inline btTransform bt(const NxMat34& p) {
    return btTransform(bt(p.M), bt(p.t));
}
inline NxMat34 nx(const btTransform& t) {
    return NxMat34(nx(t.getBasis()), nx(t.getOrigin()));
}
NxMat34 inverseRT(const NxMat34& p);
// Rescales a matrix's rows back to a rotation (callers may hand in slightly skewed ones).
NxMat33 orthonormalised(const NxMat33& m);

// ---- misuse reports ----
void reportError(NxErrorCode code, const char* message);

// ---- recycling of released objects ----
// Released handles stay allocated; the oldest is reused only once kQuarantine others are waiting,
// so a stale pointer always reaches a (released or reused) object of the same kind.
constexpr size_t kQuarantine = 4096;

struct Access {
    template <class T> static T* make() { return new T(); }
    template <class H>
    requires(!std::is_pointer_v<H>) static auto& state(H& h) { return h.s_; }
    template <class H> static auto state(const H* h) { return h ? h->s_ : nullptr; }
    template <class H> static auto& wheel(H* h) { return h->w_; }
};

template <class T> class Recycler {
  public:
    T* acquire() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (released_.size() > kQuarantine) {
            T* t = released_.front();
            released_.pop_front();
            return t;
        }
        owned_.emplace_back(Access::make<T>());
        return owned_.back().get();
    }
    void release(T* t) {
        std::lock_guard<std::mutex> lock(mutex_);
        released_.push_back(t);
    }

  private:
    std::mutex mutex_;
    std::deque<T*> released_;
    std::vector<std::unique_ptr<T>> owned_;
};

template <class T> Recycler<T>& recycler() {
    static Recycler<T> r;
    return r;
}

// ---- meshes ----
struct TriangleMeshState {
    SdkState* sdk = nullptr;
    NxTriangleMesh* handle = nullptr;
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles; // three per face, front face (v1 - v0) x (v2 - v0)
    std::vector<NxVec3> normals;  // smooth vertex normals
    NxU32 flags = 0;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    NxU32 references = 0;
    bool releaseRequested = false;
};

struct HullPlane {
    NxVec3 n; // outward unit normal
    NxReal d; // n . x <= d inside
};

struct ConvexMeshState {
    SdkState* sdk = nullptr;
    NxConvexMesh* handle = nullptr;
    std::vector<NxVec3> points;    // hull vertices
    std::vector<NxU32> triangles;  // hull faces, fanned, outward winding
    std::vector<HullPlane> planes; // one per hull polygon
    std::vector<NxVec3> inner;     // hull shrunk by the collision margin
    NxReal margin = 0;
    NxReal volume = 0;
    NxVec3 centre;
    NxMat33 inertia; // unit density, about the centre
    NxU32 references = 0;
    bool releaseRequested = false;
};

struct SkeletonState {
    SdkState* sdk = nullptr;
    NxCCDSkeleton* handle = nullptr;
    std::vector<NxVec3> points;
    std::vector<NxU32> triangles;
    NxU32 references = 0;
};

// ---- SDK ----
struct SdkState {
    NxPhysicsSDK* handle = nullptr;
    int references = 0;
    NxUserAllocator* allocator = nullptr;
    NxUserOutputStream* output = nullptr;
    NxPhysicsSDKDesc desc;
    NxReal params[NX_PARAMS_NUM_VALUES] = {};
    std::vector<NxScene*> scenes;
    std::vector<NxTriangleMesh*> triangleMeshes;
    std::vector<NxConvexMesh*> convexMeshes;
    std::vector<NxCCDSkeleton*> skeletons;
};
SdkState* currentSdk();
void releaseTriangleMeshNow(TriangleMeshState* m);
void releaseConvexMeshNow(ConvexMeshState* m);
// Shape references on meshes; a release the application asked for happens at the last one.
void meshReferenceAdd(NxTriangleMesh* m);
void meshReferenceDrop(NxTriangleMesh* m);
void meshReferenceAdd(NxConvexMesh* m);
void meshReferenceDrop(NxConvexMesh* m);

// ---- objects in the Bullet world ----
// btCollisionObject::getUserIndex() tells what its user pointer holds.
enum ObjectKind : int {
    kForeignObject = 0, // not the layer's (later: cloth, soft bodies)
    kStaticShapeObject = 1,
    kBodyObject = 2,
};

struct SceneState;
struct ActorState;

struct MaterialState {
    SceneState* scene = nullptr;
    NxMaterial* handle = nullptr;
    NxMaterialIndex index = 0;
    NxMaterialDesc desc;
};

struct ShapeState {
    ActorState* actor = nullptr;
    NxShape* handle = nullptr;
    NxShapeType type = NX_SHAPE_BOX;
    NxU64 serial = 0;
    NxMat34 local;
    NxU32 flags = 0;
    NxCollisionGroup group = 0;
    NxGroupsMask mask;
    NxMaterialIndex material = 0;
    NxReal skinWidth = -1;
    NxReal density = 1;
    NxReal mass = -1;
    std::string name;
    // geometry
    NxVec3 dims{1, 1, 1};
    NxReal radius = 1;
    NxReal height = 1;
    NxVec3 planeNormal{0, 1, 0};
    NxReal planeD = 0;
    NxConvexMesh* convex = nullptr;
    NxTriangleMesh* mesh = nullptr;
    NxU32 meshFlags = 0;
    NxCCDSkeleton* skeleton = nullptr;
    std::unique_ptr<btCollisionShape> own;     // null for meshes (shared) and shapes with no volume
    std::unique_ptr<btCollisionObject> object; // static actors: the shape's own object
    int child = -1;                            // dynamic actors: index in the body's compound

    bool trigger() const { return (flags & NX_TRIGGER_ENABLE) != 0; }
    btCollisionShape* collisionShape() const;
    NxReal effectiveSkinWidth() const;
    NxMat34 globalPose() const;
};

struct ActorState {
    SceneState* scene = nullptr;
    NxActor* handle = nullptr;
    NxU64 serial = 0;
    bool hasBody = false;
    std::vector<NxShape*> shapes;
    std::vector<ShapeState*> children; // compound child index -> shape
    NxMat34 pose;                      // static actors; bodies derive it from the body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    NxMat34 massLocal;
    NxReal mass = 0;
    NxVec3 inertia;
    NxU32 actorFlags = 0;
    NxU32 bodyFlags = 0;
    NxActorGroup group = 0;
    NxDominanceGroup dominance = 0;
    NxU32 reportFlags = 0;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1;
    NxReal sleepLinear = -1;
    NxReal sleepAngular = -1;
    NxReal ccdThreshold = 0;
    NxU32 solverIterations = 4;
    std::string name;
    // forces gathered between steps (world frame)
    NxVec3 force, torque, smoothImpulse, smoothAngularImpulse;
    bool hasTarget = false;
    NxMat34 target;
    bool wasSleeping = false;

    bool kinematic() const { return hasBody && (bodyFlags & NX_BF_KINEMATIC); }
    bool movesFreely() const { return hasBody && !(bodyFlags & NX_BF_KINEMATIC); }
    bool awake() const;
    NxMat34 globalPose() const;
    void setPose(const NxMat34& pose, bool teleport);
    void applyMassToBody();
    void applyBodyFlags();
    void applySleepThresholds();
    void applyCcd();
    void rebuildCollision(); // after shapes were added, removed or changed in kind
    void refreshProxies();   // after a filter input changed
    void wake(NxReal counter);
    btMatrix3x3 worldInverseInertia() const;
    btMatrix3x3 worldInertia() const;
};

// Contact data kept for a reported pair over one sub-step.
struct ContactPointData {
    NxVec3 point;
    NxVec3 normal;
    NxReal separation = 0;
    NxReal normalForce = 0;
    NxU32 feature0 = 0, feature1 = 0;
};
struct ShapePairData {
    NxShape* shapes[2] = {nullptr, nullptr};
    NxVec3 patchNormal;
    std::vector<ContactPointData> points;
};
struct ContactStreamData {
    std::vector<ShapePairData> pairs;
};

struct TouchState {
    NxActor* actors[2] = {nullptr, nullptr};
    ContactStreamData stream;
    NxVec3 normalForce, frictionForce;
    bool carried = false; // kept while both sides sleep
};

struct TriggerState {
    NxShape* trigger = nullptr;
    NxShape* other = nullptr;
    bool carried = false;
};

struct PairKey {
    NxU64 a, b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<NxU64>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};

class World;

struct KernelState {
    SceneState* scene = nullptr;
    NxForceFieldLinearKernel* handle = nullptr;
    NxForceFieldLinearKernelDesc desc;
    int users = 0;
};
struct ShapeGroupState;
struct FieldShapeState {
    ShapeGroupState* group = nullptr;
    NxForceFieldShape* handle = nullptr;
    NxShapeType type = NX_SHAPE_BOX;
    NxMat34 pose;
    NxVec3 dims;
    NxReal radius = 0, height = 0;
};
struct ShapeGroupState {
    SceneState* scene = nullptr;
    NxForceFieldShapeGroup* handle = nullptr;
    NxU32 flags = 0;
    std::vector<NxForceFieldShape*> shapes;
    NxForceField* owner = nullptr; // set for a field's include group
    int users = 0;
};
struct ForceFieldState {
    SceneState* scene = nullptr;
    NxForceField* handle = nullptr;
    NxMat34 pose;
    NxActor* actor = nullptr;
    NxForceFieldCoordinates coordinates = NX_FFC_CARTESIAN;
    NxForceFieldShapeGroup* include = nullptr;
    std::vector<NxForceFieldShapeGroup*> groups;
    NxCollisionGroup group = 0;
    NxGroupsMask mask;
    NxForceFieldLinearKernel* kernel = nullptr;
    NxForceFieldType rigidBodyType = NX_FF_TYPE_OTHER;
    NxU32 flags = 0;
};

struct QueuedContact {
    NxActor* actors[2];
    NxU32 events;
    ContactStreamData stream;
    NxVec3 normalForce, frictionForce;
};
struct QueuedTrigger {
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct SceneState {
    SdkState* sdk = nullptr;
    NxScene* handle = nullptr;
    NxSceneDesc desc;
    NxVec3 gravity;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    double accumulator = 0;
    // pending step (simulate called, fetch not yet)
    bool pending = false;
    NxReal pendingElapsed = 0;
    NxReal pendingMaxTimestep = 0;
    NxU32 pendingMaxIter = 0;
    NxTimeStepMethod pendingMethod = NX_TIMESTEP_FIXED;
    NxReal lastStepTime = 0;
    NxU32 lastSubSteps = 0;
    bool delivering = false;
    bool releaseRequested = false;

    NxUserNotify* notify = nullptr;
    NxUserContactReport* contactReport = nullptr;
    NxUserTriggerReport* triggerReport = nullptr;
    NxUserContactModify* contactModify = nullptr;

    // filtering
    NxU32 groupCollision[NX_NUM_COLLISION_GROUPS];
    NxFilterOp filterOps[3] = {NX_FILTEROP_AND, NX_FILTEROP_AND, NX_FILTEROP_AND};
    bool filterBool = false;
    NxGroupsMask filterConstant[2];
    std::unordered_map<PairKey, NxU32, PairKeyHash> actorPairFlags;
    std::unordered_map<PairKey, NxU32, PairKeyHash> shapePairFlags;
    std::unordered_map<PairKey, NxU32, PairKeyHash> actorGroupPairFlags;

    std::vector<NxActor*> actors;
    std::vector<NxMaterial*> materials; // by index; null for a free index

    // Bullet
    std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<World> world;

    // reports
    std::unordered_map<PairKey, TouchState, PairKeyHash> touches, touchesNow;
    std::unordered_map<PairKey, TriggerState, PairKeyHash> triggers, triggersNow;
    std::unordered_set<PairKey, PairKeyHash> enteredThisCall;
    std::unordered_map<PairKey, QueuedContact, PairKeyHash> callContacts;
    std::vector<btPersistentManifold*> reportManifolds;
    std::vector<QueuedContact> queuedContacts;
    std::vector<QueuedTrigger> queuedTriggers;
    std::vector<NxActor*> queuedWake, queuedSleep;

    NxU64 nextSerial = 1;
    // Bumped whenever objects come or go, static ones move, or what the filters see changes: a
    // controller's gathered neighbourhood is stale then.
    NxU64 changes = 0;

    std::vector<NxForceFieldLinearKernel*> kernels;
    std::vector<NxForceFieldShapeGroup*> shapeGroups;
    std::vector<NxForceField*> forceFields;
    NxU32 noiseSeed = 0x2545F491u;

    SceneState();
    ~SceneState();

    // filters
    bool maskPasses(const NxGroupsMask& a, const NxGroupsMask& b) const;
    bool shapesMayMeet(const ShapeState* a, const ShapeState* b) const;
    bool objectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    NxU32 pairFlags(const ActorState* a, const ActorState* b) const;
    void refreshAllProxies();
    const NxMaterialDesc& materialDesc(NxMaterialIndex index) const;

    // stepping
    void runPendingStep();
    void runStep(NxReal elapsed, NxReal maxStep, NxU32 iterations, NxTimeStepMethod how);
    void beforeSubStep(NxReal dt, NxU32 k, NxU32 n, NxReal total);
    void preSolve(btScalar dt);
    void postSolve(btScalar dt);
    void afterSubStep();
    void finishCall();
    void deliver();

    void releaseActorNow(ActorState* a);
    // Joints, controllers, cloth, soft bodies and wheels (ext.h).
    struct ExtState* ext = nullptr;
    void applyForceFields();
    void releaseForceFieldObjects();
};

// The scene's world: the layer's own sub-step, with the contact passes around the solver.
class World : public btSoftRigidDynamicsWorld {
  public:
    World(SceneState* scene, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
          btCollisionConfiguration* c)
        : btSoftRigidDynamicsWorld(d, b, s, c), scene_(scene) {}
    void step(btScalar dt) {
        applyGravity();
        internalSingleStepSimulation(dt);
        clearForces();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        scene_->preSolve(info.m_timeStep);
        btSoftRigidDynamicsWorld::solveConstraints(info);
        scene_->postSolve(info.m_timeStep);
    }

  private:
    SceneState* scene_;
};

// ---- extension hooks (joints, cloth, soft bodies, wheels; ext.cpp) ----
void extBeforeSubStep(SceneState* sc, NxReal dt);
void extAfterSubStep(SceneState* sc, NxReal dt);
void extReleaseActor(SceneState* sc, ActorState* a); // before the actor's body goes
void extReleaseScene(SceneState* sc);                // before the actors go
void extDeliver(SceneState* sc);                     // joint-break reports
bool extReleaseWheel(ActorState* a, NxShape& shape); // true when the shape was a wheel
// Cloth and soft bodies against the layer's objects (and each other).
bool foreignMayCollide(const SceneState* sc, const btCollisionObject* a, const btCollisionObject* b);
NxShape* extCreateWheel(ActorState* a, const NxShapeDesc& desc);
void extReleaseSdkMeshes(); // cloth and soft-body meshes go with the SDK

// ---- helpers ----
ShapeState* shapeOfObject(const btCollisionObject* o, int childIndex);
ActorState* actorOfObject(const btCollisionObject* o);
bool makeCollisionShape(ShapeState* s); // false when the geometry is unusable
// Mass, centre and inertia (about the centre, shape frame) of a shape at a density; false without volume.
bool shapeMass(const ShapeState* s, NxReal density, NxReal& mass, NxVec3& centre, NxMat33& inertia);
// Ray cast against one shape, origin and unit direction in world space.
bool rayShape(const ShapeState* s, const NxVec3& orig, const NxVec3& dir, NxReal maxDist, NxU32 hints,
              NxRaycastHit& hit);
NxShape* newShapeHandle(NxShapeType type);
void retireShapeHandle(NxShape* h, NxShapeType type);

} // namespace nxdetail
