// Builds the courses from the race tables: collision files, visual meshes, a report and a picture
// per track. Fails when a course breaks a rule the race code depends on.
//
// Usage: ke2_gen_tracks <run folder> <report folder>
#include "course.h"
#include "picture.h"
#include "scenery.h"
#include "track_meshes.h"
#include "validate.h"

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
        ok = WriteFileAtomically(reports / (spec.folder + ".txt"), report) && ok;
        ok = WritePicture(reports / (spec.folder + ".png"), course, findings) && ok;
        if (!findings.hard.empty()) {
            valid = false;
            std::fprintf(stderr, "%s", report.c_str());
        }
    }
    if (!ok) std::fprintf(stderr, "%s: writing a file failed\n", argv[0]);
    return ok && valid ? 0 : 1;
}
