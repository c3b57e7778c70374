// The live-object counts of every module, gathered for the tests of a load and an unload.
#include "core/live_objects.h"

namespace ke2 {

LiveObjectCounts LiveObjectCountsGet() {
    LiveObjectCounts c;
    c.meshes = MeshLiveCount();
    c.textures = TextureLiveCount();
    c.sounds = SoundLiveCount();
    c.particleSystems = ParticleSystemLiveCount();
    c.physicsActors = PhysxActorLiveCount();
    c.cameras = CameraLiveCount();
    c.sprites = SpriteLiveCount();
    c.skyDomes = SkyDomeLiveCount();
    c.fonts = FontLiveCount();
    return c;
}

} // namespace ke2
