// The scene's hooks for joints, controllers, cloth, soft bodies and wheels.
#include "physx/ext.h"

#include <unordered_map>

namespace nxdetail {

// Fans the scene's sub-step, release and report hooks out to the parts that handle joints, wheels
// and deformables. ext() allocates the shared ExtState on first use, and the other hooks return
// early while it is null. Wheels and deformables run before the sub-step, joints and deformables
// after it.
void jointsAfterSubStep(SceneState* sc, NxReal dt);
void jointsDeliver(SceneState* sc);
void jointsReleaseActor(SceneState* sc, ActorState* a);
void wheelsReleaseActor(SceneState* sc, ActorState* a);

ExtState& ext(SceneState* sc) {
    if (!sc->ext) sc->ext = new ExtState();
    return *sc->ext;
}

void extBeforeSubStep(SceneState* sc, NxReal dt) {
    if (!sc->ext) return;
    wheelsSubStep(sc, dt);
    deformablesBeforeSubStep(sc);
}

void extAfterSubStep(SceneState* sc, NxReal dt) {
    if (!sc->ext) return;
    jointsAfterSubStep(sc, dt);
    deformablesAfterSubStep(sc);
}

void extReleaseActor(SceneState* sc, ActorState* a) {
    if (!sc->ext) return;
    jointsReleaseActor(sc, a);
    wheelsReleaseActor(sc, a);
    deformablesReleaseActor(sc, a);
}

void extReleaseScene(SceneState* sc) {
    // Runs ahead of the null test because controllers are not kept in ExtState.
    controllersReleaseScene(sc);
    if (!sc->ext) return;
    ExtState& e = *sc->ext;
    // Each loop ends only if the release call takes its object off the list.
    while (!e.joints.empty())
        releaseJointNow(Access::state(*e.joints.back()));
    while (!e.cloths.empty())
        releaseDeformableNow(Access::state(e.cloths.back()));
    while (!e.wheels.empty())
        releaseWheelNow(Access::wheel(e.wheels.back()));
    while (!e.softBodies.empty())
        releaseDeformableNow(Access::state(e.softBodies.back()));
    delete sc->ext;
    sc->ext = nullptr;
}

void extDeliver(SceneState* sc) {
    if (sc->ext) jointsDeliver(sc);
}

} // namespace nxdetail
