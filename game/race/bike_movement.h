// The movement model every bike shares (BikeMove: one floor ray, two slanted wall rays,
// first-order approach to the speed-class targets), the player's bike frame with its throttle,
// steering, drift and autopilot, the bike-to-bike push and the energy frame.
#pragma once
#include "race/bike_records.h"

struct PHYSXACTOR;

namespace drovane {

// The steering gains: speedLow, speedHigh, gainLow, gainHigh.
struct SteerTuning {
    float speedLow = 0, speedHigh = 10, gainLow = 0.7f, gainHigh = 2.9f;
};
extern SteerTuning gPlayerSteerTuning;
extern SteerTuning gComputerSteerTuning; // the autopilot's and the computer bikes'

// The collision actors the rays are cast against (the loaded track's; tests give their own).
extern PHYSXACTOR* gBikeFloorActor;
extern PHYSXACTOR* gBikeWallActor;
// The player's inputs for this frame (the input layer fills them in PlayerBikeFrame).
extern float gPlayerPitchInput;
extern uint8_t gAutoPilotUsed; // AutoPilot is the player's active utility

float SpeedClassTopSpeed(int speedClass, int track);
void BikeSpawnHuman(BikeRecord& record, int index, const float location[3], const float orientation[4]);
void BikeMove(BikeRecord& record, int controlState, float& steer, bool drifting, bool collide);
void BikeProximityPush(BikeRecord& record);
void BikeAutopilotControl(BikeRecord& record, int32_t& controlState, float& steer, float& steerTarget,
                          uint8_t& firstControlFrame);
void EnergyStep(BikeRecord& record);
void WheelAngleStep(float& wheelAngle, float speed);
// The respawn's lap penalty and progress clearing of the checkpoint logic.
void BikeRespawnProgress(int index);

void PlayerBikeLoad();
void PlayerBikeFrame();
void PlayerBikeUnload();
void PlayerThrottleInput();
void PlayerSteeringInput();
void PlayerDriftUpdate();
void PlayerEnergyFrame();

} // namespace drovane
