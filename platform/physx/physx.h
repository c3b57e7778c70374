// A PhysX-2.8-shaped rigid-body layer over Bullet 3.24: the SDK, scenes, actors, shapes, materials,
// cooked meshes, ray casts and the report callbacks, with the names and descriptors the physics
// module calls. Each scene is a btSoftRigidDynamicsWorld, so cloth and soft bodies can join later.
//
// Object lifetime: every object the layer hands out (NxScene, NxActor, NxShape, NxMaterial, meshes)
// stays valid memory after its release; a released object's calls do nothing and return zero
// results. Released objects are recycled only after a long quarantine, so a stale pointer never
// reaches freed memory. All calls come from one thread; a step runs inside fetchResults, which
// also delivers the contact, trigger and sleep reports queued by it.
#pragma once
#include "physx/nx_enums.h"
#include "physx/nx_joints.h"

// These forward declarations let descriptors, reports and objects refer to each other by pointer
// or reference before their classes are complete. The wheel, cloth and character headers are
// included at the very end for the same reason: by then the classes of this header are complete.
class NxPhysicsSDK;
class NxScene;
class NxActor;
class NxShape;
class NxPlaneShape;
class NxSphereShape;
class NxBoxShape;
class NxCapsuleShape;
class NxConvexShape;
class NxTriangleMeshShape;
class NxMaterial;
class NxTriangleMesh;
class NxConvexMesh;
class NxCCDSkeleton;
class NxJoint;
class NxForceField;
class NxForceFieldLinearKernel;
class NxForceFieldShapeGroup;
class NxForceFieldShape;
class NxWheelShape;
class NxCloth;
class NxClothDesc;
class NxClothMesh;
class NxSoftBody;
class NxSoftBodyDesc;
class NxSoftBodyMesh;

namespace nxdetail {
// The state structs stay incomplete in this header, so code that includes it can hold handles but
// cannot reach into simulation data. Each public object is a thin handle with one pointer to its
// state.
struct SdkState;
struct SceneState;
struct ActorState;
struct ShapeState;
struct MaterialState;
struct TriangleMeshState;
struct ConvexMeshState;
struct SkeletonState;
struct Access;
struct ContactStreamData;
struct ForceFieldState;
struct KernelState;
struct ShapeGroupState;
struct FieldShapeState;
} // namespace nxdetail

// ---------------------------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------------------------

class NxPhysicsSDKDesc {
  public:
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = NX_SDKF_NO_HARDWARE;
    NxU32 gpuHeapSize = 32;
    NxU32 meshCacheSize = 0;
    // Assigning a fresh object puts each member back to the initialiser written above, so a new
    // default needs a change in one place only. The other descriptors use the same scheme.
    void setToDefault() { *this = NxPhysicsSDKDesc(); }
    bool isValid() const { return true; }
};

// The defaults describe a frictionless surface without bounce. With NX_CM_AVERAGE the coefficients
// of the two touching materials are averaged, so friction 0.5 against a default material's 0 gives
// 0.25.
class NxMaterialDesc {
  public:
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    NxReal dynamicFrictionV = 0;
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy{1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    void* spring = nullptr;
    void setToDefault() { *this = NxMaterialDesc(); }
    bool isValid() const;
};

// Describes geometry that the caller owns: the two pointers are borrowed and must stay valid while
// the descriptor is in use. Strides are the bytes from one element to the next, which lets
// positions sit inside larger vertex records. With tightly packed vertices of three floats the
// stride is 12, and vertex 5 starts at byte 60.
class NxSimpleTriangleMesh {
  public:
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0; // NxMeshFlags
    void setToDefault() { *this = NxSimpleTriangleMesh(); }
    bool isValid() const;
};

// Adds per-triangle materials and height-field hints to the plain mesh, and is the input of
// NxCookTriangleMesh. Its isValid asks the base class alone, so the fields added here are the
// caller's to keep consistent.
class NxTriangleMeshDesc : public NxSimpleTriangleMesh {
  public:
    NxU32 materialIndexStride = 0;
    const void* materialIndices = nullptr;
    NxHeightFieldAxis heightFieldVerticalAxis = NX_NOT_HEIGHTFIELD;
    NxReal heightFieldVerticalExtent = 0;
    void* pmap = nullptr;
    NxReal convexEdgeThreshold = 0.001f;
    // Hides the base version rather than overriding it. Called through an NxSimpleTriangleMesh
    // reference, setToDefault would reset the base members and leave the material and height-field
    // members as they were.
    void setToDefault() { *this = NxTriangleMeshDesc(); }
    bool isValid() const { return NxSimpleTriangleMesh::isValid(); }
};

// Has the same geometry members as NxSimpleTriangleMesh but does not derive from it, so the two
// cannot be passed for each other. The points may come with their triangles, or alone when the
// flags ask the cooker to compute the hull.
class NxConvexMeshDesc {
  public:
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0; // NxConvexFlags
    void setToDefault() { *this = NxConvexMeshDesc(); }
    bool isValid() const;
};

// Common part of the shape descriptors. NxActorDesc holds them as base pointers, so the reader
// needs the type member to know which derived descriptor stands behind a pointer.
class NxShapeDesc {
  public:
    NxShapeType type;
    NxMat34 localPose;
    // Plain assignment to shapeFlags drops these three defaults. Combine with |= to add a flag and
    // keep them.
    NxU32 shapeFlags = NX_SF_VISUALIZATION | NX_SF_CLOTH_TWOWAY | NX_SF_SOFTBODY_TWOWAY;
    NxCollisionGroup group = 0;
    // Index 0 is the scene's default material, which releaseMaterial leaves in place, so a shape
    // that names no material still has one.
    NxMaterialIndex materialIndex = 0;
    NxCCDSkeleton* ccdSkeleton = nullptr;
    // Density weighs the shape by its volume. The negative mass beside it stands for "not given";
    // a positive mass fixes the shape's weight directly, as in PhysX.
    NxReal density = 1;
    NxReal mass = -1;
    NxReal skinWidth = -1; // below 0: the SDK's NX_SKIN_WIDTH
    void* userData = nullptr;
    const char* name = nullptr;
    NxGroupsMask groupsMask;
    NxU32 nonInteractingCompartmentTypes = 0;

    // Virtual so that a derived descriptor can be deleted through the NxShapeDesc pointers that
    // actor descriptors carry.
    virtual ~NxShapeDesc() = default;
    virtual bool isValid() const;

  protected:
    // Protected and explicit: a bare NxShapeDesc cannot be made, and each derived constructor
    // supplies the type that matches its own class. Changing type by hand would break that match.
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
};

class NxPlaneShapeDesc : public NxShapeDesc {
  public:
    NxVec3 normal{0, 1, 0}; // the plane is normal . x = d
    // With a unit normal this is the signed distance of the plane from the origin. The default
    // normal (0, 1, 0) with d = 2 gives a floor at y = 2.
    NxReal d = 0;
    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) {}
    // Replaces the whole object, so the inherited pose, flags, group, material and user data go
    // back to their defaults too. The type survives because the constructor of the temporary sets
    // the same one.
    void setToDefault() { *this = NxPlaneShapeDesc(); }
    bool isValid() const override;
};

class NxSphereShapeDesc : public NxShapeDesc {
  public:
    NxReal radius = 1;
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    void setToDefault() { *this = NxSphereShapeDesc(); }
    bool isValid() const override;
};

// Sizes are measured from the centre to a face, so the default (1, 1, 1) is a cube with edges of
// length 2, and a 1 x 1 x 1 cube needs (0.5, 0.5, 0.5).
class NxBoxShapeDesc : public NxShapeDesc {
  public:
    NxVec3 dimensions{1, 1, 1}; // half extents
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    void setToDefault() { *this = NxBoxShapeDesc(); }
    bool isValid() const override;
};

// A capsule along its local Y axis: height is the length of the cylinder between the two caps.
class NxCapsuleShapeDesc : public NxShapeDesc {
  public:
    NxReal radius = 1;
    // The caps come on top of this length, so the full extent along Y is height + 2 * radius. The
    // defaults give 1 + 2 * 1 = 3.
    NxReal height = 1;
    NxU32 flags = 0;
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    void setToDefault() { *this = NxCapsuleShapeDesc(); }
    bool isValid() const override;
};

class NxConvexShapeDesc : public NxShapeDesc {
  public:
    // A borrowed pointer to a mesh made by NxPhysicsSDK::createConvexMesh. Several shapes can
    // share one mesh, and NxConvexMesh::getReferenceCount tells how many do.
    NxConvexMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) {}
    void setToDefault() { *this = NxConvexShapeDesc(); }
    bool isValid() const override;
};

// meshFlags 0 (PhysX's default) leaves the mesh single-sided for ray casts: a ray that meets a
// triangle from behind passes through it. NX_MESH_DOUBLE_SIDED makes back faces hit too.
class NxTriangleMeshShapeDesc : public NxShapeDesc {
  public:
    // Must be set before use, since the default is null. The mesh comes from
    // NxPhysicsSDK::createTriangleMesh, and a release asked for while this shape uses it waits
    // until its last shape is gone.
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
    NxMeshPagingMode meshPagingMode = NX_MESH_PAGING_MANUAL;
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    void setToDefault() { *this = NxTriangleMeshShapeDesc(); }
    bool isValid() const override;
};

// Its presence in NxActorDesc::body is what makes an actor dynamic. Several members use a value no
// real body would have, zero mass or a negative threshold, to ask for a computed or SDK-wide
// value, so do not clamp them to a valid range before passing them on.
class NxBodyDesc {
  public:
    // Places the mass frame in the actor's frame: its translation is the centre of mass, and its
    // axes are those that massSpaceInertia refers to.
    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia; // zero: computed from the shapes
    NxReal mass = 0;         // zero: computed from the shapes and the actor's density
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal wakeUpCounter = NX_SLEEP_INTERVAL;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1; // below 0: the SDK's NX_MAX_ANGULAR_VELOCITY (7 rad/s)
    NxReal CCDMotionThreshold = 0;
    NxU32 flags = NX_BF_VISUALIZATION;
    // The SDK parameter is a squared speed while this field is a plain one, hence the root: a
    // parameter of 0.0225 stands for a threshold of 0.15. A value of 0 or more is taken as a
    // speed, so do not square it here.
    NxReal sleepLinearVelocity = -1;  // below 0: sqrt of NX_DEFAULT_SLEEP_LIN_VEL_SQUARED
    NxReal sleepAngularVelocity = -1; // below 0: sqrt of NX_DEFAULT_SLEEP_ANG_VEL_SQUARED
    NxU32 solverIterationCount = 4;
    NxReal sleepEnergyThreshold = -1;
    NxReal sleepDamping = 0;
    // The largest real as default puts the threshold out of reach of ordinary contact forces.
    // Lower it to make force-threshold reports possible for this body.
    NxReal contactReportThreshold = NX_MAX_REAL;
    void setToDefault() { *this = NxBodyDesc(); }
    bool isValid() const;
};

// Gathers what createActor needs. The shape descriptors, the body descriptor and the name are held
// by raw pointer and nothing here frees them, so they must live at least until createActor has
// returned.
class NxActorDesc {
  public:
    NxArray<NxShapeDesc*> shapes;
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr; // null: a static actor
    // Supplies the mass of a dynamic actor when the body's own mass is 0. A box with half extents
    // of 0.5 has volume 1, so density 1000 and a shape density of 1 give it a mass of 1000. A body
    // with both mass and density at 0 has nothing to compute a mass from.
    NxReal density = 0;
    NxU32 flags = 0; // NxActorFlag
    NxActorGroup group = 0;
    NxDominanceGroup dominanceGroup = 0;
    NxU32 contactReportFlags = 0;
    NxU16 forceFieldMaterial = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    void* compartment = nullptr;
    void setToDefault() { *this = NxActorDesc(); }
    bool isValid() const;
};

class NxUserNotify;
class NxUserTriggerReport;
class NxUserContactReport;
class NxUserContactModify;

// Starting values for a scene. The report objects are borrowed: they belong to the caller and must
// outlive the scene or be replaced through its setUser... methods before they go.
class NxSceneDesc {
  public:
    NxVec3 gravity; // PhysX starts with no gravity until one is set
    NxUserNotify* userNotify = nullptr;
    NxUserTriggerReport* userTriggerReport = nullptr;
    NxUserContactModify* userContactModify = nullptr;
    NxUserContactReport* userContactReport = nullptr;
    // Together with maxIter this bounds the work of one step. The defaults allow 8 sub-steps of
    // 1/60 s, about 0.133 s of simulated time, so a long frame cannot ask for an unlimited number
    // of sub-steps.
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxBounds3* maxBounds = nullptr;
    NxSimulationType simType = NX_SIMULATION_SW;
    bool groundPlane = false;
    bool boundsPlanes = false;
    // The default flag names a separate thread, but the step still runs on the calling thread
    // inside fetchResults. Reports therefore arrive on that thread and need no locking against it.
    NxU32 flags = NX_SF_SIMULATE_SEPARATE_THREAD;
    NxU32 internalThreadCount = 0;
    NxU32 threadMask = 0x55555554;
    void* userData = nullptr;
    void setToDefault() { *this = NxSceneDesc(); }
    bool isValid() const;
};

// Force fields: a kernel computes a force from a body's position and velocity in the field's
// coordinates; shape groups bound where it acts (include) and where not (exclude).
class NxForceFieldLinearKernelDesc {
  public:
    NxVec3 constant;
    // The multipliers scale how far a body is from positionTarget and velocityTarget. They start
    // as zero matrices, so a default kernel gives no force that depends on position or velocity.
    // With 2 on the diagonal and a target at y = 5, a body at y = 3 gets 2 * (5 - 3) = 4 along y
    // before falloff.
    NxMat33 positionMultiplier = zeroMatrix();
    NxVec3 positionTarget;
    NxMat33 velocityMultiplier = zeroMatrix();
    NxVec3 velocityTarget;
    NxVec3 falloffLinear;
    NxVec3 falloffQuadratic;
    NxVec3 noise;
    NxReal torusRadius = 1;
    void* userData = nullptr;
    const char* name = nullptr;
    void setToDefault() { *this = NxForceFieldLinearKernelDesc(); }
    // A radius of 0 passes. A negative one fails, and so does a NaN, because a comparison with NaN
    // is false.
    bool isValid() const { return torusRadius >= 0; }

  private:
    // NxMat33::zero works in place on an existing matrix, while a member initialiser needs a
    // value. This helper turns the one into the other; it is static because it runs while the
    // descriptor is still being built.
    static NxMat33 zeroMatrix() {
        NxMat33 m;
        m.zero();
        return m;
    }
};

// Describes a volume in which a field acts or does not act. It is a hierarchy apart from
// NxShapeDesc because such a volume has no material, mass or collision flags.
class NxForceFieldShapeDesc {
  public:
    NxShapeType type;
    NxMat34 pose;
    void* userData = nullptr;
    const char* name = nullptr;
    virtual ~NxForceFieldShapeDesc() = default;
    // Looks at the position alone, not at the rotation. Derived descriptors call this first and
    // then test their own sizes, so a new kind of shape should do the same.
    virtual bool isValid() const { return pose.t.isFinite(); }

  protected:
    explicit NxForceFieldShapeDesc(NxShapeType t) : type(t) {}
};

class NxBoxForceFieldShapeDesc : public NxForceFieldShapeDesc {
  public:
    NxVec3 dimensions{1, 1, 1}; // half extents
    NxBoxForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_SHAPE_BOX) {}
    // Flat and empty boxes are accepted, since 0 passes in each direction. Negative and NaN
    // extents fail.
    bool isValid() const override {
        return NxForceFieldShapeDesc::isValid() && dimensions.x >= 0 && dimensions.y >= 0 &&
               dimensions.z >= 0;
    }
};

class NxSphereForceFieldShapeDesc : public NxForceFieldShapeDesc {
  public:
    NxReal radius = 1;
    NxSphereForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override { return NxForceFieldShapeDesc::isValid() && radius >= 0; }
};

class NxCapsuleForceFieldShapeDesc : public NxForceFieldShapeDesc {
  public:
    NxReal radius = 1;
    NxReal height = 1;
    NxCapsuleForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_SHAPE_CAPSULE) {}
    // A height of 0 is allowed and leaves just the two caps, that is, a sphere.
    bool isValid() const override { return NxForceFieldShapeDesc::isValid() && radius >= 0 && height >= 0; }
};

class NxForceFieldShapeGroupDesc {
  public:
    // With 0 the group adds to the region where a field acts. The exclude flag turns it into a
    // hole: a body inside it gets no force even when it is also inside an include shape.
    NxU32 flags = 0; // NX_FFSG_EXCLUDE_GROUP
    NxArray<NxForceFieldShapeDesc*> shapes;
    void* userData = nullptr;
    const char* name = nullptr;
    void setToDefault() { *this = NxForceFieldShapeGroupDesc(); }
    // True for an empty list as well, since shapes can be added later with
    // NxForceFieldShapeGroup::createShape. It does not look into the listed shapes, so their own
    // isValid has to be asked separately.
    bool isValid() const { return true; }
};

// Joins the three parts of a field: the kernel says how strong the force is, the groups say where
// it acts, and the pose and coordinates say in which frame both are read.
class NxForceFieldDesc {
  public:
    NxMat34 pose; // in the actor's frame when attached, else in the world
    // Decides how pose is read. With pose.t = (0, 2, 0), an attached field sits 2 units up the
    // actor's own y axis and moves along with it; with null here it stays at (0, 2, 0) in the
    // world.
    NxActor* actor = nullptr;
    NxForceFieldCoordinates coordinates = NX_FFC_CARTESIAN;
    // These shapes fill the field's own include group, which getIncludeShapeGroup returns later.
    // The shapeGroups member lists groups that already exist in the scene.
    NxArray<NxForceFieldShapeDesc*> includeGroupShapes;
    NxArray<NxForceFieldShapeGroup*> shapeGroups;
    NxCollisionGroup group = 0;
    NxGroupsMask groupsMask;
    NxForceFieldLinearKernel* kernel = nullptr;
    NxForceFieldType rigidBodyType = NX_FF_TYPE_OTHER;
    NxU32 flags = NX_FFF_VOLUMETRIC_SCALING_FLUID | NX_FFF_VOLUMETRIC_SCALING_CLOTH |
                  NX_FFF_VOLUMETRIC_SCALING_SOFTBODY | NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY;
    void* userData = nullptr;
    const char* name = nullptr;
    void setToDefault() { *this = NxForceFieldDesc(); }
    // The kernel is the one part without a usable default, so a freshly made descriptor is invalid
    // until a kernel is set.
    bool isValid() const { return kernel != nullptr && pose.t.isFinite(); }
};

// ---------------------------------------------------------------------------------------------
// Reports and hits
// ---------------------------------------------------------------------------------------------

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    // Zero is a real face index as well as the default, so the value alone does not tell whether a
    // face was reported. Test the matching bit in flags first.
    NxU32 faceID = 0;
    NxU32 internalFaceID = 0;
    NxReal distance = 0;
    // The weights of the three corners add up to 1. With u = v = 0 the impact is p0, with u = 1
    // and v = 0 it is p1, and with u = v = 0.25 it is 0.5 * p0 + 0.25 * p1 + 0.25 * p2. Use the
    // same weights to interpolate normals or texture coordinates at the hit.
    NxReal u = 0, v = 0; // impact = (1 - u - v) * p0 + u * p1 + v * p2 on a triangle
    NxMaterialIndex materialIndex = 0;
    NxU32 flags = 0; // the NxRaycastBit fields that hold values
};

// Points to a type that is incomplete in this header, so callers cannot read the stream
// themselves; they hand it to NxContactStreamIterator.
typedef const nxdetail::ContactStreamData* NxConstContactStream;

class NxContactPair {
  public:
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    // The force on actors[1] is the opposite of this one. For a box of mass 2 at rest on the
    // ground under gravity 9.81, with the box as actors[0], it is about 19.6 upward.
    NxVec3 sumNormalForce;   // on actors[0], over the last sub-step that touched
    NxVec3 sumFrictionForce; // on actors[0]
    // Contacts are queued by the step and delivered afterwards, so an actor can be released in
    // between. Check the entry for an actor before relying on what its methods return.
    bool isDeletedActor[2] = {false, false};
};

// Walks the shape pairs, patches and points of one contact pair's stream.
class NxContactStreamIterator {
  public:
    // The stream is kept by pointer, not copied, so the iterator must not outlive the report it
    // came from.
    explicit NxContactStreamIterator(NxConstContactStream stream);
    // The three advance calls nest: for each pair walk its patches, and for each patch its points,
    // with while (goNextPair()) outermost and while (goNextPoint()) innermost. Each returns false
    // once its level has no more entries, which ends that loop.
    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();
    NxU32 getNumPairs() const;
    NxShape* getShape(NxU32 shapeIndex) const;
    NxU16 getShapeFlags() const { return 0; }
    NxU32 getNumPatches() const;
    NxU32 getNumPatchesRemaining() const;
    // Belongs to the patch, so it is shared by the points under it and can be read once before the
    // point loop. It comes back by reference; copy it to keep it after the report.
    const NxVec3& getPatchNormal() const;
    NxU32 getNumPoints() const;
    NxU32 getNumPointsRemaining() const;
    const NxVec3& getPoint() const;
    // Follows the usual convention that a negative value means overlap: -0.01 is a penetration of
    // 0.01 units, and a positive value is a remaining gap.
    NxReal getSeparation() const;
    NxReal getPointNormalForce() const;
    NxU32 getFeatureIndex0() const;
    NxU32 getFeatureIndex1() const;

  private:
    NxConstContactStream stream_;
    // The cursors start at -1, before the first entry. The matching goNext call must therefore
    // succeed before a getter of that level has anything to describe.
    int pair_ = -1, patch_ = -1, point_ = -1;
};

class NxUserContactReport {
  public:
    virtual ~NxUserContactReport() = default;
    // Called from inside fetchResults. The pair is passed by reference for the length of the call,
    // so copy what is needed later. More than one event can be set in events, so test its bits
    // rather than compare for equality.
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
};

class NxUserTriggerReport {
  public:
    virtual ~NxUserTriggerReport() = default;
    // The argument order tells the two shapes apart: the first is the trigger volume and the
    // second is the shape that met it.
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
};

class NxUserNotify {
  public:
    virtual ~NxUserNotify() = default;
    virtual bool onJointBreak(NxReal breakingImpulse, NxJoint& brokenJoint) = 0;
    // Actors come in batches: the array holds count pointers and is only lent for the call. Copy
    // the pointers to keep the list.
    virtual void onWake(NxActor** actors, NxU32 count) = 0;
    virtual void onSleep(NxActor** actors, NxU32 count) = 0;
};

// Receives the hits of raycastAllShapes one at a time. Nothing here promises an order by distance,
// so compare hit.distance if the nearest or a sorted list is wanted.
class NxUserRaycastReport {
  public:
    virtual ~NxUserRaycastReport() = default;
    // Return false to stop the cast.
    virtual bool onHit(const NxRaycastHit& hit) = 0;
};

class NxUserContactModify {
  public:
    virtual ~NxUserContactModify() = default;
};

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

class NxMaterial {
  public:
    // The index is the link between materials and shapes: shapes store this number, not a pointer.
    // Pass it to NxShape::setMaterial or a shape descriptor's materialIndex.
    NxMaterialIndex getMaterialIndex() const;
    NxScene& getScene() const;
    void loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const;
    void setDynamicFriction(NxReal coef);
    NxReal getDynamicFriction() const;
    void setStaticFriction(NxReal coef);
    NxReal getStaticFriction() const;
    void setRestitution(NxReal rest);
    NxReal getRestitution() const;
    void setDynamicFrictionV(NxReal coef);
    NxReal getDynamicFrictionV() const;
    void setStaticFrictionV(NxReal coef);
    NxReal getStaticFrictionV() const;
    void setDirOfAnisotropy(const NxVec3& dir);
    NxVec3 getDirOfAnisotropy() const;
    void setFlags(NxU32 flags);
    NxU32 getFlags() const;
    void setFrictionCombineMode(NxCombineMode mode);
    NxCombineMode getFrictionCombineMode() const;
    void setRestitutionCombineMode(NxCombineMode mode);
    NxCombineMode getRestitutionCombineMode() const;
    bool isReleased() const { return s_ == nullptr; }

    void* userData = nullptr;

  private:
    // nxdetail::Access is the one outside type that can reach the private constructor and s_, and
    // so make a handle, attach its state or clear it. The other handle classes follow the same
    // pattern.
    friend struct nxdetail::Access;
    NxMaterial() = default;
    // Null is the mark of a released object, as isReleased shows. A method must test it before it
    // uses the state, because callers may still hold the handle after release.
    nxdetail::MaterialState* s_ = nullptr;
};

class NxTriangleMesh {
  public:
    // The descriptor receives borrowed pointers into the mesh. Read or copy the arrays while the
    // mesh is alive, and do not free them.
    bool saveToDesc(NxTriangleMeshDesc& desc) const; // points and triangles stay owned by the mesh
    NxU32 getReferenceCount() const;                 // shapes that use the mesh
    // Count, format, base and stride describe one internal array together: element i starts at
    // getBase plus i * getStride bytes, for i below getCount, and getFormat tells how to read it.
    // Ask all four with the same submesh index and array.
    NxU32 getCount(NxU32 submeshIndex, NxInternalArray array) const;
    NxInternalFormat getFormat(NxU32 submeshIndex, NxInternalArray array) const;
    const void* getBase(NxU32 submeshIndex, NxInternalArray array) const;
    NxU32 getStride(NxU32 submeshIndex, NxInternalArray array) const;
    // A live mesh is one piece, so 0 is its only submesh index. A released mesh reports 0, so a
    // loop over submeshes then does nothing.
    NxU32 getSubmeshCount() const { return s_ ? 1 : 0; }
    // The smooth normal of vertex i: area-weighted face normals, summed over every vertex at the
    // same position, so split vertices do not make seams.
    NxVec3 getVertexNormal(NxU32 i) const;
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxTriangleMesh() = default;
    nxdetail::TriangleMeshState* s_ = nullptr;
};

class NxConvexMesh {
  public:
    // The hull: its vertices and its faces as triangles (stays owned by the mesh).
    bool saveToDesc(NxConvexMeshDesc& desc) const;
    // Counts the shapes built on the mesh, not the pointers that callers hold to it.
    NxU32 getReferenceCount() const;
    NxU32 getCount(NxU32 submeshIndex, NxInternalArray array) const;
    NxInternalFormat getFormat(NxU32 submeshIndex, NxInternalArray array) const;
    const void* getBase(NxU32 submeshIndex, NxInternalArray array) const;
    NxU32 getStride(NxU32 submeshIndex, NxInternalArray array) const;
    NxU32 getSubmeshCount() const { return s_ ? 1 : 0; }
    // Volume, centre and inertia of the solid hull at unit density.
    NxReal getMassInformation(NxMat33& localInertia, NxVec3& localCenterOfMass) const;
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxConvexMesh() = default;
    nxdetail::ConvexMeshState* s_ = nullptr;
};

class NxCCDSkeleton {
  public:
    NxU32 getReferenceCount() const;
    // Call this first to size the buffer, then pass the buffer to save together with its length.
    NxU32 getDataSize() const;
    NxU32 save(void* destBuffer, NxU32 bufferSize) const;
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxCCDSkeleton() = default;
    nxdetail::SkeletonState* s_ = nullptr;
};

// Base of the typed shape handles. It has no virtual functions, so dynamic_cast cannot find the
// kind of a shape; use getType or the is... methods. The derived classes add methods but no
// fields. Shapes end through NxActor::releaseShape, not through delete.
class NxShape {
  public:
    NxActor& getActor() const;
    NxShapeType getType() const;
    // Typed views, null for another kind (and for a released shape).
    void* is(NxShapeType type) const;
    NxPlaneShape* isPlane();
    NxSphereShape* isSphere();
    NxBoxShape* isBox();
    NxCapsuleShape* isCapsule();
    NxConvexShape* isConvexMesh();
    NxTriangleMeshShape* isTriangleMesh();
    NxWheelShape* isWheel(); // wheels are their own objects (physx/nx_wheel.h)
    // Null for any shape, so code that tries one kind after another just goes on to its next test.
    void* isHeightField() { return nullptr; }

    // The range is set by the 32-bit groups argument of the scene queries, where each group has
    // one bit: a shape in group 3 is selected by bit value 8.
    void setGroup(NxCollisionGroup group); // 0 .. 31
    NxCollisionGroup getGroup() const;
    void setFlag(NxShapeFlag flag, bool value);
    bool getFlag(NxShapeFlag flag) const;
    NxU32 getFlags() const;
    // A filter separate from the collision group. The group picks a row in the scene's pair table,
    // while this mask goes through the scene's filter operations and constants.
    void setGroupsMask(const NxGroupsMask& mask);
    NxGroupsMask getGroupsMask() const;
    void setMaterial(NxMaterialIndex index);
    NxMaterialIndex getMaterial() const;
    void setSkinWidth(NxReal skinWidth);
    NxReal getSkinWidth() const;
    void setCCDSkeleton(NxCCDSkeleton* skeleton);
    NxCCDSkeleton* getCCDSkeleton() const;

    // The local pose is relative to the actor, and the global pose is the actor's pose times this
    // one. A shape at local (1, 0, 0) on an unrotated actor at (10, 0, 0) is at (11, 0, 0) in the
    // world.
    void setLocalPose(const NxMat34& pose);
    void setLocalPosition(const NxVec3& pos);
    void setLocalOrientation(const NxMat33& orient);
    NxMat34 getLocalPose() const;
    NxVec3 getLocalPosition() const;
    NxMat33 getLocalOrientation() const;
    // Expressed in world space, but the shape stays fixed to its actor: what changes is its local
    // pose, namely the inverse of the actor's pose times the given one. The actor itself does not
    // move.
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& pos);
    void setGlobalOrientation(const NxMat33& orient);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxMat33 getGlobalOrientation() const;
    // The box is aligned with the world axes, so for a rotated shape it is larger than the shape.
    // A cube with edges of 2 turned by 45 degrees about y spans about 2.83 along x and z.
    void getWorldBounds(NxBounds3& bounds) const;

    // Casts against this shape alone; maxDist bounds the distance along the (unit) ray.
    bool raycast(const NxRay& worldRay, NxReal maxDist, NxU32 hintFlags, NxRaycastHit& hit,
                 bool firstHit) const;

    void setName(const char* name);
    const char* getName() const;
    bool isReleased() const { return s_ == nullptr; }

    void* userData = nullptr;

  protected:
    friend struct nxdetail::Access;
    NxShape() = default;
    // Protected rather than private because the typed shapes below read and change the same state
    // through it.
    nxdetail::ShapeState* s_ = nullptr;
};

class NxPlaneShape : public NxShape {
  public:
    // Takes both values in one call, since d only has a meaning together with its normal.
    void setPlane(const NxVec3& normal, NxReal d);
    NxVec3 getNormal() const;
    NxReal getD() const;
};

class NxSphereShape : public NxShape {
  public:
    void setRadius(NxReal radius);
    NxReal getRadius() const;
};

class NxBoxShape : public NxShape {
  public:
    void setDimensions(const NxVec3& halfExtents);
    NxVec3 getDimensions() const;
};

class NxCapsuleShape : public NxShape {
  public:
    void setDimensions(NxReal radius, NxReal height);
    void setRadius(NxReal radius);
    NxReal getRadius() const;
    void setHeight(NxReal height);
    NxReal getHeight() const;
};

class NxConvexShape : public NxShape {
  public:
    // Returns the shared mesh, not a copy belonging to this shape.
    NxConvexMesh& getConvexMesh();
};

class NxTriangleMeshShape : public NxShape {
  public:
    NxTriangleMesh& getTriangleMesh();
    NxU32 getMeshFlags() const;
    // Replaces the whole flag word. To add NX_MESH_DOUBLE_SIDED and keep the rest, combine it with
    // getMeshFlags first.
    void setMeshFlags(NxU32 flags);
};

class NxActor {
  public:
    NxScene& getScene() const;
    NxU32 getNbShapes() const;
    // Holds getNbShapes entries. Creating or releasing a shape can change the list, so fetch the
    // pointer again afterwards and do not release shapes while walking it.
    NxShape* const* getShapes() const;
    NxShape* createShape(const NxShapeDesc& desc);
    void releaseShape(NxShape& shape);

    // Puts the actor at the pose at once, with no motion in between. To let a kinematic actor push
    // or carry others, use the moveGlobal... calls, which give it a velocity towards the target.
    void setGlobalPose(const NxMat34& pose);
    void setGlobalPosition(const NxVec3& pos);
    void setGlobalOrientation(const NxMat33& orient);
    void setGlobalOrientationQuat(const NxQuat& orient);
    NxMat34 getGlobalPose() const;
    NxVec3 getGlobalPosition() const;
    NxMat33 getGlobalOrientation() const;
    NxQuat getGlobalOrientationQuat() const;
    // Kinematic targets, reached over the next step.
    void moveGlobalPose(const NxMat34& pose);
    // The speed follows from the distance and the step: a target 0.1 units away, reached in a step
    // of 1/60 s, means 6 units per second. A far target therefore hits whatever is in the way very
    // hard.
    void moveGlobalPosition(const NxVec3& pos);
    void moveGlobalOrientation(const NxMat33& orient);
    void moveGlobalOrientationQuat(const NxQuat& orient);

    // True alone does not mean that forces move the actor. Ask readBodyFlag for the kinematic flag
    // to tell the two apart.
    bool isDynamic() const; // any actor with a body, kinematic ones included
    // Raise and clear work on single flags and leave the others as they are, so no read and write
    // back is needed.
    void raiseActorFlag(NxActorFlag flag);
    void clearActorFlag(NxActorFlag flag);
    bool readActorFlag(NxActorFlag flag) const;
    void raiseBodyFlag(NxBodyFlag flag);
    void clearBodyFlag(NxBodyFlag flag);
    bool readBodyFlag(NxBodyFlag flag) const;
    // An actor group is not a collision group. Actor groups feed setActorGroupPairFlags, which
    // concerns pairs of actors; collision groups belong to shapes and feed setGroupCollisionFlag.
    void setGroup(NxActorGroup group);
    NxActorGroup getGroup() const;
    void setContactReportFlags(NxU32 flags);
    NxU32 getContactReportFlags() const;
    void setDominanceGroup(NxDominanceGroup group);
    NxDominanceGroup getDominanceGroup() const;

    // Given in the actor's frame. An offset of (0, -1, 0) on an unrotated actor at (0, 5, 0) puts
    // the centre of mass at (0, 4, 0), which makes a vehicle or a figure harder to tip over.
    void setCMassOffsetLocalPose(const NxMat34& pose);
    void setCMassOffsetLocalPosition(const NxVec3& pos);
    void setCMassOffsetLocalOrientation(const NxMat33& orient);
    void setCMassOffsetGlobalPosition(const NxVec3& pos);
    NxMat34 getCMassLocalPose() const;
    NxVec3 getCMassLocalPosition() const;
    NxMat34 getCMassGlobalPose() const;
    NxVec3 getCMassGlobalPosition() const;
    void setMass(NxReal mass);
    NxReal getMass() const;
    // The three moments about the axes of the mass frame, not the world's. getGlobalInertiaTensor
    // turns them into the full world matrix R * I * R^T, which changes as the body rotates.
    void setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const;
    NxMat33 getGlobalInertiaTensor() const;
    // Give one of the two and leave the other at 0: a density makes the mass follow from the
    // shapes' volumes, and a total mass fixes the sum. Check the result before relying on the new
    // mass and inertia.
    bool updateMassFromShapes(NxReal density, NxReal totalMass);

    void setLinearDamping(NxReal damping);
    NxReal getLinearDamping() const;
    void setAngularDamping(NxReal damping);
    NxReal getAngularDamping() const;
    void setLinearVelocity(const NxVec3& v);
    NxVec3 getLinearVelocity() const;
    void setAngularVelocity(const NxVec3& w);
    NxVec3 getAngularVelocity() const;
    // In radians per second: the default of 7 is a little over one turn per second. Raise it for
    // wheels, rotors and other fast spinners, which would otherwise be held back.
    void setMaxAngularVelocity(NxReal maxAngVel);
    NxReal getMaxAngularVelocity() const;
    // The velocity follows as p / mass, so (10, 0, 0) on a mass of 2 gives (5, 0, 0).
    void setLinearMomentum(const NxVec3& p);
    NxVec3 getLinearMomentum() const;
    void setAngularMomentum(const NxVec3& L);
    NxVec3 getAngularMomentum() const;
    // Adds the spin's share to the linear velocity: v + w x r, with r measured from the centre of
    // mass. With v = 0, w = (0, 0, 2) and r = (1, 0, 0) the point moves at (0, 2, 0).
    NxVec3 getPointVelocity(const NxVec3& worldPoint) const;
    NxVec3 getLocalPointVelocity(const NxVec3& localPoint) const;
    // Sums the linear part, half the mass times speed squared, and the part that comes from spin
    // and inertia.
    NxReal computeKineticEnergy() const;

    // In this family "LocalForce" means that the force is given in the actor's frame, and
    // "LocalPos" that the point is. A force off the centre of mass also adds the torque r x F: (0,
    // 10, 0) applied at r = (1, 0, 0) gives (0, 0, 10).
    void addForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                       bool wakeup = true);
    void addForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                            bool wakeup = true);
    void addLocalForceAtPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                            bool wakeup = true);
    void addLocalForceAtLocalPos(const NxVec3& force, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                                 bool wakeup = true);
    // The mode decides how the vector is read. As NX_FORCE, 10 on a mass of 1 over 1/60 s adds
    // about 0.167 to the velocity; the same 10 as an impulse adds 10 at once. Use impulses for
    // single hits and forces for pushes repeated on each step.
    void addForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalForce(const NxVec3& force, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true);
    void addLocalTorque(const NxVec3& torque, NxForceMode mode = NX_FORCE, bool wakeup = true);

    bool isSleeping() const;
    // Answers for this actor alone and does not ask the bodies it touches.
    bool isGroupSleeping() const { return isSleeping(); }
    void wakeUp(NxReal wakeCounterValue = NX_SLEEP_INTERVAL);
    void putToSleep();
    // A plain speed, not the squared one that the SDK parameter holds.
    void setSleepLinearVelocity(NxReal threshold); // below 0: the SDK default
    NxReal getSleepLinearVelocity() const;
    void setSleepAngularVelocity(NxReal threshold);
    NxReal getSleepAngularVelocity() const;
    void setCCDMotionThreshold(NxReal threshold);
    NxReal getCCDMotionThreshold() const;
    void setSolverIterationCount(NxU32 count);
    NxU32 getSolverIterationCount() const;

    void setName(const char* name);
    const char* getName() const;
    bool isReleased() const { return s_ == nullptr; }

    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxActor() = default;
    nxdetail::ActorState* s_ = nullptr;
};

// A kernel is separate from the fields that use it, so one kernel can drive several of them. Its
// setters change it in place; give a field a kernel of its own if it must change alone.
class NxForceFieldLinearKernel {
  public:
    void setConstant(const NxVec3& v);
    NxVec3 getConstant() const;
    void setPositionMultiplier(const NxMat33& m);
    NxMat33 getPositionMultiplier() const;
    void setPositionTarget(const NxVec3& v);
    NxVec3 getPositionTarget() const;
    void setVelocityMultiplier(const NxMat33& m);
    NxMat33 getVelocityMultiplier() const;
    void setVelocityTarget(const NxVec3& v);
    NxVec3 getVelocityTarget() const;
    void setFalloffLinear(const NxVec3& v);
    void setFalloffQuadratic(const NxVec3& v);
    void setNoise(const NxVec3& v);
    NxVec3 getNoise() const;
    void setTorusRadius(NxReal r);
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxForceFieldLinearKernel() = default;
    nxdetail::KernelState* s_ = nullptr;
};

class NxForceFieldShape {
  public:
    NxShapeType getType() const;
    NxMat34 getPose() const;
    void setPose(const NxMat34& pose);
    NxForceFieldShapeGroup& getShapeGroup() const;
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxForceFieldShape() = default;
    nxdetail::FieldShapeState* s_ = nullptr;
};

class NxForceFieldShapeGroup {
  public:
    // The descriptor's virtual isValid and its type tell the group which kind of volume it is
    // given, so pass the derived descriptor itself and not a sliced copy.
    NxForceFieldShape* createShape(const NxForceFieldShapeDesc& desc);
    void releaseShape(NxForceFieldShape& shape);
    NxU32 getNbShapes() const;
    NxU32 getFlags() const;
    // A group attached with addShapeGroup is not an include group, so null here does not mean that
    // the group is unused.
    NxForceField* getForceField() const; // the field whose include group this is, else null
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxForceFieldShapeGroup() = default;
    nxdetail::ShapeGroupState* s_ = nullptr;
};

class NxForceField {
  public:
    // Made together with the field and tied to it: change its shapes freely, but do not pass it to
    // releaseForceFieldShapeGroup.
    NxForceFieldShapeGroup& getIncludeShapeGroup();
    void addShapeGroup(NxForceFieldShapeGroup& group);
    void removeShapeGroup(NxForceFieldShapeGroup& group);
    NxU32 getNbShapeGroups() const;
    void setGroupsMask(const NxGroupsMask& mask);
    NxGroupsMask getGroupsMask() const;
    void setGroup(NxCollisionGroup group);
    NxCollisionGroup getGroup() const;
    NxActor* getActor() const;
    // Read in the frame of the attached actor, or in the world without one, just like the
    // descriptor's pose. Passing a world pose to an attached field would apply the actor's
    // transform on top of it.
    void setPose(const NxMat34& pose);
    NxMat34 getPose() const;
    void setCoordinates(NxForceFieldCoordinates coordinates);
    NxForceFieldCoordinates getCoordinates() const;
    NxForceFieldLinearKernel* getForceFieldKernel() const;
    void setFlags(NxU32 flags);
    NxU32 getFlags() const;
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxForceField() = default;
    nxdetail::ForceFieldState* s_ = nullptr;
};

class NxScene {
  public:
    NxPhysicsSDK& getPhysicsSDK() const;
    bool saveToDesc(NxSceneDesc& desc) const;
    NxU32 getFlags() const;
    NxSimulationType getSimType() const { return NX_SIMULATION_SW; }

    void setGravity(const NxVec3& gravity);
    void getGravity(NxVec3& gravity) const;

    NxActor* createActor(const NxActorDesc& desc); // null for an invalid descriptor
    void releaseActor(NxActor& actor);
    NxU32 getNbActors() const;
    // Holds getNbActors entries. Creating or releasing actors can change the list, so copy it
    // before a loop that does either.
    NxActor** getActors();

    NxMaterial* createMaterial(const NxMaterialDesc& desc);
    void releaseMaterial(NxMaterial& material); // the default material (index 0) stays
    NxU32 getNbMaterials() const;
    // Use this and not getNbMaterials as the inclusive end of a loop over indices. With materials
    // 0, 1 and 2, releasing 1 leaves two materials while the highest index is still 2;
    // getMaterialFromIndex has nothing to give for the gap.
    NxMaterialIndex getHighestMaterialIndex() const;
    NxMaterial* getMaterialFromIndex(NxMaterialIndex index);

    // Stepping: simulate records the step, fetchResults runs it and delivers its reports.
    void setTiming(NxReal maxTimestep = 1.0f / 60.0f, NxU32 maxIter = 8,
                   NxTimeStepMethod method = NX_TIMESTEP_FIXED);
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method,
                   NxU32* numSubSteps = nullptr) const;
    // Only notes the elapsed time. Poses and velocities read before the matching fetchResults are
    // still those of the previous step.
    void simulate(NxReal elapsedTime);
    bool checkResults(NxSimulationStatus status, bool block = false);
    // Completes the simulate call before it: one simulate, then one fetchResults. User callbacks
    // run inside this call, so the code in them acts on a scene whose step is still being
    // delivered.
    bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr);
    // Nothing to do here, because simulate starts no work that could be pushed along.
    void flushStream() {}
    // Time simulated by the last step that ran, and its sub-step count.
    NxReal getLastStepTime() const;

    // Stores a borrowed pointer, which replaces the one from the scene descriptor. Clear it with
    // null before the report object is destroyed.
    void setUserNotify(NxUserNotify* callback);
    NxUserNotify* getUserNotify() const;
    void setUserContactReport(NxUserContactReport* callback);
    NxUserContactReport* getUserContactReport() const;
    void setUserTriggerReport(NxUserTriggerReport* callback);
    NxUserTriggerReport* getUserTriggerReport() const;
    void setUserContactModify(NxUserContactModify* callback);

    void setActorPairFlags(NxActor& actorA, NxActor& actorB, NxU32 contactPairFlags);
    NxU32 getActorPairFlags(NxActor& actorA, NxActor& actorB) const;
    // Acts on two particular shapes, for example to keep a door from colliding with its own frame,
    // and leaves their groups untouched.
    void setShapePairFlags(NxShape& shapeA, NxShape& shapeB, NxU32 flags); // NX_IGNORE_PAIR
    NxU32 getShapePairFlags(NxShape& shapeA, NxShape& shapeB) const;
    void setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags);
    NxU32 getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const;
    // Switches collision between two whole groups of shapes. It is the coarse filter; the groups
    // masks and the pair flags refine it.
    void setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable);
    bool getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const;

    // op0 combines the first shape's mask with constant 0, op1 the second's with constant 1, and
    // op2 joins the two results; whether that is nonzero is compared with the filter bool. With
    // AND throughout, constants of all ones and true, masks 6 and 3 share bit 2, so the pair
    // passes; masks 4 and 3 share none and do not.
    void setFilterOps(NxFilterOp op0, NxFilterOp op1, NxFilterOp op2);
    void setFilterBool(bool flag);
    void setFilterConstant0(const NxGroupsMask& mask);
    void setFilterConstant1(const NxGroupsMask& mask);
    void getFilterOps(NxFilterOp& op0, NxFilterOp& op1, NxFilterOp& op2) const;
    bool getFilterBool() const;
    NxGroupsMask getFilterConstant0() const;
    NxGroupsMask getFilterConstant1() const;

    // Ray casts. groups selects collision groups by bit (bit g for group g); a groups mask, when
    // given, goes through the scene's filter formula against each shape's mask.
    NxShape* raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit,
                                 NxU32 groups = 0xffffffff, NxReal maxDist = NX_MAX_F32,
                                 NxU32 hintFlags = 0xffffffff, const NxGroupsMask* groupsMask = nullptr,
                                 NxShape** cache = nullptr) const;
    // Tells only whether something is hit, so it suits line-of-sight tests. With groups = 5,
    // binary 101, it looks at shapes of groups 0 and 2.
    bool raycastAnyShape(const NxRay& worldRay, NxShapesType shapeType, NxU32 groups = 0xffffffff,
                         NxReal maxDist = NX_MAX_F32, const NxGroupsMask* groupsMask = nullptr,
                         NxShape** cache = nullptr) const;
    // Hands each hit to the report as it is found, and stops early when onHit returns false.
    NxU32 raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType shapeType,
                           NxU32 groups = 0xffffffff, NxReal maxDist = NX_MAX_F32,
                           NxU32 hintFlags = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;
    // True when any shape of the kinds asked overlaps the box (shape bounds against the box).
    bool checkOverlapAABB(const NxBounds3& worldBounds, NxShapesType shapeType = NX_ALL_SHAPES,
                          NxU32 activeGroups = 0xffffffff, const NxGroupsMask* groupsMask = nullptr) const;

    // Force fields act on awake free bodies whose centre of mass lies inside an include shape
    // and outside every exclude group, once per sub-step, as a force.
    NxForceFieldLinearKernel* createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc);
    // Release the fields first and then their kernel; in the other order the kernel stays alive.
    void releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel); // refused while a field uses it
    NxForceFieldShapeGroup* createForceFieldShapeGroup(const NxForceFieldShapeGroupDesc& desc);
    void releaseForceFieldShapeGroup(NxForceFieldShapeGroup& group); // not a field's include group
    NxForceField* createForceField(const NxForceFieldDesc& desc);
    void releaseForceField(NxForceField& field);
    NxU32 getNbForceFields() const;

    // Joints between two actors (actor[0] null: the world); null for an invalid descriptor.
    NxJoint* createJoint(const NxJointDesc& desc);
    void releaseJoint(NxJoint& joint);
    NxU32 getNbJoints() const;
    // Cloth and soft bodies (physx/nx_cloth.h).
    NxCloth* createCloth(const NxClothDesc& desc);
    void releaseCloth(NxCloth& cloth);
    NxU32 getNbCloths() const;
    NxSoftBody* createSoftBody(const NxSoftBodyDesc& desc);
    void releaseSoftBody(NxSoftBody& softBody);
    NxU32 getNbSoftBodies() const;

    bool isReleased() const { return s_ == nullptr; }

    void* userData = nullptr;

  private:
    friend struct nxdetail::Access;
    NxScene() = default;
    nxdetail::SceneState* s_ = nullptr;
};

class NxPhysicsSDK {
  public:
    // Calls must balance: after two creates, the first release leaves the SDK running for the
    // other user and the second one ends it.
    void release();
    // Parameters hold the values behind the negative defaults of the descriptors, such as skin
    // width, maximum spin and sleep speeds. Set them before creating objects that depend on them.
    bool setParameter(NxParameter param, NxReal value);
    NxReal getParameter(NxParameter param) const;
    NxHWVersion getHWVersion() const { return NX_HW_VERSION_NONE; }
    NxU32 getNbPPUs() const { return 0; }
    NxUserAllocator* getAllocator() const;

    NxScene* createScene(const NxSceneDesc& desc); // null for an invalid descriptor
    void releaseScene(NxScene& scene);
    NxU32 getNbScenes() const;
    NxScene* getScene(NxU32 i);

    // Reads the bytes written by NxCookTriangleMesh, so the stream has to stand at the start of
    // that data. Check for null before putting the mesh in a shape descriptor.
    NxTriangleMesh* createTriangleMesh(const NxStream& stream); // null for data not cooked here
    // A mesh still used by shapes is released when its last shape goes.
    void releaseTriangleMesh(NxTriangleMesh& mesh);
    NxU32 getNbTriangleMeshes() const;
    NxConvexMesh* createConvexMesh(const NxStream& stream);
    void releaseConvexMesh(NxConvexMesh& mesh);
    NxU32 getNbConvexMeshes() const;
    // Takes the mesh description directly, without a cooking step or a stream.
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(NxCCDSkeleton& skeleton);
    NxU32 getNbCCDSkeletons() const;
    NxClothMesh* createClothMesh(const NxStream& stream); // null for data not cooked here
    void releaseClothMesh(NxClothMesh& mesh);
    NxSoftBodyMesh* createSoftBodyMesh(const NxStream& stream);
    void releaseSoftBodyMesh(NxSoftBodyMesh& mesh);

    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxPhysicsSDK() = default;
    nxdetail::SdkState* s_ = nullptr;
};

// The one SDK of the process; a second create returns the same SDK (released as often as made).
// Null for another major/minor version than 2.8.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 sdkVersion, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* outputStream = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxSDKCreateError* errorCode = nullptr);
NxPhysicsSDK* NxCreatePhysicsSDKWithID(NxU32 sdkVersion, const char* companyName, const char* appName,
                                       const char* appVersion, const char* appUserDefined,
                                       NxUserAllocator* allocator = nullptr,
                                       NxUserOutputStream* outputStream = nullptr,
                                       const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                       NxSDKCreateError* errorCode = nullptr);
// Gives access to the shared SDK without another create, so it does not call for a matching
// release.
NxPhysicsSDK* NxGetPhysicsSDK();

// Cooking: meshes become bytes in a stream that createTriangleMesh / createConvexMesh read back.
bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* outputStream = nullptr);
void NxCloseCooking();
// Check the result before loading: false means that the stream holds no usable mesh. The
// descriptor's arrays are only read during the call, so the caller may free them afterwards.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
// NX_CF_COMPUTE_CONVEX computes the hull of the points; the hull may have at most 256 vertices.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);

#include "physx/nx_wheel.h"
#include "physx/nx_cloth.h"
#include "physx/nx_character.h"
