// The bikes as the player sees them: one hull model (of two) with wheels, engine flame, ground
// shadow and shield per bike, every bike an instance of the shared meshes, coloured from its
// record; the three pickup meshes are made and freed here too. Created at every track load,
// updated each frame from the bike records, destroyed at unload.
#pragma once
#include <cstdint>

struct MD5MESH;

namespace drovane {

// The two bike-variant switches (0 or 1): A picks the hull model (0 the Arvo, 1 the Tesk), B the
// wheels' motion-blurred maps. The state machine sets them at every load.
extern uint8_t gBikeVariantSwitchA;
extern uint8_t gBikeVariantSwitchB;

constexpr int kBikeHullModels = 2;
constexpr int kWheelsPerBike = 2;

struct BikeVisualsRecord {
    MD5MESH* hulls[kBikeHullModels]; // one instance per bike index 0..39
    MD5MESH* wheels;                 // front and rear: instances 2i and 2i + 1
    MD5MESH* flames;
    MD5MESH* shadows;
    MD5MESH* shields;
    int hullShown; // the model the switch chose at load
    uint8_t created;
};
extern BikeVisualsRecord gBikeVisuals;

// How far behind the bike's mesh point its wheels and flame sit, in its own axes.
constexpr float kFrontWheelOffset[3] = {0.0f, 0.15f, 2.1f};
constexpr float kRearWheelOffset[3] = {0.0f, 0.15f, -2.0f};
constexpr float kFlameOffset[3] = {0.0f, 0.35f, -2.9f};

void BikeVisualsCreate();
void BikeVisualsUpdate();
void BikeVisualsDestroy();
// Far bikes beyond the settings' imposter limits are culled, nearest kept.
void BikeImpostersCull();

} // namespace drovane
