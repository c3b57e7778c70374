// The per-frame animation of the loaded track, one function a track: the texture binding of its
// mesh slots, the cloud layer's scroll and the track's own pans and pulses. Frames are counted at
// an assumed 60 a second.
#pragma once

namespace drovane {

// Our choices for what each track does beyond its textures and clouds, per rendered frame.
constexpr float kCloudPhaseStep = 0.00005f;
constexpr float kMenuStripPanStep = 0.002f; // the menu track's emissive strip and the showroom glow, along v
constexpr float kWaterPanStep = 0.0005f;    // Silence's water, along (u, v / 2)
constexpr int kRezPulseFrames = 120;        // trim and trestle colour pulse
constexpr int kRezBlendFrames = 240;        // A/B emissive map blend
constexpr int kRezCycleFrames = 480;        // the big glow walls go dark for the last part of it
constexpr int kRezWallsDarkFrames = 60;

extern float gMenuStripPan;
extern float gWaterPan;
extern int gRezFrame;

void TrackMenuAnimate();
void TrackZezevAnimate();
void TrackSilenceAnimate();
void TrackPhantomAnimate();
void TrackRezAnimate();
// Back to the start of every track's cycle (the track unload calls it).
void TrackAnimationReset();

} // namespace drovane
