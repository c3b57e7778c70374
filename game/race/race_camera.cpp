// The race camera's modes.
#include "race/race_camera.h"

#include "KestraneEngine2_RakNet.h"
#include "frontend/settings_file.h"
#include "race/bike_records.h"
#include "race/game_input.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/race_tables.h"

#include <algorithm>
#include <cmath>

namespace drovane {

// Turns the followed bike's motion into a camera location, orientation and field of view, all held
// in this one record. SpectateUpdate picks the bike and copies its values into the follow fields;
// CameraUpdate then picks a mode from the track, the menu, the race phase and the menu camera
// mode, and publishes the location. Running them the other way round would aim the camera at the
// previous frame's bike. Modes share the offset, angles, location and field of view, so a change
// of mode usually glides on from the last values instead of cutting.
CameraStateRecord gCameraState;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kKeyC = 67, kKeyD = 68, kKeyOpenBracket = 219, kKeyCloseBracket = 221;

// Covers 1/divisor of the remaining distance per call, so the pace depends on the frame count and
// the target is approached ever more slowly. From 0 to 12 with divisor 6 the value goes to 2, then
// to 3.67. The divisor must not be zero.
void Ease(float& value, float target, float divisor) {
    value += (target - value) / divisor;
}
void Ease(D3DXVECTOR3& value, const D3DXVECTOR3& target, float divisor) {
    Ease(value.x, target.x, divisor);
    Ease(value.y, target.y, divisor);
    Ease(value.z, target.z, divisor);
}

// Maps the raw 16-bit stick range onto -1..1.
float Stick(int raw) {
    return iFloatInterpolateSmooth(static_cast<float>(raw), -32768.0f, 32767.0f, -1.0f, 1.0f);
}

// Using the bike's own up direction instead of the world's lets the view bank with the bike.
D3DXVECTOR3 FollowUp() {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 out;
    iVectorRotate(&out, &up, &gCameraState.followOrientation);
    return out;
}

// Reads the current location, so a mode has to move the camera before it calls this.
void LookAt(const D3DXVECTOR3& target) {
    CameraStateRecord& c = gCameraState;
    const D3DXVECTOR3 up = FollowUp();
    iQuaternionLookAt(&c.orientation, &c.location, &target, &up);
}

// Copies the values, so the modes work on one snapshot for the frame. The index is not checked
// here; SpectateUpdate keeps it in range.
void Follow(int bike) {
    CameraStateRecord& c = gCameraState;
    BikeRecord& b = BikeAt(bike);
    c.followLocation = D3DXVECTOR3(b.bodyLocation);
    c.followOrientation = D3DXQUATERNION(b.smoothOrientation);
    c.followSpeed = b.speed;
    c.followYawInput = b.visualYawInput;
    c.followSteer = BikeSteerOf(bike);
    // Stored doubled: the internal view scales its speed widening over this range, so a bike at
    // its top speed gets half of the 15 degrees, 7.5.
    c.followTopSpeed2 = 2.0f * b.topSpeed;
    c.followControl = BikeControlStateOf(bike);
    c.followRespawning = BikeRespawningOf(bike);
}

// A scripted shot: where the camera starts, where it drifts to and what it looks at.
struct Shot {
    D3DXVECTOR3 start, end, target;
};

// The shots of a track, made from its course: a pass over the grid, then one over every other
// checkpoint, each seen from the outside of the point.
int TrackShots(int track, Shot* shots, int max) {
    // The grid shot is written without a bounds check, so max must be at least 1. The loop then
    // takes checkpoints 0, 2, 4 and so on but leaves out the last one: 5 checkpoints give shots
    // for 0 and 2, three in all.
    int n = 0;
    shots[n++] = {{40, 25, -260}, {-30, 12, -120}, {0, 2, -110}};
    const int count = CheckpointCount(track);
    for (int i = 0; i + 1 < count && n < max; i += 2) {
        const Checkpoint c = CheckpointAt(track, false, i);
        const D3DXVECTOR3 at(c.at.x, c.at.y + 2, c.at.z);
        shots[n++] = {at + D3DXVECTOR3(70, 35, -70), at + D3DXVECTOR3(-50, 20, -40), at};
    }
    // Without checkpoints the rest of the list is filled with a ring around the origin. With max 8
    // that is seven shots, 45 degrees apart, each drifting inwards from radius 300 to 200 while
    // descending from 80 to 40.
    if (count == 0)
        for (int i = 0; n < max; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(max);
            const D3DXVECTOR3 at(0, 2, 0);
            shots[n++] = {{300 * std::cos(a), 80, 300 * std::sin(a)},
                          {200 * std::cos(a + 0.5f), 40, 200 * std::sin(a + 0.5f)},
                          at};
        }
    return n;
}

// The finish: low shots around the line.
constexpr Shot kFinishShots[] = {
    {{35, 6, 30}, {25, 4, 12}, {0, 2, 0}},
    {{-40, 10, -20}, {-30, 6, -8}, {0, 2, 0}},
    {{0, 30, 60}, {0, 18, 40}, {0, 2, 0}},
    {{20, 3, -50}, {12, 3, -30}, {0, 2, 0}},
};

// The showroom: (distance, height, side, fov) around the bike on the menu track.
constexpr float kShowroom[][4] = {{-6, 3, 4, 70}, {11, 2, 6, 65}, {-6, 3, 4, 75}, {-9, 1.5f, -5, 60}};

void Orientation(float pitch, float yaw, float roll) {
    iQuaternionFromEulerAngles(&gCameraState.orientation, pitch, yaw, roll);
}

} // namespace

void CameraCreate() {
    if (!gCamera) gCamera = iCameraCreate(0.0f, 0.0f, 1.0f, 1.0f);
    // The reset comes before the engine calls below because they read the clip distances and field
    // of view from the record.
    CameraStateReset();
    D3DXVECTOR3 at(0, 2, -10);
    iCameraLocationSet(gCamera, &at);
    iCameraClipDistanceSet(gCamera, gCameraState.nearClip, gCameraState.farClip);
    iCameraFOVSet(gCamera, gCameraState.fov);
}

// Takes the preset from the settings again, so a preset chosen with the C key lasts until the next
// reset.
void CameraStateReset() {
    gCameraState = CameraStateRecord();
    gCameraState.preset = gCameraPreset;
}

// With 3 bikes to watch, presses of ] show bikes 0, 1 and 2, and the fourth returns to the player.
// The [ key goes straight back to the player. Before the race, or with no computer bikes,
// spectating is forced off.
void SpectateUpdate() {
    CameraStateRecord& c = gCameraState;
    const int player = std::clamp(gAICount, 0, kMaxBikes - 1);
    if (gRacePhase < 1 || gAICount < 1) {
        c.spectating = 0;
        c.spectatedBike = 0;
        Follow(player);
        return;
    }
    // Only the computer-bike slots can be followed, however many players the network counts.
    const int bikes = std::min(iNetworkIsActive() ? gNetPlayerCount : gAICount, player);
    if (iKeyClick(kKeyCloseBracket)) {
        if (c.spectating) {
            if (++c.spectatedBike >= bikes) {
                c.spectating = 0;
                c.spectatedBike = 0;
            }
        } else {
            c.spectating = 1;
            c.spectatedBike = 0;
        }
    }
    if (iKeyClick(kKeyOpenBracket)) {
        c.spectating = 0;
        c.spectatedBike = 0;
    } else if (c.spectating && c.spectatedBike >= 0 && c.spectatedBike < player) {
        Follow(c.spectatedBike);
        return;
    }
    Follow(player);
}

void CameraChase() {
    CameraStateRecord& c = gCameraState;
    c.smoothing = 6;
    // The key steps through presets 0 to 3, then 5 (orbit) and 6 (free); 4 is skipped over and 7
    // wraps to 0.
    if ((iKeyClick(kKeyC) || gPadYClick) && !gInputLocked) c.preset += 1;
    // Eased before the orbit and free views return, so the extra width keeps settling in them too.
    // Sound barrier and boost add up to a target of 15 degrees.
    Ease(c.fovExtra, (gSoundBarrierActive ? 10.0f : 0.0f) + (c.followControl == kBikeBoost ? 5.0f : 0.0f),
         12);
    if (c.preset == 4) c.preset = 5;
    if (c.preset == 5) {
        CameraOrbit(c.orbitRadius, 3, 4, 65, gMenuOpen ? 4.0f : 0.0f);
        return;
    }
    if (c.preset == 6) {
        Ease(c.fov, 50, c.fovSmoothing);
        CameraFree();
        return;
    }
    // presets has four entries, so any other value has to be brought back to 0 before it is used
    // as an index.
    if (c.preset < 0 || c.preset > 3) c.preset = 0;
    const CameraPreset& p = c.presets[c.preset];
    const float s = c.smoothing;
    const bool barrier = gSoundBarrierActive != 0;
    switch (c.preset) {
    case 2:
        Ease(c.offset.x, c.followYawInput / 6, s);
        Ease(c.offset.y, p.height, s);
        // Distances behind the bike are negative, so the added amounts bring the camera closer as
        // speed rises: -18 becomes -14 at speed 7.
        Ease(c.offset.z,
             p.distance + iFloatInterpolate(c.followSpeed, 0, 7, 0, 4) + (barrier ? c.fovExtra / 3 : 0), s);
        Ease(c.pitch, p.pitch, s);
        Ease(c.yaw, 2 * c.followSteer, s);
        Ease(c.roll, 0, s);
        Ease(c.fov, p.fov + c.fovExtra + iFloatInterpolate(c.followSpeed, 0, 7, 0, gMenuRepeatDelay),
             c.fovSmoothing);
        break;
    case 3:
        Ease(c.offset.x, c.followYawInput / 15, s);
        Ease(c.offset.y, p.height, s);
        Ease(c.offset.z, p.distance + (barrier ? 1.0f : 0.0f), s);
        Ease(c.pitch, p.pitch, s);
        Ease(c.yaw, c.followSteer, s);
        Ease(c.roll, c.followYawInput * 0.25f, s);
        {
            // A bike not yet given a top speed would make the speed's share 0 / 0.
            const float speedShare = c.followTopSpeed2 > 0.0f ? iFloatInterpolate(std::fabs(c.followSpeed), 0,
                                                                                  c.followTopSpeed2, 0, 15)
                                                              : 0.0f;
            Ease(c.fov, p.fov + speedShare + c.fovExtra + (barrier ? 15.0f : 0.0f), c.fovSmoothing);
        }
        break;
    default:
        Ease(c.offset.x, c.followYawInput / 5, s);
        Ease(c.offset.y, p.height, s);
        Ease(c.offset.z, p.distance, s);
        Ease(c.pitch, p.pitch, s);
        Ease(c.yaw, c.followSteer, s);
        Ease(c.roll, 0, s);
        Ease(c.fov, p.fov + c.fovExtra, c.fovSmoothing);
        break;
    }
    // Saved before Orientation overwrites it, because the last step blends the old view with the
    // new one.
    const D3DXQUATERNION previous = c.orientation;
    // The location itself is not eased. Only the offset is, so the camera stays tied to the bike
    // at any speed.
    c.location = iVectorLocationOffset(&c.followLocation, &c.followOrientation, &c.offset);
    Orientation(c.pitch, c.yaw, c.roll);
    // Looking back snaps the offset and field of view, and both ease back after release. c.yaw
    // keeps its forward value, so the eased yaw does not have to swing through half a turn.
    if ((iKeyDown(kKeyD) || gPadRightShoulderDown) && !gInputLocked) {
        c.offset = D3DXVECTOR3(0, 5, 12);
        c.location = iVectorLocationOffset(&c.followLocation, &c.followOrientation, &c.offset);
        Orientation(3, c.yaw - 180, 0);
        c.fov = 90;
    }
    // Up to here the orientation is relative to the bike; the product brings it into the world.
    // The half blend with the previous view then halves the remaining turn each frame, which
    // softens jolts.
    iQuaternionMultiply(&c.orientation, &c.orientation, &c.followOrientation);
    iQuaternionInterpolate(&c.orientation, &previous, &c.orientation, 0.5f);
}

void CameraOrbit(float radius, float height, float heightPerStick, float fov, float side) {
    CameraStateRecord& c = gCameraState;
    const float x = Stick(gPadStickRightX);
    // Inside the dead zone of 0.1 the camera drifts by 0.001 radians a frame, about 6283 frames
    // for a turn; a full stick gives 0.02, about 314 frames.
    c.orbitAngle += std::fabs(x) > 0.1f ? x / 50 : 0.001f;
    // Dropping whole turns leaves sine and cosine unchanged, so nothing jumps while the angle
    // stays small enough to keep its precision.
    if (std::fabs(c.orbitAngle) >= kTwoPi) c.orbitAngle = std::fmod(c.orbitAngle, kTwoPi);
    Ease(c.offset.x, std::cos(c.orbitAngle) * radius, 10);
    Ease(c.offset.z, std::sin(c.orbitAngle) * radius, 10);
    Ease(c.offset.y, height + heightPerStick * Stick(gPadStickRightY), 35);
    // The offset is added along world axes, so the orbit does not turn with the bike.
    c.location = c.followLocation + c.offset;
    LookAt(c.followLocation);
    Ease(c.fov, fov, c.fovSmoothing);
    // Shifts along the camera's own x after aiming and does not aim again, which places the bike
    // off the centre of the picture.
    if (side != 0.0f) {
        const D3DXVECTOR3 shift(side, 0, 0);
        c.location = iVectorLocationOffset(&c.location, &c.orientation, &shift);
    }
}

// Starts from wherever the previous mode left the location and ignores the bike. A full right
// stick turns one degree a frame; the step is taken along the camera's own axes after that turn.
void CameraFree() {
    CameraStateRecord& c = gCameraState;
    c.pitch = 0;
    c.roll = 0;
    c.yaw += Stick(gPadStickRightX);
    Orientation(c.pitch, c.yaw, c.roll);
    const D3DXVECTOR3 step(InputSteerAxis(), iKeyDown(kKeyUp) ? 1.0f : InputThrottleAxis(),
                           2 * Stick(gPadStickRightY));
    c.location = iVectorLocationOffset(&c.location, &c.orientation, &step);
}

void CameraIntroShots() {
    CameraStateRecord& c = gCameraState;
    c.smoothing = 15;
    const int left = gRaceStart.countdownLength - gRaceStart.countdownFrames;
    D3DXVECTOR3 offset(5, 5, 50);
    if (gRaceStart.countdownFrames <= 0) {
        c.fov = 30;
    } else {
        // The tests overlap, so their order matters: with 100 frames left the first two both hold
        // and the second one's offset wins.
        if (left <= 180) offset = D3DXVECTOR3(-6, 2, 16);
        if (left <= 120) offset = D3DXVECTOR3(14, 0, -2);
        if (left <= 60) offset = D3DXVECTOR3(0, 2.5f, -12);
        Ease(c.fov, 45, c.fovSmoothing);
    }
    c.offset = offset;
    const D3DXVECTOR3 target = iVectorLocationOffset(&c.followLocation, &c.followOrientation, &offset);
    // The first frame jumps to the target; otherwise the camera would fly in from its reset
    // location.
    if (c.firstFrame) c.location = target;
    c.firstFrame = 0;
    Ease(c.location, target, c.smoothing);
    LookAt(c.followLocation);
}

void CameraScriptedShots(int sequence) {
    CameraStateRecord& c = gCameraState;
    constexpr int kMaxShots = 8;
    Shot shots[kMaxShots];
    int count = 0;
    int period = 360;
    float divisor = 200;
    if (sequence == kShotsFinish) {
        count = static_cast<int>(std::size(kFinishShots));
        std::copy(std::begin(kFinishShots), std::end(kFinishShots), shots);
    } else if (sequence == kShotsShowroom) {
        count = static_cast<int>(std::size(kShowroom));
        for (int i = 0; i < count; ++i) {
            // The table stores distance first, while the vector wants side, height, distance.
            // Start and end are the same bike-relative spot, rebuilt each call, so the shot holds
            // its place on the bike.
            const D3DXVECTOR3 at(kShowroom[i][2], kShowroom[i][1], kShowroom[i][0]);
            const D3DXVECTOR3 spot = iVectorLocationOffset(&c.followLocation, &c.followOrientation, &at);
            shots[i] = {spot, spot, c.followLocation};
        }
        period = 480;
        divisor = 40;
    } else {
        count = TrackShots(gTrack, shots, kMaxShots);
        if (sequence == kShotsMenu) {
            period = 480;
            divisor = 250;
        }
    }
    int& index = c.shotIndex[sequence];
    // Each sequence remembers its shot, starting at -1, which selects shot 0. A first frame with a
    // valid index restarts that shot instead of going back to the first.
    if (index < 0 || index >= count || c.firstFrame) {
        index = index < 0 || index >= count ? 0 : index;
        c.shotFrames = 0;
        c.location = shots[index].start;
        c.firstFrame = 0;
    }
    // A cut jumps to the next shot's start. With divisor 200 the drift covers about 84 percent of
    // its path in 360 frames, so the camera is still moving when the cut comes.
    if (++c.shotFrames >= period) {
        index = (index + 1) % count;
        c.shotFrames = 0;
        c.location = shots[index].start;
    }
    c.shot = index;
    c.smoothing = divisor;
    Ease(c.location, shots[index].end, divisor);
    c.lookTarget = shots[index].target;
    LookAt(c.lookTarget);
    Ease(c.fov, sequence == kShotsShowroom ? kShowroom[index][3] : 45.0f, c.fovSmoothing);
}

void CameraUpdate() {
    CameraStateRecord& c = gCameraState;
    // The menu track is tested first, so its views apply whatever the race phase says.
    if (gTrack == kTrackMenu) {
        switch (c.mode) {
        case 0:
            CameraScriptedShots(kShotsShowroom);
            break;
        case 1:
            CameraOrbit(c.orbitRadius, 3, 4, 65, 4);
            break;
        case 2:
            CameraOrbit(c.orbitRadius, 3, 4, 65, 6);
            break;
        case 3:
            CameraFree();
            break;
        case 4:
            CameraOrbit(60, 15, 10, 75, 0);
            break;
        default:
            CameraChase();
            break;
        }
    } else if (gMenuOpen) {
        // Over a race track, modes 1 and 4 share the default orbit, and 5 gives the chase view.
        switch (c.mode) {
        case 0:
            CameraScriptedShots(kShotsMenu);
            break;
        case 2:
            CameraOrbit(c.orbitRadius, 3, 4, 65, 6);
            break;
        case 3:
            CameraFree();
            break;
        case 5:
            CameraChase();
            break;
        default:
            CameraOrbit(c.orbitRadius, 3, 4, 65, 4);
            break;
        }
    } else if (gRacePhase == kRaceBeforeStart) {
        if (gRaceStart.startConfirmed)
            CameraIntroShots();
        else if (gTrack == kTrackZezev)
            CameraScriptedShots(kShotsFlyby);
        else
            CameraFree();
    } else if (gRacePhase == kRaceRacing) {
        if (c.followRespawning)
            CameraOrbit(c.orbitRadius, 3, 4, 65, 0);
        else
            CameraChase();
    } else {
        // Spectating after the player's finish uses the chase view, which works on the follow
        // fields and so shows the watched bike.
        if (c.spectating)
            CameraChase();
        else if (gRaceCompleted && gTrack == kTrackZezev)
            CameraScriptedShots(kShotsFinish);
        else
            CameraOrbit(c.orbitRadius, 3, 4, 65, 0);
    }
    // Done after every branch, so gCameraLocation matches the location the chosen mode has just
    // set.
    for (int i = 0; i < 3; ++i)
        gCameraLocation[i] = c.location[i];
}

} // namespace drovane
