// Character controllers: the layer's own collide-and-slide box and capsule over Bullet's convex
// sweeps. A move runs three passes: up (with the step offset when moving sideways), sideways
// (walls and too-steep slopes stop it, walkable slopes are climbed), down (landing on walkable
// ground sets the down flag; landing a step onto a too-steep slope undoes the step). Each
// controller keeps a kinematic actor in the scene so that bodies meet it.
#pragma once
#include "physx/nx_enums.h"

class NxActor;
class NxScene;
class NxShape;
class NxUserAllocator;
class NxController;
namespace nxdetail {
struct ControllerState;
struct ManagerState;
struct Access;
} // namespace nxdetail

struct NxExtendedVec3 {
    double x = 0, y = 0, z = 0;
    NxExtendedVec3() = default;
    NxExtendedVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    void set(double x_, double y_, double z_) { x = x_, y = y_, z = z_; }
};

enum NxControllerType { NX_CONTROLLER_BOX, NX_CONTROLLER_CAPSULE };
enum NxCapsuleClimbingMode { CLIMB_EASY, CLIMB_CONSTRAINED };
enum NxControllerAction { NX_ACTION_NONE, NX_ACTION_PUSH };
enum NxControllerFlag {
    NXCC_COLLISION_SIDES = 1 << 0,
    NXCC_COLLISION_UP = 1 << 1,
    NXCC_COLLISION_DOWN = 1 << 2
};
enum NxCCTInteractionFlag { NXIF_INTERACTION_INCLUDE, NXIF_INTERACTION_EXCLUDE, NXIF_INTERACTION_USE_FILTER };

struct NxControllerShapeHit {
    NxController* controller = nullptr;
    NxShape* shape = nullptr;
    NxExtendedVec3 worldPos;
    NxVec3 worldNormal;
    NxU32 id = 0;
    NxVec3 dir;        // unit direction of the motion that hit
    NxReal length = 0; // length of that motion
};
struct NxControllersHit {
    NxController* controller = nullptr;
    NxController* other = nullptr;
};

class NxUserControllerHitReport {
  public:
    virtual ~NxUserControllerHitReport() = default;
    virtual NxControllerAction onShapeHit(const NxControllerShapeHit& hit) = 0;
    virtual NxControllerAction onControllerHit(const NxControllersHit& hit) = 0;
};

class NxControllerDesc {
  public:
    NxControllerType type;
    NxExtendedVec3 position; // the centre
    NxHeightFieldAxis upDirection = NX_Y;
    NxReal slopeLimit = 0.707f; // cosine of the steepest walkable slope; 0 walks everything
    NxReal skinWidth = 0.1f;
    NxReal stepOffset = 0.5f;
    NxUserControllerHitReport* callback = nullptr;
    NxCCTInteractionFlag interactionFlag = NXIF_INTERACTION_INCLUDE;
    void* userData = nullptr;
    virtual ~NxControllerDesc() = default;
    virtual bool isValid() const;

  protected:
    explicit NxControllerDesc(NxControllerType t) : type(t) {}
};

class NxBoxControllerDesc : public NxControllerDesc {
  public:
    NxVec3 extents{0.5f, 1, 0.5f}; // half extents
    NxBoxControllerDesc() : NxControllerDesc(NX_CONTROLLER_BOX) {}
    void setToDefault() { *this = NxBoxControllerDesc(); }
    bool isValid() const override;
};

// A capsule along the up axis: height is the length between the two cap centres.
class NxCapsuleControllerDesc : public NxControllerDesc {
  public:
    NxReal radius = 0, height = 0;
    NxCapsuleClimbingMode climbingMode = CLIMB_EASY;
    NxCapsuleControllerDesc() : NxControllerDesc(NX_CONTROLLER_CAPSULE) {}
    void setToDefault() { *this = NxCapsuleControllerDesc(); }
    bool isValid() const override;
};

class NxController {
  public:
    // Moves by disp against shapes of the collision groups in activeGroups (bit g: group g) whose
    // groups mask passes the scene's filter with groupsMask (when given); collisionFlags gets
    // the NXCC_* bits of the move.
    void move(const NxVec3& disp, NxU32 activeGroups, NxF32 minDist, NxU32& collisionFlags,
              NxF32 sharpness = 1.0f, const NxGroupsMask* groupsMask = nullptr);
    bool setPosition(const NxExtendedVec3& position); // a teleport
    const NxExtendedVec3& getPosition() const;
    const NxExtendedVec3& getFilteredPosition() const { return getPosition(); }
    const NxExtendedVec3& getDebugPosition() const { return getPosition(); }
    NxActor* getActor() const;
    void setStepOffset(NxF32 offset);
    NxF32 getStepOffset() const;
    // Off: the controller's actor takes part in no collision and no scene query, and its moves
    // pass through everything.
    void setCollision(bool enabled);
    void setInteraction(NxCCTInteractionFlag flag);
    NxCCTInteractionFlag getInteraction() const;
    void reportSceneChanged() {}
    NxControllerType getType() const;
    bool isReleased() const { return s_ == nullptr; }
    void* userData = nullptr;

  protected:
    friend struct nxdetail::Access;
    NxController() = default;
    nxdetail::ControllerState* s_ = nullptr;
};

class NxBoxController : public NxController {
  public:
    const NxVec3& getExtents() const;
    bool setExtents(const NxVec3& halfExtents);
};

class NxCapsuleController : public NxController {
  public:
    NxF32 getRadius() const;
    bool setRadius(NxF32 radius);
    NxF32 getHeight() const;
    bool setHeight(NxF32 height);
    NxCapsuleClimbingMode getClimbingMode() const;
    bool setClimbingMode(NxCapsuleClimbingMode mode);
};

class NxControllerManager {
  public:
    NxController* createController(NxScene* scene, const NxControllerDesc& desc); // null when refused
    void releaseController(NxController& controller);
    void purgeControllers();
    NxU32 getNbControllers() const;
    NxController* getController(NxU32 index);
    // Controllers' actors already follow every move; kept for the calling order.
    void updateControllers() {}
    bool isReleased() const { return s_ == nullptr; }

  private:
    friend struct nxdetail::Access;
    NxControllerManager() = default;
    nxdetail::ManagerState* s_ = nullptr;
};

NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator);
void NxReleaseControllerManager(NxControllerManager* manager);
