// Every racer is one record: the player's bike (gPlayerBike) and the 39 computer or network
// bikes (gAIBikes). Both begin with the same BikeRecord, so movement, energy and weapons work on
// either kind. Bike index i < gAICount names gAIBikes[i]; index gAICount names the player.
#pragma once
#include <cstdint>

namespace drovane {

constexpr int kMaxBikes = 40;
constexpr int kAIBikeSlots = kMaxBikes - 1;

enum BikeControl : int32_t { kBikeBrake = -1, kBikeCoast = 0, kBikeAccelerate = 1, kBikeBoost = 2 };
enum BikeControlMode : int32_t { kBikeNoDriver = -1, kBikeComputer = 0, kBikeNetPlayer = 1 };
enum SecondaryWeapon : int32_t { kSecondaryNone = -1, kFusionMissile = 0, kShoxWave = 1, kEMBurst = 2, kLancerRail = 3 };
enum UtilityKind : int32_t { kUtilityNone = -1, kShield = 0, kAutoPilot = 1, kDoubleDamage = 2, kWarp = 3 };
enum RegenCause : int32_t { kRegenNone = 0, kRegenSlope = 1, kRegenPad = 2 };

// Physical state. Vectors x, y, z; quaternions x, y, z, w. Speeds per logic frame, angles degrees.
struct BikeState {
    uint8_t reversing = 0;
    float location[3] = {};
    float orientation[4] = {0, 0, 0, 1};
    float bodyLocation[3] = {}; // location lowered 2 along the smoothed up axis
    float smoothOrientation[4] = {0, 0, 0, 1};
    float visualOrientation[4] = {0, 0, 0, 1};
    float meshLocation[3] = {};
    float groundRayOrientation[4] = {0, 0, 0, 1};
    float groundHit[3] = {}, groundNormal[3] = {};
    float leftWallHit[3] = {}, leftWallNormal[3] = {};
    float rightWallHit[3] = {}, rightWallNormal[3] = {};
    float alignDelta[3] = {}; // x pitch, y yaw, z roll of this frame's ground re-alignment
    float visualPitch = 0, visualYaw = 0, visualRoll = 0;
    float hoverCorrection = 0;
    float groundRayLength = 12;
    float wallRayLength = 9;
    float groundDistance = 2.13f;
    float leftWallDistance = 9;
    float rightWallDistance = 9;
    float wallDifference = 0;
    float lateralPush = 0;
    float lateralYaw = 0;
    uint8_t bumped = 0;
    float wallImpact = 0;
    float wallRelax = 1;
    float boostTopSpeed = 0;
    float topSpeed = 0;
    float accelDivisor = 140;
    float brakeDivisor = 45;
    float coastDivisor = 110;
    float speed = 0;
    float visualYawInput = 0;
    uint8_t squeezeLatched = 0;
    int32_t statIndex = 0;
    float localVelocity[3] = {};
    float worldForward[3] = {};
    float steerRotation[4] = {0, 0, 0, 1};
    float leftRayOrientation[4] = {0, 0, 0, 1}, rightRayOrientation[4] = {0, 0, 0, 1};
    float slopeAccel = 0;
    float smoothForward[3] = {};
    float driftLean = 1;
};

struct BikeVisualRecord {
    float colour[3] = {};
    float colourTarget[3] = {};
    float engineColour[3] = {};
    float engineColourTarget[3] = {};
    float glow[3] = {};
    float glowTarget[3] = {};
    float glowSum = 0;
    int32_t colourPreset = 0;
    int32_t lowEnergyBlink = 0;
    uint8_t colourDirty = 1;
    int32_t bikeIndex = 0;
    float colourRate = 60;
    float engineRate = 60;
    float engineFadeRate = 20;
    float glowRate = 20;
};

struct BikeEnergyRecord {
    float energy = 0;
    float regenRate = 0.25f;
    uint8_t regenerating = 0;
    float regenDivisor = 1;
    uint8_t regenFading = 0;
    uint8_t padRecharge = 0;
    int32_t padFrames = 0;
    uint8_t alive = 1;
    int32_t regenCause = 0;
    int32_t bikeIndex = 0;
    int32_t boostFrames = 0;
    int32_t controlModeCopy = 0;
};

constexpr int kShotSlots = 10;

struct BikeWeaponsRecord {
    int32_t bikeIndex = 0;
    int32_t damageDealtTotal = 0;
    int32_t damageTakenTotal = 0;
    int32_t kills = 0;
    int32_t deaths = 0;
    int32_t lastKiller = 0;
    uint8_t diedThisFrame = 0;
    float crosshair[2] = {};
    float aimPoint[3] = {};
    float aimTail[3] = {};
    uint8_t fireRequest = 0;
    int32_t shotCooldown = 0;
    int32_t heat = 0;
    float shotDamage[kShotSlots] = {}, shotSpeed[kShotSlots] = {};
    uint8_t shotFlying[kShotSlots] = {}, shotUsed[kShotSlots] = {};
    float shotLocation[kShotSlots][3] = {};
    float shotOrientation[kShotSlots][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                            {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    int32_t shotAge[kShotSlots] = {};
    int32_t utility = kUtilityNone;
    uint8_t utilityRequest = 0, utilityActive = 0;
    int32_t utilityFrames = 0, utilityDuration = 240;
    uint8_t utilityStarted = 0;
    float warpLocation[3] = {};
    float warpOrientation[4] = {0, 0, 0, 1};
    int32_t warpTarget = -1;
    float warpSpeed = 0;
    int32_t secondary = kSecondaryNone;
    uint8_t charging = 0;
    int32_t chargeFrames = 0, chargeMax = 180;
    uint8_t secondaryRequest = 0, secondaryFired = 0;
    float secondaryDamage = 50;
    uint8_t lockWeapon = 0, lockAcquired = 0, lockComplete = 0;
    int32_t lockCandidate = -1, lockTarget = -1;
    int32_t lockFrames = 0;
    uint8_t secondaryFlying = 0;
    float secondaryLocation[3] = {};
    float secondaryOrientation[4] = {0, 0, 0, 1};
    int32_t secondaryAge = 0, secondaryLife = 360;
    float secondarySpeed = 0;
    uint8_t hitThisFrame = 0;
    int32_t damageNumberFrames = 60;
    int32_t lastAttacker = 0;
    float damageTakenFrame = 0;
    uint8_t lockedOn = 0;
    float lockIndicator[3] = {};
    int32_t netPrimaryFiring = 0;
    int32_t netSecondaryEvent = -2; // -2 none, -1 charging, else the fired SecondaryWeapon
    int32_t netLockTarget = 0;
    int32_t netUtility = kUtilityNone;
    int32_t lastShotVictim = -1;
    int32_t damageDealtFrame = 0;
    int32_t controlMode = 0;
    int32_t aiBurstFrames = 0, aiFireRoll = 0, aiRollTimer = 0;
};

// The common part of every racer: the physical state and the four sub-records, then the index.
// The sub-records are bases so their fields read as the bike's own (bike.energy, bike.colour);
// each sub-record's own bikeIndex is hidden by the record's.
struct BikeRecord : BikeState, BikeVisualRecord, BikeEnergyRecord, BikeWeaponsRecord {
    int32_t bikeIndex = 0;
    BikeState& state() { return *this; }
    BikeVisualRecord& visual() { return *this; }
    BikeEnergyRecord& energyRecord() { return *this; }
    BikeWeaponsRecord& weapons() { return *this; }
};

struct PlayerBikeRecord : BikeRecord {
    int32_t controlState = kBikeCoast;
    uint8_t firstControlFrame = 1; // the next control frame re-initialises the ray parameters
    float steer = 0;
    float steerTarget = 0;
    float spawnLocation[3] = {-10.0f, 4.26f, -60.0f};
    float spawnOrientation[4] = {0, 0, 0, 1};
    float wheelAngle = 0;
    float cameraDistance = 500;
    uint8_t drifting = 0;
    int32_t driftingInt = 0;
    int32_t brakeFrames = 0;
    int32_t calmSteerFrames = 0;
    int32_t respawnFrames = 0;
    uint8_t respawning = 0;
};

struct AIBikeRecord : BikeRecord {
    int32_t controlMode = kBikeComputer; // hides the weapons' copy, which follows it each frame
    float netTargetLocation[3] = {};
    float netTargetOrientation[4] = {0, 0, 0, 1};
    int32_t controlState = kBikeCoast;
    float steer = 0;
    float steerTarget = 0;
    float spawnLocation[3] = {-10.0f, 4.26f, -60.0f};
    float spawnOrientation[4] = {0, 0, 0, 1};
    float wheelAngle = 0;
    float cameraDistance = 500;
    uint8_t netDrifting = 0;
    int32_t netDriftingInt = 0; // received
    int32_t respawnFrames = 0;
    uint8_t respawning = 0;
    uint8_t netDataFresh = 0; // new network values arrived this frame (set by the receiver)
};

extern PlayerBikeRecord gPlayerBike;
extern AIBikeRecord gAIBikes[kAIBikeSlots];

// The racer of bike index i: gAIBikes[i] below gAICount, the player at gAICount (and above).
BikeRecord& BikeAt(int index);
// Per-bike values of the racers: the control state, steer, respawning byte of either kind.
int32_t BikeControlStateOf(int index);
float BikeSteerOf(int index);
uint8_t BikeRespawningOf(int index);

// The per-bike stats (the upgrade tables): maximum energy, energy pickup, boost power, passive
// regeneration.
float BikeMaxEnergy(int statIndex);
float BikeEnergyPickup(int statIndex);
float BikeBoostPower(int statIndex);
float BikePassiveRegen(int statIndex);

void BikeStateConstruct(BikeState& state);
void BikeStateReset(BikeState& state, int index);
void BikeVisualReset(BikeVisualRecord& visual, int index);
// The player's regeneration rate, or a computer bike's by difficulty.
void EnergyReset(BikeEnergyRecord& energy, int index);
void WeaponsConstruct(BikeWeaponsRecord& weapons);
void WeaponsReset(BikeWeaponsRecord& weapons, int index);

void PlayerBikeStaticInit();
void AIBikeConstruct(AIBikeRecord& record);
void AIBikeReset(AIBikeRecord& record);

// The colour tables.
extern float gPersonalColour[3];      // preset 0, written by the Personalise screen
extern int32_t gComputerColourScheme; // 0..4
extern uint8_t gPersonaliseScreenShown;
void PlayerColourPreset(int preset, float out[3]);
// Colour of a computer bike's scheme; grey for a bike without driver or on a network client.
void ComputerSchemeColour(int scheme, bool grey, float out[3]);
void EngineColourOf(int controlState, float out[3]);

void BikeColoursUpdate(BikeVisualRecord& visual, int controlState, float lateralPush, float energy,
                       bool regenerating, bool bumped);

} // namespace drovane
