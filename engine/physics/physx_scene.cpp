// The one physics scene: made at start-up, one step started at the end of a due frame and
// collected at the start of the next, torn down at exit.
#include "core/globals.h"
#include "core/window.h"
#include "physics/physx_internal.h"
#include "physics/services.h"

// Null until PhysxSceneCreate succeeds and again after PhysxSceneDestroy. The setters below test
// it, so they can be called at any time.
NxPhysicsSDK* gPhysxSDK = nullptr;
NxScene* gPhysxScene = nullptr;
bool gPhysxHardware = false;
PhysxSceneSettings gPhysxSettings;

namespace {
// The fallback of 60 keeps the divisions by this rate from dividing by zero.
float RefreshRate() {
    return gRefreshRate > 0 ? gRefreshRate : 60.0f;
}
float FrameSeconds() {
    return gPhysicsFrameSeconds > 0 ? gPhysicsFrameSeconds : 1.0f / 60.0f;
}
// Needs a live scene; both callers check for one first. In fixed mode a timing of 1 at 60 Hz gives
// substeps of 1/60 s, at most 8 for each step; in variable mode the size follows the measured
// frame time instead.
void TimingApply() {
    if (gFixedStepPhysics)
        gPhysxScene->setTiming(gPhysxSettings.simulationTiming / RefreshRate(), 8, NX_TIMESTEP_FIXED);
    else
        gPhysxScene->setTiming(FrameSeconds() * gPhysxSettings.simulationTiming, 8, NX_TIMESTEP_VARIABLE);
}
} // namespace

// Does nothing if a scene already exists. If the SDK comes up but the scene does not, gPhysxSDK
// stays set and PhysxSceneDestroy releases it through its second branch.
void PhysxSceneCreate() {
    if (gPhysxScene) return;
    NxPhysicsSDKDesc sdkDesc;
    sdkDesc.hwPageSize = 65536;
    sdkDesc.hwPageMax = 256;
    sdkDesc.hwConvexMax = 2048;
    sdkDesc.cookerThreadMask = 0;
    sdkDesc.flags = 2;
    sdkDesc.gpuHeapSize = 32;
    sdkDesc.meshCacheSize = 0xffffffffu;
    gPhysxSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, sdkDesc);
    if (!gPhysxSDK) return;
    gPhysxSDK->setParameter(NX_SKIN_WIDTH, gPhysxSettings.skinWidth);
    // Decided once, before the scene is described, because the scene's simulation type depends on
    // it. Soft bodies read the same flag later to drop their hardware bit.
    gPhysxHardware = gPhysxSDK->getHWVersion() != NX_HW_VERSION_NONE;

    NxSceneDesc sceneDesc;
    sceneDesc.gravity = ToNx(gPhysxSettings.gravity);
    sceneDesc.flags |= NX_SF_SEQUENTIAL_PRIMARY;
    sceneDesc.simType = gPhysxHardware ? NX_SIMULATION_HW : NX_SIMULATION_SW;
    gPhysxScene = gPhysxSDK->createScene(sceneDesc);
    if (!gPhysxScene) return;

    TimingApply();
    // A pair collides when (mask A OR constant 0) AND (mask B OR constant 1) is non-zero, which is
    // the result setFilterBool(true) asks for.
    gPhysxScene->setFilterOps(NX_FILTEROP_OR, NX_FILTEROP_OR, NX_FILTEROP_AND);
    gPhysxScene->setFilterBool(true);
    gPhysxScene->setFilterConstant0(NxGroupsMask());
    gPhysxScene->setFilterConstant1(NxGroupsMask());
    // Material 0 is the scene's default, used by shapes that name no material of their own.
    if (NxMaterial* m = gPhysxScene->getMaterialFromIndex(0)) {
        m->setRestitution(0.5f);
        m->setStaticFriction(0.5f);
        m->setDynamicFriction(0.5f);
    }
    gPhysxSDK->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, gPhysxSettings.sleepLinearVelocitySquared);
    gPhysxSDK->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, gPhysxSettings.sleepAngularVelocitySquared);
    if (gPhysxSettings.continuousCollision) {
        gPhysxSDK->setParameter(NX_CONTINUOUS_CD, 1.0f);
        gPhysxSDK->setParameter(NX_CCD_EPSILON, gPhysxSettings.ccdEpsilon);
    }
    // Leave one step running: the first frame begin (gPhysicsStepDue starts true) collects it.
    PhysxSceneSimulate();
    // A started step has to be collected before the next may start, so the fetch sits between the
    // two starts.
    PhysxSceneResultsFetch();
    PhysxSceneSimulate();
}

void PhysxSceneSimulate() {
    if (!gPhysxScene) return;
    // simulationFrq scales the time handed over: 1 at 60 Hz simulates 1/60 s for each step, 2
    // simulates 1/30 s.
    float elapsed = gFixedStepPhysics ? gPhysxSettings.simulationFrq / RefreshRate()
                                      : FrameSeconds() * gPhysxSettings.simulationFrq;
    gPhysxScene->simulate(elapsed);
    // Set after the start, so a changed setting takes effect from the next step.
    TimingApply();
    // Sends the queued work to the simulation now instead of leaving it until the results are
    // asked for.
    gPhysxScene->flushStream();
}

// Contacts of the previous step are cleared first, because fetchResults delivers the new step's
// contact reports while it runs. Clearing afterwards would throw those away.
void PhysxSceneResultsFetch() {
    if (!gPhysxScene) return;
    PhysxActorContactsClear();
    // Polls without blocking until the step is finished, so a step must have been started
    // beforehand.
    while (!gPhysxScene->fetchResults(NX_RIGID_BODY_FINISHED, false)) {
    }
}

bool PhysxSceneExists() {
    return gPhysxScene != nullptr;
}

// Order matters: callbacks are detached first, then a step still running is collected, then the
// objects living in the scene go, then the scene, and the SDK last because it owns the scene.
void PhysxSceneDestroy() {
    if (gPhysxScene) {
        gPhysxScene->setUserNotify(nullptr);
        PhysxActorReportsUnregister();
        if (gPhysicsStepDue) PhysxSceneResultsFetch();
        PhysxTablesRelease();
        PhysxControllerManagerRelease();
        gPhysxSDK->releaseScene(*gPhysxScene);
        gPhysxScene = nullptr;
    } else {
        // The tables can be allocated even though no scene was ever made, so they are released on
        // this path too.
        PhysxTablesRelease();
    }
    if (gPhysxSDK) {
        gPhysxSDK->release();
        gPhysxSDK = nullptr;
    }
}

// Settings.
void iPhysxSimulationFrqSet(float frequency) {
    // Stored here and read by the next PhysxSceneSimulate.
    gPhysxSettings.simulationFrq = frequency;
}
float iPhysxSimulationFrq() {
    return gPhysxSettings.simulationFrq;
}
void iPhysxSimulationTimingSet(float timing) {
    // Reaches the scene through TimingApply, which runs after a step has started, so the next step
    // still uses the old timing and the one after it uses this value.
    gPhysxSettings.simulationTiming = timing;
}
float iPhysxSimulationTiming() {
    return gPhysxSettings.simulationTiming;
}
bool iPhysxHardwareMode() {
    return gPhysxHardware;
}
void iPhysxSkinWidthSet(float width) {
    // Kept even without an SDK, so PhysxSceneCreate can apply a value chosen before start-up.
    gPhysxSettings.skinWidth = width;
    if (gPhysxSDK) gPhysxSDK->setParameter(NX_SKIN_WIDTH, width);
}
void iPhysxSleepModeLinearVelocitySquaredSet(float value) {
    gPhysxSettings.sleepLinearVelocitySquared = value;
    if (gPhysxSDK) gPhysxSDK->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, value);
}
void iPhysxSleepModeAngularVelocitySquaredSet(float value) {
    gPhysxSettings.sleepAngularVelocitySquared = value;
    if (gPhysxSDK) gPhysxSDK->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, value);
}
void iPhysxDynamicCCDEnable(bool enable) {
    gPhysxSettings.continuousCollision = enable;
    if (!gPhysxSDK) return;
    gPhysxSDK->setParameter(NX_CONTINUOUS_CD, enable ? 1.0f : 0.0f);
    gPhysxSDK->setParameter(NX_CCD_EPSILON, gPhysxSettings.ccdEpsilon);
}
void iPhysxDynamicCCDEpsilonSet(float epsilon) {
    gPhysxSettings.ccdEpsilon = epsilon;
    // While continuous collision is off the value is just stored; iPhysxDynamicCCDEnable sends it
    // along with the switch.
    if (gPhysxSDK && gPhysxSettings.continuousCollision) gPhysxSDK->setParameter(NX_CCD_EPSILON, epsilon);
}
void iPhysxGlobalGravitySet(D3DXVECTOR3* gravity) {
    // Without a scene the call is ignored and the stored gravity does not change, unlike the
    // setters above, which store first.
    if (!gPhysxScene || !gravity) return;
    gPhysxSettings.gravity = *gravity;
    gPhysxScene->setGravity(ToNx(*gravity));
}
void iPhysxGlobalGravity(D3DXVECTOR3* gravity) {
    if (!gPhysxScene || !gravity) return;
    *gravity = gPhysxSettings.gravity;
}

void PhysxDebugVisualMeshTextureRefresh() {}
