// Builds the courses from the race tables: collision files, visual meshes, a report and a picture
// per track, and the cloud layer under them. Fails when a course breaks a rule the race code depends on.
//
// Usage: ke2_gen_tracks <run folder> <report folder>
#include "arena.h"
#include "clouds.h"
#include "course.h"
#include "picture.h"
#include "scenery.h"
#include "track_meshes.h"
#include "validate.h"
#include "writers.h"

#include <cstdio>

using namespace tracks;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <run folder> <report folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path run = std::filesystem::path(argv[1]) / "drovane_res";
    const std::filesystem::path reports = argv[2];
    bool ok = true, valid = true;
    for (const TrackSpec& spec : TrackSpecs()) {
        const Course course =
            BuildCourse(spec, spec.track == drovane::kTrackMenu ? OvalWaypoints() : RaceWaypoints(spec));
        const Mesh floor = CollisionFloor(course), walls = CollisionWalls(course);
        const std::filesystem::path collision = run / "physxactor" / "tracks" / spec.folder;
        // Tracks 0 and 1 load the binary form, the others the md5mesh text.
        if (spec.track <= drovane::kTrackZezev) {
            ok = WriteBinaryMesh(collision / "track_floor.bin", floor) && ok;
            ok = WriteBinaryMesh(collision / "track_wall.bin", walls) && ok;
        } else {
            ok = WriteMd5Mesh(collision / "track_floor.md5mesh", {&floor}) && ok;
            ok = WriteMd5Mesh(collision / "track_wall.md5mesh", {&walls}) && ok;
        }
        const size_t visuals = WriteVisuals(course, run / "md5mesh", ok);
        const Findings findings = Validate(course, floor, walls, visuals);
        const std::string report = ReportText(course, findings);
        ok = assetkit::WriteFile(reports / (spec.folder + ".txt"), report) && ok;
        ok = WritePicture(reports / (spec.folder + ".png"), course, findings) && ok;
        if (!findings.hard.empty()) {
            valid = false;
            std::fprintf(stderr, "%s", report.c_str());
        }
    }
    // The arena: one closed box, md5mesh collision.
    {
        const Arena arena = BuildArena();
        const std::filesystem::path collision = run / "physxactor" / "tracks" / "track_rez";
        ok = WriteMd5Mesh(collision / "track_floor.md5mesh", {&arena.floor}) && ok;
        ok = WriteMd5Mesh(collision / "track_wall.md5mesh", {&arena.walls}) && ok;
        const std::filesystem::path visuals = run / "md5mesh" / "tracks" / "track_rez";
        ok = WriteMd5Mesh(visuals / "road.md5mesh", {&arena.road}) && ok;
        ok = WriteMd5Mesh(visuals / "world.md5mesh", {&arena.world}) && ok;
        ok = WriteMd5Mesh(visuals / "trimbump.md5mesh", {&arena.trims}) && ok;
        ok = WriteMd5Mesh(visuals / "trestles.md5mesh", {&arena.trestles}) && ok;
        ok = WriteMd5Mesh(visuals / "bigglowwall.md5mesh", {&arena.glowWalls}) && ok;
        std::vector<std::string> hard;
        std::vector<SpotResult> spots;
        const std::string report = ArenaReport(arena, hard, spots);
        ok = assetkit::WriteFile(reports / "track_rez.txt", report) && ok;
        ok = WriteMeshPicture(reports / "track_rez.png", arena.floor, spots) && ok;
        if (!hard.empty()) {
            valid = false;
            std::fprintf(stderr, "%s", report.c_str());
        }
    }
    // The cloud layer, the same under every track.
    {
        const Mesh clouds = CloudLayer();
        ok = WriteMd5Mesh(run / "md5mesh" / "clouds" / "clouds.md5mesh", {&clouds}) && ok;
    }
    if (!ok) std::fprintf(stderr, "%s: writing a file failed\n", argv[0]);
    return ok && valid ? 0 : 1;
}
