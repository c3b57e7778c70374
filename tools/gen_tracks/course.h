// A course: the centreline through the start straight, the checkpoints and the pickup spots,
// resampled by arc length, with the road frame (tangent, up, right) and half-width at each ring.
#pragma once
#include "race/race_tables.h"
#include "track_maths.h"

#include <string>
#include <vector>

namespace tracks {

// One station of the swept road: the floor's centre, the frame and the road's half-width
// (wall inner face to wall inner face is 2 * halfWidth).
struct Ring {
    V3 at, tangent, up, right;
    float s = 0;
    float halfWidth = 32;
};

enum class WaypointKind { Straight, Checkpoint, Spot, Shape };

// A control point of the centreline: floor position, and for spot waypoints the road's up they
// ask for (zero when they ask for none) and the half-width they need.
struct Waypoint {
    V3 at;
    WaypointKind kind = WaypointKind::Shape;
    V3 up;
    float halfWidth = 0;
    std::string label;
    int checkpoint = -1; // forward index, for checkpoint waypoints
};

// A point added to shape the road between checkpoint `after` (forward index) and the next.
struct ShapePoint {
    int after;
    V3 at;
    float halfWidth = 0; // 0: the course's own half-width
};

// The comfort limits: the smallest radius of a bend across the road, along its up (a valley) and
// against it (a crest), and the most the road may roll about its own direction in a given length.
constexpr float kInPlaneRadius = 150.0f;
constexpr float kConcaveRadius = 60.0f;
constexpr float kConvexRadius = 30.0f;
constexpr float kTwistLimit = 90.0f; // degrees
constexpr float kTwistLength = 150.0f;

enum ComfortLimit : unsigned { kInPlaneLimit = 1, kConcaveLimit = 2, kConvexLimit = 4, kTwistLimitBit = 8 };

struct TrackSpec {
    int track = 0;
    std::string folder;
    std::string name;
    float halfWidth = 32;
    float straightHalfWidth = 36;
    std::vector<ShapePoint> shape;
    // Spots the shape points carry the road under, left out of the waypoints ("weapon 9").
    std::vector<std::string> spotsOnShape;
    // Checkpoints whose floor passes beside them rather than through them: (index, offset).
    std::vector<std::pair<int, V3>> checkpointShifts;
    // The road's up asked for at the ring nearest each point: (point, up).
    std::vector<std::pair<V3, V3>> upAt;
    // Rings of the collision files, ring spacing along the road.
    float step = 5.0f;
    // Straight in plan at x = 0: spots off the centre widen the road instead of moving it.
    bool planar = false;
    // Comfort limits reported instead of held (bits of ComfortLimit): the checkpoints and spots fix
    // bends tighter.
    unsigned comfortReported = 0;
};

struct Course {
    TrackSpec spec;
    std::vector<Waypoint> waypoints;
    std::vector<Ring> rings; // closed: the last ring is followed by the first
    float length = 0;
};

// The swept courses: the menu oval and the three race tracks (the arena is built apart).
const std::vector<TrackSpec>& TrackSpecs();

// The waypoints of a race track: the straight, checkpoints and spots merged in driving order.
std::vector<Waypoint> RaceWaypoints(const TrackSpec& spec);
// The menu oval: straights at x = 0 and x = -600 from z -240 to 240, ends of radius 300.
std::vector<Waypoint> OvalWaypoints();

// The centreline through the waypoints and its frames.
Course BuildCourse(const TrackSpec& spec, std::vector<Waypoint> waypoints);

// Each ring's bend radii across the road (in plane), along its up (valley) and against it (crest),
// 1e9 where it bends no way, and the roll over the 150 before it, in degrees.
struct Comfort {
    std::vector<float> inPlane, concave, convex, twist;
};
Comfort MeasureComfort(const Course& c);
// The rings past a comfort limit.
std::vector<int> ComfortMisses(const Course& c);

// The ring nearest to arc length s (wrapping), and the interpolated position along the course.
const Ring& RingAt(const Course& c, float s);

} // namespace tracks
