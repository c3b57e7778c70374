// Live objects of the kinds a game creates and destroys around every track, counted in the
// engine's tables. Internal (not exported): for tests that check a load and unload leave nothing behind.
#pragma once

namespace ke2 {

struct LiveObjectCounts {
    int meshes = 0;
    int textures = 0; // 2D and cube
    int sounds = 0;
    int particleSystems = 0;
    int physicsActors = 0;
    int cameras = 0;
    int sprites = 0;
    int skyDomes = 0;
    int fonts = 0;
    bool operator==(const LiveObjectCounts&) const = default;
};

LiveObjectCounts LiveObjectCountsGet();

// Each module's own count.
int MeshLiveCount();
int TextureLiveCount();
int SoundLiveCount();
int ParticleSystemLiveCount();
int PhysxActorLiveCount();
int CameraLiveCount();
int SpriteLiveCount();
int SkyDomeLiveCount();
int FontLiveCount();

} // namespace ke2
