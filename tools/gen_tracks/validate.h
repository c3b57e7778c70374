// The course checks: what the race code needs of the geometry, measured on the generated rings
// and collision meshes. Hard findings fail the build; soft ones are reported.
#pragma once
#include "course.h"
#include "track_meshes.h"

#include <string>
#include <vector>

namespace tracks {

struct SpotResult {
    std::string label;
    V3 table, placed;
    bool landed = false;    // the placement ray found the floor
    bool reachable = false; // placed 0.1-6 above the floor and at least 8 inside the walls
};

// Where each pickup spot of the course's track ends up: its placement ray cast against the floor,
// and whether a bike on the road passes within reach of it.
// The most a floor quad may be folded across its diagonal, in degrees.
constexpr float kFloorFoldLimit = 12.0f;
float FloorFoldMax(const Mesh& floor);

std::vector<SpotResult> PlaceSpots(const Course& c, const Mesh& floor);

struct Findings {
    std::vector<std::string> hard, soft;
    std::vector<SpotResult> spots;
    // Figures for the report.
    float length = 0, minWidth = 0, maxWidth = 0;
    float minClearance = 1e9f; // nearest other road section above or below a ring's column
    float minInPlaneRadius = 1e9f, minConcaveRadius = 1e9f, minConvexRadius = 1e9f;
    float minInPlaneAt = 0, minConcaveAt = 0, minConvexAt = 0; // where (arc length)
    float maxTwistPer150 = 0;                                  // degrees
    float maxCheckpointOffset = 0;                             // centreline to checkpoint
    size_t floorTriangles = 0, wallTriangles = 0, visualVertices = 0;
    float maxFloorFold = 0; // degrees between the two triangles of a floor quad
};

// The checks of a swept course (race tracks and the menu oval).
Findings Validate(const Course& c, const Mesh& floor, const Mesh& walls, size_t visualVertices);
// Where a spot's placement ray meets the floor mesh; false without a hit within reach.
bool RayFloor(const Mesh& floor, V3 origin, V3 direction, float reach, V3& hit, V3& normal);

std::string ReportText(const Course& c, const Findings& f);

} // namespace tracks
