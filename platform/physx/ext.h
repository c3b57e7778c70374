// Inside the layer: states of joints, controllers, cloth, soft bodies and wheels.
#pragma once
#include "physx/internal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletSoftBody/btSoftBody.h>

namespace nxdetail {

struct JointState;

// Constraint rows the layer writes itself: limit planes, ropes and radial limits. Each row is a
// unilateral (or, for a rigid rope, bilateral) constraint f >= 0 with Jv = df/dt.
class RowConstraint : public btTypedConstraint {
  public:
    RowConstraint(JointState* j, btRigidBody& a, btRigidBody& b);
    void buildJacobian() override {}
    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    struct Row {
        btVector3 j1l, j1a, j2l, j2a;
        btScalar f = 0;
        bool bilateral = false;
    };

  private:
    JointState* joint_;
    std::vector<Row> rows_;
};

struct LimitPlane {
    NxVec3 normal, point; // in the frame of the actor opposite the limit point (world for none)
    NxReal restitution = 0;
};

struct JointState {
    SceneState* scene = nullptr;
    NxJoint* handle = nullptr;
    std::unique_ptr<NxJointDesc> desc;
    NxJointState state = NX_JS_SIMULATING;
    std::string name;
    std::unique_ptr<btGeneric6DofSpring2Constraint> six;
    std::unique_ptr<RowConstraint> rows;
    btJointFeedback sixFeedback, rowFeedback;
    bool hasLimitPoint = false;
    bool limitOnActor2 = true;
    NxVec3 limitPoint; // in its actor's frame
    std::vector<LimitPlane> planes;
    NxVec3 force, torque; // reaction on actor 2 over the last sub-step
    bool breakQueued = false;
    NxReal breakImpulse = 0;

    ActorState* actorState(int i) const;
    NxMat34 actorPose(int i) const; // identity for the world
    btRigidBody& bodyOf(int i) const;
    void build();   // (re)creates the Bullet constraints from the descriptor
    void unbuild(); // takes them out of the world
};

struct WheelState;
struct ClothState;
struct ControllerState;

struct ExtState {
    std::vector<NxJoint*> joints;
    std::vector<NxWheelShape*> wheels;
    std::vector<NxCloth*> cloths;
    std::vector<NxSoftBody*> softBodies;
    std::vector<NxJoint*> brokenQueue;
};
ExtState& ext(SceneState* sc);

void releaseJointNow(JointState* j);
void wheelsSubStep(SceneState* sc, NxReal dt);
void releaseWheelNow(WheelState* w);
void deformablesBeforeSubStep(SceneState* sc);
void deformablesAfterSubStep(SceneState* sc);
void releaseDeformableNow(ClothState* c);
void deformablesReleaseActor(SceneState* sc, ActorState* a);
void controllersReleaseScene(SceneState* sc);

} // namespace nxdetail
