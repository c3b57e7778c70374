// The bike records, their resets and the bike colours.
#include "race/bike_records.h"

#include "KestraneEngine2.h"
#include "frontend/ui_colour.h"
#include "frontend/upgrades.h"
#include "frontend/settings_file.h"
#include "race/race_state.h"

#include <algorithm>
#include <cmath>

namespace drovane {

// Holds the bike records and gives them defined contents before and between races. A record is
// built from state, visual, energy and weapons parts, and each part has a reset that replaces just
// that part. Other code reaches a bike by index, computer bikes first and the player after them.
// The colour step turns control state, wall contact and energy into colours that drift back to
// their targets.
PlayerBikeRecord gPlayerBike;
AIBikeRecord gAIBikes[kAIBikeSlots];

float gPersonalColour[3] = {1.0f, 0.58f, 0.35f};
int32_t gComputerColourScheme = 0;
uint8_t gPersonaliseScreenShown = 0;

namespace {

constexpr int kStatEnergyMax = 20, kStatEnergyPickup = 21, kStatBoostPower = 22, kStatRegen = 23;

// An index out of range on either side reads the last slot. A slot without a value gives 0, which
// the callers for maximum, pickup and boost replace by a default; passive regeneration leaves it
// at 0.
float Stat(int upgrade, int statIndex) {
    if (statIndex < 0 || statIndex >= kMaxBikes) statIndex = kMaxBikes - 1;
    return gUpgradeTables[upgrade].stat[0][statIndex];
}

void Set3(float out[3], float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
void Identity(float q[4]) {
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
}

// Closes 1/divisor of the gap per call, so the divisor must not be 0. From 0 to 1 with divisor 2:
// 0.5, then 0.75. A divisor of 1 lands on the target at once.
void Ease3(float v[3], const float target[3], float divisor) {
    for (int i = 0; i < 3; ++i)
        v[i] += (target[i] - v[i]) / divisor;
}

} // namespace

// The player is the fallback for every index that isn't a computer bike, so callers get a valid
// record even for -1. Loops up to and including gAICount rely on this.
BikeRecord& BikeAt(int index) {
    if (index >= 0 && index < gAICount && index < kAIBikeSlots) return gAIBikes[index];
    return gPlayerBike;
}
int32_t BikeControlStateOf(int index) {
    if (index >= 0 && index < gAICount && index < kAIBikeSlots) return gAIBikes[index].controlState;
    return gPlayerBike.controlState;
}
float BikeSteerOf(int index) {
    if (index >= 0 && index < gAICount && index < kAIBikeSlots) return gAIBikes[index].steer;
    return gPlayerBike.steer;
}
uint8_t BikeRespawningOf(int index) {
    if (index >= 0 && index < gAICount && index < kAIBikeSlots) return gAIBikes[index].respawning;
    return gPlayerBike.respawning;
}

// A bike without upgrade stats yet (before the first load) still gets a usable maximum.
float BikeMaxEnergy(int statIndex) {
    const float v = Stat(kStatEnergyMax, statIndex);
    return v > 0.0f ? v : 250.0f;
}
float BikeEnergyPickup(int statIndex) {
    const float v = Stat(kStatEnergyPickup, statIndex);
    return v > 0.0f ? v : 30.0f;
}
float BikeBoostPower(int statIndex) {
    const float v = Stat(kStatBoostPower, statIndex);
    return v > 0.0f ? v : 1.6f;
}
float BikePassiveRegen(int statIndex) {
    return Stat(kStatRegen, statIndex);
}

void BikeStateConstruct(BikeState& state) {
    state = BikeState();
    BikeStateReset(state, 0);
}

// Assigning through the base reference replaces only the state part. The energy, visual and weapon
// parts of the same bike need their own resets.
void BikeStateReset(BikeState& state, int index) {
    state = BikeState();
    state.statIndex = index;
}

void BikeVisualReset(BikeVisualRecord& visual, int index) {
    visual = BikeVisualRecord();
    visual.bikeIndex = index;
}

void EnergyReset(BikeEnergyRecord& energy, int index) {
    static constexpr float kRegenByDifficulty[5] = {0.125f, 0.175f, 0.2f, 0.225f, 0.25f};
    energy = BikeEnergyRecord();
    energy.bikeIndex = index;
    energy.energy = 0.5f * BikeMaxEnergy(index);
    // The player is recognised by address, so this works before any index is assigned. A computer
    // bike's rate follows the difficulty, clamped to 0..4: a setting of 7 gives 0.25, the same as
    // the player's.
    const bool player = &energy == static_cast<BikeEnergyRecord*>(&gPlayerBike);
    energy.regenRate = player ? 0.25f : kRegenByDifficulty[std::clamp(gAIDifficulty, 0, 4)];
}

void WeaponsConstruct(BikeWeaponsRecord& weapons) {
    WeaponsReset(weapons, 0);
}

void WeaponsReset(BikeWeaponsRecord& weapons, int index) {
    weapons = BikeWeaponsRecord();
    weapons.bikeIndex = index;
}

void PlayerBikeStaticInit() {
    // The whole record is cleared first, as the resets below cover only their own parts.
    gPlayerBike = PlayerBikeRecord();
    BikeStateConstruct(gPlayerBike);
    BikeVisualReset(gPlayerBike, 0);
    EnergyReset(gPlayerBike, 0);
    WeaponsConstruct(gPlayerBike);
    gPlayerBike.bikeIndex = gAICount;
}

void AIBikeConstruct(AIBikeRecord& record) {
    BikeStateConstruct(record);
    BikeVisualReset(record, 0);
    EnergyReset(record, 0);
    WeaponsConstruct(record);
    // The spawn point is set here and not in AIBikeReset, so resetting a bike later keeps the
    // place it was given.
    Set3(record.spawnLocation, -10.0f, 4.26f, -60.0f);
    Identity(record.spawnOrientation);
    AIBikeReset(record);
}

void AIBikeReset(AIBikeRecord& record) {
    Set3(record.netTargetLocation, 0.0f, 0.0f, 0.0f);
    Identity(record.netTargetOrientation);
    record.controlState = kBikeCoast;
    record.steer = record.steerTarget = 0.0f;
    record.wheelAngle = 0.0f;
    record.cameraDistance = 500.0f;
    record.netDrifting = 0;
    record.netDriftingInt = 0;
    record.respawnFrames = 0;
    record.respawning = 0;
    record.netDataFresh = 0;
    // A reset bike has index 0 and computer control, so its real slot and mode must be written
    // afterwards.
    record.bikeIndex = 0;
    record.controlMode = kBikeComputer;
}

namespace {
// Runs during static initialisation. It must stay below the records, because objects in one source
// file are initialised in the order they are defined.
const bool kRecordsConstructed = [] {
    PlayerBikeStaticInit();
    for (AIBikeRecord& r : gAIBikes)
        AIBikeConstruct(r);
    return true;
}();
} // namespace

// Preset 0 and any number outside 1 to 4 give the personal colour.
void PlayerColourPreset(int preset, float out[3]) {
    switch (preset) {
    case 1:
        Set3(out, 0.5f, 1.0f, 0.25f);
        break;
    case 2:
        Set3(out, 1.0f, 0.58f, 0.35f);
        break;
    case 3:
        Set3(out, 0.35f, 0.48f, 1.0f);
        break;
    case 4:
        Set3(out, 0.45f, 0.35f, 1.0f);
        break;
    default:
        Set3(out, gPersonalColour[0], gPersonalColour[1], gPersonalColour[2]);
        break;
    }
}

void ComputerSchemeColour(int scheme, bool grey, float out[3]) {
    if (grey || scheme == 4) {
        Set3(out, 0.6f, 0.6f, 0.6f);
        return;
    }
    if (scheme >= 1 && scheme <= 3) {
        // Schemes 1 to 3 map to presets 2 to 4.
        PlayerColourPreset(scheme + 1, out);
        return;
    }
    // Any other scheme draws a new random hue on each call, so the result has to be kept if a bike
    // is to hold its colour.
    ColourFromHue(static_cast<float>(iIntRand(0, 360)), 0.68f, 1.1f, out);
}

void EngineColourOf(int controlState, float out[3]) {
    if (controlState == kBikeBrake)
        Set3(out, 2.0f, 0.0f, 0.0f);
    else if (controlState == kBikeAccelerate || controlState == kBikeBoost)
        Set3(out, 0.5f, 0.0f, 2.0f);
    else
        Set3(out, 0.1f, 0.1f, 0.1f);
}

// Contact, low energy and regeneration exclude each other in that order. Each disturbs colour or
// glow, and the easing at the end pulls both back towards their targets, so an effect lasts while
// its cause does and then fades.
void BikeColoursUpdate(BikeVisualRecord& visual, int controlState, float lateralPush, float energy,
                       bool regenerating, bool bumped) {
    visual.colourRate = gPersonaliseScreenShown ? 3.0f : 60.0f;
    visual.engineRate = 60.0f;
    visual.glowRate = 40.0f;
    EngineColourOf(controlState, visual.engineColourTarget);
    // Boost and acceleration share one engine colour; this rate is what tells them apart, 20
    // against 45.
    visual.engineFadeRate = controlState == kBikeBrake ? 10.0f
                            : controlState == kBikeBoost ? 20.0f
                            : (controlState == kBikeCoast || controlState == kBikeAccelerate) ? 45.0f
                                                                                              : 20.0f;
    if (std::fabs(lateralPush) > 1.0f || bumped) {
        visual.colourRate = 20.0f;
        // A bump halves the colour; a scrape darkens it by its strength, so a push of 2 leaves
        // 1/12. The glow tends to white at full energy and to red near 0: at half energy, green
        // and blue aim for 0.55.
        const float k = 1.0f / (bumped ? 2.0f : std::fabs(5.0f * lateralPush) + 2.0f);
        for (float& c : visual.colour)
            c *= k;
        const float e = iFloatInterpolate(energy, 0.0f, BikeMaxEnergy(visual.bikeIndex), 0.1f, 1.0f);
        const float hit[3] = {1.0f, e, e};
        Ease3(visual.glow, hit, 2.0f);
    } else if (energy < 75.0f) {
        // A 50-frame cycle: red is pulled in for counts 0 to 23, then the glow fades for the other
        // 26.
        if (++visual.lowEnergyBlink >= 50) visual.lowEnergyBlink = 0;
        Set3(visual.colour, 0.0f, 0.0f, 0.0f);
        if (visual.lowEnergyBlink < 24) {
            const float red[3] = {1.5f, 0.0f, 0.0f};
            Ease3(visual.glow, red, 5.0f);
        }
    } else if (regenerating) {
        // Taken from the current colour, so a bike still dark from a hit glows less while it
        // recharges.
        const float bright[3] = {3.0f * visual.colour[0], 3.0f * visual.colour[1], 3.0f * visual.colour[2]};
        Ease3(visual.glow, bright, 20.0f);
    }
    Ease3(visual.colour, visual.colourTarget, visual.colourRate);
    Ease3(visual.engineColour, visual.engineColourTarget, visual.engineRate);
    Ease3(visual.glow, visual.glowTarget, visual.glowRate);
    visual.glowSum = visual.glow[0] + visual.glow[1] + visual.glow[2];
}

} // namespace drovane
