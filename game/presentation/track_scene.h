// The visible and collidable world of the loaded track: its collision actors, the cloud layer, the
// texture table, the mesh slots with their materials, lights and fog, and the menu track's intro
// video. Built by the track load in the order collision, (sky), clouds, textures, meshes, filters;
// torn down by TrackDestroy. Every handle is null while not in use.
#pragma once
#include <cstdint>

struct MD5MESH;
struct PHYSXACTOR;
struct TEXTURE2D;
struct TEXTURE2DVIDEO;

namespace drovane {

constexpr int kCloudCount = 3;
constexpr int kShowroomMeshCount = 4;
constexpr int kTrackMeshSlots = 9;
constexpr int kTrackTextureRows = 20;
constexpr int kTrackTextureCells = 4;
constexpr int kIntroVideoRow = 8; // the menu track's screen shows the intro video

struct TrackSceneRecord {
    MD5MESH* clouds[kCloudCount];
    TEXTURE2D* cloudTextures[2]; // "clouds\4.dds", "clouds\3.dds"
    float cloudPhase;            // 0..1
    PHYSXACTOR* floorActor;
    PHYSXACTOR* wallActor;
    MD5MESH* showroomMeshes[kShowroomMeshCount]; // floor, box, ring, glow
    uint8_t showroomBuilt;
    MD5MESH* meshes[kTrackMeshSlots];
    TEXTURE2D* textures[kTrackTextureRows][kTrackTextureCells];
    TEXTURE2DVIDEO* introVideo;
};

extern TrackSceneRecord gTrackScene;

// The number of mesh slots a track fills (0 for an id that is not a track).
int TrackMeshSlotCount(int track);

// The material of a track's mesh slot, which also decides its texture binding each frame, and
// the tiling of its textures.
enum class TrackMaterial { NormalMap, NormalMapReflect, SmoothReflect, Emissive, EmissiveABMapBlend };
struct TrackSlotLook {
    TrackMaterial material;
    float tiling;
};
// TrackMeshSlotCount(track) entries; null for an id that is not a track.
const TrackSlotLook* TrackSlotLooks(int track);

void TrackSceneGlobalsInit();
void TrackCollisionCreate(TrackSceneRecord& record);
void CloudsCreate(TrackSceneRecord& record);
void TrackTexturesCreate(TrackSceneRecord& record);
void TrackMeshesCreate(TrackSceneRecord& record);
void TrackTexturesFilterSet(TrackSceneRecord& record);
void TrackDestroy();

} // namespace drovane
