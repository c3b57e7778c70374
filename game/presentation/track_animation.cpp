/*
 * Moves the loaded track's surfaces once per rendered frame. Each track function binds the
 * textures of its mesh slots again through SlotsBind, applies its own pans or pulses if it has
 * them, and ends with the cloud layers, whose phase lives in gTrackScene. The meshes and textures
 * must already be loaded, and the showroom is animated only while it is built. Motion advances by
 * a fixed step per call, so its speed follows the frame rate.
 */
#include "presentation/track_animation.h"

#include "frontend/settings_file.h"
#include "presentation/track_scene.h"
#include "race/race_state.h"

#include "ke2_material_textures.h"
#include "ke2_materials.h"
#include "ke2_mesh.h"

#include <cmath>

namespace drovane {

float gMenuStripPan = 0.0f;
float gWaterPan = 0.0f;
int gRezFrame = 0;

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kShowroomFloor = 0, kShowroomBox = 1, kShowroomRing = 2, kShowroomGlow = 3;
constexpr int kShowroomFloorRow = 10;

// A phase that grows by step and starts again at 0 once it passes 1.
void PhaseStep(float& phase, float step) {
    phase += step;
    // The overshoot is dropped, not carried over. At the clouds' step of 0.00005 a cycle takes
    // about 20000 frames.
    if (phase > 1.0f) phase = 0.0f;
}

void Pan(MD5MESH* m, float u, float v) {
    D3DXVECTOR2 pan(u, v), none(0.0f, 0.0f);
    iMeshTexturePanSet(m, &pan, &none, true);
}

void Colour(MD5MESH* m, float r, float g, float b) {
    D3DXVECTOR3 rgb(r, g, b);
    iMeshColorSet(m, &rgb, false);
}

// What a cell holds depends on the material: SmoothReflect skips cell 2, and the AB blend takes
// its two scaled maps from cells 0 and 1. The reflecting materials also take the camera position,
// which is why they need a fresh call as the camera moves.
void SlotBind(MD5MESH* m, TrackMaterial material, TEXTURE2D* const (&c)[kTrackTextureCells], float tiling) {
    D3DXVECTOR2 scale(tiling, tiling);
    D3DXVECTOR3 eye(gCameraLocation[0], gCameraLocation[1], gCameraLocation[2]);
    switch (material) {
    case TrackMaterial::NormalMap:
        iMeshShaderNormalMapTextureUpdate(m, c[0], c[1], c[2], &scale, false);
        break;
    case TrackMaterial::NormalMapReflect:
        iMeshShaderNormalMapReflRefrTextureUpdate(m, c[0], c[1], c[2], c[3], &scale, &eye, false);
        break;
    case TrackMaterial::SmoothReflect:
        iMeshShaderSmoothReflRefrTextureUpdate(m, c[0], c[1], c[3], &scale, &eye, false);
        break;
    case TrackMaterial::Emissive:
        iMeshShaderEmissiveTextureUpdate(m, c[0], &scale, false);
        break;
    case TrackMaterial::EmissiveABMapBlend:
        iMeshShaderEmissiveABMapBlendTextureUpdate(m, c[0], &scale, c[1], &scale, c[2], false);
        break;
    }
}

void SlotsBind(int track) {
    // An unknown track gives null looks but also zero slots, so the loop never touches the null.
    const TrackSlotLook* looks = TrackSlotLooks(track);
    for (int slot = 0; slot < TrackMeshSlotCount(track); ++slot)
        SlotBind(gTrackScene.meshes[slot], looks[slot].material, gTrackScene.textures[slot],
                 looks[slot].tiling);
}

void CloudsAnimate() {
    TrackSceneRecord& r = gTrackScene;
    // A pause holds the clouds still, but the binding below goes on.
    if (!gRacePaused) PhaseStep(r.cloudPhase, kCloudPhaseStep);
    const float t = r.cloudPhase;
    // The factors are whole numbers, so when t falls from 1 to 0 each layer has moved by whole
    // textures (layer 1 by 2 and -5) and a repeating texture shows no jump.
    Pan(r.clouds[0], t, 2 * t);
    Pan(r.clouds[1], 2 * t, -5 * t);
    Pan(r.clouds[2], -2 * t, -t);
    D3DXVECTOR2 four(4, 4), two(2, 2);
    iMeshShaderEmissiveTextureUpdate(r.clouds[0], r.cloudTextures[0], &four, false);
    iMeshShaderEmissiveTextureUpdate(r.clouds[1], r.cloudTextures[1], &four, false);
    iMeshShaderEmissiveTextureUpdate(r.clouds[2], r.cloudTextures[0], &two, false);
}

void ShowroomAnimate() {
    TrackSceneRecord& r = gTrackScene;
    D3DXVECTOR2 floor(8, 8), one(1, 1);
    const auto& row = r.textures[kShowroomFloorRow];
    iMeshShaderNormalMapPlanarMirrorTextureUpdate(r.showroomMeshes[kShowroomFloor], row[0], row[1], row[2],
                                                  row[3], &floor, false);
    iMeshShaderEmissiveTextureUpdate(r.showroomMeshes[kShowroomBox], nullptr, &one, false);
    iMeshShaderNormalMapTextureUpdate(r.showroomMeshes[kShowroomRing], nullptr, nullptr, nullptr, &one,
                                      false);
    iMeshShaderEmissiveTextureUpdate(r.showroomMeshes[kShowroomGlow], nullptr, &one, false);
    Colour(r.showroomMeshes[kShowroomGlow], gMenuAccent[0], gMenuAccent[1], gMenuAccent[2]);
    Pan(r.showroomMeshes[kShowroomGlow], 0.0f, gMenuStripPan);
}

// 0..1 along a sine of the given period, at frame f.
float Wave(int f, int period, float shift = 0.0f) {
    // With a period of 120, frame 30 gives 1 and frame 90 gives 0; a shift of 0.5 swaps the two.
    return 0.5f +
           0.5f * std::sin(kTwoPi * (static_cast<float>(f % period) / static_cast<float>(period) + shift));
}

} // namespace

void TrackAnimationReset() {
    gMenuStripPan = 0.0f;
    gWaterPan = 0.0f;
    gRezFrame = 0;
}

void TrackMenuAnimate() {
    constexpr int kStripSlot = 3;
    SlotsBind(0);
    PhaseStep(gMenuStripPan, kMenuStripPanStep);
    MD5MESH* strip = gTrackScene.meshes[kStripSlot];
    Colour(strip, gMenuAccent[0], gMenuAccent[1], gMenuAccent[2]);
    Pan(strip, 0.0f, gMenuStripPan);
    // Comes after the phase step, since the showroom glow pans by the same gMenuStripPan as the
    // strip.
    if (gTrackScene.showroomBuilt) ShowroomAnimate();
    CloudsAnimate();
}

void TrackZezevAnimate() {
    SlotsBind(1);
    CloudsAnimate();
}

void TrackSilenceAnimate() {
    constexpr int kWaterSlot = 1;
    SlotsBind(2);
    PhaseStep(gWaterPan, kWaterPanStep);
    Pan(gTrackScene.meshes[kWaterSlot], gWaterPan, 0.5f * gWaterPan);
    CloudsAnimate();
}

void TrackPhantomAnimate() {
    SlotsBind(3);
    CloudsAnimate();
}

void TrackRezAnimate() {
    constexpr int kTrimSlot = 2, kTrestleSlot = 3, kWallSlot = 4;
    SlotsBind(10);
    const int f = gRezFrame;
    // The trim and the trestles pulse half a period apart, between 60 % and 100 % of the accent.
    const float trim = 0.6f + 0.4f * Wave(f, kRezPulseFrames),
                trestles = 0.6f + 0.4f * Wave(f, kRezPulseFrames, 0.5f);
    Colour(gTrackScene.meshes[kTrimSlot], gMenuAccent[0] * trim, gMenuAccent[1] * trim,
           gMenuAccent[2] * trim);
    Colour(gTrackScene.meshes[kTrestleSlot], gMenuAccent[0] * trestles, gMenuAccent[1] * trestles,
           gMenuAccent[2] * trestles);
    const float blend = Wave(f, kRezBlendFrames);
    iMeshTextureBlendABSet(gTrackScene.meshes[kTrestleSlot], blend, false);
    iMeshTextureBlendABSet(gTrackScene.meshes[kWallSlot], 1.0f - blend, false);
    // Frames 0 to 419 show the walls and 420 to 479 hide them.
    if (f % kRezCycleFrames < kRezCycleFrames - kRezWallsDarkFrames)
        iMeshShow(gTrackScene.meshes[kWallSlot], false);
    else
        iMeshHide(gTrackScene.meshes[kWallSlot], false);
    // 480 is a multiple of both 120 and 240, so the waves run on unbroken across the wrap.
    gRezFrame = (f + 1) % kRezCycleFrames;
    CloudsAnimate();
}

} // namespace drovane
