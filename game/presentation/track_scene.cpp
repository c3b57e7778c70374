/*
 * Loads, dresses and frees the scene of the track named by gTrack: collision actors, cloud layers,
 * textures and meshes, held together in one TrackSceneRecord. The slot number ties the tables
 * together: a mesh slot and its look share an index, and the animation code reads the same looks
 * to bind textures each frame. The create functions fill the record they are given, the filter
 * pass needs the textures to exist, and TrackDestroy empties gTrackScene again. gTrack must not
 * change between loading and destroying, because the slot count is looked up from it.
 */
#include "presentation/track_scene.h"

#include "frontend/settings_file.h"
#include "presentation/game_textures.h"
#include "presentation/track_animation.h"
#include "race/race_state.h"

#include "ke2_materials.h"
#include "ke2_mesh.h"
#include "ke2_physics.h"
#include "ke2_textures.h"
#include "ke2_video.h"

#include <string>

namespace drovane {

TrackSceneRecord gTrackScene;

namespace {

constexpr unsigned long kCullNone = 1;
// Subtract, source alpha, inverse source alpha.
constexpr unsigned long kBlendOpSubtract = 2, kBlendSourceAlpha = 5, kBlendInverseSourceAlpha = 6;
// Passed on to the reflecting meshes' sub-parts; the settings file keeps no such switch.
constexpr bool kReflectionSetting = true;
constexpr float kSmoothing = 0.67f;

// Indexed by TrackFolderIndex, not by track id: id 10 is entry 4. Only the collision paths are
// built from it; the mesh loaders and texture rows spell out their own folders.
const char* const kTrackFolders[] = {"track_menu", "track_zezev", "track_silence", "track_phantom",
                                     "track_rez"};

// The folder index of a track id, or -1.
int TrackFolderIndex(int track) {
    // The ids have a gap between 3 and 10, so an id cannot index the folder list directly; -1
    // tells the callers to create nothing.
    switch (track) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 10:
        return 4;
    default:
        return -1;
    }
}

using M = TrackMaterial;
// Indexed by mesh slot; the second value is the texture tiling. The length must equal
// TrackMeshSlotCount for the track, here 9, since the loops take their bound from there and not
// from the array. MaterialSet reads an entry at load and SlotBind each frame, so a new material
// needs a case in both.
const TrackSlotLook kMenuLooks[] = {{M::NormalMapReflect, 1}, {M::NormalMap, 1},     {M::NormalMapReflect, 1},
                                    {M::Emissive, 1},         {M::NormalMap, 1.25f}, {M::NormalMap, 1},
                                    {M::NormalMap, 1},        {M::NormalMap, 1},     {M::Emissive, 1}};
const TrackSlotLook kZezevLooks[] = {{M::NormalMapReflect, 4}, {M::Emissive, 1}, {M::NormalMap, 1},
                                     {M::NormalMap, 12},       {M::Emissive, 1}, {M::Emissive, 1},
                                     {M::SmoothReflect, 1}};
const TrackSlotLook kSilenceLooks[] = {{M::NormalMap, 1}, {M::NormalMap, 1}, {M::NormalMap, 8},
                                       {M::NormalMap, 1}, {M::NormalMap, 1}, {M::NormalMap, 1},
                                       {M::NormalMap, 1}};
const TrackSlotLook kPhantomLooks[] = {{M::NormalMap, 1}, {M::NormalMap, 1}};
const TrackSlotLook kRezLooks[] = {{M::NormalMap, 1},
                                   {M::NormalMap, 1},
                                   {M::Emissive, 1},
                                   {M::EmissiveABMapBlend, 1},
                                   {M::EmissiveABMapBlend, 1}};

// The row number is the mesh slot that uses it, except row 10 of the menu track, which serves the
// showroom floor. Cells are positional and read by material: a NormalMap slot takes cells 0, 1 and
// 2, an Emissive slot cell 0 alone.
struct TextureRow {
    int track, row;
    const char* cells[kTrackTextureCells]; // under drovane_res\textures, null for an empty cell
};
// Each entry carries its own row number, so the order here does not matter. Menu slot 8 and slot 1
// of tracks 3 and 10 have no entry.
const TextureRow kTextureRows[] = {
    {0,
     0,
     {"emissive_map\\track_menu\\grid_alpha.dds", "normal_map\\track_menu\\grid.dds", nullptr,
      "reflect_map\\grid.dds"}},
    {0, 1, {"emissive_map\\track_menu\\chevron.dds", "normal_map\\track_menu\\grid.dds", nullptr, nullptr}},
    {0,
     2,
     {"emissive_map\\track_menu\\grid.dds", "normal_map\\track_menu\\grid.dds", nullptr,
      "reflect_map\\grid.dds"}},
    {0, 3, {"emissive_map\\track_menu\\pipeglow.dds", nullptr, nullptr, nullptr}},
    {0,
     4,
     {"diffuse_map\\track_menu\\Wall_Silver.dds", "normal_map\\track_menu\\Wall_Silver.dds",
      "specular_map\\track_menu\\Wall_Silver.dds", nullptr}},
    {0,
     5,
     {"diffuse_map\\track_menu\\pipe.dds", "normal_map\\track_menu\\pipe.dds",
      "specular_map\\track_menu\\pipe.dds", nullptr}},
    {0, 6, {"diffuse_map\\track_menu\\Metal.dds", "normal_map\\track_menu\\Metal.dds", nullptr, nullptr}},
    {0,
     7,
     {"diffuse_map\\track_menu\\Rock2.dds", "normal_map\\track_menu\\Rock2.dds",
      "specular_map\\track_menu\\rock.dds", nullptr}},
    {0,
     10,
     {"diffuse_map\\track_menu\\showroom_floor.dds", "normal_map\\track_menu\\showroom_floor.dds", nullptr,
      nullptr}},
    {1,
     0,
     {"diffuse_map\\track_zezev\\road.dds", "normal_map\\track_zezev\\road.dds",
      "specular_map\\track_zezev\\road.dds", nullptr}},
    {1, 1, {"diffuse_map\\track_zezev\\wall_test.dds", nullptr, nullptr, nullptr}},
    {1,
     2,
     {"diffuse_map\\track_zezev\\outsidewall.dds", "normal_map\\track_zezev\\outside_wall.dds",
      "specular_map\\track_zezev\\outside_wall.dds", nullptr}},
    {1,
     3,
     {"diffuse_map\\track_zezev\\rock.dds", "normal_map\\track_zezev\\rock.dds",
      "specular_map\\track_zezev\\rock_wet.dds", nullptr}},
    {1, 4, {"diffuse_map\\track_zezev\\electric.dds", nullptr, nullptr, nullptr}},
    {1, 5, {"emissive_map\\track_zezev\\em_alpha.dds", nullptr, nullptr, nullptr}},
    {1, 6, {"diffuse_map\\track_zezev\\metal.dds", "specular_map\\track_zezev\\metal.dds", nullptr, nullptr}},
    {2,
     0,
     {"diffuse_map\\track_silence\\tunnel.dds", "normal_map\\track_silence\\tunnel.dds",
      "specular_map\\track_silence\\tunnel.dds", nullptr}},
    {2,
     1,
     {"diffuse_map\\track_silence\\water.dds", "normal_map\\track_silence\\water.dds",
      "specular_map\\track_silence\\water.dds", nullptr}},
    {2,
     2,
     {"diffuse_map\\track_silence\\road.dds", "normal_map\\track_silence\\road.dds",
      "specular_map\\track_silence\\road.dds", nullptr}},
    {2,
     3,
     {"diffuse_map\\track_silence\\building.dds", "normal_map\\track_silence\\building.dds", nullptr,
      nullptr}},
    {2,
     4,
     {"diffuse_map\\track_silence\\rock.dds", "normal_map\\track_silence\\rock.dds",
      "specular_map\\track_silence\\rock.dds", nullptr}},
    {2,
     5,
     {"diffuse_map\\track_silence\\metal.dds", "normal_map\\track_silence\\Metal.dds",
      "specular_map\\track_silence\\Metal.dds", nullptr}},
    {2,
     6,
     {"diffuse_map\\track_silence\\wall.dds", "normal_map\\track_silence\\wall.dds",
      "specular_map\\track_silence\\wall.dds", nullptr}},
    {3, 0, {"diffuse_map\\track_phantom\\road.dds", "normal_map\\track_phantom\\road.dds", nullptr, nullptr}},
    {10, 0, {"diffuse_map\\track_rez\\road.dds", "normal_map\\track_rez\\road.dds", nullptr, nullptr}},
    {10, 2, {"emissive_map\\track_rez\\Rez_TrimBumpHGlow_emi.dds", nullptr, nullptr, nullptr}},
    {10,
     3,
     {"emissive_map\\track_rez\\Rez_Trestles_emiA.dds", "emissive_map\\track_rez\\Rez_Trestles_emiB.dds",
      "emissive_map\\track_rez\\Rez_Trestles_emiC.dds", nullptr}},
    {10,
     4,
     {"emissive_map\\track_rez\\Rez_BigGlowWallsA.dds", "emissive_map\\track_rez\\Rez_BigGlowWallsB.dds",
      "emissive_map\\track_rez\\Rez_BigGlowWallsC.dds", nullptr}},
};

// Takes the path by value because iMeshCreate wants a writable char pointer, which data() gives on
// the function's own copy.
MD5MESH* MeshLoad(std::string path, float smoothing) {
    return iMeshCreate(path.data(), smoothing);
}

// Only directional light d (0-3) on; -1 all off.
void Lights(MD5MESH* m, int d, bool parts = false) {
    iMeshDirectionalLightEnableSet(m, d == 0, d == 1, d == 2, d == 3, parts);
}
// The point-light switch and its four slots together.
void Points(MD5MESH* m, bool on, bool parts = false) {
    iMeshPointLightEnableSet(m, on, on, 0, on, 1, on, 2, on, 3, parts);
}
void Colour(MD5MESH* m, float r, float g, float b) {
    D3DXVECTOR3 rgb(r, g, b);
    iMeshColorSet(m, &rgb, false);
}
void Colour(MD5MESH* m, const float (&rgb)[3]) {
    Colour(m, rgb[0], rgb[1], rgb[2]);
}
void Bump(MD5MESH* m, float scale) {
    iMeshBumpScaleSet(m, scale, false);
}
void Alpha(MD5MESH* m, float tolerance) {
    iMeshAlphaToleranceSet(m, tolerance, false);
}
void Glow(MD5MESH* m) {
    iMeshGlowEnable(m, true, false);
}

// The material of the slot's look.
void MaterialSet(MD5MESH* m, TrackMaterial material) {
    // gEnvironmentCube is read here, so it has to be ready before a track with reflecting slots (0
    // or 1) is loaded.
    switch (material) {
    case M::NormalMap:
        iMeshShaderNormalMapSet(m, false);
        break;
    case M::NormalMapReflect:
        iMeshShaderNormalMapReflectSet(m, gEnvironmentCube, 1024, kReflectionSetting, 0.01f, 2500.0f, false,
                                       false);
        break;
    case M::SmoothReflect:
        iMeshShaderSmoothReflectSet(m, gEnvironmentCube, 1024, kReflectionSetting, 0.01f, 2500.0f, false,
                                    false);
        break;
    case M::Emissive:
        iMeshShaderEmissiveSet(m, false);
        break;
    case M::EmissiveABMapBlend:
        iMeshShaderEmissiveABMapBlendSet(m, false);
        break;
    }
}

// Each filled slot of the track takes its material, then its lights and settings from `dress`.
template <class Dress> void SlotsDress(TrackSceneRecord& r, int track, Dress dress) {
    const TrackSlotLook* looks = TrackSlotLooks(track);
    for (int slot = 0; slot < TrackMeshSlotCount(track); ++slot) {
        MaterialSet(r.meshes[slot], looks[slot].material);
        dress(slot, r.meshes[slot]);
    }
}

// One file holds the whole track, so the other eight slots are sub-parts of that mesh and not
// meshes loaded by themselves.
void MenuMeshesCreate(TrackSceneRecord& r) {
    MD5MESH* whole = MeshLoad("drovane_res\\md5mesh\\tracks\\track_menu\\track_menu.md5mesh", kSmoothing);
    // Sub-part i goes to slot kPartSlots[i]; the whole mesh is slot 2.
    const int kPartSlots[8] = {4, 3, 8, 1, 7, 6, 5, 0};
    // With the whole mesh in slot 2, the eight entries fill the rest of slots 0 to 8 exactly once:
    // part 0 lands in slot 4, part 7 in slot 0.
    r.meshes[2] = whole;
    for (int part = 0; part < 8; ++part)
        r.meshes[kPartSlots[part]] = iMeshSubPartGet(whole, part);
    // Reaches the sub-parts too, so it comes before SlotsDress, where each slot picks its own
    // light.
    Lights(whole, 1, true);
    SlotsDress(r, 0, [](int slot, MD5MESH* m) {
        Points(m, false);
        switch (slot) {
        case 0:
            Lights(m, 1);
            iMeshCullModeSet(m, kCullNone);
            Colour(m, 0.15f, 0.15f, 0.15f);
            Bump(m, 0.1f);
            iMeshReflectionAmountSet(m, 0.1f, false);
            Glow(m);
            break;
        case 1:
            Lights(m, 2);
            Bump(m, 0.1f);
            Alpha(m, 0.1f);
            iMeshDepthBiasSet(m, -5);
            Colour(m, 4, 4, 4);
            Glow(m);
            break;
        case 2:
            Lights(m, 1);
            Colour(m, 0.2f, 0.2f, 0.2f);
            Bump(m, 0.1f);
            iMeshReflectionAmountSet(m, 0.1f, false);
            Glow(m);
            break;
        case 3:
            Lights(m, 2);
            Alpha(m, 0.5f);
            iMeshDepthBiasSet(m, -10);
            // Start colour only; TrackMenuAnimate sets the accent again each frame.
            Colour(m, gMenuAccent);
            Glow(m);
            iMeshBlendModeSet(m, kBlendOpSubtract, kBlendSourceAlpha, kBlendInverseSourceAlpha);
            break;
        case 4:
            Lights(m, 2);
            Colour(m, 1.3f, 1.3f, 1.3f);
            Bump(m, 15);
            break;
        case 5:
            Lights(m, 2);
            Bump(m, 3);
            Colour(m, 0.8f, 0.8f, 0.8f);
            break;
        case 6:
            Lights(m, 2);
            Bump(m, 5);
            iMeshDepthBiasSet(m, 5);
            break;
        case 7:
            Lights(m, 2);
            Bump(m, 20);
            break;
        case 8:
            Lights(m, -1);
            Alpha(m, 0.2f);
            iMeshDepthBiasSet(m, -5);
            Colour(m, 1.3f, 1.3f, 1.3f);
            break;
        }
    });
}

void ZezevMeshesCreate(TrackSceneRecord& r) {
    // The position in this list is the slot number. Moving a name means moving its look, its
    // texture row and its case below as well.
    const char* files[7] = {"road", "inwall", "outwall", "terrain", "electric", "glow_test", "metal_test"};
    for (int slot = 0; slot < 7; ++slot)
        r.meshes[slot] =
            MeshLoad(std::string("drovane_res\\md5mesh\\tracks\\track_zezev\\") + files[slot] + ".md5mesh",
                     kSmoothing);
    SlotsDress(r, 1, [](int slot, MD5MESH* m) {
        switch (slot) {
        case 0:
            Lights(m, 1);
            Points(m, true, true);
            Colour(m, 0.6f, 0.6f, 0.672f);
            Bump(m, 0.1f);
            iMeshReflectionAmountSet(m, 0.1f, false);
            break;
        case 1:
            Lights(m, 2);
            Points(m, true, true);
            Colour(m, 0.9f, 0.9f, 0.9f);
            break;
        case 2:
            Lights(m, 2);
            Points(m, false);
            Colour(m, 1.8f, 1.8f, 1.8f);
            Bump(m, 3);
            break;
        case 3:
            Lights(m, 2);
            Points(m, false);
            Bump(m, 3);
            break;
        case 4:
            Lights(m, -1);
            Points(m, false);
            Colour(m, 2, 0.7f, 0.2f);
            Alpha(m, 0.2f);
            Glow(m);
            break;
        case 5:
            Lights(m, -1);
            Points(m, false);
            iMeshDepthBiasSet(m, -2);
            Alpha(m, 0.1f);
            Colour(m, 2, 0.5f, 0.1f);
            Glow(m);
            break;
        case 6:
            Lights(m, 2);
            Points(m, true, true);
            Colour(m, 1.1f, 1.1f, 1.15f);
            iMeshReflectionAmountSet(m, 0.11f, false);
            break;
        }
    });
}

void SilenceMeshesCreate(TrackSceneRecord& r) {
    const char* files[7] = {"world_tunnel",   "world_water",    "road",      "world_building",
                            "world_mountain", "world_roadside", "world_wall"};
    // Only the wall, slot 6, is loaded with smoothing 0; the others use 0.67.
    for (int slot = 0; slot < 7; ++slot)
        r.meshes[slot] =
            MeshLoad(std::string("drovane_res\\md5mesh\\tracks\\track_silence\\") + files[slot] + ".md5mesh",
                     slot == 6 ? 0.0f : kSmoothing);
    SlotsDress(r, 2, [](int slot, MD5MESH* m) {
        // Three tables indexed by slot take the place of a switch. Slot 0, the tunnel, gets
        // directional light 3, no point lights and bump 1; the road, slot 2, gets light 1 with
        // point lights.
        const int lights[7] = {3, 2, 1, 2, 2, 2, 2};
        const bool points[7] = {false, false, true, false, false, true, true};
        const float bump[7] = {1, 15, 1, 20, 10, 0, 2};
        Lights(m, lights[slot]);
        // The same flag goes in twice, so sub-parts are included only where the point lights are
        // turned on.
        Points(m, points[slot], points[slot]);
        // A 0 means that the bump scale is left as it is, which is the case for slot 5.
        if (bump[slot] > 0) Bump(m, bump[slot]);
        if (slot == 2) iMeshTextureRotationSet(m, -180.0f, false);
        if (slot == 3) Colour(m, 1.1f, 1.1f, 1.1f);
    });
}

void PhantomMeshesCreate(TrackSceneRecord& r) {
    // The road is loaded with smoothing 1 and the scenery with 0, the same split as in
    // RezMeshesCreate.
    r.meshes[0] = MeshLoad("drovane_res\\md5mesh\\tracks\\track_phantom\\road.md5mesh", 1.0f);
    r.meshes[1] = MeshLoad("drovane_res\\md5mesh\\tracks\\track_phantom\\world.md5mesh", 0.0f);
    SlotsDress(r, 3, [](int slot, MD5MESH* m) {
        if (slot == 0) {
            Lights(m, 1);
            Points(m, true, true);
            Colour(m, 0.8f, 0.8f, 0.8f);
            Bump(m, 0.1f);
        } else {
            Lights(m, 2);
            Points(m, false);
            Bump(m, 2);
        }
    });
}

void RezMeshesCreate(TrackSceneRecord& r) {
    const char* files[5] = {"road", "world", "trimbump", "trestles", "bigglowwall"};
    for (int slot = 0; slot < 5; ++slot)
        r.meshes[slot] =
            MeshLoad(std::string("drovane_res\\md5mesh\\tracks\\track_rez\\") + files[slot] + ".md5mesh",
                     slot == 0 ? 1.0f : 0.0f);
    SlotsDress(r, 10, [](int slot, MD5MESH* m) {
        switch (slot) {
        case 0:
            Lights(m, 1);
            Points(m, true, true);
            Colour(m, 0.8f, 0.8f, 0.8f);
            Bump(m, 0.1f);
            break;
        case 1:
            Lights(m, 2);
            Points(m, false);
            Bump(m, 2);
            Colour(m, 0.8f, 0.8f, 0.8f);
            break;
        // Trim and trestles share one setup. The accent here is a start value, since
        // TrackRezAnimate writes a pulsing share of it each frame. Without culling, both sides of
        // their faces are drawn.
        case 2:
        case 3:
            Lights(m, -1);
            Points(m, false);
            Colour(m, gMenuAccent);
            iMeshCullModeSet(m, kCullNone);
            Glow(m);
            Alpha(m, 0.1f);
            iMeshBlendEnableSet(m, false);
            break;
        // The glow walls get no colour here; TrackRezAnimate moves their map blend each frame and
        // also shows and hides them.
        case 4:
            Lights(m, -1);
            Points(m, false);
            break;
        }
    });
}

} // namespace

// The bound of the loops over mesh slots and looks, so it has to match the look tables and the
// create functions: 9 on the menu track is the whole mesh plus eight sub-parts. An unknown id
// gives 0, which turns those loops into no-ops.
int TrackMeshSlotCount(int track) {
    switch (track) {
    case 0:
        return 9;
    case 1:
    case 2:
        return 7;
    case 3:
        return 2;
    case 10:
        return 5;
    default:
        return 0;
    }
}

// Null for exactly the ids whose slot count is 0, so a loop bounded by TrackMeshSlotCount never
// reads through it.
const TrackSlotLook* TrackSlotLooks(int track) {
    switch (track) {
    case 0:
        return kMenuLooks;
    case 1:
        return kZezevLooks;
    case 2:
        return kSilenceLooks;
    case 3:
        return kPhantomLooks;
    case 10:
        return kRezLooks;
    default:
        return nullptr;
    }
}

void TrackSceneGlobalsInit() {
    // Overwrites the handles without freeing what they name, so a loaded track has to go through
    // TrackDestroy first.
    gTrackScene = TrackSceneRecord{};
}

void TrackCollisionCreate(TrackSceneRecord& r) {
    const int folder = TrackFolderIndex(gTrack);
    if (folder < 0) return;
    // The first two tracks keep their collision in the engine's binary form.
    const bool binary = gTrack == 0 || gTrack == 1;
    // Track 10 gives a floor file of track_rez\track_floor.md5mesh, track 1 one of
    // track_zezev\track_floor.bin. The extension and the flag passed below both come from binary,
    // so they cannot disagree.
    const std::string base = std::string("drovane_res\\physxactor\\tracks\\") + kTrackFolders[folder] + "\\";
    const char* extension = binary ? ".bin" : ".md5mesh";
    // No offset and no turn: the collision shapes lie where the coordinates in their files put
    // them.
    D3DXVECTOR3 origin(0, 0, 0);
    D3DXQUATERNION identity(0, 0, 0, 1);
    std::string floor = base + "track_floor" + extension, wall = base + "track_wall" + extension;
    r.floorActor = iPhysxActorTriangleMeshCreate(floor.data(), binary, &origin, &identity,
                                                 gTrackPhysxMaterial, gTrackCollisionMask, false);
    r.wallActor = iPhysxActorTriangleMeshCreate(wall.data(), binary, &origin, &identity, gTrackPhysxMaterial,
                                                gTrackCollisionMask, false);
}

void CloudsCreate(TrackSceneRecord& r) {
    if (TrackFolderIndex(gTrack) < 0) return; // no track, no sky below it
    // Height of the top layer; each next one lies 25 lower. Track 2 has its layers at 250, 225 and
    // 200, the menu track at 1, -24 and -49.
    const float base = gTrack == 2 ? 250.0f : gTrack == 3 ? 400.0f : 1.0f;
    std::string four = "drovane_res\\textures\\clouds\\4.dds", three = "drovane_res\\textures\\clouds\\3.dds";
    // Two textures serve three layers: CloudsAnimate binds the first to layers 0 and 2.
    r.cloudTextures[0] = iTexture2DCreate(four.data());
    r.cloudTextures[1] = iTexture2DCreate(three.data());
    for (int i = 0; i < kCloudCount; ++i) {
        MD5MESH* m = MeshLoad("drovane_res\\md5mesh\\clouds\\clouds.md5mesh", kSmoothing);
        r.clouds[i] = m;
        Lights(m, -1);
        Points(m, false);
        iMeshShaderEmissiveSet(m, false);
        Alpha(m, 0.025f);
        iMeshShow(m, false);
        D3DXVECTOR3 location(0.0f, base - 25.0f * static_cast<float>(i), 0.0f), scale(1.0f, 0.5f, 1.0f);
        iMeshLocationSet(m, &location, false);
        iMeshScaleSet(m, &scale, false);
    }
    Colour(r.clouds[0], 0.5f, 0.5f, 0.5f);
    Colour(r.clouds[1], 2.0f, 0.7f, 0.5f);
    Glow(r.clouds[1]);
    // Replaces the 0.025 set in the loop, so it has to come after it.
    Alpha(r.clouds[1], 0.05f);
    Colour(r.clouds[2], 0.5f, 0.5f, 0.5f);
}

void TrackTexturesCreate(TrackSceneRecord& r) {
    for (const TextureRow& row : kTextureRows) {
        // Only the current track's rows are loaded, and a null cell leaves its place in the record
        // alone, so menu row 3 loads one texture.
        if (row.track != gTrack) continue;
        for (int cell = 0; cell < kTrackTextureCells; ++cell) {
            if (!row.cells[cell]) continue;
            std::string path = std::string("drovane_res\\textures\\") + row.cells[cell];
            r.textures[row.row][cell] = iTexture2DCreate(path.data());
        }
    }
    if (gTrack == 0) {
        std::string video = "drovane_res\\video\\KE2_Logo_480p.flv";
        r.introVideo = iTexture2DVideoCreate(video.data());
        iTexture2DVideoPlay(r.introVideo, 60.0f, true);
        // The video's frame texture sits in the ordinary table, so the filter pass reaches it like
        // a loaded file's. The video still owns it, which is why TrackDestroy takes it out before
        // freeing the cells.
        r.textures[kIntroVideoRow][0] = iTexture2DVideoHandleGet(r.introVideo);
    }
}

void TrackMeshesCreate(TrackSceneRecord& r) {
    switch (gTrack) {
    case 0:
        MenuMeshesCreate(r);
        break;
    case 1:
        ZezevMeshesCreate(r);
        break;
    case 2:
        SilenceMeshesCreate(r);
        break;
    case 3:
        PhantomMeshesCreate(r);
        break;
    case 10:
        RezMeshesCreate(r);
        break;
    default:
        return;
    }
    // Shared by all tracks: the grey fog ranges from 650 to 1800 and is set after the slots are
    // dressed, so no track's own setup replaces it. On the menu track the loop also reaches each
    // sub-part through its slot.
    D3DXVECTOR4 fog(0.3f, 0.3f, 0.3f, 1.0f);
    for (int slot = 0; slot < TrackMeshSlotCount(gTrack); ++slot) {
        MD5MESH* m = r.meshes[slot];
        iMeshShow(m, false);
        iMeshFogEnable(m, true, false);
        iMeshFogRangeSet(m, 650.0f, 1800.0f, false);
        iMeshFogColorSet(m, &fog, false);
    }
}

// The track's textures sample as the registry's tiling textures do.
void TrackTexturesFilterSet(TrackSceneRecord& r) {
    for (TEXTURE2D* t : r.cloudTextures)
        TextureWrapFilterApply(t);
    // Covers the whole table and not just the track's mesh slots, so a row without a mesh slot,
    // such as the showroom floor's row 10, gets the filter too.
    for (int row = 0; row < kTrackTextureRows; ++row) {
        for (int cell = 0; cell < kTrackTextureCells; ++cell)
            if (r.textures[row][cell]) TextureWrapFilterApply(r.textures[row][cell]);
    }
}

// Has to run while gTrack still names the loaded track. The showroom's meshes are not touched
// here; ShowroomDestroy frees them, while the floor's textures in row 10 go with the others.
void TrackDestroy() {
    TrackSceneRecord& r = gTrackScene;
    iPhysxActorDestroy(r.wallActor);
    iPhysxActorDestroy(r.floorActor);
    // The physics destroy leaves the caller's handle as it was; a stale one would name the slot's next actor.
    r.wallActor = r.floorActor = nullptr;
    for (MD5MESH*& m : r.clouds)
        iMeshDestroy(m);
    for (TEXTURE2D*& t : r.cloudTextures)
        iTexture2DDestroy(t);
    // The cloud phase lives in the record, so TrackAnimationReset at the end does not cover it.
    r.cloudPhase = 0.0f;
    // Sub-parts go with their whole mesh; the slots that held them are cleared with it.
    for (int slot = 0; slot < TrackMeshSlotCount(gTrack); ++slot)
        iMeshDestroy(r.meshes[slot]);
    for (MD5MESH*& m : r.meshes)
        m = nullptr;
    // The video's frame texture is the video's to free.
    if (r.introVideo) r.textures[kIntroVideoRow][0] = nullptr;
    for (auto& row : r.textures)
        for (TEXTURE2D*& t : row) {
            // The filter pass takes null as an empty cell, and TrackTexturesCreate writes only the
            // cells its rows name, so a freed pointer left here would reach the next track.
            if (t) iTexture2DDestroy(t);
            t = nullptr;
        }
    // Comes after the texture loop, which did not see the video's frame because its cell was
    // cleared above.
    if (r.introVideo) iTexture2DVideoDestroy(r.introVideo);
    r.introVideo = nullptr;
    TrackAnimationReset();
}

} // namespace drovane
