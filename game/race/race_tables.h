// The race's fixed numbers per track: lap counts, checkpoints, the start box and grid, and the
// pickup spots. Shared by the race code and the track generator, so the courses are built
// against exactly the values the race uses. Plain data, no engine dependency.
#pragma once
#include <cmath>
#include <cstddef>
#include <iterator>

namespace drovane {

struct RaceVec {
    float x, y, z;
};

// Track ids with a course; any other id has no tables.
constexpr int kTrackMenu = 0, kTrackZezev = 1, kTrackSilence = 2, kTrackPhantom = 3, kTrackRez = 10;

// Laps by track and speed class 0..3; any other track 808.
constexpr int RaceLapCount(int track, int speedClass) {
    constexpr int laps[3][4] = {{3, 4, 5, 6}, {5, 6, 8, 10}, {2, 3, 4, 5}};
    if (track < 1 || track > 3 || speedClass < 0 || speedClass > 3) return 808;
    return laps[track - 1][speedClass];
}

// The lap line: |x| <= 60, |y| <= 15, |z| <= 5 around the origin, bounds included.
constexpr RaceVec kStartBoxHalf = {60.0f, 15.0f, 5.0f};
constexpr bool InStartBox(RaceVec p) {
    return p.x >= -kStartBoxHalf.x && p.x <= kStartBoxHalf.x && p.y >= -kStartBoxHalf.y &&
           p.y <= kStartBoxHalf.y && p.z >= -kStartBoxHalf.z && p.z <= kStartBoxHalf.z;
}

constexpr int kGridSlots = 40;
// Slot i: rows of three, 16 apart, staggered 4 within a row; behind the line (negative z)
// forward, in front of it reversed. Forward faces Euler (0, 0, 0), reversed (0, 180, 0).
constexpr RaceVec StartGridSlot(int slot, bool reverse) {
    const int row = slot / 3, column = slot % 3;
    const float x = column == 0 ? 15.0f : column == 1 ? 0.0f : -15.0f;
    const float z = static_cast<float>(10 + 16 * row + 4 * column);
    return {x, 2.0f, reverse ? z : -z};
}
constexpr float StartGridYaw(bool reverse) {
    return reverse ? 180.0f : 0.0f;
}

constexpr float kCheckpointRadius = 100.0f;

struct Checkpoint {
    RaceVec at;
    float radius = kCheckpointRadius;
};

// Forward order without the closing repeat of the first entry.
inline constexpr Checkpoint kZezevCheckpoints[] = {
    {{0, 10, 280}},
    {{-112.4f, 128.5f, 418.6f}},
    {{-236.4f, -22.3f, 150.1f}},
    {{-239.1f, -868.3f, 33.4f}},
    {{-239, 120.5f, -222}},
    {{-428.8f, 120.5f, -469.7f}},
    {{-676.1f, 120.5f, -147.6f}},
    {{-991, 174.4f, 58.5f}},
    {{-649.1f, 99.6f, 301.9f}},
    {{-556, -52.3f, 38.8f}},
    {{-724.2f, -91.4f, 156.5f}},
    {{-518.8f, -169.8f, 156.5f}},
    {{-337.9f, -355.6f, -882.1f}, 150},
    {{-341.5f, -356.7f, -386.9f}, 125},
    {{309.5f, -295, -256.6f}},
    {{336.8f, 224.1f, -291.4f}},
    {{230, 215, -483.7f}},
    {{0, 6.5f, -401.3f}},
};
inline constexpr Checkpoint kSilenceCheckpoints[] = {
    {{0, 2.5f, 149.3f}},     {{0, 2.5f, 801.3f}},     {{0, 26, 1181.2f}},      {{0, 148.7f, 1308.9f}},
    {{0, 428.1f, 1239.2f}},  {{0, 550.8f, 1555.5f}},  {{0, 271.2f, 1791.2f}},  {{0, -47.7f, 1702.6f}},
    {{0, -197.3f, 1322.8f}}, {{0, -207.6f, 114.8f}},  {{0, -421.9f, -203.4f}}, {{0, -533.2f, -423.9f}},
    {{0, -397.4f, -642.9f}}, {{0, -211.8f, -664.1f}}, {{0, -50, -521.4f}},     {{0, 2.4f, -281.2f}},
};
inline constexpr Checkpoint kPhantomCheckpoints[] = {
    {{0, 1.3f, 283}},
    {{31.2f, -7, 691.7f}},
    {{336.5f, -71.6f, 799.4f}},
    {{336, -159.2f, 461.1f}},
    {{-232.1f, -165.2f, 151.8f}},
    {{-522.5f, -204.5f, 333.2f}},
    {{-238.5f, -90.1f, 828.3f}},
    {{-239.4f, 53.2f, 1165.5f}},
    {{-239.4f, 408, 477.8f}},
    {{104.6f, 973.4f, 393.5f}},
    {{241.1f, 216.4f, 463.6f}},
    {{243.9f, -206.8f, -245.1f}},
    {{538.9f, -70.6f, -958.8f}},
    {{-49.7f, -171.4f, -707.5f}},
    {{-235.2f, -154.2f, -892.7f}},
    {{-60.9f, -104, -1058.8f}},
    {{140.3f, -47.9f, -606.6f}},
};

template <class T> struct RaceSpan {
    const T* data = nullptr;
    size_t size = 0;
    constexpr const T& operator[](size_t i) const { return data[i]; }
    constexpr const T* begin() const { return data; }
    constexpr const T* end() const { return data + size; }
};

// A track's distinct checkpoints in forward order; empty for tracks without laps.
constexpr RaceSpan<Checkpoint> TrackCheckpoints(int track) {
    switch (track) {
    case kTrackZezev:
        return {kZezevCheckpoints, std::size(kZezevCheckpoints)};
    case kTrackSilence:
        return {kSilenceCheckpoints, std::size(kSilenceCheckpoints)};
    case kTrackPhantom:
        return {kPhantomCheckpoints, std::size(kPhantomCheckpoints)};
    default:
        return {};
    }
}

// The race's checkpoint count: the distinct points plus the closing repeat of the first.
constexpr int CheckpointCount(int track) {
    const size_t n = TrackCheckpoints(track).size;
    return n ? static_cast<int>(n) + 1 : 0;
}

// Entry i (0 .. CheckpointCount - 1) in driving order. Reversed: the forward list from its last
// point back to its first, then that first point again; each point keeps its radius.
constexpr Checkpoint CheckpointAt(int track, bool reverse, int i) {
    const RaceSpan<Checkpoint> list = TrackCheckpoints(track);
    const int n = static_cast<int>(list.size);
    const int k = i % n;
    return list[static_cast<size_t>(reverse ? n - 1 - k : k)];
}

// A pickup spot: table position and the Euler angles (degrees) of its initial orientation.
struct PickupSpot {
    RaceVec at;
    RaceVec euler = {0, 0, 0};
};

enum class PickupKind { Weapon, Energy, Utility };
constexpr int kWeaponSpots = 10, kEnergySpots = 10, kUtilitySpots = 5;

inline constexpr PickupSpot kZezevWeapons[] = {
    {{-120, 159.3f, 430.1f}},
    {{-120, 133.2f, 425.1f}},
    {{-225, -870.1f, 43.9f}, {90, 0, 0}},
    {{-255, -870.1f, 43.9f}, {90, 0, 0}},
    {{-678.2f, 119, -174.5f}},
    {{-734, -70, 138.5f}, {90, 0, 0}},
    {{-715.2f, -80.3f, 128.8f}, {90, 0, 0}},
    {{-471.9f, -357.9f, -872.3f}, {90, 0, 0}},
    {{-341.6f, -357.6f, -322.3f}, {90, 0, 0}},
    {{332.3f, 278.6f, -341.6f}, {0, 90, 0}},
};
inline constexpr PickupSpot kSilenceWeapons[] = {
    {{0, 12.2f, 709.9f}, {0, -90, 0}},
    {{-19.4f, -29.1f, 1148.2f}, {180, 0, 0}},
    {{17.3f, 429.8f, 1237.8f}, {-180, 0, 0}},
    {{-17.3f, 429.8f, 1237.8f}, {-180, 0, 0}},
    {{0, 305.6f, 1788.2f}},
    {{-14.2f, -192, 1210.9f}},
    {{-1, -200, 791.1f}, {0, -90, 0}},
    {{19.4f, -379.2f, -171.4f}, {180, 0, 0}},
    {{-17.9f, -38.1f, -484.7f}, {90, 0, 0}},
    {{17.9f, -38.1f, -484.7f}, {90, 0, 0}},
};
inline constexpr PickupSpot kPhantomWeapons[] = {
    {{251.5f, -61.7f, 816.1f}},    {{-544.7f, -209.5f, 342.6f}}, {{-239.9f, 46.6f, 1168.6f}},
    {{-61.1f, 896.2f, 439.5f}},    {{221.9f, -71.8f, 326.2f}},   {{258, -71.7f, 326.1f}},
    {{565.8f, -88.7f, -782.5f}},   {{216.4f, -127, -869.6f}},    {{11.2f, -14.8f, -375.9f}},
    {{-229.9f, -164.6f, -857.6f}},
};
inline constexpr PickupSpot kRezWeapons[] = {
    {{-135, 0.05f, 90}},
    {{135, 0.05f, -90}},
    {{-539, 48, 0}},
    {{539, 48, 0}},
    {{-90, 0.05f, -192}},
    {{90, 0.05f, 192}},
    {{454, 391, 394}, {0, 90, 0}},
    {{-454, 311, 394}, {0, -90, 0}},
    {{454, 391, -394}, {0, -180, 0}},
    {{-454, 311, -394}, {0, -180, 0}},
};
inline constexpr PickupSpot kZezevEnergy[] = {
    {{-259.9f, -100, 117}},
    {{-240, -305.7f, 116.7f}},
    {{-225, -460, 116.5f}},
    {{-240, -300, -36.6f}, {-180, 0, 0}},
    {{-240, -86.6f, -36.8f}, {-180, 0, 0}},
    {{-468.6f, -22.4f, 97.4f}, {90, 0, 0}},
    {{-501.2f, -40, 112.5f}, {90, 0, 0}},
    {{-428.3f, -357.9f, -832.7f}, {90, 0, 0}},
    {{-300.7f, -357.6f, -356.8f}, {90, 0, 0}},
    {{333.5f, 245.1f, -353.1f}, {0, 90, 0}},
};
inline constexpr PickupSpot kSilenceEnergy[] = {
    {{0, -13, 709.6f}, {0, -90, 0}},
    {{-20, 2, 210}, {90, 0, 0}},
    {{18.9f, -24.9f, 1147.9f}, {180, 0, 0}},
    {{14.8f, 461.6f, 1701}},
    {{-18.2f, 32, 1762.8f}},
    {{12.3f, -210.4f, 1210.9f}},
    {{-19.4f, -379.2f, -171.4f}, {180, 0, 0}},
    {{18, -529.9f, -417.6f}, {180, 0, 0}},
    {{-18, -529.9f, -417.6f}, {180, 0, 0}},
    {{20, 2, 210}, {90, 0, 0}},
};
inline constexpr PickupSpot kPhantomEnergy[] = {
    {{259.5f, -49.3f, 849}},     {{-498.2f, -209.4f, 337.2f}},
    {{-219, -92.4f, 867.2f}},    {{-260.9f, 182.1f, 868.3f}, {180, 0, 0}},
    {{-83.5f, 921.1f, 426.2f}},  {{240, 270.4f, 477}},
    {{531.3f, -97.4f, -804.7f}}, {{187.5f, -112.9f, -895.1f}, {90, 0, 0}},
    {{144.5f, -64.5f, -693.2f}}, {{-239, 379.8f, 481.8f}},
};
inline constexpr PickupSpot kRezEnergy[] = {
    {{135, 0.05f, 90}},
    {{-135, 0.05f, -90}},
    {{0, 48, 539}},
    {{0, 48, -539}, {-180, 0, 0}},
    {{90, 0.05f, -192}},
    {{-90, 0.05f, 192}},
    {{454, 311, 394}, {0, 90, 0}},
    {{-454, 391, 394}, {0, -90, 0}},
    {{454, 311, -394}, {0, -180, 0}},
    {{-454, 391, -394}, {0, -180, 0}},
};
// Utility spots 3 and 4 never get a position.
inline constexpr PickupSpot kZezevUtility[] = {
    {{69.9f, -357, -260}, {90, 0, 0}},
    {{-654.1f, 119, -142.5f}},
    {{-240, -870, 43.9f}, {90, 0, 0}},
};
inline constexpr PickupSpot kSilenceUtility[] = {
    {{0, 573.4f, 1450.8f}, {180, 0, 0}},
    {{0, -220, 14.5f}, {180, 0, 0}},
    {{0, -181.5f, 1509.6f}},
};
inline constexpr PickupSpot kPhantomUtility[] = {
    {{12.5f, -180, 247.9f}},
    {{261.7f, 917.3f, 396.4f}},
    {{510.8f, -74.5f, -979.6f}},
};
inline constexpr PickupSpot kRezUtility[] = {
    {{0, 0.05f, 0}},
    {{0, 350, 569}, {-90, 0, 0}},
    {{0, 350, -569}, {90, 0, 0}},
};

static_assert(std::size(kZezevWeapons) == kWeaponSpots && std::size(kSilenceWeapons) == kWeaponSpots &&
              std::size(kPhantomWeapons) == kWeaponSpots && std::size(kRezWeapons) == kWeaponSpots);
static_assert(std::size(kZezevEnergy) == kEnergySpots && std::size(kSilenceEnergy) == kEnergySpots &&
              std::size(kPhantomEnergy) == kEnergySpots && std::size(kRezEnergy) == kEnergySpots);
static_assert(std::size(kZezevUtility) == 3 && std::size(kSilenceUtility) == 3 &&
              std::size(kPhantomUtility) == 3 && std::size(kRezUtility) == 3);

// The spots of a set on a track, in table order; empty where the track has none (the menu
// track: every spot stays at its reset position).
constexpr RaceSpan<PickupSpot> TrackPickupSpots(int track, PickupKind kind) {
    const int column = kind == PickupKind::Weapon ? 0 : kind == PickupKind::Energy ? 1 : 2;
    const PickupSpot* const lists[4][3] = {{kZezevWeapons, kZezevEnergy, kZezevUtility},
                                           {kSilenceWeapons, kSilenceEnergy, kSilenceUtility},
                                           {kPhantomWeapons, kPhantomEnergy, kPhantomUtility},
                                           {kRezWeapons, kRezEnergy, kRezUtility}};
    // Every track lists 10, 10 and 3 spots (checked below).
    const size_t sizes[3] = {kWeaponSpots, kEnergySpots, 3};
    int row = -1;
    switch (track) {
    case kTrackZezev:
        row = 0;
        break;
    case kTrackSilence:
        row = 1;
        break;
    case kTrackPhantom:
        row = 2;
        break;
    case kTrackRez:
        row = 3;
        break;
    default:
        return {};
    }
    return {lists[row][column], sizes[column]};
}

// Where the placement ray of a spot points: the forward axis (+z) of its Euler angles, turned
// roll (z) first, then pitch (x), then yaw (y), as the engine builds the quaternion.
inline RaceVec SpotRayDirection(const PickupSpot& spot) {
    constexpr float kDeg = 3.14159265358979323846f / 180.0f;
    const float pitch = spot.euler.x * kDeg, yaw = spot.euler.y * kDeg;
    return {std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}
constexpr float kPickupRayLength = 25.0f;
constexpr float kPickupSurfaceOffset = 0.1f;
constexpr float kPickupReach = 9.0f;

// Off course: a bike farther than this beyond the distance it had on reaching the previous
// checkpoint; from the grid, the distance slot - checkpoint 0 plus kGridDistanceMargin.
constexpr float kOffCourseMargin = 175.0f;
constexpr float kGridDistanceMargin = 100.0f;

} // namespace drovane
