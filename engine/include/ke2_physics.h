// Physics: the PhysX-shaped scene, actors, materials, joints, controllers, cloth and soft bodies.
#pragma once
#include "ke2_types.h"

struct PHYSXMATERIAL;
struct PHYSXCOLLISIONMASK;
struct PHYSXACTOR;
struct MD5MESH;
struct MESHVERTEX;
struct MESHFACE;
struct PHYSXACTORCOUPLE;
struct PHYSXACTORCCDSKELETON;

// Materials and collision masks.
// A physics material from its restitution, static and dynamic friction; null when the table is full.
KE2_API PHYSXMATERIAL* iPhysxMaterialCreate(float restitution, float staticFriction, float dynamicFriction);
// A material from the restitution, static and dynamic friction of one shape of a multi-shape text
// file (shape type 1 box, 2 sphere, 3 capsule, 4 convex; index from 0 within the type); zeros when
// the file does not hold that shape.
KE2_API PHYSXMATERIAL* iPhysxMaterialFromMultiShapeFileCreate(char* path, int shapeType, int shapeIndex);
KE2_API bool iPhysxMaterialDestroy(PHYSXMATERIAL* material);
// A groups mask whose word k is 1 << gk (each group 1 .. 31); null after a message.
KE2_API PHYSXCOLLISIONMASK* iPhysxCollisionMaskCreate(int g0, int g1, int g2, int g3);
KE2_API bool iPhysxCollisionMaskDestroy(PHYSXCOLLISIONMASK* mask);

// Scene settings.
KE2_API void iPhysxSimulationFrqSet(float frequency);
KE2_API float iPhysxSimulationFrq();
KE2_API void iPhysxSimulationTimingSet(float timing);
KE2_API float iPhysxSimulationTiming();
KE2_API bool iPhysxHardwareMode();
KE2_API void iPhysxSkinWidthSet(float width);
KE2_API void iPhysxSleepModeLinearVelocitySquaredSet(float value);
KE2_API void iPhysxSleepModeAngularVelocitySquaredSet(float value);
KE2_API void iPhysxDynamicCCDEnable(bool enable);
KE2_API void iPhysxDynamicCCDEpsilonSet(float epsilon);
KE2_API void iPhysxGlobalGravitySet(D3DXVECTOR3* gravity);
KE2_API void iPhysxGlobalGravity(D3DXVECTOR3* gravity);

// Light settings given to every debug-visual mesh made afterwards.
// Mesh-wide switches of the debug visuals: the shared primitive meshes and every actor's visual mesh.
KE2_API void iPhysxGlobalShadowMapCascadeEnable(bool cast);
KE2_API void iPhysxGlobalShadowMapPointEnable(bool cast, int index);
KE2_API void iPhysxGlobalShadowMapSpotEnable(bool cast, int index);
KE2_API void iPhysxGlobalShadowMapCascadeModeSet(int mode);
KE2_API void iPhysxGlobalShadowMapPointModeSet(int mode);
KE2_API void iPhysxGlobalShadowMapSpotModeSet(int mode);
KE2_API void iPhysxGlobalCameraMotionBlurMaskEnable(bool enable);
KE2_API void iPhysxActorVisualVectorMotionPauseIgnore(bool ignore);
KE2_API void iPhysxGlobalDirectionalLightEnableSet(bool l0, bool l1, bool l2, bool l3);
KE2_API void iPhysxGlobalPointLightEnableSet(bool master, bool e0, int i0, bool e1, int i1, bool e2, int i2,
                                             bool e3, int i3);

// Actor creation; type 0 dynamic, 1 kinematic, 2 static. Null after a message.
KE2_API PHYSXACTOR* iPhysxActorGroundPlaneCreate(PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask,
                                                 bool visual);
KE2_API PHYSXACTOR* iPhysxActorBoxCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation,
                                         D3DXVECTOR3* size, float density, PHYSXMATERIAL* material,
                                         PHYSXCOLLISIONMASK* mask, int type, bool visual);
KE2_API PHYSXACTOR* iPhysxActorSphereCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation, float radius,
                                            float density, PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask,
                                            int type, bool visual);
KE2_API PHYSXACTOR* iPhysxActorCapsuleCreate(D3DXVECTOR3* location, D3DXQUATERNION* orientation, float radius,
                                             float height, float density, PHYSXMATERIAL* material,
                                             PHYSXCOLLISIONMASK* mask, int type, bool visual);
// Actors cooked from engine mesh files (packed: the binary form, else md5mesh text). A convex
// mesh has at most 256 faces; a triangle mesh is always static.
KE2_API PHYSXACTOR* iPhysxActorConvexShapeCreate(char* path, bool packed, D3DXVECTOR3* location,
                                                 D3DXQUATERNION* orientation, float scale, float density,
                                                 PHYSXMATERIAL* material, PHYSXCOLLISIONMASK* mask, int type,
                                                 bool visual);
KE2_API PHYSXACTOR* iPhysxActorTriangleMeshCreate(char* path, bool packed, D3DXVECTOR3* location,
                                                  D3DXQUATERNION* orientation, PHYSXMATERIAL* material,
                                                  PHYSXCOLLISIONMASK* mask, bool visual);
// Face indices must name vertices of the caller's array; a bad index refuses the actor.
KE2_API PHYSXACTOR* iPhysxActorTriangleMeshFromBuffersCreate(MESHVERTEX* vertices, int vertexCount,
                                                             MESHFACE* faces, int faceCount,
                                                             bool computeTangentSpace, D3DXVECTOR3* location,
                                                             D3DXQUATERNION* orientation,
                                                             PHYSXMATERIAL* material,
                                                             PHYSXCOLLISIONMASK* mask, bool visual);
// One actor of boxes, spheres, capsules and convex hulls (in that order), each with its own local
// pose and material (a bad material handle gives the default one); a kind whose arrays are null
// has no shapes.
KE2_API PHYSXACTOR* iPhysxActorMultiShapeCreate(
    int boxCount, D3DXVECTOR3* boxSizes, D3DXVECTOR3* boxLocations, D3DXQUATERNION* boxOrientations,
    PHYSXMATERIAL** boxMaterials, int sphereCount, float* sphereRadii, D3DXVECTOR3* sphereLocations,
    D3DXQUATERNION* sphereOrientations, PHYSXMATERIAL** sphereMaterials, int capsuleCount,
    float* capsuleRadii, float* capsuleHeights, D3DXVECTOR3* capsuleLocations,
    D3DXQUATERNION* capsuleOrientations, PHYSXMATERIAL** capsuleMaterials, int convexCount,
    char** convexPaths, bool packed, D3DXVECTOR3* convexLocations, D3DXQUATERNION* convexOrientations,
    PHYSXMATERIAL** convexMaterials, float density, PHYSXCOLLISIONMASK* mask, int type, bool visual);
// The same actor from a text file of one value per line (counts, then each shape's lines); the
// convex paths name binary mesh files.
KE2_API PHYSXACTOR* iPhysxActorMultiShapeFromFileCreate(char* path, float density, PHYSXCOLLISIONMASK* mask,
                                                        int type, bool visual);
// False for a null, dead or cloth-core actor. Wheels hung on the actor go with it.
KE2_API bool iPhysxActorDestroy(PHYSXACTOR*& actor);

// Actor couples: contact reporting for a chosen pair, and what the pair touched in the last step.
// Couples hold handles only; a destroyed actor makes its couples inert.
KE2_API PHYSXACTORCOUPLE* iPhysxActorCoupleCreate(PHYSXACTOR* a, PHYSXACTOR* b);
KE2_API void iPhysxActorCoupleReportEnable(PHYSXACTORCOUPLE* couple, bool enable);
KE2_API void iPhysxActorCoupleFeedbackEnable(PHYSXACTORCOUPLE* couple, bool enable);
// True when the pair touched in the last step; count = the pair's contact points.
KE2_API bool iPhysxActorCoupleCollisionCount(PHYSXACTORCOUPLE* couple, int& count);
// Copies the pair's contact points, force orientations and force magnitudes (each array optional)
// from the last step: at most capacity entries each, or, without capacity, at most the count that
// iPhysxActorCoupleCollisionCount reports.
KE2_API bool iPhysxActorCoupleCollisionFeedback(PHYSXACTORCOUPLE* couple, D3DXVECTOR3* points,
                                                D3DXQUATERNION* orientations, float* values);
KE2_API bool iPhysxActorCoupleCollisionFeedback(PHYSXACTORCOUPLE* couple, D3DXVECTOR3* points,
                                                D3DXQUATERNION* orientations, float* values, int capacity);
KE2_API bool iPhysxActorCoupleDestroy(PHYSXACTORCOUPLE*& couple);

// Continuous-collision skeletons from mesh files of at most 256 faces.
KE2_API PHYSXACTORCCDSKELETON* iPhysxActorCCDSkeletonCreate(char* path, bool binary);
KE2_API void iPhysxActorCCDSkeletonSet(PHYSXACTOR* actor, PHYSXACTORCCDSKELETON* skeleton);
KE2_API bool iPhysxActorCCDSkeletonDestroy(PHYSXACTORCCDSKELETON*& skeleton);

// Pose.
KE2_API void iPhysxActorLocation(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorPreviousLocation(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorLocationSet(PHYSXACTOR* actor, D3DXVECTOR3* location);
KE2_API void iPhysxActorLocationMove(PHYSXACTOR* actor, D3DXVECTOR3* location);
KE2_API void iPhysxActorOrientation(PHYSXACTOR* actor, D3DXQUATERNION* out);
KE2_API void iPhysxActorOrientationSet(PHYSXACTOR* actor, D3DXQUATERNION* orientation);
KE2_API void iPhysxActorOrientationMove(PHYSXACTOR* actor, D3DXQUATERNION* orientation);
KE2_API void iPhysxActorEulerOrientationSet(PHYSXACTOR* actor, float x, float y, float z);
KE2_API void iPhysxActorEulerOrientationMove(PHYSXACTOR* actor, float x, float y, float z);

// Motion and mass.
KE2_API void iPhysxActorLinearVelocitySet(PHYSXACTOR* actor, D3DXVECTOR3* velocity);
KE2_API void iPhysxActorLinearVelocity(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorAngularVelocitySet(PHYSXACTOR* actor, D3DXVECTOR3* velocity);
KE2_API void iPhysxActorAngularVelocity(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorLinearMomentumSet(PHYSXACTOR* actor, D3DXVECTOR3* momentum);
KE2_API void iPhysxActorLinearMomentum(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorAngularMomentumSet(PHYSXACTOR* actor, D3DXVECTOR3* momentum);
KE2_API void iPhysxActorAngularMomentum(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorAngularVelocityMaximumSet(PHYSXACTOR* actor, float maximum);
KE2_API float iPhysxActorAngularVelocityMaximum(PHYSXACTOR* actor);
KE2_API void iPhysxActorDampingSet(PHYSXACTOR* actor, float linear, float angular);
KE2_API float iPhysxActorKPH(PHYSXACTOR* actor);
KE2_API float iPhysxActorMPH(PHYSXACTOR* actor);
KE2_API float iPhysxActorMass(PHYSXACTOR* actor);
KE2_API float iPhysxActorKeneticEnergy(PHYSXACTOR* actor);
KE2_API void iPhysxActorCentreOfMassLocalLocationSet(PHYSXACTOR* actor, D3DXVECTOR3* location);
KE2_API void iPhysxActorCentreOfMassLocalLocation(PHYSXACTOR* actor, D3DXVECTOR3* out);
KE2_API void iPhysxActorSolverIterationCountSet(PHYSXACTOR* actor, int count);
KE2_API int iPhysxActorSolverIterationCount(PHYSXACTOR* actor);

// Forces; type is the force mode 0 .. 5 (force, impulse, velocity change, smooth impulse, smooth
// velocity change, acceleration).
KE2_API void iPhysxActorAccelerationApply(PHYSXACTOR* actor, D3DXVECTOR3* force, int type);
KE2_API void iPhysxActorAccelerationLocalOffsetApply(PHYSXACTOR* actor, D3DXVECTOR3* force,
                                                     D3DXVECTOR3* localPosition, int type);
KE2_API void iPhysxActorTorqueApply(PHYSXACTOR* actor, D3DXVECTOR3* torque, int type);

// Flags, sleep and kind.
KE2_API void iPhysxActorGlobalGravityDisable(PHYSXACTOR* actor);
KE2_API void iPhysxActorGlobalGravityEnable(PHYSXACTOR* actor);
KE2_API void iPhysxActorPutToSleep(PHYSXACTOR* actor);
KE2_API void iPhysxActorWakeUp(PHYSXACTOR* actor);
KE2_API bool iPhysxActorIsSleeping(PHYSXACTOR* actor);
KE2_API bool iPhysxActorIsDynamic(PHYSXACTOR* actor);
KE2_API void iPhysxActorKinematicMake(PHYSXACTOR* actor);
KE2_API void iPhysxActorDynamicMake(PHYSXACTOR* actor);
KE2_API void iPhysxActorFreezeRotationEnable(PHYSXACTOR* actor, bool x, bool y, bool z);
KE2_API void iPhysxActorFreezePositionEnable(PHYSXACTOR* actor, bool x, bool y, bool z);
KE2_API void iPhysxActorCollisionsWorldDisable(PHYSXACTOR* actor);
KE2_API void iPhysxActorCollisionsWorldEnable(PHYSXACTOR* actor);
KE2_API void iPhysxActorFluidParticleCollisionEnable(PHYSXACTOR* actor, bool enable);
KE2_API void iPhysxActorFluidDrainEnable(PHYSXACTOR* actor, bool enable);

// A vortex force field hung on a box, sphere or capsule actor; coordinates 0 cylindrical,
// 1 Cartesian, 2 spherical, 3 toroidal.
KE2_API void iPhysxActorForceFieldVortexAdd(PHYSXACTOR* actor, PHYSXCOLLISIONMASK* mask,
                                            D3DXVECTOR3* excludeSize, float strength, float lift,
                                            int coordinates);
KE2_API void iPhysxActorForceFieldVortexRemove(PHYSXACTOR* actor);

// Places a mesh (or one of its imposters) at the actor's pose.
KE2_API void iPhysxActorMeshAttach(PHYSXACTOR* actor, MD5MESH* mesh, bool subParts);
KE2_API void iPhysxActorMeshImposterAttach(PHYSXACTOR* actor, MD5MESH* mesh, int imposter, bool subParts);

// Groups, masks and materials.
KE2_API void iPhysxActorCollisionMaskSet(PHYSXACTOR* actor, PHYSXCOLLISIONMASK* mask);
KE2_API void iPhysxActorMaterialSet(PHYSXACTOR* actor, PHYSXMATERIAL* material);
KE2_API void iPhysxActorMultiShapeMaterialSet(PHYSXACTOR* actor, int shape, PHYSXMATERIAL* material);
KE2_API void iPhysxActorGroupNonCollidableSet(PHYSXACTOR* actor);
KE2_API void iPhysxActorGroupNonPushableSet(PHYSXACTOR* actor);
KE2_API void iPhysxActorGroupPushableSet(PHYSXACTOR* actor);

// Triggers.
KE2_API void iPhysxActorTriggerEnable(PHYSXACTOR* actor, bool on);
KE2_API bool iPhysxActorTiggerContact(PHYSXACTOR* actor);
KE2_API bool iPhysxActorInsideTrigger(PHYSXACTOR* trigger, PHYSXACTOR* other);

// Shapes and file.
KE2_API int iPhysxActorShapeCount(PHYSXACTOR* actor);
// 1 box, 2 sphere, 3 capsule, 4 convex, 5 triangle mesh, 6 plane, 7 wheel; 0 otherwise.
KE2_API int iPhysxActorShapeType(PHYSXACTOR* actor, int shape);
KE2_API void iPhysxActorShapeLocation(PHYSXACTOR* actor, int shape, D3DXVECTOR3* out);
KE2_API void iPhysxActorFilePath(PHYSXACTOR* actor, char* buffer);

// Ray casts: true when the closest shape hit along the ray belongs to the actor. The ray runs from
// origin along +Z turned by orientation (the _Alt form takes the direction and normalises it).
KE2_API bool iPhysxActorRaycastClosestShape(PHYSXACTOR* actor, D3DXVECTOR3* origin,
                                            D3DXQUATERNION* orientation, float maxDistance,
                                            D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal, float& distance,
                                            bool smoothNormal);
KE2_API bool iPhysxActorRaycastClosestStaticShape(PHYSXACTOR* actor, D3DXVECTOR3* origin,
                                                  D3DXQUATERNION* orientation, float maxDistance,
                                                  D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                                  float& distance, bool smoothNormal);
KE2_API bool iPhysxActorRaycastClosestStaticShape_Alt(PHYSXACTOR* actor, D3DXVECTOR3* origin,
                                                      D3DXVECTOR3* direction, float maxDistance,
                                                      D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                                      float& distance, bool smoothNormal);
KE2_API bool iPhysxActorRaycastClosestDynamicShape(PHYSXACTOR* actor, D3DXVECTOR3* origin,
                                                   D3DXQUATERNION* orientation, float maxDistance,
                                                   D3DXVECTOR3* hitPoint, D3DXVECTOR3* hitNormal,
                                                   float& distance, bool smoothNormal);

// Joints between two actors (actor 1 null: the world). Angles are degrees. A create returns null
// after a message when actor 2 is not live or the table is full.
struct PHYSXJOINT;
KE2_API PHYSXJOINT* iPhysxJointRevoluteCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                              D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointFixedCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                           D3DXVECTOR3* axis);
KE2_API PHYSXJOINT* iPhysxJointSphericalCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                               D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointPrismaticCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                               D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointCylindicalCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                                D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointPointOnLineCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                                 D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointPointInPlaneCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                                  D3DXVECTOR3* axis, bool collide);
KE2_API PHYSXJOINT* iPhysxJointPulleyCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* pulley1,
                                            D3DXVECTOR3* pulley2, D3DXVECTOR3* localAnchor1,
                                            D3DXVECTOR3* localAnchor2, D3DXVECTOR3* axis, bool collide);
// Both actors must be live; the limits are the current anchor distance times the two factors.
KE2_API PHYSXJOINT* iPhysxJointDistanceCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2,
                                              D3DXVECTOR3* localAnchor1, D3DXVECTOR3* localAnchor2,
                                              float minFactor, float maxFactor, D3DXVECTOR3* axis,
                                              bool collide);
KE2_API void iPhysxJointRevoluteProjectionModeSet(PHYSXJOINT* joint, int mode, float distance, float angle);
KE2_API void iPhysxJointRevoluteLimitSet(PHYSXJOINT* joint, float low, float high, float restitution,
                                         float hardness);
KE2_API void iPhysxJointRevoluteSpringCreate(PHYSXJOINT* joint, float spring, float damper, float target);
KE2_API void iPhysxJointRevoluteSpringEnable(PHYSXJOINT* joint, bool enable);
KE2_API void iPhysxJointRevoluteMotorCreate(PHYSXJOINT* joint, float velocity, float maxForce, bool freeSpin);
KE2_API void iPhysxJointRevoluteMotorEnable(PHYSXJOINT* joint, bool enable);
KE2_API void iPhysxJointSphericalProjectionModeSet(PHYSXJOINT* joint, int mode, float distance);
KE2_API void iPhysxJointSphericalSwingTwistLimitSet(PHYSXJOINT* joint, float swing, float twistLow,
                                                    float twistHigh, float restitution, float hardness);
// Limit planes: the joint slides from a to b along its axis, measured from the anchor now.
KE2_API void iPhysxJointPrismaticLimitSet(PHYSXJOINT* joint, float a, float b);
KE2_API void iPhysxJointCylindricalLimitSet(PHYSXJOINT* joint, float a, float b);
KE2_API void iPhysxJointPointOnLineLimitSet(PHYSXJOINT* joint, float a, float b);
KE2_API void iPhysxJointPointInPlaneLimitSet(PHYSXJOINT* joint, float a, float b, float c, float d);
KE2_API void iPhysxJointPulleyLimitSet(PHYSXJOINT* joint, float distance, float ratio, float stiffness);
KE2_API void iPhysxJointPulleyMotorCreate(PHYSXJOINT* joint, float velocity, float maxForce, bool freeSpin);
KE2_API void iPhysxJointPulleyMotorEnable(PHYSXJOINT* joint, bool enable);
KE2_API void iPhysxJointDistanceSpringCreate(PHYSXJOINT* joint, float spring, float damper);
KE2_API void iPhysxJointDistanceSpringEnable(PHYSXJOINT* joint, bool enable);
KE2_API void iPhysxJointBreakableSet(PHYSXJOINT* joint, float maxForce, float maxTorque);
KE2_API bool iPhysxJointIsBroken(PHYSXJOINT* joint);
KE2_API bool iPhysxJointDestroy(PHYSXJOINT*& joint);

// Six-degree-of-freedom joints: made free, then turned into a preset that keeps the joint's frames
// (and drops the drives, limits and projection set before). Angles are degrees.
struct PHYSXJOINT6DOF;
KE2_API PHYSXJOINT6DOF* iPhysxJoint6DOFCreate(PHYSXACTOR* actor1, PHYSXACTOR* actor2, D3DXVECTOR3* anchor,
                                              D3DXVECTOR3* axis, D3DXQUATERNION* orientation);
KE2_API void iPhysxJoint6DOFReconfigureRevolute(PHYSXJOINT6DOF* joint, float low, float high,
                                                float restitution, float damping, bool collide);
KE2_API void iPhysxJoint6DOFReconfigureFixed(PHYSXJOINT6DOF* joint);
KE2_API void iPhysxJoint6DOFReconfigureSpherical(PHYSXJOINT6DOF* joint, float swing1, float swing2,
                                                 float swing1Spring, float swing2Spring, float twistLow,
                                                 float twistHigh, float restitution, float damping,
                                                 bool collide);
KE2_API void iPhysxJoint6DOFReconfigurePrismatic(PHYSXJOINT6DOF* joint, float a, float b, bool collide);
KE2_API void iPhysxJoint6DOFReconfigureCylindrical(PHYSXJOINT6DOF* joint, float a, float b, bool collide);
KE2_API void iPhysxJoint6DOFReconfigurePointOnLine(PHYSXJOINT6DOF* joint, float a, float b, bool collide);
KE2_API void iPhysxJoint6DOFReconfigurePointInPlane(PHYSXJOINT6DOF* joint, float a, float b, float c, float d,
                                                    bool collide);
KE2_API void iPhysxJoint6DOFReconfigureTransRadiusXYZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                                      float restitution, float damping, bool collide);
KE2_API void iPhysxJoint6DOFReconfigureTransRadiusXZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                                     float restitution, float damping, bool collide);
KE2_API void iPhysxJoint6DOFReconfigureTransRadiusZ(PHYSXJOINT6DOF* joint, float radius, float spring,
                                                    float restitution, float damping, bool collide);
KE2_API void iPhysxJoint6DOFMotorXDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                                   D3DXVECTOR3* position);
KE2_API void iPhysxJoint6DOFMotorYDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                                   D3DXVECTOR3* position);
KE2_API void iPhysxJoint6DOFMotorZDrivePositionSet(PHYSXJOINT6DOF* joint, float spring, float damping,
                                                   D3DXVECTOR3* position);
KE2_API void iPhysxJoint6DOFMotorXDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit,
                                                   D3DXVECTOR3* velocity);
KE2_API void iPhysxJoint6DOFMotorYDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit,
                                                   D3DXVECTOR3* velocity);
KE2_API void iPhysxJoint6DOFMotorZDriveVelocitySet(PHYSXJOINT6DOF* joint, float forceLimit,
                                                   D3DXVECTOR3* velocity);
KE2_API void iPhysxJoint6DOFMotorSlerpDriveSet(PHYSXJOINT6DOF* joint, D3DXQUATERNION* orientation,
                                               float spring, float damping, float unused, bool gear,
                                               float gearRatio);
KE2_API void iPhysxJoint6DOFMotorTwistDriveSet(PHYSXJOINT6DOF* joint, float angularVelocity, float damping,
                                               float forceLimit, bool gear, float gearRatio);
KE2_API void iPhysxJoint6DOFMotorDriveDisable(PHYSXJOINT6DOF* joint);
KE2_API void iPhysxJoint6DOFProjectionModeSet(PHYSXJOINT6DOF* joint, int mode, float distance, float angle);
KE2_API void iPhysxJoint6DOFBreakableSet(PHYSXJOINT6DOF* joint, float maxForce, float maxTorque);
KE2_API bool iPhysxJoint6DOFIsBroken(PHYSXJOINT6DOF* joint);
KE2_API bool iPhysxJoint6DOFDestroy(PHYSXJOINT6DOF*& joint);

// Character controllers.
// Kinematic boxes and capsules walked through the scene once a frame by the engine's own model
// (gravity, a walk direction and speed, a timed rise-then-fall jump). Every call ignores a handle
// that is not live; queries then give false and leave outputs untouched.
struct PHYSXCHARACTERCONTROLLER;
KE2_API PHYSXCHARACTERCONTROLLER*
iPhysxCharacterControllerBoxCreate(D3DXVECTOR3* location, D3DXVECTOR3* halfExtents, float skinWidth,
                                   float stepOffset, float slopeAngle, PHYSXCOLLISIONMASK* mask, bool visual);
// height is the length between the two cap centres.
KE2_API PHYSXCHARACTERCONTROLLER* iPhysxCharacterControllerCapsuleCreate(D3DXVECTOR3* location, float radius,
                                                                         float height, float skinWidth,
                                                                         float stepOffset, float slopeAngle,
                                                                         PHYSXCOLLISIONMASK* mask,
                                                                         bool visual);
KE2_API bool iPhysxCharacterControllerDestroy(PHYSXCHARACTERCONTROLLER*& controller);
// A teleport: no collision on the way.
KE2_API void iPhysxCharacterControllerLocationSet(PHYSXCHARACTERCONTROLLER* controller,
                                                  D3DXVECTOR3* location);
KE2_API void iPhysxCharacterControllerLocation(PHYSXCHARACTERCONTROLLER* controller, D3DXVECTOR3* out);
KE2_API void iPhysxCharacterControllerCollisionEnable(PHYSXCHARACTERCONTROLLER* controller, bool enable);
// Off also stops jumps from starting or advancing.
KE2_API void iPhysxCharacterControllerGravityEnable(PHYSXCHARACTERCONTROLLER* controller, bool enable);
// The walk of every following frame: direction (normalised here) times speed in units per second.
KE2_API void iPhysxCharacterControllerMove(PHYSXCHARACTERCONTROLLER* controller, D3DXVECTOR3* direction,
                                           float speed);
KE2_API void iPhysxCharacterControllerJumpConfigureSet(PHYSXCHARACTERCONTROLLER* controller, float duration,
                                                       float timeRate, float riseSpeed, float forwardSpeed);
// The jump carries the controller along +Z turned by orientation (flattened).
KE2_API void iPhysxCharacterControllerJump(PHYSXCHARACTERCONTROLLER* controller, D3DXQUATERNION* orientation);
KE2_API void iPhysxCharacterControllerDoubleJump(PHYSXCHARACTERCONTROLLER* controller);
KE2_API void iPhysxCharacterControllerJumpOrientationSet(PHYSXCHARACTERCONTROLLER* controller,
                                                         D3DXQUATERNION* orientation);
KE2_API bool iPhysxCharacterControllerIsJumping(PHYSXCHARACTERCONTROLLER* controller);
KE2_API bool iPhysxCharacterControllerIsJumpingUp(PHYSXCHARACTERCONTROLLER* controller);
KE2_API bool iPhysxCharacterControllerIsJumpingDown(PHYSXCHARACTERCONTROLLER* controller);
// What the last frame's move touched.
KE2_API bool iPhysxCharacterControllerCollisionDown(PHYSXCHARACTERCONTROLLER* controller);
KE2_API bool iPhysxCharacterControllerCollisionUp(PHYSXCHARACTERCONTROLLER* controller);
KE2_API bool iPhysxCharacterControllerCollisionSide(PHYSXCHARACTERCONTROLLER* controller);
// Box: the half extents. Capsule: (height, radius, 0).
KE2_API void iPhysxCharacterControllerExtents(PHYSXCHARACTERCONTROLLER* controller, D3DXVECTOR3* out);
// Box: new half extents. Capsule: radius in x, height in y. The bottom stays where it is; false
// when the new size would overlap anything.
KE2_API bool iPhysxCharacterControllerExtentsSet(PHYSXCHARACTERCONTROLLER* controller, D3DXVECTOR3* extents);
KE2_API void iPhysxCharacterControllerStepOffsetSet(PHYSXCHARACTERCONTROLLER* controller, float offset);
KE2_API void iPhysxCharacterControllerReportSceneChanged(PHYSXCHARACTERCONTROLLER* controller);
// 0 include, 1 exclude (controllers pass through each other), 2 use the filter; others ignored.
KE2_API void iPhysxCharacterControllerInteractionSet(PHYSXCHARACTERCONTROLLER* controller, int interaction);

// Cloth.
// Cloth simulated on a grid or on an engine mesh file and shown through an engine mesh that follows
// it. A creation refuses null or dead descriptors and masks after a message and gives null.
struct PHYSXCLOTHDESC;
struct PHYSXCLOTH;
KE2_API PHYSXCLOTHDESC* iPhysxClothDescriptorCreate(float density, bool bendingOrtho, bool tearable);
// trunc(width / cellSize) + 1 cells across and trunc(height / cellSize) + 1 down, growing along -x
// and -z from the location.
KE2_API PHYSXCLOTH* iPhysxClothFromGridCreate(float width, float height, float cellSize, bool twoSided,
                                              D3DXVECTOR3* location, D3DXQUATERNION* orientation,
                                              PHYSXCLOTHDESC* descriptor, PHYSXCOLLISIONMASK* mask);
KE2_API PHYSXCLOTH* iPhysxClothFromMeshCreate(char* path, bool binary, bool twoSided, D3DXVECTOR3* location,
                                              D3DXQUATERNION* orientation, PHYSXCLOTHDESC* descriptor,
                                              PHYSXCOLLISIONMASK* mask);
KE2_API bool iPhysxClothDestroy(PHYSXCLOTH*& cloth);
KE2_API MD5MESH* iPhysxClothMeshGet(PHYSXCLOTH* cloth);
// A core actor for the cloth (coreShape 0 box, 1 sphere, 2 capsule, 3 sphereCount spheres; bodyKind
// 0 dynamic, 1 kinematic, 2 static); iPhysxActorDestroy refuses it while the cloth lives.
KE2_API PHYSXACTOR* iPhysxClothMetalMake(PHYSXCLOTH* cloth, int coreShape, int sphereCount,
                                         float impulseThreshold, float penetrationDepth,
                                         float maxDeformationDistance, float linearDamping,
                                         float angularDamping, float density, PHYSXMATERIAL* material,
                                         int bodyKind);
// Ties the vertices inside each actor's shapes to it; nothing when actors are attached already or
// any handle is not a live actor. twoWay may be null (one-way).
KE2_API void iPhysxClothAttachPhysxActors(PHYSXCLOTH* cloth, PHYSXACTOR** actors, int count, bool* twoWay);
KE2_API void iPhysxClothDetachPhysxActors(PHYSXCLOTH* cloth);
KE2_API void iPhysxClothWindAccelerationSet(PHYSXCLOTH* cloth, D3DXVECTOR3* acceleration);
KE2_API void iPhysxClothWindAcceleration(PHYSXCLOTH* cloth, D3DXVECTOR3* out);
KE2_API void iPhysxClothPressureSet(PHYSXCLOTH* cloth, float pressure);
KE2_API void iPhysxClothThicknessSet(PHYSXCLOTH* cloth, float thickness);
KE2_API void iPhysxClothFrictionSet(PHYSXCLOTH* cloth, float friction);
KE2_API void iPhysxClothMinAdhereVelocitySet(PHYSXCLOTH* cloth, float velocity);
KE2_API void iPhysxClothBendingStiffnessSet(PHYSXCLOTH* cloth, float stiffness);
KE2_API void iPhysxClothStretchingStiffnessSet(PHYSXCLOTH* cloth, float stiffness);
KE2_API void iPhysxClothDampingCoefficientSet(PHYSXCLOTH* cloth, float coefficient, bool comDamping);
KE2_API void iPhysxClothCollisionResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient);
KE2_API void iPhysxClothAttachmentResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient);
KE2_API void iPhysxClothSolverIterationsSet(PHYSXCLOTH* cloth, int iterations);
KE2_API void iPhysxClothTearFactorSet(PHYSXCLOTH* cloth, float factor);
KE2_API void iPhysxClothSelfCollisionThicknessSet(PHYSXCLOTH* cloth, float thickness);
KE2_API void iPhysxClothToFluidResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient);
KE2_API void iPhysxClothFromFluidResponseCoefficientSet(PHYSXCLOTH* cloth, float coefficient);
// mode as the SDK's force modes, clamped to 0 .. 5.
KE2_API void iPhysxClothAddForceAtPositionSet(PHYSXCLOTH* cloth, D3DXVECTOR3* position, float magnitude,
                                              float radius, int mode);
KE2_API void iPhysxClothExternalAccelerationSet(PHYSXCLOTH* cloth, D3DXVECTOR3* acceleration);
KE2_API void iPhysxClothCollisionMaskSet(PHYSXCLOTH* cloth, PHYSXCOLLISIONMASK* mask);
KE2_API void iPhysxClothCollisionsTwoWayEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothWorldGravityEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothTearingEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothStaticEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothPressureEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothSelfCollisionsEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothDisableCollisionsEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothFluidCollisionsEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothInterCollisionsEnable(PHYSXCLOTH* cloth, bool enable);
KE2_API void iPhysxClothPutToSleep(PHYSXCLOTH* cloth);
KE2_API void iPhysxClothWakeUp(PHYSXCLOTH* cloth);
KE2_API bool iPhysxClothIsSleeping(PHYSXCLOTH* cloth);
// Stores the divisor; true once the vertex count has grown past initial + initial / divisor.
KE2_API bool iPhysxClothIsTorn(PHYSXCLOTH* cloth, int divisor);
KE2_API bool iPhysxClothIsTearing(PHYSXCLOTH* cloth);
KE2_API void iPhysxClothTangentsRecompute(PHYSXCLOTH* cloth);
// Writes at most 260 bytes (the path cut short if need be); "NULL" for a cloth that is not live.
KE2_API void iPhysxClothFilePath(PHYSXCLOTH* cloth, char* out);

// Soft bodies.
// A soft body simulated on the tetrahedra of a .tet file, shown through the visual mesh it moves.
struct PHYSXSOFTBODYDESC;
struct PHYSXSOFTBODY;
KE2_API PHYSXSOFTBODYDESC* iPhysxSoftBodyDescriptorCreate(
    float particleRadius, float volumeStiffness, float stretchingStiffness, float hardStretchLimitationFactor,
    float dampingCoefficient, float friction, float minAdhereVelocity, float collisionResponseCoefficient,
    float attachmentResponseCoefficient, int solverIterations, bool selfCollision, bool gravity,
    bool collisions, bool fluidCollision, bool isStatic);
// A .tet file whose tetrahedra name missing vertices, or whose vertices span no volume, is refused.
KE2_API PHYSXSOFTBODY* iPhysxSoftBodyCreate(char* meshPath, bool binary, char* tetPath, D3DXVECTOR3* location,
                                            D3DXQUATERNION* orientation, PHYSXSOFTBODYDESC* descriptor,
                                            PHYSXCOLLISIONMASK* mask);
KE2_API bool iPhysxSoftBodyDestroy(PHYSXSOFTBODY*& softBody);
KE2_API MD5MESH* iPhysxSoftBodyMeshGet(PHYSXSOFTBODY* softBody);
// Ties the vertices inside each actor's first shape to it; nothing when actors are attached already
// or any handle is not a live actor. twoWay may be null (one-way).
KE2_API void iPhysxSoftBodyAttachPhysxActors(PHYSXSOFTBODY* softBody, PHYSXACTOR** actors, int count,
                                             bool* twoWay);
KE2_API void iPhysxSoftBodyDetachPhysxActors(PHYSXSOFTBODY* softBody);
KE2_API void iPhysxSoftBodyExternalAccelerationSet(PHYSXSOFTBODY* softBody, D3DXVECTOR3* acceleration);
KE2_API void iPhysxSoftBodyExternalAcceleration(PHYSXSOFTBODY* softBody, D3DXVECTOR3* out);
// The visual vertex's current position; out is left as it is for an index outside the mesh.
KE2_API void iPhysxSoftBodyVertexLocation(PHYSXSOFTBODY* softBody, D3DXVECTOR3* out, int index);
KE2_API void iPhysxSoftBodyPutToSleep(PHYSXSOFTBODY* softBody);
KE2_API void iPhysxSoftBodyWakeUp(PHYSXSOFTBODY* softBody);
KE2_API bool iPhysxSoftBodyIsSleeping(PHYSXSOFTBODY* softBody);
KE2_API void iPhysxSoftBodyTangentsRecompute(PHYSXSOFTBODY* softBody);
// Writes at most 260 bytes to each (paths cut short if need be); "NULL" for a soft body that is not live.
KE2_API void iPhysxSoftBodyFilePath(PHYSXSOFTBODY* softBody, char* meshOut, char* tetOut);

// Wheels and tire-force descriptors.
struct PHYSXWHEEL;
struct PHYSXWHEELDESC;
struct PHYSXWHEELTYREFORCELONGDESC;
struct PHYSXWHEELTYREFORCELATDESC;
// Geometry and suspension of wheels to come; null after a message when the table is full.
KE2_API PHYSXWHEELDESC* iPhysxWheelDescriptorCreate(float radius, float suspensionTravel, float spring,
                                                    float damper, float targetValue, float inverseWheelMass);
KE2_API bool iPhysxWheelDescriptorDestroy(PHYSXWHEELDESC*& descriptor);
// Tire-force curves (slip to force, scaled by the stiffness factor), one table each way.
KE2_API PHYSXWHEELTYREFORCELONGDESC*
iPhysxWheelLongitudalTireForceriptorCreate(float extremumSlip, float extremumValue, float asymptoteSlip,
                                           float asymptoteValue, float stiffnessFactor);
KE2_API PHYSXWHEELTYREFORCELATDESC*
iPhysxWheelLateralTireForceriptorCreate(float extremumSlip, float extremumValue, float asymptoteSlip,
                                        float asymptoteValue, float stiffnessFactor);
KE2_API bool iPhysxWheelLongitudalTireForceriptorDestroy(PHYSXWHEELTYREFORCELONGDESC*& descriptor);
KE2_API bool iPhysxWheelLateralTireForceriptorDestroy(PHYSXWHEELTYREFORCELATDESC*& descriptor);
// A wheel shape on a dynamic actor, hanging along its local -y and rolling about its local x;
// `visual` shows it as an instance of the shared wheel mesh. Null after a message on failure.
KE2_API PHYSXWHEEL* iPhysxWheelCreate(D3DXVECTOR3* localPosition, D3DXQUATERNION* localOrientation,
                                      PHYSXACTOR* owner, PHYSXWHEELDESC* descriptor,
                                      PHYSXWHEELTYREFORCELONGDESC* longitudinal,
                                      PHYSXWHEELTYREFORCELATDESC* lateral, PHYSXCOLLISIONMASK* mask,
                                      bool visual);
KE2_API bool iPhysxWheelDestroy(PHYSXWHEEL*& wheel);
KE2_API void iPhysxWheelLocalPositionSet(PHYSXWHEEL* wheel, D3DXVECTOR3* position);
// The visual wheel's pose, updated at the start of every frame.
KE2_API void iPhysxWheelLocation(PHYSXWHEEL* wheel, D3DXVECTOR3* out);
KE2_API void iPhysxWheelOrientation(PHYSXWHEEL* wheel, D3DXQUATERNION* out);
KE2_API float iPhysxWheelRollAngle(PHYSXWHEEL* wheel); // degrees
KE2_API void iPhysxWheelSteeringAngleSet(PHYSXWHEEL* wheel, float degrees);
KE2_API float iPhysxWheelSteeringAngle(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelAxleSpeed(PHYSXWHEEL* wheel); // radians per display frame
KE2_API void iPhysxWheelMotorTorqueSet(PHYSXWHEEL* wheel, float torque);
KE2_API float iPhysxWheelMotorTorque(PHYSXWHEEL* wheel);
KE2_API void iPhysxWheelBreakTorqueSet(PHYSXWHEEL* wheel, float torque);
KE2_API float iPhysxWheelBreakTorque(PHYSXWHEEL* wheel);
KE2_API void iPhysxWheelSuspensionSet(PHYSXWHEEL* wheel, float damper, float spring, float targetValue);
KE2_API void iPhysxWheelSuspension(PHYSXWHEEL* wheel, float& damper, float& spring, float& targetValue);
KE2_API void iPhysxWheelSuspensionTravelSet(PHYSXWHEEL* wheel, float travel);
KE2_API float iPhysxWheelSuspensionTravel(PHYSXWHEEL* wheel);
KE2_API void iPhysxWheelRadiusSet(PHYSXWHEEL* wheel, float radius);
KE2_API float iPhysxWheelRadius(PHYSXWHEEL* wheel);
KE2_API void iPhysxWheelLateralTireForceSet(PHYSXWHEEL* wheel, PHYSXWHEELTYREFORCELATDESC* descriptor);
KE2_API void iPhysxWheelLongitudalTireForceSet(PHYSXWHEEL* wheel, PHYSXWHEELTYREFORCELONGDESC* descriptor);
// The last contact of the wheel's ray; zeros without one.
KE2_API bool iPhysxWheelContact(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelContactForce(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelContactLongitudalSlip(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelContactLateralSlip(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelContactLongitudalImpulse(PHYSXWHEEL* wheel);
KE2_API float iPhysxWheelContactLateralImpulse(PHYSXWHEEL* wheel);
KE2_API void iPhysxWheelContactPoint(PHYSXWHEEL* wheel, D3DXVECTOR3* out);
KE2_API void iPhysxWheelContactNormal(PHYSXWHEEL* wheel, D3DXVECTOR3* out);
KE2_API void iPhysxWheelContactLongitudalDirection(PHYSXWHEEL* wheel, D3DXVECTOR3* out);
KE2_API void iPhysxWheelContactLateralDirection(PHYSXWHEEL* wheel, D3DXVECTOR3* out);
// A null mask gives the wheel no groups.
KE2_API void iPhysxWheelCollisionMaskSet(PHYSXWHEEL* wheel, PHYSXCOLLISIONMASK* mask);
