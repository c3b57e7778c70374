// The movement model every bike shares (BikeMove: one floor ray, two slanted wall rays,
// first-order approach to the speed-class targets), the player's bike frame with its throttle,
// steering, drift and autopilot, the bike-to-bike push and the energy frame.
#pragma once
#include "race/bike_records.h"

namespace drovane {

// The steering gains: speedLow, speedHigh, gainLow, gainHigh.
struct SteerTuning {
    float speedLow = 0, speedHigh = 10, gainLow = 0.7f, gainHigh = 2.9f;
};
extern SteerTuning gPlayerSteerTuning;
extern SteerTuning gComputerSteerTuning; // the autopilot's and the computer bikes'

// The rays are cast against the loaded track's floor and wall actors (gTrackScene).
// The player's pitch input of this frame (up arrow or the pad's vertical axis).
extern float gPlayerPitchInput;
// Test and demo aid: the autopilot drives the player's bike in a race too.
extern uint8_t gPlayerAutopilot;

float SpeedClassTopSpeed(int speedClass, int track);
void BikeSpawnHuman(BikeRecord& record, int index, const float location[3], const float orientation[4]);
void BikeMove(BikeRecord& record, int controlState, float& steer, bool drifting, bool collide);
void BikeProximityPush(BikeRecord& record);
// The computer's wall-ray driver on a record; autoPilotUtility boosts with the energy held full.
void BikeAutopilotControl(BikeRecord& record, int32_t& controlState, float& steer, float& steerTarget,
                          uint8_t& firstControlFrame, bool autoPilotUtility);
void RespawnShieldGive(BikeRecord& record);
// A destroyed bike waits 420 racing frames, then spawns at its respawn point (computer: with the
// computer's speeds).
void BikeRespawn(BikeRecord& record, int index, uint8_t& respawning, int32_t& respawnFrames, bool computer);
void BikeColourFrame(BikeRecord& record, int controlState);
void BikeCameraDistance(BikeRecord& record, float& cameraDistance);
void EnergyStep(BikeRecord& record);
void WheelAngleStep(float& wheelAngle, float speed);
// The respawn's lap penalty: a bike that crossed the line but had not reached checkpoint 0 loses
// that lap (it respawns behind the line and crosses it again); its checkpoint distance restarts.
void BikeRespawnProgress(int index);

void PlayerBikeLoad();
void PlayerBikeFrame();
void PlayerBikeUnload();
void PlayerThrottleInput();
void PlayerSteeringInput();
void PlayerDriftUpdate();
void PlayerEnergyFrame();

} // namespace drovane
